// Fire areas: how many flames a triangle gets and where, how a centre fire grows over time,
// who catches fire where, food burning in a cub's mouth, thin content, and the trigger that
// waits for starving cubs, and a flame's frame against the plain one.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/ZiraMovement.h"
#include "game/hazards/Fire.h"
#include "game/hazards/FireArea.h"
#include "game/hazards/FireTrigger.h"
#include "game/ui/MenuBase.h"
#include "tests/game/gameplay/GameplayWorld.h"
#include "tests/game/hazards/HazardCub.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::FireArea;

TEST(FlameLayout, TrianglesGetOneFlamePerUnitEachRadialValueOnceAndSmallOnesAFlameAtTheCentre) {
  struct Case {
    float n;
    std::vector<float> values;  // the edge positions u, which are also the radial values
  } cases[] = {{3.2f, {0, 1 / 2.2f, 2 / 2.2f, 3 / 2.2f}},
               {2.0f, {0, 1}},
               {1.0f, {0}},
               {0.4f, {0}},
               {0.0f, {}},
               {-1.0f, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto spots = FireArea::TriangleFlames(c.n);
    ASSERT_EQ(spots.size(), c.values.size());
    std::vector<float> radial;
    for (size_t i = 0; i < spots.size(); ++i) {
      EXPECT_FLOAT_EQ(spots[i].u, c.values[i]);
      radial.push_back(spots[i].r);
    }
    std::sort(radial.begin(), radial.end());
    for (size_t i = 0; i < radial.size(); ++i) EXPECT_FLOAT_EQ(radial[i], c.values[i]);
  }
  EXPECT_FLOAT_EQ(FireArea::GetAreaSize({0, 0, 0}, {3, 0, 0}, {0, 0, 4}), 6.0f);
  // A sliver whose radicand rounds below zero has no area, not NaN.
  EXPECT_EQ(FireArea::GetAreaSize({0, 0, 0}, {1e4f, 0, 0}, {2e4f, 0, 1e-3f}), 0.0f);
  EXPECT_FALSE(std::isnan(FireArea::GetAreaSize({0, 0, 0}, {1, 0, 0}, {2, 0, 0})));
}

// A square fire area of 10 x 10 round the origin, spreading from its centre, and a mother.
constexpr const char* SQUARE = R"({"nodes": [
  {"name": "Fire", "components": [
    {"type": "Area", "_points": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]]},
    {"type": "FireArea", "_lightTime": 4, "_perUnitAmount": 0.1, "_firePrefabs": ["Flame_01"]}]}]})";

// Records the fire's calls instead of fleeing.
class BurnProbe : public game::ZiraMovement {
 public:
  void SetBurning(Vector3 dir, bool burn) override {
    ++calls;
    lastDir = dir;
    lastBurn = burn;
  }
  int calls = 0;
  Vector3 lastDir;
  bool lastBurn = false;
};

class SquareFire : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    std::string error;
    ASSERT_NE(w.t.LoadSceneText(SQUARE, error), nullptr) << error;
    area = w.world.FindByPath("Fire")->GetComponent<FireArea>();
    w.Step();
  }
  // The flame nearest the centre and one on the outline.
  const FireArea::FirePart& Part(bool centre) const {
    const auto& fires = area->Fires();
    return *std::max_element(fires.begin(), fires.end(), [centre](const auto& a, const auto& b) {
      return centre ? a._depth < b._depth : a._depth > b._depth;
    });
  }
  engine::LogCapture quiet;
  GameplayWorld w;
  FireArea* area = nullptr;
};

TEST_F(SquareFire, TheCentreBurnsFullAfterHalfTheLightTimeAndTheOutlineFromThenOnAtHalfSize) {
  // Four triangles of 25 square units at 0.1 flames each: three flames per triangle.
  ASSERT_EQ(area->Fires().size(), 12u);
  EXPECT_EQ(Part(true)._fire->_maxScale, 0.0f);
  EXPECT_NEAR(Part(true)._depth, 5.0f, 1e-4f);
  EXPECT_NEAR(Part(false)._actualDepth, 0.0f, 1e-4f);
  area->Activate();
  struct Sample {
    int steps;              // of 0.02 s since the area was lit
    float centre, outline;  // expected _maxScale (full size 4)
  } samples[] = {{50, 2, 0}, {100, 4, 0}, {125, 4, 1}, {150, 4, 2}, {200, 4, 2}};
  int done = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.steps);
    w.Step(s.steps - done);
    done = s.steps;
    EXPECT_NEAR(Part(true)._fire->_maxScale, s.centre, 0.01f);
    EXPECT_NEAR(Part(false)._fire->_maxScale, s.outline, 0.01f);
  }
}

TEST_F(SquareFire, CreaturesInTheBurningPartCatchFireAndThoseOutsideOrAheadOfItDoNot) {
  area->Activate();
  w.Step(50);  // a quarter lit: only the inner part burns
  struct Case {
    const char* name;
    Vector3 at;
    bool burns;
  } cases[] = {{"near the centre", {1, 0.2f, 0}, true},
               {"inside, near the outline", {4.8f, 0.2f, 0}, false},
               {"outside", {6, 0.2f, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* n = w.world.CreateNode(c.name);
    n->SetPosition(c.at);
    auto* probe = n->AddComponent<BurnProbe>();
    area->CheckBadger(*probe);
    EXPECT_EQ(probe->calls, c.burns ? 1 : 0);
    if (c.burns) {
      EXPECT_TRUE(probe->lastBurn);
      EXPECT_TRUE(Vector3::Approximately(probe->lastDir, c.at.Normalized()));
    }
  }
}

TEST_F(SquareFire, AFireTriggerWithOnlyChildrenWaitsUntilEveryCubStarves) {
  w.Floor();
  game::PlayerPhysics* mother = w.Mother({0, 0.35f, -8}, GameplayWorld::MotherClips());
  engine::Node* trigger = w.world.CreateNode("Trigger");
  auto* t = trigger->AddComponent<game::FireTrigger>();
  t->_onlyChildren = true;
  t->_triggerAreas.emplace_back(area);
  auto* cubCollider = HazardCub(w.world, "Cub1", {1, 0.2f, -9});
  w.Step(2);
  ASSERT_EQ(mother->Children().size(), 1u);
  auto* motherCollider = mother->GetNode().GetComponent<engine::SphereCollider>();
  t->OnTriggerEnter(*motherCollider);
  EXPECT_EQ(area->Burning(), 0.0f);
  w.Step(10);
  EXPECT_EQ(area->Burning(), 0.0f);
  ASSERT_NE(w.world.FindByPath("Trigger"), nullptr) << "the trigger stays";
  // A cub sets it off, and it fires once.
  t->OnTriggerEnter(*cubCollider);
  EXPECT_EQ(w.world.FindByPath("Trigger"), nullptr);
  w.Step(10);
  EXPECT_GT(area->Burning(), 0.0f);
}

TEST_F(SquareFire, WithNoCubsTheMotherAloneSetsOffAnOnlyChildrenTrigger) {
  w.Floor();
  game::PlayerPhysics* mother = w.Mother({0, 0.35f, -8}, GameplayWorld::MotherClips());
  auto* t = w.world.CreateNode("Trigger")->AddComponent<game::FireTrigger>();
  t->_onlyChildren = true;
  t->_triggerAreas.emplace_back(area);
  w.Step(2);
  t->OnTriggerEnter(*mother->GetNode().GetComponent<engine::SphereCollider>());
  EXPECT_EQ(w.world.FindByPath("Trigger"), nullptr);
}

// Thin content: no flame templates, or a front without a "_direction" node whose flames all
// sit at one depth; neither crashes nor sizes a flame to NaN.
TEST(FireContent, AFrontWithoutDirectionSpreadsFromItsCentreAndNoTemplatesMeansNoFlames) {
  engine::LogCapture log;
  GameplayWorld w;
  w.InstallAll();
  std::string error;
  ASSERT_NE(w.t.LoadSceneText(R"({"nodes": [
    {"name": "Front", "components": [
      {"type": "Area", "_points": [[-1, 0, -1], [1, 0, -1], [0, 0, 1]]},
      {"type": "FireArea", "_fireType": "DIRECTION", "_active": true, "_perUnitAmount": 0.01,
       "_firePrefabs": ["Flame_01"]}]},
    {"name": "Bare", "components": [
      {"type": "Area", "_points": [[-1, 0, -1], [1, 0, -1], [0, 0, 1]]},
      {"type": "FireArea", "_active": true}]}]})",
                              error),
            nullptr)
      << error;
  w.Step(30);
  FireArea* front = w.world.FindByPath("Front")->GetComponent<FireArea>();
  FireArea* bare = w.world.FindByPath("Bare")->GetComponent<FireArea>();
  EXPECT_EQ(front->_fireType, FireArea::FireType::CENTER);
  ASSERT_EQ(front->Fires().size(), 3u);  // one at the centre per triangle
  for (const auto& p : front->Fires()) EXPECT_FALSE(std::isnan(p._fire->_maxScale));
  EXPECT_EQ(front->GetDirectionValue(0.5f), 0.0f);
  EXPECT_TRUE(bare->Fires().empty());
  EXPECT_TRUE(log.Contains("no flame templates"));
}

// The Hazards meadow: the centre fire burns from the start over a buried root.
TEST(HazardsFire, FoodACubHoldsInTheBurningPartStopsBeingFood) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Hazards"), nullptr);
  engine::Node* root = w.world.FindByPath("05_Food/Root_Burning");
  ASSERT_NE(root, nullptr);
  auto* cub = w.world.FindByPath("Cub3")->GetComponent<game::PlayerChild>();
  w.t.Frames(10);
  EXPECT_EQ(root->Tag(), "Food") << "food nobody holds is left alone";
  cub->_currentFood = root->GetComponent<game::Food>();
  w.t.Frames(2);
  EXPECT_EQ(root->Tag(), "Untagged");
  // Its flames have grown and stand on the ground.
  FireArea* fire = w.world.FindByPath("06_Fire/FireCenter")->GetComponent<FireArea>();
  ASSERT_FALSE(fire->Fires().empty());
  EXPECT_FLOAT_EQ(fire->Burning(), 1.0f);
  float largest = 0;
  for (const auto& p : fire->Fires()) largest = std::max(largest, p._fire->_maxScale);
  EXPECT_FLOAT_EQ(largest, 4.0f);
}

TEST(HazardsFire, TheSparkArcsOntoTheFrontAndTheTreeTopplesBeforeTheirAreasSpread) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Hazards"), nullptr);
  FireArea* front = w.world.FindByPath("06_Fire/FireFront")->GetComponent<FireArea>();
  FireArea* tree = w.world.FindByPath("06_Fire/FireTree")->GetComponent<FireArea>();
  engine::Node* trunk = w.world.FindByPath("06_Fire/FireTree/FallingTree/Trunk");
  ASSERT_NE(trunk, nullptr);
  w.t.Frames(30);
  // Dormant: the spark waits at "_start", the tree stands, nothing burns.
  ASSERT_NE(front->Spark(), nullptr);
  const Vector3 start = w.world.FindByPath("06_Fire/FireFront/_start")->Position();
  const Vector3 end = w.world.FindByPath("06_Fire/FireFront/_end")->Position();
  EXPECT_TRUE(Vector3::Approximately(front->Spark()->GetNode().Position(), start));
  EXPECT_LT(trunk->LocalEulerAngles().x, 1.0f);
  front->Activate();
  tree->Activate();
  // A quarter second in, the spark is at the top of its arc, 2 m above "_start".
  w.t.Frames(15);
  ASSERT_NE(front->Spark(), nullptr);
  EXPECT_NEAR(front->Spark()->GetNode().Position().y, start.y + 2.0f, 0.05f);
  EXPECT_EQ(front->Burning(), 0.0f);
  // After a second it has landed on "_end" and the front spreads; the tree is still falling.
  engine::Node* spark = &front->Spark()->GetNode();
  w.t.Frames(46);
  EXPECT_EQ(front->Spark(), nullptr);
  EXPECT_TRUE(Vector3::Approximately(spark->Position(), end));
  EXPECT_GT(front->Burning(), 0.0f);
  EXPECT_TRUE(tree->WaitsForAnimation());
  EXPECT_EQ(tree->Burning(), 0.0f);
  w.t.Frames(60);
  EXPECT_FALSE(tree->WaitsForAnimation());
  EXPECT_GT(tree->Burning(), 0.0f);
  EXPECT_GT(trunk->LocalEulerAngles().x, 70.0f);
  // The front burns from its south end: the southernmost flames are the largest.
  const auto& fires = front->Fires();
  const auto first = std::min_element(
      fires.begin(), fires.end(), [](const auto& a, const auto& b) { return a._depth < b._depth; });
  const auto last = std::max_element(
      fires.begin(), fires.end(), [](const auto& a, const auto& b) { return a._depth < b._depth; });
  EXPECT_GT(first->_fire->_maxScale, 0.0f);
  EXPECT_EQ(last->_fire->_maxScale, 0.0f);
}

// A flame's frame done the plain way: every step every frame, lookups included.
class PlainFire : public engine::Component {
 public:
  void OnStart() override {
    _renderer = GetNode().GetComponentInChildren<engine::Renderer>(true);
    _timer = engine::Random::Range(0.0f, game::Fire::FREQUENCY);
  }
  void OnFrame() override {
    if (game::MenuBase::Paused()) return;
    const bool shown = _minScale > 0 || _maxScale > 0;
    if (engine::Renderer* r = _renderer.Get()) r->SetEnabled(shown);
    if (shown != _shown) {
      _shown = shown;
      for (engine::Light* l : GetNode().GetComponentsInChildren<engine::Light>(true))
        l->SetEnabled(shown);
      for (engine::ParticleSystem* p :
           GetNode().GetComponentsInChildren<engine::ParticleSystem>(true))
        p->SetEmissionEnabled(shown);
    }
    if (engine::Renderer* r = _renderer.Get(); r && &r->GetNode() != &GetNode())
      _update = r->IsVisible();
    if (!_update) return;
    engine::Node& node = GetNode();
    if (_updateRotation) node.LookAt(node.Position() + Vector3::Up(), node.Up());
    _timer += engine::Time::DeltaTime();
    if (_timer < game::Fire::FREQUENCY) return;
    node.Rotate(Vector3::Forward(), engine::Random::Range(0.0f, 360.0f));
    if (_doesScale) {
      const float s = engine::Random::Range(_minScale, _maxScale);
      node.SetLocalScale({s, s, s});
    }
    _timer = std::fmod(_timer, game::Fire::FREQUENCY);
  }
  float _minScale = 0, _maxScale = 0;
  bool _doesScale = true, _updateRotation = false;
  float _timer = 0;
  bool _update = false, _shown = true;
  engine::Ref<engine::Renderer> _renderer;
};

// What a flame shows after a frame.
struct FlameFrame {
  engine::Quaternion rotation;
  Vector3 scale;
  bool renderer = false, light = false, sparks = false;
  bool operator==(const FlameFrame&) const = default;
};

// Two flames (one turning upright every frame) in front of a camera, their ranges switched off
// and on, their renderers switched on behind their backs while the range is 0 (as a lit area
// does), and moved out of view and back; `plain` runs PlainFire in place of Fire.
std::vector<FlameFrame> PlayFlames(bool plain) {
  GameplayWorld w;
  w.InstallAll();
  std::string error;
  EXPECT_NE(w.t.LoadSceneText(R"({"nodes": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"template": "Flame_01", "name": "A", "position": [0, 0, 10]},
    {"template": "Flame_01", "name": "B", "position": [1, 0, 12], "rotation": [270, 0, 0]}]})",
                              error),
            nullptr)
      << error;
  engine::Random::Seed(5);
  std::vector<engine::Node*> flames = {w.world.FindByPath("A"), w.world.FindByPath("B")};
  const auto setRange = [&](engine::Node* n, float lo, float hi) {
    if (plain) {
      n->GetComponent<PlainFire>()->_minScale = lo;
      n->GetComponent<PlainFire>()->_maxScale = hi;
    } else {
      n->GetComponent<game::Fire>()->_minScale = lo;
      n->GetComponent<game::Fire>()->_maxScale = hi;
    }
  };
  for (engine::Node* n : flames) {
    EXPECT_NE(n, nullptr);
    if (!n) return {};
    if (plain) {
      w.world.Destroy(n->GetComponent<game::Fire>());
      n->AddComponent<PlainFire>()->_updateRotation = n == flames[1];
    } else {
      n->GetComponent<game::Fire>()->_updateRotation = n == flames[1];
    }
    setRange(n, 0, 0);
  }
  std::vector<FlameFrame> out;
  for (int frame = 0; frame < 400; ++frame) {
    for (size_t i = 0; i < flames.size(); ++i) {
      engine::Node* n = flames[i];
      const bool lit = (frame >= 30 && frame < 150) || frame >= 180 + 20 * static_cast<int>(i);
      if (lit)
        setRange(n, 1.0f + static_cast<float>(i), 2.5f);
      else
        setRange(n, 0, 0);
      if (frame == 10 || frame == 160)
        n->GetComponentInChildren<engine::Renderer>(true)->SetEnabled(true);
      if (frame == 250) n->SetPosition(n->Position() - Vector3(0, 0, 30));
      if (frame == 300) n->SetPosition(n->Position() + Vector3(0, 0, 30));
    }
    w.Step();
    for (engine::Node* n : flames)
      out.push_back({n->LocalRotation(), n->LocalScale(),
                     n->GetComponentInChildren<engine::Renderer>(true)->Enabled(),
                     n->GetComponentInChildren<engine::Light>(true)->Enabled(),
                     n->GetComponentInChildren<engine::ParticleSystem>(true)->EmissionEnabled()});
  }
  return out;
}

TEST(FlameFrames, AreTheSameAsThePlainFramesBitForBit) {
  engine::LogCapture quiet;
  const std::vector<FlameFrame> fast = PlayFlames(false);
  const std::vector<FlameFrame> plain = PlayFlames(true);
  ASSERT_EQ(fast.size(), plain.size());
  ASSERT_FALSE(fast.empty());
  int turns = 0, hidden = 0;
  for (size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(fast[i] == plain[i]);
    if (i >= 2 && !(fast[i].rotation == fast[i - 2].rotation)) ++turns;
    if (!fast[i].renderer && !fast[i].light && !fast[i].sparks) ++hidden;
  }
  // The case covers flickering on screen and flames switched off.
  EXPECT_GT(turns, 20);
  EXPECT_GT(hidden, 100);
  EXPECT_TRUE(fast[2 * 10].renderer == false) << "a renderer switched on at range 0 goes off";
}

// The flames' ranges of a front burning down behind itself and of a centre fire, frame by
// frame, against the plain sizing (every flame worked out every frame), with strangers' values
// written into some flames now and then: the area's ranges win in the same frame.
TEST(FlameRanges, AreThePlainRangesEveryFrameWhileTheyGrowAndOnceTheyHaveSettled) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  std::string error;
  ASSERT_NE(w.t.LoadSceneText(R"({"nodes": [
    {"name": "Front", "components": [
      {"type": "Area", "_points": [[-4, 0, -4], [4, 0, -4], [4, 0, 4], [-4, 0, 4]]},
      {"type": "FireArea", "_fireType": "DIRECTION", "_shrink": true, "_active": true,
       "_lightTime": 1, "_perUnitAmount": 0.3, "_firePrefabs": ["Flame_01"]}],
     "children": [{"name": "_direction", "rotation": [0, 30, 0]}]},
    {"name": "Centre", "position": [20, 0, 0], "components": [
      {"type": "Area", "_points": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]]},
      {"type": "FireArea", "_active": true, "_lightTime": 0.8, "_perUnitAmount": 0.2,
       "_minScale": 1.5, "_maxScale": 3, "_firePrefabs": ["Flame_01"]}]}]})",
                              error),
            nullptr)
      << error;
  std::vector<FireArea*> areas = {w.world.FindByPath("Front")->GetComponent<FireArea>(),
                                  w.world.FindByPath("Centre")->GetComponent<FireArea>()};
  const auto plain = [](const FireArea& a, const FireArea::FirePart& part) {
    const float c =
        part._actualDepth <= 3.0f ? std::min((3.0f - part._actualDepth) / 3.0f, 0.5f) : 0.0f;
    const float b = a.Burning();
    float v = b, f = 0;
    if (a._fireType == FireArea::FireType::CENTER) {
      const float d = a.CenterDepth();
      f = d > 0 ? engine::Mathf::Clamp01((d - part._depth) / d) : 0.0f;
    } else {
      f = a.GetDirectionValue(part._depth);
      if (a.DoesShrink()) {
        v = 1.0f - std::fabs(engine::Mathf::Clamp(std::fmod(b, 2.0f), 0.0f, 2.0f) - 1.0f);
        if (b > 1.0f) v = engine::Mathf::Clamp(v, 0.3f, 1.0f);
      }
    }
    const float s = FireArea::FlameSize(v, f, c);
    return std::pair{a._minScale * s, a._maxScale * s};
  };
  int checked = 0, settled = 0, burning = 0;
  for (int frame = 0; frame < 200; ++frame) {
    SCOPED_TRACE(frame);
    if (frame % 37 == 5)
      for (FireArea* a : areas)
        for (const auto& part : a->Fires()) part._fire->_minScale = part._fire->_maxScale = 9.0f;
    if (frame == 150) areas[1]->_maxScale = 5.0f;  // the content's range changed while settled
    const float before = areas[0]->Burning();
    w.Step();
    if (areas[0]->Burning() == before) ++settled;
    for (FireArea* a : areas) {
      ASSERT_FALSE(a->Fires().empty());
      for (const auto& part : a->Fires()) {
        const auto [lo, hi] = plain(*a, part);
        EXPECT_EQ(std::bit_cast<uint32_t>(part._fire->_minScale), std::bit_cast<uint32_t>(lo));
        EXPECT_EQ(std::bit_cast<uint32_t>(part._fire->_maxScale), std::bit_cast<uint32_t>(hi));
        if (hi > 0) ++burning;
        ++checked;
      }
    }
  }
  EXPECT_GT(settled, 50) << "the front reached its end and stays there";
  EXPECT_GT(burning, checked / 4);
}

}  // namespace
}  // namespace gameplay_test

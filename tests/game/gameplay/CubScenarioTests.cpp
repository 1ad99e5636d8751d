// The Sandbox litter, loaded headless from content and steered by scripted drags: the mother
// walks round the rock by the log, back across the meadow and up the slope onto the plateau,
// and rests. Her five cubs follow her all the way and settle around her.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::PlayerChild;
using game::PlayerPhysics;

// Right, back, right past the rock, forward, left across the meadow, forward up the slope.
constexpr const char* WALK = R"(0.5 touch 0 began 300 200
0.6 touch 0 moved 360 200
2.8 touch 0 moved 300 140
4.8 touch 0 moved 360 200
6.8 touch 0 moved 300 260
9.0 touch 0 moved 240 200
12.8 touch 0 moved 300 260
20.5 touch 0 ended 300 260
)";

// The height of the terrain under p, or -infinity off the terrain.
float TerrainBelow(Vector3 p) {
  engine::RaycastHit hit;
  const uint32_t terrain = 1u << engine::Layers::NameToLayer("Terrain");
  if (!engine::Physics::LineCast(p + Vector3(0, 6, 0), p - Vector3(0, 20, 0), hit, terrain))
    return -INFINITY;
  return hit.point.y;
}

TEST(SandboxLitter, FiveCubsFollowHerRoundTheRocksAndUpTheSlopeAndSettleNearHer) {
  engine::LogCapture log;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
  auto mother = PlayerPhysics::Get();
  ASSERT_TRUE(mother);
  std::vector<PlayerChild*> cubs;
  for (int i = 1; i <= 5; ++i) {
    engine::Node* n = w.world.FindByPath("Cub" + std::to_string(i));
    ASSERT_NE(n, nullptr) << i;
    cubs.push_back(n->GetComponent<PlayerChild>());
    ASSERT_NE(cubs.back(), nullptr);
    // They only follow her: no looking for the fruit and roots along her way (the carcass by
    // her start they still share first).
    cubs.back()->SearhForFood(false);
  }
  // Each cub wears the mother's material for its number, as a copy of its own.
  w.t.Frame(FRAME);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cubs[i]->GetChildNumber(), i);
    engine::Node* body = cubs[i]->GetNode().Find("_graphics/_animation/badger_Root/badger");
    ASSERT_NE(body, nullptr);
    engine::Renderer* r = body->GetComponent<engine::Renderer>();
    ASSERT_NE(r, nullptr);
    const std::string fur = "CubFur_0" + std::to_string(i + 1);
    EXPECT_EQ(r->GetMaterial()->Name().rfind(fur, 0), 0u) << r->GetMaterial()->Name();
    ASSERT_EQ(mother->_childMaterials.size(), 5u);
    EXPECT_NE(r->GetMaterial(), mother->_childMaterials[i].get());
  }
  struct Rock {
    Vector3 centre;
    float radius;
  };
  std::vector<Rock> rocks;
  for (const char* name :
       {"02_Obstacles/Rock_01", "02_Obstacles/Rock_02", "02_Obstacles/Rock_03"}) {
    engine::Node* r = w.world.FindByPath(name);
    ASSERT_NE(r, nullptr) << name;
    rocks.push_back(
        {r->Position(), r->GetComponent<engine::SphereCollider>()->Radius() * r->LossyScale().x});
  }

  w.t.Input(WALK);
  float farthest = 0;
  for (int i = 0; i < static_cast<int>(30.0f / FRAME); ++i) {
    w.t.Frame(FRAME);
    const Vector3 m = mother->GetNode().Position();
    for (PlayerChild* cub : cubs) {
      const Vector3 p = cub->GetNode().Position();
      ASSERT_TRUE(p.IsFinite()) << cub->GetNode().Name() << " frame " << i;
      ASSERT_GE(p.y, TerrainBelow(p) + 0.05f) << cub->GetNode().Name() << " frame " << i;
      for (const Rock& r : rocks)
        ASSERT_GT(Vector3::Distance(p, r.centre), r.radius) << cub->GetNode().Name();
      farthest = std::max(farthest, Vector3::Distance(p, m));
    }
  }
  // She ended on the plateau, the litter with her; none was ever left behind.
  const Vector3 m = mother->GetNode().Position();
  EXPECT_GT(m.y, 4.0f);
  EXPECT_LT(farthest, 15.0f);
  for (PlayerChild* cub : cubs) {
    SCOPED_TRACE(cub->GetNode().Name());
    EXPECT_LT(Vector3::Distance(cub->GetNode().Position(), m), 10.0f);
    EXPECT_EQ(cub->CurrentState(), PlayerChild::ChildState::NORMAL);
    EXPECT_FALSE(cub->FarFromMother());
  }
  EXPECT_EQ(mother->Children().size(), 5u);
  for (const engine::LogEntry& e : log.Entries())
    EXPECT_NE(e.level, engine::LogLevel::ERROR) << e.text;
}

TEST(SandboxLitter, AWaveKnocksACubOverUntilItHasShakenItselfDry) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
  engine::Node* node = w.world.FindByPath("Cub1");
  ASSERT_NE(node, nullptr);
  PlayerChild* cub = node->GetComponent<PlayerChild>();
  w.t.Frames(5);
  ASSERT_FALSE(cub->Safe());
  cub->HitByWave({1, 0, 0});
  EXPECT_EQ(cub->CurrentState(), PlayerChild::ChildState::HIT);
  EXPECT_GT(cub->PushVelocity().Magnitude(), 14.0f);
  w.t.RunSeconds(1.0, FRAME);
  EXPECT_EQ(cub->CurrentState(), PlayerChild::ChildState::HIT);
  EXPECT_TRUE(cub->GetAnimation()->IsPlaying("water_shake"));
  // The knock let go of the carcass it had claimed, and the others do not wait for it there.
  EXPECT_EQ(cub->CurrentFood(), nullptr);
  engine::Node* carcass = w.world.FindByPath("05_Food/FoxCarcass");
  ASSERT_NE(carcass, nullptr);
  for (const auto& c : carcass->GetComponent<game::Food>()->TaggedChildren()) EXPECT_NE(c, cub);
  // The clip plays once (1.6 s), then the cub goes back to the carcass with the others.
  w.t.RunSeconds(1.0, FRAME);
  EXPECT_TRUE(cub->CurrentState() == PlayerChild::ChildState::FOOD ||
              cub->CurrentState() == PlayerChild::ChildState::EATING);
  EXPECT_EQ(cub->CurrentFood(), carcass->GetComponent<game::Food>());
}

TEST(SandboxLitter, CoverProbesFindTallGrassBushAndSafeSpotAndTheGrassSlowsTheCub) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
  PlayerChild* cub = w.world.FindByPath("Cub3")->GetComponent<PlayerChild>();
  w.t.Frames(2);
  struct Case {
    const char* name;
    Vector3 at;
    bool hiding, tallGrass, safe;
    float mod;
  } cases[] = {{"open meadow", {0, 0.2f, -3}, false, false, false, 1.0f},
               {"tall grass", {7, 0.2f, 4}, true, true, false, 0.75f},
               {"bush", {-5, 0.2f, 3}, true, false, false, 1.0f},
               {"under the log", {6, 0.2f, -6}, false, false, true, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cub->GetNode().SetPosition(c.at);
    w.t.Frames(2);
    EXPECT_EQ(cub->Hiding(), c.hiding);
    EXPECT_EQ(cub->InTallGrass(), c.tallGrass);
    EXPECT_EQ(cub->Safe(), c.safe);
    EXPECT_FLOAT_EQ(cub->MovementMod(), c.mod);
  }
  // Out of the light the cover seen last is kept, and grass no longer counts.
  cub->SetInLight(false);
  w.t.Frames(2);
  EXPECT_TRUE(cub->Safe());
  EXPECT_FALSE(cub->InTallGrass());
  cub->GetNode().SetPosition({7, 0.2f, 4});
  w.t.Frames(2);
  EXPECT_FALSE(cub->Hiding());
  EXPECT_FALSE(cub->InTallGrass());
}

// The road of a meal in Sandbox: she sprints into the fruit tree (the scripted drag of
// tests/scenarios/SandboxFruitTree.input), the fruit falls, and once the litter has shared the
// carcass by her start, cubs claim fallen fruit, eat it and grow by its amount.
TEST(SandboxLitter, SheRamsTheTreeAndCubsEatTheFallenFruitAndGrow) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
  PlayerPhysics* mother = PlayerPhysics::Get();
  ASSERT_NE(mother, nullptr);
  std::vector<PlayerChild*> cubs;
  for (int i = 1; i <= 5; ++i)
    cubs.push_back(w.world.FindByPath("Cub" + std::to_string(i))->GetComponent<PlayerChild>());
  std::ifstream in(std::string(BRANNOK_SOURCE_DIR) + "/tests/scenarios/SandboxFruitTree.input");
  ASSERT_TRUE(in);
  std::stringstream script;
  script << in.rdbuf();
  w.t.Input(script.str());

  // Each cub eating a fruit, with its size when it began.
  struct Meal {
    engine::Ref<game::Food> fruit;
    float sizeBefore = 0;
    bool started = false;
    bool done = false;
  };
  std::vector<Meal> meals(cubs.size());
  bool bashed = false;
  int eaten = 0;
  for (int i = 0; i < static_cast<int>(20.0f / FRAME) && eaten < 2; ++i) {
    w.t.Frame(FRAME);
    bashed = bashed || mother->State() == PlayerPhysics::PlayerState::BASHING;
    for (size_t c = 0; c < cubs.size(); ++c) {
      PlayerChild* cub = cubs[c];
      Meal& m = meals[c];
      game::Food* f = cub->CurrentFood();
      if (!m.fruit && f && f->Type() == game::Food::FoodType::HANGING &&
          cub->CurrentState() == PlayerChild::ChildState::EATING) {
        m.fruit = f;
        m.sizeBefore = cub->Size();
        m.started = true;
      }
      if (m.started && !m.fruit && !m.done) {
        SCOPED_TRACE(cub->GetNode().Name());
        m.done = true;
        ++eaten;
        EXPECT_FLOAT_EQ(cub->Size(), m.sizeBefore + 1.0f);
        EXPECT_LT(cub->TimeSinceFed(), 0.1f);
        EXPECT_NE(cub->CurrentState(), PlayerChild::ChildState::EATING);
        EXPECT_GT(mother->FedSoundTimer(), 0.0f);
      }
    }
  }
  EXPECT_TRUE(bashed);
  EXPECT_EQ(eaten, 2);
  // Every cub had its share of the carcass first (6 among 5).
  for (PlayerChild* cub : cubs) EXPECT_GE(cub->Size(), 1.2f - 1e-4f) << cub->GetNode().Name();
}

// The hunt in Sandbox (content/demos/SandboxHunt.input): she leaps at the mole from the tall
// grass, drops the catch for her litter and walks on; a cub eats the mole and grows by its amount.
TEST(SandboxLitter, ACubEatsTheMoleSheCaughtAndDropped) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
  const engine::Ref<engine::Node> mole = w.world.FindByPath("05_Prey/Mole");
  ASSERT_TRUE(mole);
  std::vector<PlayerChild*> cubs;
  for (int i = 1; i <= 5; ++i)
    cubs.push_back(w.world.FindByPath("Cub" + std::to_string(i))->GetComponent<PlayerChild>());
  std::ifstream in(std::string(BRANNOK_CONTENT_DIR) + "/demos/SandboxHunt.input");
  ASSERT_TRUE(in);
  std::stringstream script;
  script << in.rdbuf();
  w.t.Input(script.str());

  PlayerChild* eater = nullptr;
  float sizeBefore = 0;
  for (int i = 0; i < static_cast<int>(20.0f / FRAME) && mole; ++i) {
    w.t.Frame(FRAME);
    for (PlayerChild* cub : cubs)
      if (!eater && cub->CurrentState() == PlayerChild::ChildState::EATING && cub->CurrentFood() &&
          &cub->CurrentFood()->GetNode() == mole.Get()) {
        eater = cub;
        sizeBefore = cub->Size();
      }
  }
  ASSERT_NE(eater, nullptr) << "no cub ate the mole";
  EXPECT_FALSE(mole) << "the mole is eaten up";
  EXPECT_FLOAT_EQ(eater->Size(), sizeBefore + 1.0f) << eater->GetNode().Name();
}

}  // namespace
}  // namespace gameplay_test

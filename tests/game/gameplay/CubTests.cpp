// Cubs and the mother's roster: the formation fan, the goal choice (running to her from afar, a
// wall pulling the slot in), teleporting on long paths without teleporting again, turning aside
// from other creatures, the far-from-mother hysteresis, and the roster's lists and deaths.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/CreatureReach.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerLight.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/world/NavManager.h"
#include "game/world/NavNode.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Quaternion;
using engine::Vector3;
using game::CreatureColliderInReach;
using game::PlayerChild;
using game::PlayerPhysics;

constexpr float EPS = 1e-3f;

// The signed angle from a to b about world up (positive turns towards the right).
float Turn(Vector3 a, Vector3 b) {
  return Vector3::SignedAngle(a, b, Vector3::Up());
}

// A mother standing at the origin facing +z on a floor, and cubs added by the test.
class Litter : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
  }
  PlayerChild* Cub(Vector3 at) { return MakeCub(w.world, "Cub" + std::to_string(++cubs), at); }
  engine::LogCapture quiet;
  GameplayWorld w;
  PlayerPhysics* mother = nullptr;
  int cubs = 0;
};

TEST(Formation, FanOfOneThreeAndFiveCubsBehindHerAndAheadWithFood) {
  const Vector3 ahead(0, 0, 2);
  struct Case {
    int count;
    bool food;
    std::vector<float> angles;  // from the fan direction, degrees
    std::vector<float> radii;
  } cases[] = {
      {1, false, {0}, {3.5f}},
      {2, false, {-60, 60}, {2.5f, 2.5f}},
      {3, false, {-60, 0, 60}, {2.5f, 3.5f, 2.5f}},
      {5, false, {-60, -30, 0, 30, 60}, {2.5f, 3.0f, 3.5f, 3.0f, 2.5f}},
      {3, true, {-60, 0, 60}, {5.0f, 7.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.food ? " with food" : ""));
    const Vector3 fan = c.food ? Vector3(0, 0, 1) : Vector3(0, 0, -1);
    for (int i = 0; i < c.count; ++i) {
      const Vector3 a = PlayerPhysics::FanOffset(ahead, i, c.count, c.food, 1.0f);
      EXPECT_NEAR(a.Magnitude(), c.radii[i], EPS) << "cub " << i;
      EXPECT_NEAR(Turn(fan, a), c.angles[i], 0.05f) << "cub " << i;
      EXPECT_NEAR(a.y, 0.0f, EPS);
      const Vector3 tight = PlayerPhysics::FanOffset(ahead, i, c.count, c.food, 0.6f);
      EXPECT_NEAR(tight.Magnitude(), 0.6f * c.radii[i], EPS);
    }
  }
}

TEST_F(Litter, CubsTakeTheirPlacesAndKeepThemWhileSheStandsUntilSheDriftsAway) {
  PlayerChild* a = Cub({-2, 0.2f, -2});
  PlayerChild* b = Cub({0, 0.2f, -3});
  PlayerChild* c = Cub({2, 0.2f, -2});
  w.Step();
  ASSERT_EQ(mother->Children().size(), 3u);
  EXPECT_EQ(a->GetChildNumber(), 0);
  EXPECT_EQ(c->GetChildNumber(), 2);
  // Until she moves, each keeps the place it was given.
  EXPECT_NEAR(a->AnchorPosition().x, -2.0f, EPS);
  EXPECT_NEAR(a->AnchorPosition().z, -2.0f, EPS);
  w.Step(30);
  EXPECT_NEAR(Vector3::Distance(a->GetNode().Position(), {-2, 0.175f, -2}), 0.0f, 0.05f);

  // Walking along +x: the fan opens behind her.
  mother->SetVelocity({2, 0, 0});
  for (PlayerChild* cub : {a, b, c}) mother->GetChildPosition(cub);
  EXPECT_NEAR(Turn({-1, 0, 0}, a->AnchorPosition()), -60.0f, 0.05f);
  EXPECT_NEAR(b->AnchorPosition().x, -3.5f, EPS);
  EXPECT_NEAR(Turn({-1, 0, 0}, c->AnchorPosition()), 60.0f, 0.05f);

  // Standing still within 8 m of the reference: an anchor keeps whatever value it has.
  const Vector3 grazing(1, 0, 1);
  b->SetAnchorPosition(grazing);
  mother->SetVelocity({0, 0, 0.1f});
  mother->GetChildPosition(b);
  EXPECT_EQ(b->AnchorPosition(), grazing);
  // More than 8 m away it is renewed (from the reference taken while she walked).
  mother->GetNode().SetPosition({0, 0.35f, 9});
  mother->GetChildPosition(b);
  EXPECT_NEAR(b->AnchorPosition().x, -3.5f, EPS);
}

TEST_F(Litter, FarCubRunsToHerAndNearOneToItsSlotAndAWallPullsTheSlotIn) {
  PlayerChild* cub = Cub({0, 0.2f, -9.5f});
  w.Step();
  cub->SetAnchorPosition({0, 0, -3});
  struct Case {
    float z;
    float goalZ;
  } cases[] = {{-9.5f, -3.0f}, {-10.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    cub->GetNode().SetPosition({0, 0.2f, c.z});
    const Vector3 goal = cub->GetRegularPosition();
    EXPECT_NEAR(goal.x, 0.0f, EPS);
    EXPECT_NEAR(goal.z, c.goalZ, EPS);
  }
  // A wall 2 m behind her on the slot's line: the slot comes to 1.25 m.
  w.Box("Wall", {0, 1, -2.25f}, {4, 2, 0.5f});
  w.Step();
  cub->SetAnchorPosition({0, 0, -3});
  cub->GetNode().SetPosition({3, 0.2f, -1});
  const Vector3 goal = cub->GetRegularPosition();
  EXPECT_NEAR(goal.x, 0.0f, EPS);
  EXPECT_NEAR(goal.z, -1.25f, EPS);
  // Teleported, the cub goes to the slot even from afar, never to her side.
  cub->GetNode().SetPosition({0, 0.2f, -20});
  EXPECT_NEAR(cub->GetRegularPosition(true).z, -1.25f, EPS);
}

// A mother and one cub 3.5 m behind her (the slot of a single cub), on a graph whose first node
// lies by her and whose last lies by the cub, joined only by a chain of `count` nodes that loops
// far out to the side.
struct LongWayRound {
  explicit LongWayRound(int count) {
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    engine::Node* holder = w.world.CreateNode("Graph");
    holder->SetActive(false);
    w.world.CreateNode("Manager", holder)->AddComponent<game::NavManager>();
    std::vector<game::NavNode*> nodes;
    for (int i = 0; i < count; ++i) {
      Vector3 at(12.0f + 4.0f * static_cast<float>(i), 1, 0);
      if (i == 0) at = {0, 1, 0.6f};
      if (i == count - 1) at = {0, 1, -3.5f};
      engine::Node* n = w.world.CreateNode("Node_" + std::to_string(i), holder);
      n->SetTag("Node");
      n->SetPosition(at);
      nodes.push_back(n->AddComponent<game::NavNode>());
    }
    for (int i = 1; i < count; ++i) {
      nodes[i - 1]->AddNeighbour(nodes[i]);
      nodes[i]->AddNeighbour(nodes[i - 1]);
    }
    first = &nodes.front()->GetNode();
    cub = MakeCub(w.world, "Cub1", {0, 0.2f, -3.5f});
    holder->SetActive(true);
    w.Step();
  }
  engine::LogCapture quiet;
  GameplayWorld w;
  PlayerPhysics* mother = nullptr;
  PlayerChild* cub = nullptr;
  engine::Node* first = nullptr;
};

TEST(CubPaths, EightNodesDoNotTeleportNineDoOnceAndKeepTheLongPath) {
  struct Case {
    int nodes;
    bool runTo;
    bool teleports;
  } cases[] = {{8, false, false}, {9, false, true}, {9, true, false}, {14, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nodes) + (c.runTo ? " nodes with a run-to target" : " nodes"));
    LongWayRound g(c.nodes);
    ASSERT_NE(g.mother->CurrentNode(), nullptr);
    ASSERT_EQ(g.mother->CurrentNode()->GetNode().Name(), "Node_0");
    g.cub->GetNode().SetPosition({0.5f, 0.2f, -3.5f});
    if (c.runTo)
      g.cub->SetRunTo(g.first);
    else
      g.cub->RecalculatePath();
    // The path back is the whole loop; teleporting lands next to the same node and keeps it.
    EXPECT_EQ(static_cast<int>(g.cub->CurrentPath().size()), c.nodes);
    EXPECT_EQ(g.cub->TeleportFade() == PlayerChild::FADE_TELEPORT, c.teleports);
    const Vector3 p = g.cub->GetNode().Position();
    EXPECT_NEAR(p.x, c.teleports ? 0.0f : 0.5f, EPS);
    EXPECT_NEAR(p.z, -3.5f, EPS);
  }
}

TEST(Avoidance, TurnsAwayFromTheCreatureByAtLeast45Degrees) {
  const Vector3 heading(0, 0, 1);
  struct Case {
    float bearing;  // of the other creature, degrees to the right of the heading
    float turn;     // expected turn, degrees to the right
  } cases[] = {{30, -45}, {90, -75}, {60, -64.95f}, {-30, 45}, {-90, 75}, {0, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bearing);
    const Vector3 toOther = Quaternion::AngleAxis(c.bearing, Vector3::Up()) * heading * 1.5f;
    const Vector3 out = PlayerChild::AvoidanceTurn(heading, toOther);
    EXPECT_NEAR(Turn(heading, out), c.turn, 0.05f);
    EXPECT_NEAR(out.Magnitude(), 1.0f, EPS);
  }
}

TEST_F(Litter, ACubInTheWayTurnsTheOtherAsideAndOthersAreIgnored) {
  PlayerChild* cub = Cub({0, 0.2f, -5});
  PlayerChild* other = Cub({0.1f, 0.2f, -4});
  w.Step();
  const Vector3 ahead(0, 0, 1);
  EXPECT_LT(Turn(ahead, cub->GetAdjustedDir(ahead)), -44.0f);  // other lies to the right
  other->GetNode().SetPosition({-0.1f, 0.2f, -4});
  w.Step();
  EXPECT_GT(Turn(ahead, cub->GetAdjustedDir(ahead)), 44.0f);
  // Nothing within 2 m ahead: unchanged; a wall is not a creature.
  other->GetNode().SetPosition({0, 0.2f, -8});
  w.Box("Wall", {0, 0.5f, -4}, {2, 1, 0.2f});
  w.Step();
  EXPECT_EQ(cub->GetAdjustedDir(ahead), ahead);
}

// The reach test that spares the avoidance sweep: wherever the sweep finds another creature, the
// test has one in reach, so skipping the sweep on "none in reach" changes no answer. Creatures
// are scattered around the cub (one with a second collider beside its sphere), each heading and
// length swept for real and compared; the test also rules out a share of them.
TEST_F(Litter, TheReachTestNeverRulesOutACreatureTheSweepFinds) {
  PlayerChild* cub = Cub({0, 0.2f, 0});
  const std::vector<PlayerChild*> others = {Cub({1, 0.2f, 1}), Cub({-1, 0.2f, 2}),
                                            Cub({3, 0.2f, -1})};
  auto* box = others[2]->GetNode().AddComponent<engine::BoxCollider>();
  box->SetCenter({1.2f, 0, 0});
  box->SetSize({0.4f, 0.4f, 0.4f});
  w.Step();
  const uint32_t mask = 1u << engine::Layers::NameToLayer("Ignore Raycast");
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  int found = 0, ruledOut = 0, sweeps = 0;
  for (int round = 0; round < 300; ++round) {
    for (PlayerChild* o : others)
      o->GetNode().SetPosition({next() * 4 - 2, 0.2f + next() * 0.4f, next() * 4 - 2});
    w.Step();
    const Vector3 from = cub->GetNode().Position();
    const Vector3 dir =
        Quaternion::AngleAxis(next() * 360, Vector3::Up()) * Vector3(0, next() - 0.5f, 1);
    for (const float length : {1.0f, 2.0f}) {
      const float radius = cub->GetRadius() * 0.3f;
      bool creature = false;
      for (const engine::RaycastHit& hit :
           engine::Physics::SphereCastAll(from, radius, dir, length, mask))
        if (engine::Node* n = hit.GetNode();
            n && n != &cub->GetNode() && n->GetComponent<game::ZiraMovement>())
          creature = true;
      const bool reach = CreatureColliderInReach(cub->GetNode(), from,
                                                 from + dir.Normalized() * length, radius, mask);
      ++sweeps;
      found += creature ? 1 : 0;
      ruledOut += reach ? 0 : 1;
      EXPECT_TRUE(reach || !creature) << "round " << round << " length " << length;
    }
  }
  EXPECT_GT(found, sweeps / 20);
  EXPECT_GT(ruledOut, sweeps / 10);
}

TEST(FarFromMother, TurnsOnAbove40AndOffBelow25) {
  struct Case {
    bool was;
    float distance;
    bool far;
  } cases[] = {{false, 39.9f, false}, {false, 40.1f, true}, {true, 39.9f, true},
               {true, 25.1f, true},   {true, 24.9f, false}, {false, 30.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.was ? " was far" : " was near"));
    EXPECT_EQ(PlayerChild::FarFromMotherRule(c.was, c.distance), c.far);
  }
}

TEST_F(Litter, ACubLeftFarBehindIsFarUntilItComesWithin25Metres) {
  PlayerChild* cub = Cub({0, 0.2f, -3});
  w.Step();
  cub->SetCanRun(false);
  cub->GetNode().SetPosition({0, 0.2f, -45});
  w.Step();
  EXPECT_TRUE(cub->FarFromMother());
  EXPECT_TRUE(mother->ChildFar());
  cub->GetNode().SetPosition({0, 0.2f, -30});
  w.Step();
  EXPECT_TRUE(cub->FarFromMother());
  cub->GetNode().SetPosition({0, 0.2f, -24});
  w.Step();
  EXPECT_FALSE(cub->FarFromMother());
}

TEST_F(Litter, DeathsAndRemovalsLeaveNoCubOnEitherList) {
  PlayerChild* a = Cub({-1, 0.2f, -2});
  PlayerChild* b = Cub({1, 0.2f, -2});
  PlayerChild* c = Cub({0, 0.2f, -3});
  w.Step();
  ASSERT_EQ(mother->Children().size(), 3u);

  a->SetState(PlayerChild::ChildState::STARVING);
  a->SetState(PlayerChild::ChildState::STARVING);
  EXPECT_EQ(mother->StarvingChildren().size(), 1u);
  EXPECT_FALSE(mother->TurnOffFoodHack());
  a->SetState(PlayerChild::ChildState::NORMAL);
  EXPECT_TRUE(mother->StarvingChildren().empty());

  // A starving cub that dies leaves both lists; a second kill in the same frame counts nothing.
  a->SetState(PlayerChild::ChildState::STARVING);
  a->Kill();
  a->Kill();
  EXPECT_EQ(mother->LevelDeaths(), 1);
  EXPECT_EQ(mother->Children().size(), 2u);
  EXPECT_TRUE(mother->StarvingChildren().empty());
  EXPECT_TRUE(mother->TurnOffFoodHack());

  // Removal without a loss; deaths beyond the deactivation list still count.
  b->DeregisterChild();
  EXPECT_EQ(mother->LevelDeaths(), 1);
  c->Kill();
  EXPECT_EQ(mother->LevelDeaths(), 2);
  EXPECT_TRUE(mother->Children().empty());
  w.Step(3);
  EXPECT_TRUE(w.world.FindAll<PlayerChild>().empty());
  EXPECT_FALSE(mother->ChildFar());
  EXPECT_FALSE(mother->NightRunAllowed());
}

TEST(Roster, CubsMadeBeforeTheMotherStillRegisterWithHerInTheirOrder) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.Floor();
  PlayerChild* first = MakeCub(w.world, "Cub1", {-1, 0.2f, -2});
  PlayerChild* second = MakeCub(w.world, "Cub2", {1, 0.2f, -2});
  PlayerPhysics* mother = w.Mother({0, 0.35f, 0});
  w.Step();
  ASSERT_EQ(mother->Children().size(), 2u);
  EXPECT_EQ(first->Mother(), mother);
  EXPECT_EQ(first->GetChildNumber(), 0);
  EXPECT_EQ(second->GetChildNumber(), 1);
}

TEST_F(Litter, ACubDestroyedOutrightReadsAsNoneAndTheFanClosesUp) {
  Cub({-1, 0.2f, -2});
  PlayerChild* b = Cub({1, 0.2f, -2});
  PlayerChild* c = Cub({0, 0.2f, -3});
  w.Step();
  w.world.Destroy(&b->GetNode());
  EXPECT_FALSE(mother->ChildFar());
  EXPECT_FALSE(mother->IsScared());
  EXPECT_TRUE(mother->TurnOffFoodHack());
  mother->RecalculatePaths();
  mother->CalmDown();
  // The last cub of two now: +60 degrees at the inner radius.
  mother->SetVelocity({0, 0, 2});
  mother->GetChildPosition(c);
  EXPECT_NEAR(Turn({0, 0, -1}, c->AnchorPosition()), 60.0f, 0.05f);
  EXPECT_NEAR(c->AnchorPosition().Magnitude(), 2.5f, EPS);
  w.Step(5);
}

TEST_F(Litter, TheLightTravelsWithHerAndTellsEachCubWhetherItIsLit) {
  PlayerChild* near = Cub({0, 0.2f, -3});
  PlayerChild* far = Cub({0, 0.2f, -8});
  engine::Node* lamp = w.world.CreateNode("Light");
  lamp->AddComponent<engine::Light>()->SetRange(5);
  auto* light = lamp->AddComponent<game::PlayerLight>();
  light->_player = mother;
  w.Step();
  EXPECT_EQ(lamp->Position(), mother->GetNode().Position() + Vector3(0, 1, 0));
  EXPECT_TRUE(near->InLight());
  EXPECT_FALSE(far->InLight());
  EXPECT_TRUE(mother->NightRun());
  EXPECT_TRUE(mother->NightRunAllowed());
  EXPECT_FALSE(mother->AllChildrenInLight());
  lamp->GetComponent<engine::Light>()->SetRange(20);
  w.Step();
  EXPECT_TRUE(far->InLight());
  EXPECT_FALSE(mother->NightRun());
}

TEST_F(Litter, WithoutPathAndSightOfItsGoalForTenSecondsACubIsPutBackInItsSlot) {
  PlayerChild* cub = Cub({0, 0.2f, -14});
  w.Box("Wall", {0, 1, -8}, {60, 2, 0.5f});
  w.Step();
  ASSERT_TRUE(cub->CurrentPath().empty());
  w.Step(static_cast<int>(9.8f / STEP));
  EXPECT_LT(cub->GetNode().Position().z, -8.0f);
  EXPECT_GT(cub->TeleportTimer(), 9.5f);
  w.Step(static_cast<int>(0.4f / STEP));
  // Behind her, on her side of the wall, and fading in.
  const Vector3 p = cub->GetNode().Position();
  EXPECT_NEAR(p.z, -3.5f, 0.3f);
  EXPECT_NEAR(p.x, 0.0f, 0.3f);
  EXPECT_GT(cub->TeleportFade(), 1.5f);
  EXPECT_LT(cub->TeleportTimer(), 1.0f);
}

TEST_F(Litter, APinnedCubLeavesTheRosterAndSkipsSteering) {
  PlayerChild* a = Cub({-1, 0.2f, -2});
  PlayerChild* b = Cub({1, 0.2f, -2});
  w.Step();
  a->SetState(PlayerChild::ChildState::PINNED);
  ASSERT_EQ(mother->Children().size(), 1u);
  // The remaining cub now sits alone in the middle of the fan.
  mother->SetVelocity({0, 0, 2});
  mother->GetChildPosition(b);
  EXPECT_NEAR(b->AnchorPosition().z, -3.5f, EPS);
  const Vector3 held = a->GetNode().Position();
  a->SetAnchorPosition({5, 0, 5});
  w.Step(20);
  EXPECT_EQ(a->AnchorPosition(), Vector3(5, 0, 5));
  EXPECT_NEAR(Vector3::Distance(a->GetNode().Position(), held), 0.0f, EPS);
}

// A cub steers to the ground under its steering point at its own height, and takes that
// ground's x and z as the point's own without a cast: a vertical line's hit on a height field or
// a box keeps the line's x and z exactly.
TEST(CubSteering, AVerticalLineHitsTheGroundAtItsOwnXAndZ) {
  GameplayWorld w;
  engine::Node* h = w.world.CreateNode("Hills");
  h->SetLayer(engine::Layers::NameToLayer("Terrain"));
  h->SetPosition({-30.3f, -1.0f, -40.7f});
  h->AddComponent<engine::TerrainCollider>()->Generate(31, 41, 60, 80, [](float x, float z) {
    return 2.0f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
  });
  w.Box("Rock", {3.1f, 0.2f, -5.3f}, {2, 3, 2}, "Terrain");
  w.Step();
  const uint32_t terrain = 1u << engine::Layers::NameToLayer("Terrain");
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    const Vector3 p(-25.0f + 0.1237f * static_cast<float>(i), 0.5f,
                    -33.0f + 0.1713f * static_cast<float>(i));
    engine::RaycastHit hit;
    if (!engine::Physics::LineCast(p + Vector3::Up(), p - Vector3::Up() * 3.0f, hit, terrain))
      continue;
    ++hits;
    EXPECT_EQ(hit.point.x, p.x) << i;
    EXPECT_EQ(hit.point.z, p.z) << i;
  }
  EXPECT_GT(hits, 250);
}

}  // namespace
}  // namespace gameplay_test

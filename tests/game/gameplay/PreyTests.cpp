// Prey on a floor with the mother: noticing her, fleeing to the exit most directly away, the
// frog's hops along its route, and her leap at prey, including prey that vanishes mid-leap or
// stands so close that the leap has no length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/camera/BaseCamera.h"
#include "game/gameplay/AnimalPath.h"
#include "game/gameplay/AnimalTrigger.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/Fox.h"
#include "game/gameplay/Frog.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::AnimalPath;
using game::Food;
using game::Fox;
using game::Frog;
using game::PlayerPhysics;
using PS = PlayerPhysics::PlayerState;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The mother on a floor at the origin, facing +z, and helpers that place prey around her.
struct PreyWorld {
  engine::LogCapture quiet;
  GameplayWorld w;
  ~PreyWorld() { game::BaseCamera::TERRAIN_MASKS = 0; }
  PlayerPhysics* mother = nullptr;

  PreyWorld() {
    // The camera computes the terrain masks where a level has one; the leap's landing uses them.
    game::BaseCamera::TERRAIN_MASKS = engine::Layers::GetMask({"Terrain", "Foliage"});
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    w.AddMouth(mother, {0, 0.6f, -0.1f});
  }
  engine::Node* Place(const char* name, Vector3 at) {
    engine::Node* n = w.world.CreateNode(name);
    n->SetPosition(at);
    return n;
  }
  AnimalPath* Route(std::vector<Vector3> positions, std::vector<game::NodeValue> values = {}) {
    auto* path = Place("Route", {})->AddComponent<AnimalPath>();
    path->_positions = std::move(positions);
    path->_values = std::move(values);
    return path;
  }
  engine::Node* Prey(const char* name, Vector3 at, float radius, bool trigger) {
    engine::Node* n = Place(name, at);
    n->SetTag("Animal");
    n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    auto* c = n->AddComponent<engine::SphereCollider>();
    c->SetRadius(radius);
    c->SetTrigger(trigger);
    return n;
  }
  // A fox at `at` whose sensing frame faces -z (towards the mother), waiting long at its
  // route's second waypoint half a metre on.
  Fox* MakeFox(Vector3 at, const std::vector<Vector3>& exits) {
    engine::Node* n = Prey("Fox", at, 0.3f, false);
    engine::Node* sense = w.world.CreateNode("_playerCollision", n);
    sense->SetLocalRotation(engine::Quaternion::Euler({0, 180, 0}));
    auto* fox = n->AddComponent<Fox>();
    fox->_playerCollision = sense;
    fox->_path =
        Route({at, at + Vector3(0, 0, 0.5f)}, {{}, {100, 0, game::WaitBehaviour::NONE, false}});
    for (Vector3 e : exits) fox->_exitPoints.emplace_back(Place("Exit", e));
    auto* food = n->AddComponent<Food>();
    food->_type = Food::FoodType::ALIVE_LARGE;
    food->SetEnabled(false);
    return fox;
  }
  // A frog resting at `at` on a route along +z; by default it notices nothing.
  Frog* MakeFrog(Vector3 at, std::vector<Vector3> route = {}, float sight = 0) {
    engine::Node* n = Prey("Frog", at, 0.2f, true);
    auto* frog = n->AddComponent<Frog>();
    frog->_path = Route(route.empty() ? std::vector<Vector3>{at, at + Vector3(0, 0, 8)} : route);
    frog->_playerDistance = sight;
    frog->_playerSneakDistance = sight;
    frog->_exitPoints.emplace_back(Place("Exit", at + Vector3(10, 0, 0)));
    auto* food = n->AddComponent<Food>();
    food->_type = Food::FoodType::ALIVE;
    food->SetEnabled(false);
    return frog;
  }
  void Tap() {
    const double t = engine::Time::GameTimeDouble() + 0.03;
    w.t.Input(std::to_string(t) + " touch 3 began 900 300\n" + std::to_string(t + 0.05) +
              " touch 3 ended 900 300\n");
  }
  // A resting frog at `at` and a tap: returns once her leap has begun (or after 0.8 s).
  Frog* LeapAt(Vector3 at) {
    w.Step();
    Frog* frog = MakeFrog(at);
    w.Step(2);
    Tap();
    for (int i = 0; i < 40 && mother->State() != PlayerPhysics::PlayerState::ATTACKING; ++i)
      w.Step();
    return frog;
  }
  // A short drag on the left half, held: she sneaks.
  void Sneak() {
    const double t = engine::Time::GameTimeDouble() + 0.03;
    w.t.Input(std::to_string(t) + " touch 1 began 200 200\n" + std::to_string(t + 0.05) +
              " touch 1 moved 200 220\n");
  }
};

TEST(Prey, FoxNoticesAWalkingMotherButNotASneakingOrHidingOne) {
  struct Case {
    const char* what;
    bool sneak, hide, dead;
    bool flees;
  };
  const Case cases[] = {
      {"walking, 20 m ahead in the open", false, false, false, true},
      {"sneaking there", true, false, false, false},
      {"hiding under cover", false, true, false, false},
      {"a caught fox notices nothing", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreyWorld p;
    if (c.hide) p.w.Box("Cover", {0, 3, 0}, {3, 1, 3}, "Hide", true);
    Fox* fox = p.MakeFox({0, 0.3f, 20}, {{-3, 0.3f, 40}});
    if (c.sneak) p.Sneak();
    p.w.Step(5);
    if (c.dead) fox->Kill();
    p.w.Step(30);  // 0.6 s in the outer sphere: not yet
    EXPECT_EQ(fox->Exit(), nullptr);
    p.w.Step(25);
    EXPECT_EQ(fox->Exit() != nullptr, c.flees);
    if (c.sneak) {
      EXPECT_TRUE(p.mother->IsSneaking());
    }
  }
}

TEST(Prey, FoxInTheInnerSphereBoltsAtOnceToTheExitMostDirectlyAway) {
  PreyWorld p;
  // Away from the mother is +z: the exit straight on beats the one to the side and the one
  // behind her.
  Fox* fox = p.MakeFox({0, 0.3f, 8}, {{15, 0.3f, 8}, {-3, 0.3f, 30}, {0, 0.3f, -10}});
  p.Sneak();  // sneaking does not help this close
  p.w.Step(3);
  ASSERT_NE(fox->Exit(), nullptr);
  EXPECT_EQ(fox->Exit()->Position().z, 30);
  EXPECT_TRUE(fox->Scared());
  const engine::Ref<engine::Node> node(&fox->GetNode());
  p.w.Step(300);  // it sprints there and leaves the level
  EXPECT_FALSE(node);
}

TEST(Prey, FrogHopsCoverTheirLengthAlongTheRoute) {
  PreyWorld p;
  const std::vector<Vector3> square = {{0, 0, 20}, {0, 0, 24}, {4, 0, 24}, {4, 0, 20}};
  Frog* frog = p.MakeFrog(square[0], square);
  p.w.Step();
  // The first hop (5 to 7 m from the first waypoint) was planned at start: it passed the
  // second waypoint and heads for the third.
  ASSERT_EQ(frog->CurrentNode(), 2);
  struct Case {
    Vector3 from;
    float d;
    Vector3 landing;
    int node;
  };
  const Case cases[] = {
      {{2, 0, 24}, 6, {4, 0, 20}, 3},          // 2 m before a waypoint: 4 m along the next leg
      {{4, 0, 20.5f}, 100, {0.5f, 0, 20}, 0},  // whole laps drop out
      {{0.5f, 0, 20}, 0.25f, {0.25f, 0, 20}, 0},
  };
  for (const Case& c : cases) {
    const Vector3 l = frog->GetLanding(c.d, c.from);
    EXPECT_LT((l - c.landing).Magnitude(), 5e-3f) << c.d;  // on the ground, within its margin
    EXPECT_EQ(frog->CurrentNode(), c.node) << c.d;
  }
}

TEST(Prey, FrogOnARouteWithoutLengthDoesNotHang) {
  for (const std::vector<Vector3>& route :
       {std::vector<Vector3>{{1, 0, 30}, {1, 0, 30}}, std::vector<Vector3>{{1, 0, 30}}}) {
    PreyWorld p;
    const engine::Ref<Frog> frog(p.MakeFrog({1, 0, 30}, route));
    p.w.Step(400);  // several rests and hops in place
    ASSERT_TRUE(frog);
    EXPECT_TRUE(Finite(frog->GetNode().Position()));
    EXPECT_EQ(frog->GetLanding(6, {3, 0, 30}), Vector3(1, 0, 30));
    EXPECT_EQ(p.quiet.Count("its route has no length"), 1);
  }
}

TEST(Prey, FrogNoticesTheMotherAndLeavesThroughItsExit) {
  PreyWorld p;
  // No navigation graph: the frog hops straight at the exit and leaves on arrival.
  Frog* frog = p.MakeFrog({0, 0, 6}, {}, 20);
  const engine::Ref<engine::Node> node(&frog->GetNode());
  p.w.Step(2);
  ASSERT_TRUE(frog->Fleeing());
  EXPECT_TRUE(frog->Jumping());
  for (int i = 0; i < 500 && node; ++i) {
    p.w.Step();
    if (node) {
      ASSERT_TRUE(Finite(node->Position()));
    }
  }
  EXPECT_FALSE(node);
}

// The leap at a frog 3 m straight ahead: it lands 1.4 m short of it, about 1.6 m from her, in
// about 0.19 s, peaking 0.35 x 1.6 above the straight line, and ends with the frog in her mouth.
TEST(Prey, LeapAtAFrogLandsShortAndEndsWithItInTheMouth) {
  PreyWorld p;
  Frog* frog = p.LeapAt({0, 0, 3});
  engine::Node* frogNode = &frog->GetNode();
  const Vector3 start = p.mother->AttackStart();
  int leapSteps = 0;
  float peak = start.y;
  ASSERT_EQ(p.mother->State(), PS::ATTACKING);
  EXPECT_EQ(p.mother->Prey(), frogNode);
  while (p.mother->State() == PS::ATTACKING && leapSteps < 100) {
    p.w.Step();
    ++leapSteps;
    peak = std::max(peak, p.mother->GetNode().Position().y);
  }
  EXPECT_NEAR(leapSteps * STEP, 1.6f / PlayerPhysics::JUMP_SPEED, 0.03f);
  EXPECT_NEAR(p.mother->AttackCurve().GetLength(), 1.6f * 1.2f, 0.3f);  // the raised arc
  EXPECT_NEAR(p.mother->GetNode().Position().z - start.z, 1.6f, 0.1f);
  EXPECT_NEAR(peak - start.y, 0.35f * 1.6f, 0.05f);
  // The frog is her food now, and no longer a frog.
  ASSERT_NE(p.mother->CurrentFood(), nullptr);
  EXPECT_EQ(&p.mother->CurrentFood()->GetNode(), frogNode);
  EXPECT_EQ(frogNode->GetComponent<Frog>(), nullptr);
  EXPECT_EQ(frogNode->Tag(), "Food");
  EXPECT_TRUE(p.mother->CurrentFood()->Enabled());
}

TEST(Prey, PreyOutOfReachOrMidJumpIsNotLeaptAt) {
  struct Case {
    const char* what;
    Vector3 at;
    bool resting;
  };
  const Case cases[] = {
      {"80 degrees from her facing", {3 * std::sin(1.396f), 0, 3 * std::cos(1.396f)}, true},
      {"6 m ahead", {0, 0, 6.2f}, true},
      {"about to take off", {0, 0, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreyWorld p;
    p.w.Step();
    Frog* frog = p.MakeFrog(c.at);
    p.w.Step(2);
    if (!c.resting)
      while (!frog->Jumping()) p.w.Step();
    p.Tap();
    p.w.Step(6);
    EXPECT_NE(p.mother->State(), PS::ATTACKING);
    EXPECT_EQ(p.mother->Prey(), nullptr);
  }
}

TEST(Prey, PreyDestroyedMidLeapEndsTheLeap) {
  PreyWorld p;
  Frog* frog = p.LeapAt({0, 0, 4.5f});
  ASSERT_EQ(p.mother->State(), PS::ATTACKING);
  p.w.Step(2);
  p.w.world.Destroy(&frog->GetNode());
  p.w.Step(3);
  EXPECT_EQ(p.mother->State(), PS::NORMAL);
  EXPECT_EQ(p.mother->CurrentFood(), nullptr);
  EXPECT_TRUE(Finite(p.mother->GetNode().Position()));
  p.w.Step(30);  // she walks on
  EXPECT_TRUE(Finite(p.mother->GetNode().Position()));
}

TEST(Prey, PreyAtLandingDistanceGivesALeapWithoutLength) {
  PreyWorld p;
  // 1.4 m ahead: the landing point is where she stands.
  engine::Node* frog = &p.LeapAt({0, 0, 1.4f})->GetNode();
  p.w.Step(3);
  EXPECT_NE(p.mother->State(), PS::ATTACKING);
  EXPECT_TRUE(Finite(p.mother->GetNode().Position()));
  ASSERT_NE(p.mother->CurrentFood(), nullptr);
  EXPECT_EQ(&p.mother->CurrentFood()->GetNode(), frog);
}

TEST(Prey, FrightenedFoxRunsToItsHidingWaypointWaitsThereAndCalmsDown) {
  using WB = game::WaitBehaviour;
  struct Case {
    const char* what;
    bool loop, warned;
    int hiding;
  };
  // A straight route away from the mother; a warned animal hides at the last waypoint, which
  // on a loop is followed by the first: it must stay calm after the wrap.
  const Case cases[] = {
      {"hiding waypoint two ahead", false, false, 2},
      {"warned on a loop", true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreyWorld p;
    engine::Node* n = p.Prey("Fox", {0, 0.3f, 30}, 0.3f, false);
    auto* fox = n->AddComponent<Fox>();
    const std::vector<Vector3> line = {{0, 0.3f, 30}, {0, 0.3f, 33}, {0, 0.3f, 36}, {0, 0.3f, 39}};
    std::vector<game::NodeValue> values(4, {2, 0, WB::NONE, false});
    if (!c.warned) values[2]._returnNode = true;
    fox->_path = p.Route(line, values);
    fox->_path->_loop = c.loop;
    fox->_exitPoints.emplace_back(p.Place("Exit", {0, 0.3f, 60}));
    p.w.Step(2);
    if (c.warned)
      fox->Warned();
    else
      fox->Scare({0, 0, 0}, false);
    ASSERT_EQ(fox->ReturnNode(), c.hiding);
    EXPECT_TRUE(fox->Scared());
    EXPECT_EQ(fox->Exit(), nullptr);
    bool waitedBefore = false;
    int i = 0;
    const int after = (c.hiding + 1) % 4;
    for (; i < 1000 && fox->CurrentNode() != after; ++i) {
      p.w.Step();
      if (fox->CurrentNode() == after) break;
      waitedBefore = waitedBefore || fox->WaitTimer() > 0;
      EXPECT_EQ(fox->CurrentType(), game::ZiraMovement::MovementType::SPRINTING);
    }
    ASSERT_LT(i, 1000);
    EXPECT_FALSE(waitedBefore);      // no pause before the hiding place
    EXPECT_GT(fox->WaitTimer(), 0);  // the pause there
    EXPECT_FALSE(fox->Scared());
    p.w.Step(150);
    EXPECT_FALSE(fox->Scared());
    EXPECT_EQ(fox->CurrentType(), game::ZiraMovement::MovementType::WALKING);
  }
}

TEST(Prey, InactiveAnimalsWakeWhenTheMotherEntersTheirTrigger) {
  PreyWorld p;
  Fox* fox = p.MakeFox({0, 0.3f, 30}, {{0, 0.3f, 60}});
  fox->_active = false;
  Frog* frog = p.MakeFrog({3, 0, 30});
  frog->_active = false;
  engine::BoxCollider* box = p.w.Box("Wake", {0, 0.5f, 2}, {4, 2, 1}, "Ignore Raycast", true);
  auto* trigger = box->GetNode().AddComponent<game::AnimalTrigger>();
  trigger->_animal = fox;
  trigger->_frog = frog;
  const engine::Ref<engine::Node> wake(&box->GetNode());
  p.w.Step(200);
  EXPECT_EQ(fox->GetNode().Position().z, 30);  // stands at its first waypoint
  EXPECT_TRUE(wake);
  // She walks forwards into the volume.
  const double t = engine::Time::GameTimeDouble() + 0.03;
  p.w.t.Input(std::to_string(t) + " touch 1 began 200 200\n" + std::to_string(t + 0.05) +
              " touch 1 moved 200 250\n");
  for (int i = 0; i < 100 && wake; ++i) p.w.Step();
  EXPECT_FALSE(wake);
  EXPECT_TRUE(fox->_active);
  EXPECT_TRUE(frog->_active);
}

}  // namespace
}  // namespace gameplay_test

// Ground locomotion at a 0.02 s physics step: speed limits, the one-step drop of the limit,
// braking, the ground grace time and extra gravity, walls, and the graphics tilt.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "game/gameplay/ZiraMovement.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using MT = game::ZiraMovement::MovementType;

// A creature driven by a constant force in every physics step.
class Walker : public game::ZiraMovement {
 public:
  // Stays in effect until a test changes it, so one assignment drives any number of steps.
  Vector3 force;
  void OnPhysicsStep() override { Movement(force, engine::Time::DeltaTime()); }
  // Overwrites the base class's ground normal, so a test can try normals that no real floor would
  // give.
  void SetGroundNormal(Vector3 n) { _groundNormal = n; }
  engine::Node* Graphics() const { return _graphics.Get(); }
};

// With the floor's top at y = 0 and a radius of 0.35, a start height of 0.35 just touches the
// ground. Passing false for `withFloor` leaves the creature in the air, for the falling tests.
Walker* MakeWalker(GameplayWorld& w, Vector3 at, bool withFloor = true) {
  if (withFloor) w.Floor();
  engine::Node* n = w.world.CreateNode("Walker");
  n->SetPosition(at);
  n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
  w.world.CreateNode("_graphics", n);
  n->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
  return n->AddComponent<Walker>();
}

// The length of `speeds` also sets how many steps a case runs.
struct RampCase {
  const char* name;
  MT type;
  float movementMod;
  std::vector<float> speeds;  // |velocity| after each step
};

// A force of length 1 adds 1 to the speed in a step, and the result is cut to the limit times the
// movement mod. Walking is limited to 2.8, so a mod of 0.75 gives 2.1, reached on the third step;
// 0.3 gives 0.84, which already cuts the first step. Sprinting goes from 7 to 7.5, not to 8.
TEST(Locomotion, SpeedRisesByOnePerStepUpToTheLimitOfTheType) {
  const RampCase cases[] = {
      {"walk", MT::WALKING, 1.0f, {1, 2, 2.8f, 2.8f, 2.8f}},
      {"sneak", MT::SNEAKING, 1.0f, {1, 1, 1}},
      {"sprint", MT::SPRINTING, 1.0f, {1, 2, 3, 4, 5, 6, 7, 7.5f, 7.5f}},
      {"tall grass walk", MT::WALKING, 0.75f, {1, 2, 2.1f, 2.1f}},
      {"limping walk", MT::WALKING, 0.3f, {0.84f, 0.84f}},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no speed is carried over from the case before.
    GameplayWorld w;
    Walker* z = MakeWalker(w, {0, 0.35f, 0});
    z->SetMovementType(c.type);
    z->SetMovementMod(c.movementMod);
    z->force = {1, 0, 0};
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      w.Step();
      EXPECT_NEAR(z->Velocity().Magnitude(), c.speeds[i], 1e-4f) << "step " << i + 1;
    }
    EXPECT_TRUE(z->OnGround());
  }
}

TEST(Locomotion, LimitFallsFromSprintToWalkInOneStepAndRisesAtOnce) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  z->force = {0, 0, 1};
  z->SetMovementType(MT::SPRINTING);
  // Eight steps reach the sprint limit of 7.5; ten leave some margin.
  w.Step(10);
  ASSERT_NEAR(z->Velocity().Magnitude(), 7.5f, 1e-4f);
  z->SetMovementType(MT::WALKING);
  w.Step();
  EXPECT_NEAR(z->MaxVelocity(), 2.8f, 1e-5f);
  EXPECT_NEAR(z->Velocity().Magnitude(), 2.8f, 1e-4f);
  z->SetMovementType(MT::SPRINTING);
  w.Step();
  EXPECT_NEAR(z->MaxVelocity(), 7.5f, 1e-5f);
  // The limit is back at 7.5 at once, but the speed still climbs by 1 a step: 2.8 + 1 = 3.8.
  EXPECT_NEAR(z->Velocity().Magnitude(), 3.8f, 1e-4f);
}

TEST(Locomotion, BrakesOnlyOnceThePushHasDiedAway) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  z->force = {1, 0, 0};
  // Three steps take the walk to its limit: 1, 2, 2.8.
  w.Step(3);
  z->force = {};
  z->Push({0, 0, 3});  // decays by 0.3 per step
  int pushSteps = 0;
  // The push is kept apart from Velocity(), which holds at 2.8 although no force acts any more.
  // The bound of 20 ends the loop if the push never reaches exactly zero.
  while (z->PushVelocity() != Vector3() && pushSteps < 20) {
    w.Step();
    ++pushSteps;
    EXPECT_NEAR(z->Velocity().Magnitude(), 2.8f, 1e-4f) << "push step " << pushSteps;
  }
  EXPECT_GE(pushSteps, 10);
  EXPECT_LE(pushSteps, 11);  // float steps of 0.3 may leave a last crumb of push
  // Braking takes 0.8 a step: 2.8, 2.0, 1.2, 0.4. The next step stops at 0 rather than running
  // backwards to -0.4.
  const float braking[] = {2.0f, 1.2f, 0.4f, 0.0f, 0.0f};
  for (float expected : braking) {
    w.Step();
    EXPECT_NEAR(z->Velocity().Magnitude(), expected, 1e-4f);
    EXPECT_TRUE(z->Velocity().IsFinite());
  }
}

TEST(Locomotion, StandingStillWithNoForceStaysStill) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  const Vector3 start = z->GetNode().Position();
  w.Step(20);
  EXPECT_EQ(z->Velocity(), Vector3());
  // At zero velocity there is no heading to normalise, so a division by the length would show up
  // here.
  EXPECT_TRUE(z->GetDirection().IsFinite());
  EXPECT_NEAR(Vector3::Distance(z->GetNode().Position(), start), 0.0f, 1e-3f);
}

TEST(Locomotion, StandingStillOnAWalkableSlopeStaysWhereItStands) {
  struct Case {
    float degrees;
    bool mother;  // the mother's controller instead of a bare creature
  } cases[] = {{10, false}, {20, false}, {10, true}, {20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + (c.mother ? "° mother" : "° creature"));
    engine::LogCapture quiet;
    GameplayWorld w;
    engine::BoxCollider* box = w.Box("Slope", {0, -0.5f, 0}, {40, 1, 40}, "Terrain");
    box->GetNode().SetRotation(engine::Quaternion::Euler({c.degrees, 0, 0}));
    const Vector3 normal = box->GetNode().Up();
    // The box turns about its centre, so its top face lies half its thickness, 0.5, along the
    // normal. The sphere's centre is one radius further out, 0.85 in all.
    const Vector3 at = box->GetNode().Position() + normal * (0.5f + 0.35f);
    game::ZiraMovement* z = nullptr;
    if (c.mother) {
      z = w.Mother(at);
    } else {
      engine::Node* n = w.world.CreateNode("Walker");
      n->SetPosition(at);
      n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
      n->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
      z = n->AddComponent<Walker>();
    }
    // One second for the contact to come to rest, so that settling is not counted as creeping.
    w.Step(50);  // settled
    const Vector3 start = z->GetNode().Position();
    w.Step(500);  // 10 s
    const Vector3 end = z->GetNode().Position();
    // A millimetre in 10 s allows a drift of at most 0.1 mm/s, small enough to catch a slow slide
    // that a short run would miss.
    EXPECT_LT(Vector3::Distance(end, start), 1e-3f) << "crept from " << start.z << " to " << end.z;
    EXPECT_EQ(z->Velocity(), Vector3());
    EXPECT_TRUE(z->OnGround());
    // Resting on the surface, not sunk into it.
    EXPECT_NEAR(Vector3::Dot(end - box->GetNode().Position(), normal), 0.5f + 0.35f, 2e-3f);
  }
}

TEST(Locomotion, OnTheGroundForThreeTenthsOfASecondThenThreeTimesGravity) {
  GameplayWorld w;
  // No floor: the creature left the ground at game time 0.
  Walker* z = MakeWalker(w, {0, 50, 0}, false);
  // The fall speed gained in one step: 9.81 x 3 x 0.02 = 0.5886 m/s.
  const float g = 9.81f * 3.0f * STEP;
  int airborneSteps = 0;
  for (int i = 1; i <= 25; ++i) {
    w.Step();
    const double t = engine::Time::FixedTimeDouble();
    // The checks leave out the times from 0.29 to 0.31, since rounding may put the step at 0.3 on
    // either side of the limit.
    if (t < 0.29) {
      EXPECT_TRUE(z->OnGround()) << "t " << t;
      EXPECT_EQ(z->GravityVelocity(), Vector3()) << "t " << t;
    } else if (t > 0.31) {
      ++airborneSteps;
      EXPECT_FALSE(z->OnGround()) << "t " << t;
      // The step at 0.3 itself may count either way; every later one adds 3 g x step.
      const float gy = -z->GravityVelocity().y;
      // The two bounds are one step's gain apart. For the first counted step the fall speed must
      // lie between 0.5886 and 1.1772, depending on whether the step at 0.3 already added its
      // share.
      EXPECT_GE(gy, g * static_cast<float>(airborneSteps) - 1e-4f);
      EXPECT_LE(gy, g * static_cast<float>(airborneSteps + 1) + 1e-4f);
      EXPECT_NEAR(z->Body()->Velocity().y, -gy, 1e-4f);
    }
  }
  // Guards against the loop passing without having tested the fall at all.
  EXPECT_GT(airborneSteps, 5);
}

TEST(Locomotion, AirborneForceIsAFifthOfTheGroundForce) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 50, 0}, false);
  // 20 steps are 0.4 s, past the 0.3 s in which the creature still counts as grounded.
  w.Step(20);  // grace time over
  ASSERT_FALSE(z->OnGround());
  z->force = {1, 0, 0};
  w.Step();
  // From rest, one step with a force of 1 gives 0.2 in the air, where on the ground it gives 1.
  EXPECT_NEAR(z->Velocity().x, 0.2f, 1e-5f);
}

// `tag` and `fruitTree` describe the thing touched; `changes` says whether the contact should
// alter the creature's velocity.
struct ContactCase {
  const char* name;
  Vector3 normal;
  const char* tag;
  bool fruitTree;
  bool changes;
};

// Steepness is judged by |x| + |z| of the contact normal, with 0.75 counting as a wall. The last
// three cases have a fully sideways normal and would pass that test, so what exempts them is the
// tag or the fruit tree component.
TEST(Locomotion, OnlySteepContactsWithObstaclesActAsWalls) {
  const float y75 = std::sqrt(1.0f - 0.75f * 0.75f);
  const float y74 = std::sqrt(1.0f - 0.74f * 0.74f);
  const ContactCase cases[] = {
      {"|x|+|z| = 0.75 is a wall", {0.75f, y75, 0}, "Untagged", false, true},
      {"split over x and z", {-0.5f, y75, 0.25f}, "Untagged", false, true},
      {"0.74 is not", {0.74f, y74, 0}, "Untagged", false, false},
      {"floor", {0, 1, 0}, "Untagged", false, false},
      {"another creature", {1, 0, 0}, "Player", false, false},
      {"prey", {1, 0, 0}, "Animal", false, false},
      {"fruit tree", {1, 0, 0}, "Untagged", true, false},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameplayWorld w;
    Walker* z = MakeWalker(w, {0, 0.35f, 0});
    // Stands well away from the creature, and no step is run: the contact comes entirely from the
    // Collision built below.
    engine::BoxCollider* other = w.Box("Other", {5, 1, 0}, {1, 1, 1});
    other->GetNode().SetTag(c.tag);
    if (c.fruitTree) other->GetNode().AddComponent<game::TreeHangingFruit>();
    const Vector3 v(-2, 0, 1);
    z->SetVelocity(v);
    engine::Collision hit;
    hit.collider = other;
    hit.relativeVelocity = -v;
    engine::ContactPoint p;
    p.normal = c.normal;
    hit.contacts.push_back(p);
    z->OnCollisionStay(hit);
    if (c.changes) {
      // Takes out the part of the velocity along the normal. For (0.75, 0.661, 0) that part of -v
      // is 1.5, so (-2, 0, 1) becomes about (-0.875, 0.992, 1).
      EXPECT_EQ(z->Velocity(), v + Vector3::Project(-v, c.normal));
      EXPECT_NEAR(Vector3::Dot(z->Velocity(), c.normal), 0.0f, 1e-5f);  // no more motion into it
    } else {
      EXPECT_EQ(z->Velocity(), v);
    }
  }
}

// The contact list stays empty, so code that reads its first entry unchecked would fail here.
TEST(Locomotion, ContactWithoutPointsIsIgnored) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  engine::BoxCollider* other = w.Box("Other", {5, 1, 0}, {1, 1, 1});
  z->SetVelocity({-2, 0, 0});
  engine::Collision hit;
  hit.collider = other;
  hit.relativeVelocity = {2, 0, 0};
  z->OnCollisionStay(hit);
  EXPECT_EQ(z->Velocity(), Vector3(-2, 0, 0));
}

TEST(Locomotion, DrivenIntoARealWallItSlidesAlongIt) {
  GameplayWorld w;
  w.Box("Wall", {2, 1, 0}, {1, 2, 40});  // face at x = 1.5
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  // Pushes equally into the wall and along it; the wall should take away the first half and leave
  // the second.
  z->force = Vector3(1, 0, 1).Normalized();
  w.Step(100);  // 2 s
  const Vector3 p = z->GetNode().Position();
  // A sphere of radius 0.35 touches the face at x = 1.15, so this allows 0.05 of overlap.
  EXPECT_LT(p.x, 1.5f - 0.3f);
  EXPECT_GT(p.z, 3.0f);  // kept going along the wall
  EXPECT_GT(z->Body()->Velocity().z, 1.5f);
  // Still at floor height, so it has not been pushed up the wall.
  EXPECT_NEAR(p.y, 0.35f, 0.05f);
}

TEST(Locomotion, LookDelayLiesOneToTwelveSecondsAfterTheBase) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  float lo = 100, hi = -100;
  for (int i = 0; i < 2000; ++i) {
    z->RandomizeLookDelay(2);
    lo = std::min(lo, z->RandomLookTimer());
    hi = std::max(hi, z->RandomLookTimer());
  }
  // With a base of 2 the range is 2 + 1 to 2 + 12. The first two checks hold the draws inside it,
  // and the next two show that they come within 0.1 of both ends, which 2000 evenly spread draws
  // are all but certain to do.
  EXPECT_GE(lo, 3.0f);
  EXPECT_LE(hi, 14.0f);
  EXPECT_LT(lo, 3.1f);
  EXPECT_GT(hi, 13.9f);
}

TEST(Locomotion, FacingSurvivesZeroTargetsAndAVerticalFall) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 30, 0}, false);
  z->SetDirection({0, 0, 1});
  // A zero vector gives no direction to turn to, so the old facing has to stay.
  z->TurnTowards({0, 0, 0}, 4);
  EXPECT_EQ(z->GetDirection(), Vector3(0, 0, 1));
  // 120 steps are 2.4 s, the first 0.3 s of them without gravity. The body then moves straight
  // down, with no horizontal part to take a facing from.
  w.Step(120);  // falls straight down for 2 s
  ASSERT_LT(z->Body()->Velocity().y, -5.0f);
  EXPECT_TRUE(z->GetDirection().IsFinite());
  // Called by hand, so the graphics rotation is worked out from the state just checked.
  z->OnFrame();
  EXPECT_TRUE(z->Graphics()->Rotation().IsFinite());
}

TEST(Locomotion, GraphicsNeverTurnUpsideDown) {
  GameplayWorld w;
  Walker* z = MakeWalker(w, {0, 0.35f, 0});
  w.Step();
  z->SetDirection({0, 0, 1});
  // No step follows, so OnFrame works with this normal and not with one found from the floor.
  z->SetGroundNormal({0, -1, 0});
  z->OnFrame();
  engine::Node* g = z->Graphics();
  ASSERT_NE(g, nullptr);
  // The model's +Z points into the ground, its +Y to the front.
  EXPECT_LT(g->Forward().y, -0.99f);
  // An up vector along +Z is level; a model turned on its back would have it pointing down.
  EXPECT_GT(g->Up().z, 0.99f);
  // With neither a normal nor a facing there is nothing to build a rotation from, so the check
  // asks just for finite numbers, not for a certain pose.
  z->SetGroundNormal({0, 0, 0});
  z->SetDirection({0, 0, 0});
  z->OnFrame();
  EXPECT_TRUE(g->Rotation().IsFinite());
}

}  // namespace
}  // namespace gameplay_test

// The mother's touch controls: gestures by drag length, the half-screen rule, taps, the choice
// of movement type and turn rate, and touch phases spread over frames with no or two physics
// steps.

#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using game::PlayerPhysics;
using Gesture = PlayerPhysics::Gesture;
using MT = game::ZiraMovement::MovementType;

constexpr float W = 1280, H = 720;  // 0.05 screen heights = 36 px, 0.1 = 72 px

Touch T(int id, TouchPhase phase, float x, float y) {
  Touch t;
  t.fingerId = id;
  t.phase = phase;
  t.position = {x, y};
  return t;
}

struct GestureCase {
  const char* name;
  Vector2 start, now;
  TouchPhase phase;
  Gesture gesture;
  bool steering;
};

TEST(MotherControls, DragLengthSelectsTheGestureAndOnlyTheLeftHalfSteers) {
  const GestureCase cases[] = {
      {"held still", {100, 100}, {100, 100}, TouchPhase::STATIONARY, Gesture::SNEAK, true},
      {"0.04 heights", {100, 100}, {100, 128.8f}, TouchPhase::MOVED, Gesture::SNEAK, true},
      {"exactly 0.05", {100, 100}, {136, 100}, TouchPhase::MOVED, Gesture::NONE, true},
      {"0.07 heights", {100, 100}, {100, 150.4f}, TouchPhase::MOVED, Gesture::NONE, true},
      {"exactly 0.1", {100, 100}, {100, 172}, TouchPhase::MOVED, Gesture::NONE, true},
      {"0.12 heights", {100, 100}, {186.4f, 100}, TouchPhase::MOVED, Gesture::SPRINT, true},
      {"dragged onto the right half",
       {600, 100},
       {1000, 100},
       TouchPhase::MOVED,
       Gesture::SPRINT,
       true},
      {"began on the right half", {700, 100}, {900, 100}, TouchPhase::MOVED, Gesture::NONE, false},
      {"began exactly at half width",
       {640, 100},
       {640, 300},
       TouchPhase::MOVED,
       Gesture::NONE,
       false},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPhysics p;
    EXPECT_EQ(p.ProcessTouches({T(3, TouchPhase::BEGAN, c.start.x, c.start.y)}, 1.0, W, H),
              Gesture::NONE);
    EXPECT_EQ(p.ProcessTouches({T(3, c.phase, c.now.x, c.now.y)}, 1.02, W, H), c.gesture);
    EXPECT_EQ(p.FingerId(), c.steering ? 3 : -1);
  }
}

struct TapCase {
  const char* name;
  float x;
  double heldFor;
  bool tap;
};

TEST(MotherControls, AReleaseWithinAQuarterSecondIsATapAnywhere) {
  const TapCase cases[] = {
      {"steering finger, 0.1 s", 100, 0.1, true},    {"steering finger, 0.24 s", 100, 0.24, true},
      {"steering finger, 0.25 s", 100, 0.25, false}, {"right half, 0.1 s", 1000, 0.1, true},
      {"right half, 0.6 s", 1000, 0.6, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPhysics p;
    p.ProcessTouches({T(0, TouchPhase::BEGAN, c.x, 50)}, 2.0, W, H);
    p.ProcessTouches({T(0, TouchPhase::ENDED, c.x, 60)}, 2.0 + c.heldFor, W, H);
    EXPECT_EQ(p.Tapped(), c.tap);
    EXPECT_EQ(p.FingerId(), -1);
    // The finger's entry is gone: a new touch with the same id times from its own start.
    p.ProcessTouches({T(0, TouchPhase::BEGAN, c.x, 50)}, 9.0, W, H);
    p.ProcessTouches({T(0, TouchPhase::CANCELED, c.x, 50)}, 9.1, W, H);
    EXPECT_TRUE(p.Tapped());
  }
}

TEST(MotherControls, ASteeringFingerMissingFromTheTouchesCountsAsLifted) {
  PlayerPhysics p;
  p.ProcessTouches({T(4, TouchPhase::BEGAN, 100, 100)}, 1.0, W, H);
  p.ProcessTouches({T(4, TouchPhase::MOVED, 100, 300)}, 1.02, W, H);
  ASSERT_EQ(p.FingerId(), 4);
  EXPECT_EQ(p.ProcessTouches({}, 1.04, W, H), Gesture::NONE);
  EXPECT_EQ(p.FingerId(), -1);
  EXPECT_TRUE(p.Tapped());  // released 0.04 s after it began
  // Another finger can take over at once.
  p.ProcessTouches({T(5, TouchPhase::BEGAN, 200, 100)}, 1.06, W, H);
  EXPECT_EQ(p.FingerId(), 5);
}

struct TypeCase {
  const char* name;
  Gesture g;
  bool canSprint, limping, night, nightRunAllowed, nightRun;
  MT expected;
};

TEST(MotherControls, MovementTypeFromGestureAndRules) {
  const TypeCase cases[] = {
      {"long drag sprints", Gesture::SPRINT, true, false, false, false, false, MT::SPRINTING},
      {"sprint lost", Gesture::SPRINT, false, false, false, false, false, MT::WALKING},
      {"limping", Gesture::SPRINT, true, true, false, false, false, MT::WALKING},
      {"night forbids", Gesture::SPRINT, true, false, true, false, false, MT::WALKING},
      {"night allows", Gesture::SPRINT, true, false, true, true, false, MT::SPRINTING},
      {"night run by herself", Gesture::NONE, false, true, true, false, true, MT::SPRINTING},
      {"short drag sneaks", Gesture::SNEAK, true, false, false, false, false, MT::SNEAKING},
      {"limping never sneaks", Gesture::SNEAK, true, true, false, false, false, MT::WALKING},
      {"medium drag walks", Gesture::NONE, true, false, false, false, false, MT::WALKING},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlayerPhysics::ChooseMovementType(c.g, c.canSprint, c.limping, c.night,
                                                c.nightRunAllowed, c.nightRun),
              c.expected);
  }
}

TEST(MotherControls, TurnRateFollowsThePreviousSpeed) {
  struct Case {
    float speed;
    bool limping;
    float rate;
  } cases[] = {{0, false, 1.0f},     {1.24f, false, 1.0f}, {1.25f, false, 2.5f},
               {2.99f, false, 2.5f}, {3.0f, false, 5.0f},  {7.5f, true, 1.0f}};
  for (const Case& c : cases)
    EXPECT_EQ(PlayerPhysics::ChooseTurnSpeed(c.speed, c.limping), c.rate) << c.speed;
}

// Counts the frames in which the mother holds a tap: it looks after each physics step (it runs
// after her there) and again in the frame hook, after hers has handled and cleared the tap.
class TapWatch : public engine::Component {
 public:
  PlayerPhysics* mother = nullptr;
  int taps = 0;
  void OnPhysicsStep() override { Look(); }
  void OnFrame() override { Look(); }

 private:
  void Look() {
    const bool tapped = mother->Tapped();
    if (tapped && !_held) ++taps;
    _held = tapped;
  }
  bool _held = false;
};

// A tap whose began and ended phases arrive in one frame reaches the mother through the physics
// steps of later frames (frames without a step keep the phases), and makes her bark once.
TEST(MotherControls, TapPhasesSurviveFramesWithNoOrTwoPhysicsSteps) {
  struct Case {
    const char* name;
    float frame;
  } cases[] = {{"frames of 0.005 s (mostly no step)", 0.005f},
               {"frames of 0.04 s (two steps)", 0.04f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture quiet;
    GameplayWorld w;
    w.Floor();
    PlayerPhysics* m = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    w.t.Input("0.1 touch 7 began 100 100\n0.1001 touch 7 ended 100 100\n");
    auto* watch = w.t.world.CreateNode("Watch")->AddComponent<TapWatch>();
    watch->mother = m;
    bool barked = false;
    for (int i = 0; i < static_cast<int>(0.5f / c.frame); ++i) {
      w.t.Frame(c.frame);
      barked = barked || m->GetAnimation()->IsPlaying("bark");
    }
    EXPECT_TRUE(barked);
    EXPECT_EQ(m->FingerId(), -1);
    // The tap reached exactly one frame: neither lost nor handled twice.
    EXPECT_EQ(watch->taps, 1);
  }
}

}  // namespace
}  // namespace gameplay_test

// The mother's animation: gait choice by speed, turn weights, and the directional groups.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClipTable.h"
#include "engine/core/Log.h"
#include "game/gameplay/AnimationGroup.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using game::PlayerPhysics;

// The samples sit on both sides of 0.25, 1.25 and 3, and a speed exactly on a limit gets the
// faster gait. Sneaking changes only the clip below 0.25: at 7.5 it still runs. Limping replaces
// sneak, walk and run but leaves the idle that was passed in.
TEST(MotherAnimation, GaitClipFollowsTheSpeed) {
  struct Case {
    float speed;
    bool sneaking, limping;
    const char* clip;
  } cases[] = {
      {0.24f, false, false, "idle_04"},
      {0.24f, true, false, "sneak_idle"},
      {0.25f, false, false, "sneak_control"},
      {1.24f, false, false, "sneak_control"},
      {1.25f, false, false, "walk_control"},
      {2.99f, false, false, "walk_control"},
      {3.0f, false, false, "run_control"},
      {7.5f, true, false, "run_control"},
      {0.24f, false, true, "idle_04"},
      {0.25f, false, true, "limp"},
      {3.0f, false, true, "limp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerPhysics::ChooseGaitClip(c.speed, c.sneaking, c.limping, "idle_04"), c.clip)
        << c.speed << (c.sneaking ? " sneaking" : "") << (c.limping ? " limping" : "");
}

// The sign is kept because it picks the side: 0.1 gives 0.4 and -0.1 gives -0.4. From 0.25 on the
// product reaches 1, so 0.9 gives 1 and not 3.6.
TEST(MotherAnimation, TurnWeightIsFourTimesTheSidewaysPartCappedAtOne) {
  struct Case {
    float x, w;
  } cases[] = {{0, 0}, {0.1f, 0.4f}, {-0.1f, -0.4f}, {0.25f, 1}, {-0.25f, -1}, {0.9f, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerPhysics::TurnWeight(c.x), c.w) << c.x;
}

// While the effect plays, grey falls from 1 to the wet 0.5 within 0.05 s (0.75 halfway), is back
// at 0.75 after 0.5 s and stays at 1 from 1 s on. When it is not playing the time is ignored, so
// 0.5 s gives 1.
TEST(MotherAnimation, WetFurSoaksInThenDriesOff) {
  const engine::Color wet(0.5f, 0.5f, 0.5f, 1);
  struct Case {
    bool playing;
    float t, grey;
  } cases[] = {{false, 0.5f, 1.0f}, {true, 0.0f, 1.0f}, {true, 0.025f, 0.75f}, {true, 0.05f, 0.5f},
               {true, 0.5f, 0.75f}, {true, 1.0f, 1.0f}, {true, 3.0f, 1.0f}};
  for (const Case& c : cases) {
    const engine::Color col = PlayerPhysics::WetFurColor(c.playing, c.t, wet);
    EXPECT_NEAR(col.r, c.grey, 1e-5f) << c.t;
    EXPECT_EQ(col.a, 1.0f);
  }
}

class MotherClipsWorld : public MotherOnFloor {};

TEST_F(MotherClipsWorld, SprintingHoldsTheLookTimerWalkingRunsItDownAndLooksAround) {
  w.t.Input("0.05 touch 1 began 100 100\n0.1 touch 1 moved 100 400\n");
  // Ten steps of 0.02 s pass both scripted touch times, so the long drag has taken effect before
  // the timer is read.
  w.Step(10);
  ASSERT_TRUE(mother->IsSprinting());
  const float held = mother->RandomLookTimer();
  w.Step(200);  // 4 s of sprinting
  // Exact equality is meant: sprinting must leave the timer untouched, not merely slow it.
  EXPECT_EQ(mother->RandomLookTimer(), held);

  w.t.Input("4.4 touch 1 ended 100 400\n");
  bool looked = false;
  float previous = mother->RandomLookTimer();
  for (int i = 0; i < 700 && !looked; ++i) {  // at most 14 s
    w.Step();
    const float now = mother->RandomLookTimer();
    looked = now > previous;  // a look-around started and drew a new delay
    previous = now;
  }
  EXPECT_TRUE(looked);
  // The loop ends on the frame of the first rise, so this value is the freshly drawn delay.
  EXPECT_GE(previous, 1.0f);
}

TEST_F(MotherClipsWorld, EachStopPicksOneOfTheEightIdles) {
  std::set<std::string> idles;
  // Each round takes one second: the finger is down from 0.1 to 0.5 s, too long for a tap, and the
  // rest of the 50 steps lets her come to a stop.
  for (int i = 0; i < 12; ++i) {
    const double t = 0.1 + i * 1.0;
    w.t.Input(std::to_string(t) + " touch 1 began 100 100\n" + std::to_string(t + 0.05) +
              " touch 1 moved 100 150\n" + std::to_string(t + 0.5) + " touch 1 ended 100 150\n");
    w.Step(50);
    idles.insert(mother->CurrentIdle());
  }
  // Picks may repeat, so twelve stops need not show all eight idles; three different names prove
  // that the choice varies.
  EXPECT_GE(idles.size(), 3u);
  for (const std::string& n : idles) {
    // The length is asserted first because the checks below read the seventh character.
    ASSERT_EQ(n.size(), 7u) << n;
    EXPECT_EQ(n.substr(0, 6), "idle_0");
    EXPECT_GE(n[6], '1');
    EXPECT_LE(n[6], '8');
  }
}

// One animation with a walk group on it. Tests drive the group through Run and read the resulting
// clip weights and times from the animation's states.
class Groups : public ::testing::Test {
 protected:
  // A table of looping one-second clips with these names, in this order.
  static std::shared_ptr<engine::AnimationClipTable> Clips(
      std::initializer_list<const char*> names) {
    std::string text = R"({ "clips": [)";
    const char* separator = "";
    for (const char* n : names) {
      text += separator;
      text += std::string(R"({ "name": ")") + n + R"(", "length": 1, "wrapMode": "LOOP" })";
      separator = ", ";
    }
    text += "] }";
    std::string error;
    auto table = engine::AnimationClipTable::Parse(text, "Group.clips", error);
    // An ASSERT cannot be used in a function that returns a value, so callers check the returned
    // table themselves.
    EXPECT_TRUE(table) << error;
    return table;
  }
  void SetUp() override {
    auto table = Clips({"walk", "walk_right", "walk_left"});
    ASSERT_TRUE(table);
    anim = w.world.CreateNode("Model")->AddComponent<engine::Animation>();
    anim->SetClips(table);
    // The table holds no walk_control clip; building the group adds that state, so it must happen
    // before the cross-fade to it.
    group = std::make_unique<game::AnimationGroup>(anim, "walk_control", anim->GetState("walk"),
                                                   "walk", "walk_right", "walk_left",
                                                   engine::AnimationClip::WrapMode::LOOP);
    anim->CrossFade("walk_control", 0);
  }
  // Runs frames of 0.02 s with the group updated in each.
  void Run(float w8, bool active, int frames) {
    for (int i = 0; i < frames; ++i) {
      group->UpdateState(w8, active);
      w.Step();
    }
  }
  float Weight(const char* n) { return anim->GetState(n)->Weight(); }

  // Members are destroyed in reverse order, so the group goes before the world that owns its
  // animation.
  GameplayWorld w;
  engine::Animation* anim = nullptr;
  std::unique_ptr<game::AnimationGroup> group;
};

TEST_F(Groups, TurnWeightBlendsTheVariantsTowardsTheirShares) {
  struct Case {
    float w, straight, right, left;
  } cases[] = {{0, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {-1, 0, 0, 1}, {0.25f, 0.75f, 0.25f, 0}};
  for (const Case& c : cases) {
    // Each update blends over 0.1 s from where the weight is, so the weights ease in.
    Run(c.w, true, 1);
    // At -1 the left clip starts from 0: one 0.02 s frame covers about a fifth of the blend,
    // leaving a gap near 0.8. A weight that had not moved would leave 1.
    EXPECT_LT(std::fabs(Weight("walk_left") - c.left), 0.9f) << c.w;
    // Since every update restarts the blend from the current weight, the gap shrinks by a share
    // per frame instead of closing after 0.1 s; 60 frames bring it well under the tolerance.
    Run(c.w, true, 60);
    EXPECT_NEAR(Weight("walk"), c.straight, 1e-3f) << c.w;
    EXPECT_NEAR(Weight("walk_right"), c.right, 1e-3f) << c.w;
    EXPECT_NEAR(Weight("walk_left"), c.left, 1e-3f) << c.w;
  }
}

TEST_F(Groups, VariantsKeepTheControlClocksTimeAndSpeed) {
  group->UpdateSpeed(2.0f);
  Run(0.3f, true, 10);
  // The last step moved the clocks on, so one more update copies the control time to the variants
  // before the exact comparison.
  group->UpdateState(0.3f, true);
  const float t = anim->GetState("walk_control")->Time();
  EXPECT_NEAR(t, 0.4f, 0.05f);  // speed 2 for about 0.2 s
  for (const char* n : {"walk", "walk_right", "walk_left"})
    EXPECT_EQ(anim->GetState(n)->Time(), t) << n;
}

TEST_F(Groups, AnInactiveGroupSilencesItsVariantsAtOnce) {
  Run(0.5f, true, 8);
  // No step follows, so the weights must drop in the call itself and not through a fade.
  group->UpdateState(0.5f, false);
  for (const char* n : {"walk", "walk_right", "walk_left"}) {
    EXPECT_FALSE(anim->GetState(n)->Enabled()) << n;
    EXPECT_EQ(anim->GetState(n)->Weight(), 0.0f) << n;
  }
  EXPECT_TRUE(anim->GetState("walk_control")->Enabled());  // the control clip is left alone
}

TEST_F(Groups, AGroupFindsItsStatesAgainAfterTheClipTableIsReplaced) {
  Run(0.5f, true, 4);
  auto table = Clips({"walk_left", "walk", "walk_right"});
  ASSERT_TRUE(table);
  anim->SetClips(table);  // every state is new, in another order
  for (const char* n : {"walk", "walk_right", "walk_left"}) {
    // The new states are switched on by hand so that silencing them shows; a group still holding
    // the old states would leave these enabled at weight 1.
    anim->GetState(n)->SetEnabled(true);
    anim->GetState(n)->SetWeight(1);
  }
  group->UpdateState(0.5f, false);
  for (const char* n : {"walk", "walk_right", "walk_left"}) {
    EXPECT_FALSE(anim->GetState(n)->Enabled()) << n;
    EXPECT_EQ(anim->GetState(n)->Weight(), 0.0f) << n;
  }
}

TEST_F(Groups, AGroupWithoutItsClipsDoesNothing) {
  // The table has no run clips, so the source state passed here is null and the group has nothing
  // to build its control clip from.
  game::AnimationGroup missing(anim, "run_control", anim->GetState("run"), "run", "run_right",
                               "run_left", engine::AnimationClip::WrapMode::LOOP);
  missing.UpdateSpeed(3);
  missing.UpdateState(1, true);
  missing.UpdateState(1, false);
  EXPECT_EQ(anim->GetState("run_control"), nullptr);
  // Even a null animation must be accepted; this part passes by not crashing.
  game::AnimationGroup none(nullptr, "x", nullptr, "a", "b", "c",
                            engine::AnimationClip::WrapMode::LOOP);
  none.UpdateState(0, true);
}

}  // namespace
}  // namespace gameplay_test

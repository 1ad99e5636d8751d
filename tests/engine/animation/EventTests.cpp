// Animation events: which advances fire them, how often, and what does not.

#include <functional>

#include "AnimationFixture.h"

namespace engine::test {
namespace {

using Events = AnimationFixture;

struct CrossingCase {
  const char* clip;
  float speed;
  float dt;
  int frames;
  const char* method;
  int expected;
};

TEST_F(Events, FireOncePerCrossingIncludingEveryLoopCycle) {
  const CrossingCase cases[] = {
      // walk: length 1, StepLeft at 0, StepRight at 0.5.
      {"walk", 1.0f, 0.125f, 16, "StepLeft", 2},   // times 0 and 1; 2 is this pass's end
      {"walk", 1.0f, 0.125f, 16, "StepRight", 2},  // 0.5 and 1.5
      {"walk", 1.0f, 0.125f, 17, "StepLeft", 3},   // the next pass starts at 2
      {"walk", 2.5f, 0.25f, 4, "StepLeft", 3},     // 0, 1, 2 inside one [0, 2.5) run
      {"walk", 2.5f, 0.25f, 4, "StepRight", 2},
      {"walk", 4.0f, 0.25f, 1, "StepLeft", 1},  // a whole cycle in one pass: [0, 1)
      {"walk", 4.0f, 0.25f, 2, "StepLeft", 2},
      {"walk", -1.0f, 0.25f, 4, "StepRight", 1},  // backwards from 0: passes -0.5
      // sway: ping-pong, length 1, Sway at 0.25: passed going and coming back.
      {"sway", 1.0f, 0.125f, 32, "Sway", 4},  // 0.25, 1.75, 2.25, 3.75
      // pick_up: clamp-forever, PickUp at its very end: once, when the end is reached.
      {"pick_up", 1.0f, 0.25f, 4, "PickUp", 1},
      {"pick_up", 1.0f, 0.25f, 12, "PickUp", 1},
      // bash: once, Bash at 0.25.
      {"bash", 1.0f, 0.125f, 8, "Bash", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clip << " speed " << c.speed << " x" << c.frames);
    anim->Stop();
    relay->calls.clear();
    anim->Play(c.clip);
    S(c.clip).SetSpeed(c.speed);
    for (int i = 0; i < c.frames; ++i) world.Frame(c.dt);
    EXPECT_EQ(relay->Count(c.method), c.expected);
  }
}

TEST_F(Events, FireInTimeOrderWithinOnePass) {
  anim->Play("walk");
  S("walk").SetSpeed(4.0f);
  world.Frame(0.25f);
  world.Frame(0.25f);
  std::vector<std::string> want = {"StepLeft", "StepRight", "StepLeft", "StepRight"};
  EXPECT_EQ(relay->calls, want);
}

TEST_F(Events, SettingTimeByCodeFiresNothing) {
  anim->Play("walk");
  world.Frame(0.125f);  // [0, 0.125): StepLeft
  ASSERT_EQ(relay->calls.size(), 1u);
  S("walk").SetTime(0.875f);  // jumps over StepRight at 0.5
  world.Frame(0.125f);        // [0.875, 1.0)
  EXPECT_EQ(relay->calls.size(), 1u);
  S("walk").SetNormalizedTime(3.25f);  // jumps over three cycles
  world.Frame(0.125f);                 // [3.25, 3.375)
  EXPECT_EQ(relay->calls.size(), 1u);
  S("walk").SetTime(0.375f);  // backwards over nothing; the pass then crosses 0.5 itself
  world.Frame(0.25f);
  EXPECT_EQ(relay->Count("StepRight"), 1);
}

TEST_F(Events, StatesAtWeightZeroOrStoppedFireNothing) {
  anim->Play("walk");
  anim->Blend("walk", 0.0f, 0.0f);  // variants are held at weight 0 while they run
  world.Frame(0.25f);
  world.Frame(0.25f);
  world.Frame(0.25f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(S("walk").Time(), 0.75f);
  EXPECT_TRUE(relay->calls.empty());
  anim->Blend("walk", 0.5f, 0.0f);
  world.Frame(0.25f);  // [0.75, 1.0)
  world.Frame(0.25f);  // [1.0, 1.25): StepLeft
  EXPECT_EQ(relay->calls, std::vector<std::string>{"StepLeft"});
  anim->Stop("walk");
  relay->calls.clear();
  world.Frame(0.25f);
  EXPECT_TRUE(relay->calls.empty());
  // A faded-out copy stops firing once its weight reaches 0.
  anim->Play("walk");
  anim->CrossFade("idle", 0.25f);
  world.Frame(0.25f);  // walk fades to 0 in this pass: stopped before it advances
  EXPECT_TRUE(relay->calls.empty());
  EXPECT_FALSE(anim->IsPlaying("walk"));
}

TEST_F(Events, CopiedClipsFireAlongsideTheirOriginal) {
  anim->AddClip(S("walk"), "walk_control");
  anim->Play("walk");
  anim->Blend("walk_control", 1.0f, 0.0f);
  world.Frame(0.125f);
  EXPECT_EQ(relay->Count("StepLeft"), 2);
  anim->Blend("walk_control", 0.0f, 0.0f);
  world.Frame(0.25f);  // [0.125, 0.625): only walk passes StepRight
  world.Frame(0.25f);
  EXPECT_EQ(relay->Count("StepRight"), 1);
}

TEST_F(Events, DisabledReceiversAndNodesDestroyedByAnEventAreSafe) {
  relay->SetEnabled(false);
  anim->Play("bash");
  Run(0.5f);
  EXPECT_TRUE(relay->calls.empty());
  relay->SetEnabled(true);
  int bashes = 0;
  relay->bashCount = &bashes;
  relay->destroyNodeOnBash = true;
  anim->AddClip(S("bash"), "bash_copy");
  anim->Play("bash");
  anim->Blend("bash_copy", 1.0f, 0.0f);  // a second Bash in the same pass must not arrive
  Ref<Node> alive(marker);
  for (int i = 0; i < 8 && alive; ++i) world.Frame(0.125f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(bashes, 1);
  world.Frame(0.125f);
}

// A receiver of walk's StepLeft that acts on the player in the middle of a pass.
class StepLeftAction : public Component {
 public:
  std::function<void()> action;
  void StepLeft() {
    if (action) action();
  }
  static void Register(TypeRegistry& r) {
    r.AddComponent<StepLeftAction, Component>("StepLeftAction")
        .Method("StepLeft", &StepLeftAction::StepLeft);
  }
};

struct MidPassCase {
  const char* what;
  std::function<void(Animation&)> action;
  int stepRights;
  int bashes;
};

// One pass crosses walk's StepLeft (0) and StepRight (0.5) and bash's Bash (0.25, layer 1).
// What a StepLeft receiver stops or weights to 0 fires nothing more in that pass.
TEST_F(Events, StatesStoppedByAReceiverDuringThePassFireNoMore) {
  StepLeftAction::Register(TypeRegistry::Get());
  auto* receiver = marker->AddComponent<StepLeftAction>();
  S("bash").SetLayer(1);
  const MidPassCase cases[] = {
      {"nothing done", [](Animation&) {}, 1, 1},
      {"stop the other state", [](Animation& a) { a.Stop("bash"); }, 1, 0},
      {"stop the firing state", [](Animation& a) { a.Stop("walk"); }, 0, 1},
      {"play another clip of its layer", [](Animation& a) { a.Play("idle"); }, 0, 1},
      {"weight 0", [](Animation& a) { a.GetState("walk")->SetWeight(0.0f); }, 0, 1},
      {"stop all", [](Animation& a) { a.Stop(); }, 0, 0},
      {"a cross-fade keeps the fading state's weight", [](Animation& a) { a.CrossFade("idle"); }, 1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    anim->Stop();
    relay->calls.clear();
    receiver->action = [&] { c.action(*anim); };
    anim->Play("walk");
    anim->Play("bash");
    S("walk").SetSpeed(8.0f);
    S("bash").SetSpeed(4.0f);
    world.Frame(0.125f);  // walk [0, 1), bash [0, 0.5)
    receiver->action = nullptr;
    EXPECT_EQ(relay->Count("StepLeft"), 1);
    EXPECT_EQ(relay->Count("StepRight"), c.stepRights);
    EXPECT_EQ(relay->Count("Bash"), c.bashes);
  }
}

TEST_F(Events, TimeScaleZeroHoldsClipsAndEvents) {
  anim->Play("walk");
  world.GetTime().timeScale = 0.0f;
  for (int i = 0; i < 8; ++i) world.Frame(0.125f);
  EXPECT_EQ(S("walk").Time(), 0.0f);
  EXPECT_TRUE(relay->calls.empty());
}

}  // namespace
}  // namespace engine::test

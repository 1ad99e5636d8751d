// Staged tasks: each wait kind, time scale 0, and ending with their node.
#include <gtest/gtest.h>

#include "engine/scene/Task.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Each test starts a coroutine on a component, steps the world by frames or seconds, and reads a
// number the coroutine writes between its waits, which shows how far it got. StartTask runs the
// body at once up to its first co_await, and later frames carry it on from there. The world's task
// count shows whether a finished or ended task has been let go.
class Stepper : public Component {
 public:
  int stage = 0;
  Task Frames() {
    stage = 1;
    co_await NextFrame();
    stage = 2;
    co_await NextFrame();
    stage = 3;
  }
  Task Seconds(float s) {
    stage = 1;
    co_await WaitSeconds(s);
    stage = 2;
  }
  Task RealSeconds(float s) {
    stage = 1;
    co_await WaitRealSeconds(s);
    stage = 2;
  }
};
}  // namespace

TEST(Tasks, RunAtOnceToTheFirstWaitThenOncePerFrame) {
  TestWorld t;
  auto* s = t.world.CreateNode("N")->AddComponent<Stepper>();
  s->StartTask(s->Frames());
  EXPECT_EQ(s->stage, 1);
  t.Frame();
  EXPECT_EQ(s->stage, 2);
  t.Frame();
  EXPECT_EQ(s->stage, 3);
  EXPECT_EQ(t.world.TaskCount(), 0u);
}

TEST(Tasks, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
  TestWorld t;
  auto* game = t.world.CreateNode("G")->AddComponent<Stepper>();
  auto* real = t.world.CreateNode("R")->AddComponent<Stepper>();
  game->StartTask(game->Seconds(0.5f));
  real->StartTask(real->RealSeconds(0.5f));
  Time::SetTimeScale(0);
  t.RunSeconds(1.0);
  // The full second run at scale 0 adds nothing to the game wait, while the real wait of 0.5 has
  // passed.
  EXPECT_EQ(game->stage, 1);
  EXPECT_EQ(real->stage, 2);
  Time::SetTimeScale(1);
  t.RunSeconds(0.4);
  // Only time at scale 1 counts: 0.4 is short of 0.5, and the next 0.2 brings it to 0.6.
  EXPECT_EQ(game->stage, 1);
  t.RunSeconds(0.2);
  EXPECT_EQ(game->stage, 2);
}

TEST(Tasks, EndWithTheirNodeButNotWithADisabledComponent) {
  TestWorld t;
  Node* a = t.world.CreateNode("A");
  auto* disabled = a->AddComponent<Stepper>();
  disabled->StartTask(disabled->Frames());
  disabled->SetEnabled(false);
  t.Frames(2);
  // Disabling the component after the start changes nothing: both waits finish, one in each frame.
  EXPECT_EQ(disabled->stage, 3);

  Node* b = t.world.CreateNode("B");
  auto* dying = b->AddComponent<Stepper>();
  dying->StartTask(dying->Frames());
  t.world.Destroy(b);
  t.Frames(2);  // the task's frame is freed without resuming (ASan would see a use after free)
  EXPECT_EQ(t.world.TaskCount(), 0u);

  Node* c = t.world.CreateNode("C");
  auto* hidden = c->AddComponent<Stepper>();
  hidden->StartTask(hidden->Frames());
  c->SetActive(false);
  t.Frames(2);
  // Deactivating the node ends the task rather than pausing it: the stage stays at 1 and the count
  // drops to 0.
  EXPECT_EQ(hidden->stage, 1);
  EXPECT_EQ(t.world.TaskCount(), 0u);
}

namespace {
class FrameStarter : public Component {
 public:
  int resumedAtFrame = -1;
  bool started = false;
  Task ZeroWait() {
    co_await WaitSeconds(0);
    resumedAtFrame = Time::FrameCount();
  }
  void OnFrame() override {
    // The hook runs every frame, so without this guard later tasks would overwrite resumedAtFrame.
    if (started) return;
    started = true;
    StartTask(ZeroWait());
  }
};
}  // namespace

TEST(Tasks, AWaitThatIsAlreadyOverStillLastsUntilTheNextFrame) {
  TestWorld t;
  auto* s = t.world.CreateNode("N")->AddComponent<FrameStarter>();
  t.Frame();
  EXPECT_EQ(s->resumedAtFrame, -1);  // started in this frame's frame hook: not resumed yet
  t.Frame();
  EXPECT_EQ(s->resumedAtFrame, 2);
}

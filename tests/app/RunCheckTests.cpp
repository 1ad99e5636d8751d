// The checked run: a creature with a position or velocity that is not a number, a creature below
// the lowest ground, an overlong staged wait and an error-level log line each fail the run,
// naming the frame and the node; a healthy world passes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/runner/RunCheck.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Task.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace {

using gameplay_test::GameplayWorld;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A component whose start hook begins a wait of `seconds` game seconds.
class Waiter : public engine::Component {
 public:
  float seconds = 1;
  void OnStart() override { StartTask(Wait()); }

 private:
  engine::Task Wait() { co_await engine::WaitSeconds(seconds); }
};

// A floor (its bottom at y = -0.5), the mother on it and one cub, and a check counting each frame
// as `frameSeconds` of waiting; two frames run.
struct CheckedWorld {
  explicit CheckedWorld(double frameSeconds = gameplay_test::STEP) {
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    cub = GameplayWorld::Cub(w.world, "Cub0", {0, 0.2f, -2});
    // The bare mother says at her start which parts she lacks; the check watches from then on.
    w.Step();
    check = w.world.AddSystem(std::make_unique<app::RunCheck>(w.world, frameSeconds));
    w.Step();
  }
  long long Frame() const { return w.world.GetTime().frameCount; }

  engine::LogCapture quiet;
  GameplayWorld w;
  game::PlayerPhysics* mother = nullptr;
  game::PlayerChild* cub = nullptr;
  app::RunCheck* check = nullptr;
};

TEST(Checked, AHealthyLevelPassesAndShortWaitsAreFine) {
  CheckedWorld t(1.0);
  auto& w = t.w;
  auto* check = t.check;
  w.world.CreateNode("Short")->AddComponent<Waiter>()->seconds = 1.0f;
  w.Step(300);
  EXPECT_FALSE(check->Failed()) << check->Failure();
}

TEST(Checked, BrokenCreaturesFailTheRunNamingTheFrameAndTheNode) {
  struct Case {
    const char* name;
    std::function<void(CheckedWorld&)> breakIt;
    const char* node;
    const char* says;
  };
  const Case cases[] = {
      {"teleported to NaN",
       [](CheckedWorld& t) {
         t.mother->GetNode().SetPosition({NaN, 0.35f, 0});
       },
       "node Mother: ", "position is not finite"},
      {"velocity of infinity",
       [](CheckedWorld& t) {
         t.cub->SetVelocity({0, -std::numeric_limits<float>::infinity(), 0});
       },
       "node Cub0: ", "velocity is not finite"},
      {"dropped below the ground",
       [](CheckedWorld& t) {
         t.cub->GetNode().SetPosition({3, -4, 0});
       },
       "node Cub0: ", "fell below the lowest ground"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedWorld t;
    t.w.Step(5);
    ASSERT_FALSE(t.check->Failed()) << t.check->Failure();
    c.breakIt(t);
    t.check->Check();
    ASSERT_TRUE(t.check->Failed());
    const std::string failure = t.check->Failure();
    EXPECT_NE(failure.find("check failed at frame " + std::to_string(t.Frame())), std::string::npos)
        << failure;
    EXPECT_NE(failure.find(c.node), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
  }
}

TEST(Checked, AnErrorLineFailsTheRunAtItsFrame) {
  CheckedWorld t;
  auto& w = t.w;
  auto* check = t.check;
  auto Frame = [&t] { return t.Frame(); };
  w.Step(3);
  engine::Log::Warning("a warning is allowed");
  w.Step();
  EXPECT_FALSE(check->Failed()) << check->Failure();
  engine::Log::Error("Level 09_Nowhere could not be loaded");
  w.Step();
  ASSERT_TRUE(check->Failed());
  EXPECT_EQ(check->Failure(), "check failed at frame " + std::to_string(Frame()) +
                                  ": node -: error logged: Level 09_Nowhere could not be loaded");
  w.Step(3);
  EXPECT_NE(check->Failure().find("frame " + std::to_string(Frame() - 3)), std::string::npos)
      << "the first fault is kept";
}

TEST(Checked, AStagedTaskWaitingPastTheBoundFailsTheRunNamingItsNode) {
  CheckedWorld t(1.0);  // every frame counts as a second of waiting
  auto& w = t.w;
  auto* check = t.check;
  w.world.CreateNode("Stuck")->AddComponent<Waiter>()->seconds = 1e6f;
  w.Step(static_cast<int>(app::RunCheck::TASK_WAIT_LIMIT) - 2);
  EXPECT_FALSE(check->Failed()) << check->Failure();
  w.Step(4);
  ASSERT_TRUE(check->Failed());
  EXPECT_NE(check->Failure().find("node Stuck: a staged task has waited"), std::string::npos)
      << check->Failure();
}

}  // namespace

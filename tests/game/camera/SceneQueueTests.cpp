// The orbit camera's scene queue: starting and handing over scenes, the menus it switches off,
// the closing fade and the exit on Escape.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraScene.h"
#include "game/ui/MenuBase.h"
#include "tests/game/camera/CameraFixture.h"

namespace game::testing {
namespace {

using SceneQueueTest = CameraFixture;

std::shared_ptr<CameraScene> MakeScene(bool endGame = false) {
  auto s = std::make_shared<CameraScene>();
  s->_endGame = endGame;
  return s;
}

void Finish(CameraScene& s) {
  s._creditsFinished = s._sceneFinished = true;
}

TEST_F(SceneQueueTest, TheFirstSceneStartsAtOnceAndSwitchesTheMenusOff) {
  auto* pause = camNode->AddComponent<MenuBase>();
  pause->_pauseGame = true;  // a closed pausing menu
  Steps(2);
  const int pauses = MenuBase::PauseMenuCount();
  auto first = MakeScene();
  cam->AddScene(first);
  EXPECT_TRUE(first->Started());
  EXPECT_EQ(first->_camera.Get(), camNode);
  EXPECT_FALSE(pause->Enabled());
  EXPECT_EQ(MenuBase::PauseMenuCount(), pauses) << "switching it off took no pause away";
  auto second = MakeScene();
  cam->AddScene(second);
  EXPECT_FALSE(second->Started());
}

// A long still shot at the camera's pose: it runs until marked finished.
std::shared_ptr<CameraScene> StillShot(engine::World& world, const engine::Node& cam) {
  auto s = std::make_shared<CameraScene>();
  for (auto* p : {&s->_point1, &s->_point2}) {
    engine::Node* n = world.CreateNode("Pose");
    n->SetPositionAndRotation(cam.Position(), cam.Rotation());
    *p = n;
  }
  s->_time = 100;
  return s;
}

TEST_F(SceneQueueTest, AFinishedSceneHandsOverToTheNext) {
  Steps(30);
  const engine::Vector3 before = camNode->Position();
  auto a = StillShot(tw->world, *camNode), b = StillShot(tw->world, *camNode);
  cam->AddScene(a);
  cam->AddScene(b);
  motherNode->SetPosition({5, 0.5f, 5});
  Steps(3);
  EXPECT_EQ(cam->CurrentScene(), 0);
  EXPECT_FALSE(b->Started());
  EXPECT_EQ(camNode->Position(), before) << "the orbit stops while scenes play";
  Finish(*a);
  Steps(1);
  EXPECT_EQ(cam->CurrentScene(), 1);
  EXPECT_TRUE(b->Started());
  // The earlier scene keeps running beside the current one.
  const float aTimer = a->_timer, bTimer = b->_timer;
  Steps(5);
  EXPECT_GT(a->_timer, aTimer);
  EXPECT_GT(b->_timer, bTimer);
  // When the last scene is done the queue is played out and the orbit resumes.
  Finish(*b);
  Steps(10);
  EXPECT_EQ(cam->CurrentScene(), 2);
  EXPECT_NE(camNode->Position(), before);
  // A scene queued now is current at once, so it starts at once.
  auto late = MakeScene();
  cam->AddScene(late);
  EXPECT_TRUE(late->Started());
}

TEST_F(SceneQueueTest, TheEndGameSceneFadesForEightSecondsThenLeaves) {
  engine::LogCapture log;
  float fadeSeconds = 0;
  CameraHooks::fadeToWhite = [&](float seconds) { fadeSeconds = seconds; };
  struct ClearHook {
    ~ClearHook() { CameraHooks::fadeToWhite = nullptr; }
  } clearHook;
  Steps(2);
  auto last = MakeScene(true);
  cam->AddScene(last);
  Finish(*last);
  Steps(1);
  EXPECT_TRUE(cam->IsEnding());
  EXPECT_EQ(tw->world.TaskCount(), 1u);
  EXPECT_EQ(fadeSeconds, 8.0f);
  // Escape while ending starts nothing more.
  Input("0.1 key escape down\n0.12 key escape up\n");
  tw->RunSeconds(7.5, STEP);
  EXPECT_EQ(tw->world.TaskCount(), 1u);
  EXPECT_EQ(cam->CurrentScene(), 0);
  EXPECT_TRUE(cam->InputEnabled());
  tw->RunSeconds(1.0, STEP);
  EXPECT_FALSE(cam->InputEnabled()) << "the game ended";
  EXPECT_EQ(tw->world.TaskCount(), 0u);
  EXPECT_EQ(log.Count("loading Menu_00"), 1) << "one load of the menu scene";
}

TEST_F(SceneQueueTest, EscapeStartsOneExitEvenWithSeveralStepsInTheFrame) {
  engine::LogCapture log;
  Steps(2);
  cam->AddScene(MakeScene());
  Input("0.04 key escape down\n0.2 key escape up\n0.5 key escape down\n0.6 key escape up\n");
  tw->Frame(0.06f);  // three physics steps see the key go down
  EXPECT_TRUE(cam->IsExiting());
  EXPECT_EQ(tw->world.TaskCount(), 1u);
  tw->RunSeconds(1.0, STEP);  // a second Escape
  EXPECT_EQ(tw->world.TaskCount(), 1u);
  EXPECT_TRUE(cam->InputEnabled());
  tw->RunSeconds(1.1, STEP);
  EXPECT_FALSE(cam->InputEnabled()) << "the exit ended the game after 2 s";
  EXPECT_EQ(tw->world.TaskCount(), 0u);
  EXPECT_EQ(log.Count("loading Menu_00"), 1) << "one load of the menu scene";
}

}  // namespace
}  // namespace game::testing

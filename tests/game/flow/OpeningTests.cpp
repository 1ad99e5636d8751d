// The first forest level's set-up after a load through the loader: the opening holds a black
// screen and a frozen family until 5 % of the opening sound has played, then fades in over 7.6 s;
// the credits get their third picture, the end leads to the night and the follow camera's
// occlusion culling is off. A level without those nodes skips each step.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/flow/LevelTrigger.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/flow/TutorialTrigger.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::PlayerChild;
using game::PlayerPhysics;

constexpr int RATE = 1000;
constexpr float SOUND_SECONDS = 20.0f;  // 5 % of it is one second

class Opening : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    w.InstallAll();
    w.world.AddScene(std::make_unique<engine::Scene>("01_Forest"), true);
    w.world.CreateNode("Audio")->AddComponent<game::AudioManager>();
    std::string error;
    clip = engine::AudioClip::Create(
        "opening", RATE, 1, std::vector<int16_t>(static_cast<size_t>(SOUND_SECONDS * RATE), 100),
        error);
    ASSERT_TRUE(clip) << error;
  }
  // The level's general and camera nodes the set-up names.
  void GeneralNodes() {
    engine::Node* general = w.world.CreateNode("03_General");
    engine::Node* c10 = w.world.CreateNode("Credits10", general);
    c10->SetPosition({2, 0, 0});
    c10->AddComponent<game::TutorialTrigger>()->_tutorial._time = 4;
    engine::Node* c11 = w.world.CreateNode("Credits11", general);
    c11->SetPosition({5, 0, 0});
    c11->AddComponent<game::TutorialTrigger>();
    w.world.CreateNode("Level End Trigger", general)
        ->AddComponent<game::LevelTrigger>()
        ->_loadLevel = "02_Fire_01";
    engine::Node* cam = w.world.CreateNode("04_Camera");
    camera = w.world.CreateNode("FollowCamera", cam)->AddComponent<engine::Camera>();
  }
  Level Enter() {
    game::SaveManager::SetLoadingLevel(true);
    auto* save = w.world.CreateNode("SaveManager")->AddComponent<game::SaveManager>();
    save->_openingSound = clip;
    return MakeLevel(w, 2, save);
  }
  gameplay_test::GameplayWorld w;
  std::shared_ptr<engine::AudioClip> clip;
  engine::Camera* camera = nullptr;
};

TEST_F(Opening, HoldsBlackUntilFivePercentOfTheSoundThenFadesInOverSevenSeconds) {
  Level l = Enter();
  EXPECT_EQ(l.fades->FadeColor(), engine::Color::Black());
  int frames = 0;
  while (l.mother->State() == PlayerPhysics::PlayerState::FREEZE) {
    EXPECT_FLOAT_EQ(l.fades->WhiteFade(), 1.0f);
    for (PlayerChild* c : l.cubs) EXPECT_EQ(c->CurrentState(), PlayerChild::ChildState::FREEZE);
    w.Step();
    ASSERT_LT(++frames, 500);
  }
  EXPECT_NEAR(frames * STEP, 0.05f * SOUND_SECONDS, 3 * STEP);
  for (PlayerChild* c : l.cubs) EXPECT_EQ(c->CurrentState(), PlayerChild::ChildState::NORMAL);
  w.Step(190);  // 3.8 s: half of the fade-in
  EXPECT_NEAR(l.fades->WhiteFade(), 0.5f, 0.02f);
  w.Step(200);
  EXPECT_FLOAT_EQ(l.fades->WhiteFade(), 0.0f);
  w.Step(450);  // 16 s after the opening the fade colour is white again
  EXPECT_EQ(l.fades->FadeColor(), engine::Color::White());
}

TEST_F(Opening, CreditsEndAndCameraAreSetUpWhereTheirNodesExist) {
  GeneralNodes();
  Enter();
  engine::Node* copy = w.world.FindByPath("03_General/Credits12");
  ASSERT_NE(copy, nullptr);
  // Credits11's local position plus (Credits11's local position - Credits10's world position).
  EXPECT_FLOAT_EQ(copy->LocalPosition().x, 8.0f);
  EXPECT_NE(copy->GetComponent<game::TutorialTrigger>(), nullptr);
  auto* end =
      w.world.FindByPath("03_General/Level End Trigger")->GetComponent<game::LevelTrigger>();
  EXPECT_EQ(end->_loadLevel, "04_Night");
  EXPECT_FALSE(camera->UseOcclusionCulling());
}

TEST_F(Opening, TheLastForestOnlySwitchesTheCameraCullingOff) {
  w.world.AddScene(std::make_unique<engine::Scene>("05_Forest"), true);
  GeneralNodes();
  Level l = Enter();
  EXPECT_FALSE(camera->UseOcclusionCulling());
  EXPECT_NE(l.mother->State(), PlayerPhysics::PlayerState::FREEZE) << "no opening";
  EXPECT_EQ(w.world.FindByPath("03_General/Credits12"), nullptr);
  EXPECT_EQ(l.fades->FadeColor(), engine::Color::White());
}

TEST_F(Opening, WithoutTheNamedNodesEachStepIsSkipped) {
  engine::Node* general = w.world.CreateNode("03_General");
  w.world.CreateNode("Credits10", general);  // no trigger, no Credits11
  w.world.CreateNode("Level End Trigger", general);
  w.world.CreateNode("04_Camera");
  Level l = Enter();
  w.Step(5);
  EXPECT_EQ(w.world.FindByPath("03_General/Credits12"), nullptr);
  EXPECT_EQ(l.mother->Children().size(), 2u);
}

}  // namespace
}  // namespace flow_test

// The run of the game from content, headless: the boot scene shows its pictures and brings up
// the first menu scene; a new game fades to 01_Forest; a scripted walk takes the family to the end
// trigger; 04_Night loads with progress saved and the five cubs restored; a second boot chooses
// the night's menu scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/flow/LoadMenuLevel.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::BrannokPlayerPrefs;
using game::SaveManager;

constexpr float FRAME = 1.0f / 60.0f;

class Run : public FlowTest {
 protected:
  std::string Active() {
    engine::Scene* s = w.world.ActiveScene();
    return s ? s->Name() : std::string();
  }
  bool Loaded(const std::string& name) {
    for (engine::Scene* s : w.world.Scenes())
      if (s->Name() == name) return true;
    return false;
  }
  // Runs frames until `done` or `seconds` have passed; false on the time limit.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
      if (done()) return true;
      w.t.Frame(FRAME);
    }
    return done();
  }
  void Boot() {
    ASSERT_NE(w.t.LoadScene("Menu_00"), nullptr);
    // The boot node removes itself once the menus are up.
    ASSERT_TRUE(RunUntil([&] { return w.world.FindAll<game::LoadMenuLevel>().empty(); }, 20.0f));
    EXPECT_TRUE(game::LoadMenuLevel::PLAYED);
  }
  gameplay_test::GameplayWorld w;
};

TEST_F(Run, NewGameWalkToTheEndAndTheNightLoadsWithTheCubsRestored) {
  w.InstallAll();
  Boot();
  EXPECT_TRUE(Loaded("Menu_01")) << "no progress: the first menu scene";
  // The new-game action of the main menu.
  SaveManager* save = SaveManager::Get();
  ASSERT_NE(save, nullptr);
  game::TutorialManager::Get()->SetFadeColor(engine::Color::Black());
  save->SetLoadingColor(engine::Color::Black());
  save->ResetSave();
  save->FadeToLevel("01_Forest", true);
  ASSERT_TRUE(RunUntil([&] { return Active() == "01_Forest"; }, 5.0f));
  w.t.Frame(FRAME);  // the level's components start
  EXPECT_FALSE(BrannokPlayerPrefs::Get().HasKeyString("currentlevel"))
      << "a new game saves nothing";
  game::PlayerPhysics* mother = game::PlayerPhysics::Get();
  ASSERT_NE(mother, nullptr);
  ASSERT_EQ(mother->Children().size(), 5u);
  // A walk to the end: the litter follows her without stopping for the food on the way.
  for (const auto& cub : mother->Children()) cub->SearhForFood(false);
  // Frozen under the black opening, then a walk north with one finger.
  ASSERT_TRUE(
      RunUntil([&] { return mother->State() != game::PlayerPhysics::PlayerState::FREEZE; }, 3.0f));
  const double t = engine::Time::RealtimeSinceStartup();
  w.t.Input(std::to_string(t + 0.1) + " touch 0 began 320 200\n" + std::to_string(t + 0.2) +
            " touch 0 moved 320 260\n");
  // The route runs north to the end trigger by the den; she stops inside it, and the level ends
  // once every cub that is not starving has joined her there.
  engine::Node* end = w.world.FindByPath("03_General/Level End Trigger");
  ASSERT_NE(end, nullptr);
  const float inside = end->Position().z - 1.0f;
  ASSERT_TRUE(RunUntil([&] { return mother->GetNode().Position().z > inside; }, 240.0f));
  const double stop = engine::Time::RealtimeSinceStartup();
  w.t.Input(std::to_string(stop + 0.05) + " touch 0 ended 320 260\n");
  ASSERT_TRUE(RunUntil([&] { return Active() == "04_Night"; }, 40.0f));
  EXPECT_EQ(SaveManager::CurrentLevel(), "04_Night");
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(BrannokPlayerPrefs::Get().GetInt("child_" + std::to_string(n), -1), 1) << n;
  w.t.Frame(FRAME);
  mother = game::PlayerPhysics::Get();
  ASSERT_NE(mother, nullptr);
  EXPECT_EQ(mother->Children().size(), 5u) << "every cub came along";
  EXPECT_FALSE(SaveManager::LoadingLevel()) << "the night's loader restored the progress";
}

TEST_F(Run, ABootWithTheNightSavedChoosesTheNightsMenuScene) {
  BrannokPlayerPrefs::Get().SetString("currentlevel", "04_Night");
  game::LoadMenuLevel::PLAYED = true;  // a later visit: no pictures
  w.InstallAll();
  Boot();
  EXPECT_TRUE(Loaded("Menu_04"));
  EXPECT_FALSE(Loaded("Menu_01"));
}

}  // namespace
}  // namespace flow_test

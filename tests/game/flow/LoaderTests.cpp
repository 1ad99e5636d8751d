// The level loader: 1.5 s of real time from FadeToLevel to the load, paused or not, measured from
// the loader's creation; a level end saves the level being entered, a no-save exit saves nothing;
// the fade covers the screen and silences the audio meanwhile.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuBase.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::BrannokPlayerPrefs;
using game::SaveManager;

class Loader : public FlowTest {
 protected:
  bool Saved() const { return BrannokPlayerPrefs::Get().HasKeyString("currentlevel"); }
  gameplay_test::GameplayWorld w;
};

TEST_F(Loader, LoadsAfterOneAndAHalfSecondsOfRealTimeEvenWhilePaused) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused);
    gameplay_test::GameplayWorld world;
    Level l = MakeLevel(world, 2);
    BrannokPlayerPrefs::Get().DeleteString("currentlevel");
    if (paused) {
      game::MenuBase::FORCE_PAUSE = true;
      engine::Time::SetTimeScale(0.0f);
    }
    l.save->FadeToLevel("04_Night");
    EXPECT_TRUE(l.fades->FadingToColor());
    world.Step(73);
    EXPECT_FALSE(Saved()) << "still fading";
    EXPECT_FALSE(SaveManager::LoadingLevel());
    world.Step(3);
    EXPECT_TRUE(Saved()) << "the load started at 1.5 s";
    EXPECT_TRUE(SaveManager::LoadingLevel());
    EXPECT_EQ(SaveManager::CurrentLevel(), "04_Night");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    game::MenuBase::FORCE_PAUSE = false;
    SaveManager::SetLoadingLevel(false);
  }
}

TEST_F(Loader, AFadeAskedForBeforeTheFirstFrameStillLastsItsTime) {
  w.Step(300);  // six seconds of uptime before the loader exists
  auto* save = w.world.CreateNode("SaveManager")->AddComponent<SaveManager>();
  save->FadeToLevel("02_Fire_01");
  w.Step(50);
  EXPECT_FALSE(Saved());
  EXPECT_GT(save->Delay(), 0.4f);
}

TEST_F(Loader, ALevelEndSavesTheNextLevelAndAPauseExitSavesNothing) {
  {
    gameplay_test::GameplayWorld exit;
    Level l = MakeLevel(exit, 3);
    l.save->FadeToLevel("Menu_00", true);
    exit.Step(80);
    EXPECT_FALSE(Saved()) << "no save on the way to the menu";
    EXPECT_FALSE(BrannokPlayerPrefs::Get().HasKeyInt("child_0"));
    SaveManager::SetLoadingLevel(false);
  }

  gameplay_test::GameplayWorld again;
  Level m = MakeLevel(again, 3);
  m.save->FadeToLevel("03_Water");
  again.Step(80);
  EXPECT_EQ(SaveManager::CurrentLevel(), "03_Water");
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(BrannokPlayerPrefs::Get().GetInt("child_" + std::to_string(n), -1), 1);
  EXPECT_EQ(BrannokPlayerPrefs::Get().GetInt("child_4", -1), 0);
}

// The main menu's new game goes through this loader: progress forgotten, the fade and the loading
// screen turned black, the first level loaded without a save on the way.
TEST_F(Loader, NewGameFadesThroughBlackToTheFirstLevelWithTheProgressForgotten) {
  Level l = MakeLevel(w, 2);
  BrannokPlayerPrefs::Get().SetString("currentlevel", "03_Water");
  auto* menu = w.world.CreateNode("Menus")->AddComponent<game::MenuBase>();
  game::MainMenu::NewGame(*menu, nullptr);
  const engine::Color black(0, 0, 0, 1);
  EXPECT_EQ(l.fades->FadeColor(), black);
  EXPECT_EQ(l.save->LoadingColor(), black);
  EXPECT_TRUE(l.fades->FadingToColor());
  EXPECT_EQ(l.save->LevelToLoad(), "01_Forest");
  EXPECT_FALSE(Saved()) << "the progress is forgotten, and nothing is saved on the way";
  SaveManager::SetLoadingLevel(false);
}

}  // namespace
}  // namespace flow_test

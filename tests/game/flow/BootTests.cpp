// The boot scene: the pictures' timing and white ends, the menu scene chosen by the saved level,
// the stored settings applied (and bad ones replaced) before anything is drawn, and the held menu
// scene coming up when the pictures are over.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/flow/BootSettings.h"
#include "game/flow/LoadMenuLevel.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/ui/MenuBase.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::LoadMenuLevel;

class Boot : public FlowTest {
 protected:
  // The base class goes first: it clears the static flags and reloads the settings, so nothing
  // from an earlier test reaches the boot scene.
  void SetUp() override {
    FlowTest::SetUp();
    w.InstallAll();  // the menu scenes' renderers need the content's assets
  }
  // Fills the picture list straight after adding the component and does not step the world. The
  // caller can still change pictures, colours or settings before the first frame and has to step
  // the world itself.
  LoadMenuLevel* MakeBoot(int pictures) {
    engine::Node* n = w.world.CreateNode("Boot");
    auto* boot = n->AddComponent<LoadMenuLevel>();
    for (int i = 0; i < pictures; ++i)
      boot->_logos.push_back(std::make_shared<engine::TextureAsset>(
          std::make_shared<engine::Texture>(64, 32, "logo")));
    return boot;
  }
  gameplay_test::GameplayWorld w;
};

TEST_F(Boot, ThreePicturesShowFourFourAndSixSecondsEachStartingAndEndingWhite) {
  LoadMenuLevel* boot = MakeBoot(3);
  // The boot node destroys itself at the end, so the loop watches it through a reference that
  // turns empty instead of a raw pointer that would dangle.
  engine::Ref<LoadMenuLevel> ref = boot;
  w.Step();
  const float expected[] = {4.0f, 4.0f, 6.0f};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boot->CurrentLogo(), i);
    EXPECT_FALSE(LoadMenuLevel::PLAYED);
    EXPECT_TRUE(boot->HoldingMenus()) << "the menu scene is loaded and held back";
    const float d = expected[i];
    // The cover falls from 1 to 0.5 in the first quarter second and mirrors that at the end. For a
    // picture of 4 s the second half-way point is at 3.75 s.
    EXPECT_FLOAT_EQ(LoadMenuLevel::CoverAlpha(0.0f, d), 1.0f) << "starts white";
    EXPECT_FLOAT_EQ(LoadMenuLevel::CoverAlpha(0.25f, d), 0.5f);
    EXPECT_FLOAT_EQ(LoadMenuLevel::CoverAlpha(d / 2, d), 0.0f);
    EXPECT_FLOAT_EQ(LoadMenuLevel::CoverAlpha(d - 0.25f, d), 0.5f);
    EXPECT_FLOAT_EQ(LoadMenuLevel::CoverAlpha(d, d), 1.0f) << "ends white";
    // Frames until this picture is over.
    int frames = 0;
    // The reference is tested before it is used, since the last picture may end with the node
    // gone. The limit of 1000 frames turns a stuck picture into a failure instead of an endless
    // loop.
    while (ref && ref->CurrentLogo() == i && frames < 1000) {
      w.Step();
      ++frames;
    }
    // A picture can change only on a frame, so the counted time may differ from the exact one by
    // about a step.
    EXPECT_NEAR(frames * STEP, d, 1.5f * STEP);
  }
  EXPECT_TRUE(LoadMenuLevel::PLAYED);
  w.Step(2);
  EXPECT_FALSE(ref) << "the boot node removes itself once the pictures are over";
}

TEST_F(Boot, MissingColoursAndPicturesDrawAWhiteBackgroundAndNoPicture) {
  LoadMenuLevel* boot = MakeBoot(3);
  // The gap is in the middle, so the sequence has to pass over an empty picture and still reach
  // the third. The same index also lies beyond the single colour given below, which is what makes
  // white the expected background.
  boot->_logos[1] = nullptr;
  boot->_colors = {engine::Color(0, 0, 1, 1)};  // one colour for three pictures
  engine::Ref<LoadMenuLevel> ref = boot;
  int second = 0;
  for (int i = 0; i < 800 && ref; ++i) {
    w.Step();
    if (!ref || ref->CurrentLogo() != 1) continue;
    if (ref->LogoTimer() < 1.0f || ref->LogoTimer() > 3.0f) continue;  // between the fades
    // Draws the component by hand into a GUI frame of its own, so the list holds nothing but what
    // this one call produced.
    engine::Gui::BeginFrame(1280, 720);
    engine::Gui::BeginComponent();
    ref->OnGui();
    const engine::DrawList list = engine::Gui::EndFrame();
    ASSERT_EQ(list.Items().size(), 1u) << "the background only: no picture, no cover mid-way";
    EXPECT_EQ(list.Items()[0].color, engine::Color::White());
    ++second;
  }
  // Guards against an empty pass: the checks inside the loop count for nothing if no frame ever
  // fell within the second picture's middle part.
  EXPECT_GT(second, 0);
  EXPECT_FALSE(ref) << "the pictures ran their course";
}

TEST_F(Boot, PicturesShowOncePerRunAndTheGateIsOpenAgain) {
  // Set before the component exists, as if the pictures had been shown and the pause had been left
  // forced on. The boot scene must then release the pause by itself.
  LoadMenuLevel::PLAYED = true;
  game::MenuBase::FORCE_PAUSE = true;
  engine::Ref<LoadMenuLevel> boot = MakeBoot(3);
  w.Step();
  EXPECT_FALSE(game::MenuBase::Paused());
  // Either outcome is fine: the node may already be gone, or it may still be there without showing
  // pictures.
  EXPECT_FALSE(boot && boot->PicturesShowing());
}

// The match is exact and case-sensitive: "03_Water" gives Menu_03, while "03_water" falls to
// Menu_01 just like an unknown or empty name.
TEST(MenuScenes, OnePerSavedLevelAndTheFirstForAnythingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"01_Forest", "Menu_01"}, {"02_Fire_01", "Menu_02"}, {"03_Water", "Menu_03"},
      {"04_Night", "Menu_04"},  {"05_Forest", "Menu_05"},  {"Sandbox", "Menu_01"},
      {"", "Menu_01"},          {"03_water", "Menu_01"},
  };
  for (const auto& [level, menu] : cases) EXPECT_EQ(LoadMenuLevel::MenuSceneFor(level), menu);
}

TEST_F(Boot, TheSavedLevelChoosesTheMenuSceneAndAMissingOneFallsBack) {
  // A copy of the content without Menu_03, for the fallback.
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folders. A folder left under the same name is removed before copying, so that Menu_03 cannot
  // survive from it.
  const fs::path partial =
      fs::temp_directory_path() / ("brannok-boot-" + std::to_string(::getpid()));
  fs::remove_all(partial);
  fs::copy(testing_support::ContentFolder(), partial, fs::copy_options::recursive);
  fs::remove(partial / "scenes" / "Menu_03.scene");
  engine::ContentLibrary withoutMenu03(partial.string());
  const struct {
    const char* level;
    const char* menu;
    bool partialContent;
  } cases[] = {{"04_Night", "Menu_04", false},
               {"03_Water", "Menu_03", false},
               {"03_Water", "Menu_01", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + (c.partialContent ? " without Menu_03" : ""));
    // A new world for each case, so no boot node or loaded menu scene carries over from the one
    // before.
    gameplay_test::GameplayWorld world;
    world.InstallAll();  // the menu scenes' renderers need the content's assets
    if (c.partialContent) world.world.SetSceneSource(&withoutMenu03);
    // Has to be stored before the component is added and stepped, because the boot scene picks its
    // menu from this value.
    game::BrannokPlayerPrefs::Get().SetString("currentlevel", c.level);
    engine::Ref<LoadMenuLevel> boot = world.world.CreateNode("Boot")->AddComponent<LoadMenuLevel>();
    world.Step();
    ASSERT_TRUE(boot) << "it holds the loaded menu scene for a frame";
    EXPECT_EQ(boot->NextLevel(), c.menu);
    // The log names the saved level, not the menu scene chosen for it, so the fallback case still
    // expects 03_Water. Clearing the log afterwards matters because that level occurs in two cases
    // and would otherwise be counted twice.
    EXPECT_EQ(_log.Count(std::string("Load Level ") + c.level), 1);
    _log.Clear();
  }
  fs::remove_all(partial);
}

TEST_F(Boot, StoredSettingsAreAppliedBeforeTheFirstPictureIsDrawn) {
  // Drops any earlier request, so the one taken below can come only from the boot scene.
  engine::Screen::Reset();
  engine::SettingsStore& s = engine::SettingsStore::Get();
  s.SetInt("Width", 1280);
  s.SetInt("Height", 720);
  s.SetInt("Fullscreen", 1);
  // Two bad values among good ones: 999 must end up as the highest quality level and the NaN
  // volume as 1. The sound volume of 0.25 is valid and has to come through unchanged.
  s.SetInt("KovexGraphicsQuality", 999);
  s.SetFloat("MusicVolume", std::nanf(""));
  s.SetFloat("SoundVolume", 0.25f);
  MakeBoot(3);
  w.Step();
  const auto req = engine::Screen::TakeRequest();
  ASSERT_TRUE(req.has_value());
  EXPECT_EQ(req->width, 1280);
  EXPECT_EQ(req->height, 720);
  EXPECT_TRUE(req->fullScreen);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), engine::QualitySettings::LevelCount() - 1);
  EXPECT_FLOAT_EQ(game::AudioManager::MUSIC_VOLUME, 1.0f);
  EXPECT_FLOAT_EQ(game::AudioManager::SOUND_VOLUME, 0.25f);
  // Screen and quality are static state that outlives the test, so both are put back for the tests
  // that follow.
  engine::Screen::Reset();
  engine::QualitySettings::Reset();
}

// A resolution is taken or refused as a pair: {0, 720} gives 800 x 600, not 800 x 720. 16384 is
// still accepted on both sides, while 20000 is too large.
TEST(BootSettingsTest, ResolutionsOutOfRangeKeepTheCurrentOne) {
  using R = game::BootSettings::Resolution;
  const R current{800, 600};
  const struct {
    R stored, expected;
  } cases[] = {
      {{1280, 720}, {1280, 720}}, {{0, 720}, {800, 600}},           {{1280, -1}, {800, 600}},
      {{20000, 720}, {800, 600}}, {{16384, 16384}, {16384, 16384}},
  };
  for (const auto& c : cases) {
    const R r = game::BootSettings::Sanitize(c.stored, current);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

}  // namespace
}  // namespace flow_test

// The game's menus together: the main menu's two forms and its actions, the settings sliders and
// toggle, a language change rebuilding the menus, Escape in the pause menu and in the main-menu
// group, and menus missing the parts they work with.

#include <memory>

#include "engine/audio/RegisterAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureAsset.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/ui/ControlsMenu.h"
#include "game/ui/LanguageMenu.h"
#include "game/ui/MainMenu.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsMenu.h"
#include "tests/game/ui/MenuFixture.h"

namespace game::test {
namespace {

// Records the gate in its frame hook.
class FrameGateProbe : public engine::Component {
 public:
  std::vector<bool> paused;
  void OnFrame() override { paused.push_back(MenuBase::Paused()); }
};

struct MainGroup {
  MainMenu* main;
  SettingsMenu* settings;
  LanguageMenu* language;
  ControlsMenu* controls;
};

// The menus of a menu scene on one node, the main menu enabled; `reversed` puts it last, so
// that its hooks run after those of the menus it opens.
MainGroup AddMainGroup(engine::World& world, bool reversed = false) {
  engine::Node* n = world.CreateNode("Menus");
  MainGroup g{};
  if (reversed) {
    g.controls = n->AddComponent<ControlsMenu>();
    g.language = n->AddComponent<LanguageMenu>();
    g.settings = n->AddComponent<SettingsMenu>();
    g.main = n->AddComponent<MainMenu>();
  } else {
    g.main = n->AddComponent<MainMenu>();
    g.settings = n->AddComponent<SettingsMenu>();
    g.language = n->AddComponent<LanguageMenu>();
    g.controls = n->AddComponent<ControlsMenu>();
  }
  g.main->_enabled = true;
  return g;
}

class MenusTest : public MenuFixture {};

TEST_F(MenusTest, FirstMenuSceneHasNoContinueLine) {
  struct Case {
    const char* scene;
    size_t exitEntry;
  } cases[] = {{"Menu_01", 4}, {"Menu_03", 5}, {"MenuTest", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    testing_support::TestWorld w(false);
    w.world.CreateScene(c.scene);
    MainGroup g = AddMainGroup(w.world);
    w.Frame(FRAME);
    EXPECT_EQ(g.main->ShortForm(), c.exitEntry == 4);
    ASSERT_NE(g.main->Entry(c.exitEntry), nullptr);
    EXPECT_EQ(g.main->Entry(c.exitEntry)->Describe(), "exit");
    EXPECT_EQ(g.main->Entry(2)->Describe(), c.exitEntry == 4 ? "settings" : "continue");
    EXPECT_EQ(MainMenu::Get().Get(), g.main);
  }
}

// The GUI pass draws the title letter by letter, the lines and the notice; a hidden sub-menu
// draws nothing.
TEST_F(MenusTest, MainMenuDrawsInTheGuiPass) {
  engine::GuiSystem* gui = engine::InstallGui(t.world);
  t.world.GetInput().SetSystemLanguage("Japanese");
  AddMainGroup(t.world);
  t.RunSeconds(1.1, FRAME);
  std::vector<std::string> texts;
  for (const engine::DrawItem& item : gui->LastDrawList().Items()) {
    if (item.kind != engine::DrawItem::Kind::TEXT) continue;
    texts.push_back(item.text);
    EXPECT_EQ(item.color.a, 1.0f) << item.text;
    EXPECT_FALSE(item.quads.empty()) << item.text;
  }
  const std::vector<std::string> expected = {"b",    "r",    "a",          "n",        "n",
                                             "o",    "k",    "新規ゲーム", "続行",     "設定",
                                             "操作", "終了", "©",          "tollmere", "games"};
  EXPECT_EQ(texts, expected);
}

// Continue accepts only the five level names; new game forgets the progress first.
TEST_F(MenusTest, ContinueLoadsOnlyKnownLevelsAndNewGameResetsFirst) {
  MainGroup g = AddMainGroup(t.world);
  t.Frame(FRAME);
  BrannokPlayerPrefs& prefs = BrannokPlayerPrefs::Get();
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "01_Forest"},          {"03_Water", "03_Water"}, {"05_Forest", "05_Forest"},
      {"../../settings", "01_Forest"}, {"Menu_00", "01_Forest"}, {"", "01_Forest"}};
  for (auto [saved, level] : cases) {
    if (saved) {
      prefs.SetString("currentlevel", saved);
    } else {
      prefs.DeleteString("currentlevel");
    }
    loaded.clear();
    MainMenu::Continue(*g.main, nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{level})) << (saved ? saved : "(absent)");
  }
  prefs.DeleteString("currentlevel");
  loaded.clear();
  MainMenu::NewGame(*g.main, nullptr);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"01_Forest"}));
  EXPECT_FALSE(g.main->Visible());

  // Without the first level nothing is forgotten and the menu stays.
  g.main->SetVisible(true);
  missing = "01_Forest";
  loaded.clear();
  MainMenu::NewGame(*g.main, nullptr);
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(g.main->Visible());
}

TEST_F(MenusTest, SlidersAndToggleWriteTheStoreAtOnce) {
  MainGroup g = AddMainGroup(t.world);
  Settle();
  Click(*g.main->Entry(3));  // settings
  ASSERT_TRUE(g.settings->_enabled);
  EXPECT_FALSE(g.main->_enabled);
  Settle();
  const engine::Rect slider = g.settings->Entry(1)->GetSliderRect();

  // Dragging: the volume changes in the frame the pointer moves.
  Pointer({slider.x + 0.25f * slider.width, slider.Center().y});
  Event(engine::InputEvent::Type::BUTTON, 0, true);
  t.Frame(FRAME);
  EXPECT_NEAR(Store().GetFloat("MusicVolume", -1), 0.25f, 1e-6f);
  EXPECT_NEAR(AudioManager::MUSIC_VOLUME, 0.25f, 1e-6f);
  Pointer({slider.x - 45.0f, slider.Center().y});  // left of the bar, over the line's text
  t.Frame(FRAME);
  EXPECT_EQ(Store().GetFloat("MusicVolume", -1), 0.0f);
  EXPECT_EQ(AudioManager::MUSIC_VOLUME, 0.0f);
  Event(engine::InputEvent::Type::BUTTON, 0, false);
  t.Frame(FRAME);
  EXPECT_EQ(Store().GetFloat("SoundVolume", -1), 1.0f);  // the other slider is untouched

  MenuEntry& invert = *g.settings->Entry(4);
  ASSERT_EQ(invert._type, MenuEntry::EntryType::TOGGLE);
  Click(invert);
  EXPECT_EQ(Store().GetInt("MouseInvert", -1), 1);
  Click(invert);
  EXPECT_EQ(Store().GetInt("MouseInvert", -1), 0);
  EXPECT_EQ(inverted, (std::vector<bool>{true, false}));
  EXPECT_FALSE(invert._toggle);
}

// A stored volume outside 0..1 or not a number is shown (and written back) as a valid one.
TEST_F(MenusTest, StoredVolumesAreCheckedWhenShown) {
  Store().SetFloat("MusicVolume", NAN);
  Store().SetFloat("SoundVolume", 4.0f);
  MainGroup g = AddMainGroup(t.world);
  t.Frame(FRAME);
  EXPECT_EQ(g.settings->Entry(1)->_slider, 1.0f);
  EXPECT_EQ(Store().GetFloat("MusicVolume", -1), 1.0f);
  EXPECT_EQ(Store().GetFloat("SoundVolume", -1), 1.0f);
}

// Stored screen settings are checked when the settings menu applies them: a side that is not
// positive or beyond the sanity bound keeps the current one; a quality level is clamped.
TEST_F(MenusTest, StoredResolutionAndQualityAreCheckedWhenApplied) {
  auto* settings = t.world.CreateNode("Settings")->AddComponent<SettingsMenu>();
  t.Frame(FRAME);
  struct Case {
    int width, height;
    engine::Screen::Request expected;
  } cases[] = {{1280, 720, {1280, 720, true}},
               {0, 720, {800, 720, true}},
               {-4, 100000, {800, 600, true}},
               {16384, 16385, {16384, 600, true}}};
  for (const Case& c : cases) {
    engine::Screen::Reset();
    engine::Screen::SetResolution(800, 600, false);
    engine::Screen::TakeRequest();
    Store().SetInt("Width", c.width);
    SettingsMenu::SetIntPref("Height", c.height);
    EXPECT_TRUE(settings->ApplyChanges());
    const auto request = engine::Screen::TakeRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, c.expected.width) << c.width;
    EXPECT_EQ(request->height, c.expected.height) << c.height;
  }
  EXPECT_FALSE(settings->ApplyChanges());  // nothing changed since
  SettingsMenu::SetIntPref("KovexGraphicsQuality", 1000);
  EXPECT_FALSE(settings->ApplyChanges());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), engine::QualitySettings::LevelCount() - 1);
  engine::QualitySettings::Reset();
  engine::Screen::Reset();
}

// Choosing "deutsch" stores 3 and reloads the menu scene, whose menus are then German.
TEST_F(MenusTest, ChoosingDeutschReloadsTheMenusInGerman) {
  auto& r = engine::TypeRegistry::Get();
  engine::RegisterRenderTypes(r);
  engine::RegisterAudioTypes(r);
  engine::SoundFiles::SetFolder(std::filesystem::path(testing_support::ContentFolder()) / "sounds");
  engine::SoundFiles::RegisterLoader();
  ASSERT_TRUE(t.LoadScene("MenuTest"));
  t.Frame(FRAME);
  Settle();
  auto* main = MainMenu::Get().Get();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Entry(1)->Describe(), "new game");
  Click(*main->Entry(3));  // settings
  Settle();
  auto* settings = main->GetNode().GetComponent<SettingsMenu>();
  Click(*settings->Entry(3));  // language
  Settle();
  auto* language = main->GetNode().GetComponent<LanguageMenu>();
  ASSERT_EQ(language->Entry(4)->Describe(), "deutsch");
  Click(*language->Entry(4));
  EXPECT_EQ(Store().GetInt("Language", -1), 3);

  main = MainMenu::Get().Get();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Entry(1)->Describe(), "neues spiel");
  EXPECT_EQ(main->Entry(3)->Describe(), "einstellungen");
  language = main->GetNode().GetComponent<LanguageMenu>();
  EXPECT_TRUE(language->Entry(4)->_highLighted);
  EXPECT_FALSE(language->Entry(1)->_highLighted);
  EXPECT_EQ(main->GetNode().GetComponent<SettingsMenu>()->Entry(1)->Describe(), "musik");
}

class PauseMenusTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    engine::Node* cam = t.world.CreateNode("Camera");
    pause = cam->AddComponent<PauseMenu>();
    pause->_pauseGame = true;
    settings = cam->AddComponent<SettingsMenu>();
    settings->_pauseGame = true;
    settings->_ingame = true;
    probe = t.world.CreateNode("Probe")->AddComponent<FrameGateProbe>();
    t.Frame(FRAME);
  }
  void PressEscapeDown() {
    Event(engine::InputEvent::Type::KEY, static_cast<int>(engine::KeyCode::ESCAPE), true);
    t.Frame(FRAME);
  }
  void ReleaseEscape() {
    Event(engine::InputEvent::Type::KEY, static_cast<int>(engine::KeyCode::ESCAPE), false);
    t.Frame(FRAME);
  }
  PauseMenu* pause = nullptr;
  SettingsMenu* settings = nullptr;
  FrameGateProbe* probe = nullptr;
};

// Escape opens the pause menu and stops time; Escape again closes it, and gameplay that runs
// after the menu in that frame still sees the gate closed; the next frame runs again.
TEST_F(PauseMenusTest, EscapeTogglesThePauseAndGameplayResumesOneFrameLater) {
  PressEscapeDown();
  EXPECT_TRUE(pause->_enabled);
  EXPECT_TRUE(pause->Visible());
  EXPECT_TRUE(MenuBase::Paused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  ReleaseEscape();
  probe->paused.clear();
  PressEscapeDown();
  EXPECT_FALSE(pause->_enabled);
  EXPECT_FALSE(pause->Visible());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  ReleaseEscape();
  EXPECT_EQ(probe->paused, (std::vector<bool>{true, false}));
  EXPECT_EQ(camera, (std::vector<bool>{false, true}));
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
}

TEST_F(PauseMenusTest, EscapeInTheSettingsReturnsToThePauseMenuWithoutClosingIt) {
  PressEscapeDown();
  ReleaseEscape();
  Settle();
  Click(*pause->Entry(2));  // settings
  ASSERT_TRUE(settings->_enabled);
  EXPECT_EQ(settings->Entry(4)->Describe(), "return");  // no language line in a level
  EXPECT_EQ(settings->Entry(3)->_type, MenuEntry::EntryType::TOGGLE);
  Settle();
  PressEscapeDown();
  ReleaseEscape();
  EXPECT_FALSE(settings->_enabled);
  EXPECT_TRUE(pause->_enabled);
  EXPECT_TRUE(pause->Visible());
  EXPECT_EQ(MenuBase::PauseMenuCount(), 1);
  EXPECT_TRUE(MenuBase::Paused());
  Settle();
  PressEscapeDown();  // now the pause menu is in charge again and closes
  ReleaseEscape();
  EXPECT_FALSE(pause->_enabled);
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
  EXPECT_FALSE(MenuBase::Paused());
}

TEST_F(PauseMenusTest, ExitLeavesForTheBootSceneWithTheGateForcedShut) {
  PressEscapeDown();
  ReleaseEscape();
  Settle();
  Click(*pause->Entry(3));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu_00"}));
  EXPECT_TRUE(pause->_quit);
  EXPECT_TRUE(PauseGate::PAUSE_ECXEPTION);
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
  EXPECT_TRUE(MenuBase::Paused());
  PressEscapeDown();  // inert after exit
  EXPECT_TRUE(pause->_enabled);
  EXPECT_FALSE(pause->Visible());
}

// Without the boot scene the exit does nothing: the menu stays open and the game can resume.
TEST_F(PauseMenusTest, ExitWithoutTheBootSceneKeepsThePauseMenu) {
  missing = "Menu_00";
  PressEscapeDown();
  ReleaseEscape();
  Settle();
  Click(*pause->Entry(3));
  EXPECT_TRUE(loaded.empty());
  EXPECT_FALSE(pause->_quit);
  EXPECT_TRUE(pause->Visible());
  EXPECT_FALSE(MenuBase::FORCE_PAUSE);
  Click(*pause->Entry(1));  // resume
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
}

// One Escape press closes one menu, whatever order the menus' hooks run in: never language,
// settings and main menu in a row through to quitting.
TEST_F(MenusTest, OneEscapeNeverChainsMenusThroughToQuitting) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "main menu last" : "main menu first");
    testing_support::TestWorld w;
    FeedInput feed;
    w.world.SetInputSource(&feed);
    MainGroup g = AddMainGroup(w.world, reversed);
    auto press = [&](engine::KeyCode k) {
      for (bool down : {true, false}) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KEY;
        e.id = static_cast<int>(k);
        e.down = down;
        feed.next.push_back(e);
        w.Frame(FRAME);
      }
    };
    w.RunSeconds(0.7, FRAME);
    MainMenu::Settings(*g.main, nullptr);
    w.RunSeconds(0.7, FRAME);
    SettingsMenu::Language(*g.settings, nullptr);
    w.RunSeconds(0.7, FRAME);
    ASSERT_TRUE(g.language->_enabled);

    press(engine::KeyCode::ESCAPE);
    EXPECT_FALSE(g.language->_enabled);
    EXPECT_TRUE(g.settings->_enabled);
    EXPECT_FALSE(g.main->_enabled);
    w.RunSeconds(0.7, FRAME);
    press(engine::KeyCode::ESCAPE);
    EXPECT_FALSE(g.settings->_enabled);
    EXPECT_TRUE(g.main->_enabled);
    EXPECT_FALSE(w.world.GetInput().QuitRequested());
    w.RunSeconds(0.7, FRAME);
    press(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(w.world.GetInput().QuitRequested());
  }
}

// Menus without the parts they work with: no menu to return to, no sibling menu, no camera,
// pictures that are missing or empty, fewer colours than lines.
TEST_F(MenusTest, MissingPartsAreSkipped) {
  MenuHooks::cameraControl = nullptr;
  engine::Node* n = t.world.CreateNode("Alone");
  auto* settings = n->AddComponent<SettingsMenu>();
  auto* pause = t.world.CreateNode("Pause")->AddComponent<PauseMenu>();
  pause->_entryColors = {engine::Color(1, 0, 0)};
  auto* controls = t.world.CreateNode("Controls")->AddComponent<ControlsMenu>();
  auto empty = std::make_shared<engine::TextureAsset>(std::make_shared<engine::Texture>(4, 0));
  auto wide = std::make_shared<engine::TextureAsset>(std::make_shared<engine::Texture>(2, 1));
  controls->_icons = {nullptr, empty, wide};
  auto* language = t.world.CreateNode("Language")->AddComponent<LanguageMenu>();
  t.Frame(FRAME);

  settings->Open();
  SettingsMenu::Return(*settings, nullptr);
  EXPECT_FALSE(settings->_enabled);
  SettingsMenu::Language(*settings, nullptr);

  MenuEntry* deutsch = language->Entry(4);
  ASSERT_NE(deutsch, nullptr);
  LanguageMenu::Language(*language, deutsch);
  EXPECT_EQ(Store().GetInt("Language", -1), 3);
  LanguageMenu::Language(*language, nullptr);
  LanguageMenu::Return(*language, nullptr);

  ASSERT_EQ(pause->Entries().size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(pause->Entry(i)->_colors[0], engine::Color(1, 0, 0));
  Press(engine::KeyCode::ESCAPE);
  EXPECT_TRUE(pause->_enabled);
  PauseMenu::Resume(*pause, nullptr);

  // One picture: the 2 x 1 one, 0.18 of the screen height tall, twice as wide.
  int icons = 0;
  for (const auto& e : controls->Entries()) {
    if (e->_type != MenuEntry::EntryType::ICON) continue;
    ++icons;
    EXPECT_NEAR(e->_positions[0].height, 0.18f * 720.0f, 1e-3f);
    EXPECT_NEAR(e->_positions[0].width, 2 * 0.18f * 720.0f, 1e-3f);
  }
  EXPECT_EQ(icons, 1);
  ControlsMenu::Return(*controls, nullptr);
  EXPECT_FALSE(controls->_enabled);
}

// A page without pictures lists the actions with the keys bound to them.
TEST_F(MenusTest, ControlsPageNamesTheBoundKeys) {
  Store().SetInt("Run_Button", 324);
  Languages::SetLanguage("Russian");
  auto* controls = t.world.CreateNode("Controls")->AddComponent<ControlsMenu>();
  t.Frame(FRAME);
  ASSERT_EQ(controls->Entries().size(), 1u + 7u + 1u);
  EXPECT_EQ(controls->Entry(1)->Describe(), "вперед");
  EXPECT_EQ(controls->Entry(1)->_secondaryText, "w");
  EXPECT_EQ(controls->Entry(5)->_secondaryText, "mouse 1");
  EXPECT_EQ(controls->Entry(6)->_secondaryText, "left ctrl");
  // The key's name ends as far from the right edge as the action's text starts from the left.
  const MenuEntry& fwd = *controls->Entry(1);
  EXPECT_NEAR(1280.0f - fwd._secRect.XMax(), fwd._positions[0].x, 1e-3f);
  EXPECT_EQ(controls->Entry(8)->Describe(), "вернуться");
}

// The gate belongs to the world that closed it: when that world goes, it opens again.
TEST_F(MenusTest, PauseGateOpensWhenItsWorldGoes) {
  {
    testing_support::TestWorld w;
    auto* m = w.world.CreateNode("Pause")->AddComponent<MenuBase>();
    m->_pauseGame = true;
    m->SetEnabled(true);
    MenuBase::ClearPause();
    m->SetEnabled(true);
    EXPECT_TRUE(MenuBase::Paused());
  }
  EXPECT_FALSE(MenuBase::Paused());
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
  EXPECT_FALSE(MenuBase::FORCE_PAUSE);
}

}  // namespace
}  // namespace game::test

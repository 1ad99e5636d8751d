/*
 * Builds the title menu from the current language's lines and pairs each line with a static
 * handler by position. The handlers save the settings before starting a level or quitting, and
 * hand over to sibling menus on the same node for settings and controls. The scene's name decides
 * whether the short or the full form is built.
 */
#include "game/ui/MainMenu.h"

#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/ui/ControlsMenu.h"
#include "game/ui/Languages.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/SettingsMenu.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 5> LEVELS = {"01_Forest", "02_Fire_01", "03_Water",
                                                    "04_Night", "05_Forest"};

}  // namespace

void MainMenu::Register(engine::TypeRegistry& r) {
  r.AddComponent<MainMenu, MenuBase>("MainMenu").Field("_music", &MainMenu::_music);
}

std::string_view MainMenu::CheckedLevel(std::string_view level) {
  // Returns the table's own view and not the argument, so the result does not depend on the
  // lifetime of the caller's string.
  for (std::string_view l : LEVELS)
    if (l == level) return l;
  return FIRST_LEVEL;
}

void MainMenu::NewGame(MenuBase& mb, MenuEntry*) {
  engine::SettingsStore::Get().Save();
  // Without the first level the progress is kept and the menu stays.
  if (!MenuHooks::SceneExists(FIRST_LEVEL)) {
    engine::Log::Warning("No scene to load: ", FIRST_LEVEL);
    return;
  }
  MenuHooks::FadeColors(engine::Color(0, 0, 0, 1));
  MenuHooks::ResetSave();
  // The menu is hidden only when the load was accepted; otherwise it stays usable.
  if (MenuHooks::LoadLevel(FIRST_LEVEL)) mb.SetVisible(false);
}

void MainMenu::Continue(MenuBase& mb, MenuEntry*) {
  engine::SettingsStore::Get().Save();
  const std::string saved =
      BrannokPlayerPrefs::Get().GetString("currentlevel", std::string(FIRST_LEVEL));
  if (MenuHooks::LoadLevel(CheckedLevel(saved))) mb.SetVisible(false);
}

void MainMenu::Settings(MenuBase& mb, MenuEntry*) {
  auto* settings = mb.GetNode().GetComponent<SettingsMenu>();
  mb.HandOver(settings);
  // Tells the settings menu which menu opened it. The component may be absent from the node, hence
  // the check.
  if (settings) settings->_lastMenu = &mb;
}

void MainMenu::Controls(MenuBase& mb, MenuEntry*) {
  mb.HandOver(mb.GetNode().GetComponent<ControlsMenu>());
}

void MainMenu::Exit(MenuBase&, MenuEntry*) {
  engine::SettingsStore::Get().Save();
  engine::Input::Quit();
}

void MainMenu::OnCreate() {
  engine::SceneSingleton<MainMenu>::Replace(this);
}

void MainMenu::OnStart() {
  MenuBase::OnStart();
  // Must come before the lines are fetched below, because the getters read the language that is
  // current at that moment.
  Languages::ChooseLanguage();
  const engine::Scene* scene = GetNode().GetScene();
  _shortForm = scene && scene->Name() == FIRST_MENU_SCENE;
  if (_music) {
    if (engine::Ref<AudioManager> m = AudioManager::Get()) {
      Track t;
      t._clip = _music;
      m->PlayMusic({t});
    }
  }
  _entries.clear();
  AddTitle();
  if (_shortForm) {
    // Must follow the order of the lines: "settings" is second here but third in the full form,
    // where Continue comes before it.
    const MenuEntryActivate calls[] = {&NewGame, &Settings, &Controls, &Exit};
    AddLines(Languages::GetMainMenuAlt(), BASE_OFFSET, calls);
  } else {
    const MenuEntryActivate calls[] = {&NewGame, &Continue, &Settings, &Controls, &Exit};
    AddLines(Languages::GetMainMenu(), BASE_OFFSET, calls);
  }
  const float w = ScreenW();
  const float h = ScreenH();
  // Added without a handler. At a height of 1080 it is placed at 1080 - 24 - 5 = 1051.
  Add(std::make_unique<MenuEntry>(
      NOTICE, _titleColors, engine::Vector2(w * 0.5f, h - NOTICE_SIZE - 5.0f), Style(NOTICE_SIZE)));
}

void MainMenu::OnFrame() {
  FrameWithEscape(&Exit);
}

}  // namespace game

#pragma once
// MainMenu: the title menu of the menu scenes: new game, continue, settings, controls and exit
// under the game's title, with a one-line notice at the foot of the screen. In "Menu_01" (the
// scene of a game not yet begun) there is no continue line. Escape quits the game (after
// writing the settings store). One per scene, reached through Get().

#include <memory>
#include <string_view>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/ui/MenuBase.h"

namespace engine {
class AudioClip;
}

namespace game {

class MainMenu : public MenuBase {
 public:
  static constexpr float ENTRY_DISTANCE = 0.1f;
  static constexpr float BASE_OFFSET = 0.65f;
  static constexpr int NOTICE_SIZE = 24;
  static constexpr std::string_view NOTICE = "© tollmere games";
  // The scene whose main menu has no continue line.
  static constexpr std::string_view FIRST_MENU_SCENE = "Menu_01";
  static constexpr std::string_view FIRST_LEVEL = "01_Forest";

  static void Register(engine::TypeRegistry& r);
  // The main menu of the current scene, or none.
  static engine::Ref<MainMenu> Get() { return engine::SceneSingleton<MainMenu>::Get(); }
  // `level` when it is one of the five levels, otherwise the first level.
  static std::string_view CheckedLevel(std::string_view level);

  static void NewGame(MenuBase& mb, MenuEntry* me);
  static void Continue(MenuBase& mb, MenuEntry* me);
  static void Settings(MenuBase& mb, MenuEntry* me);
  static void Controls(MenuBase& mb, MenuEntry* me);
  static void Exit(MenuBase& mb, MenuEntry* me);

  // True for the short form (no continue line).
  bool ShortForm() const { return _shortForm; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // Content: the menu music (none: the music is left as it is).
  std::shared_ptr<engine::AudioClip> _music;

 private:
  bool _shortForm = false;
};

}  // namespace game

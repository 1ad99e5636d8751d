#pragma once
// PauseMenu: opens over the running game with Escape (or game-pad button 9 or 10) and pauses it:
// resume, settings and exit to the main menu. It sits on the camera node of a level, with the
// level's settings menu; while the pause menu is open the camera gives up the pointer.

#include "game/ui/MenuBase.h"

namespace game {

class PauseMenu : public MenuBase {
 public:
  static constexpr float ENTRY_DISTANCE = 0.1f;
  static constexpr float BASE_OFFSET = 0.55f;
  static constexpr int JOYSTICK_PAUSE_A = 9;
  static constexpr int JOYSTICK_PAUSE_B = 10;
  static constexpr const char* BOOT_SCENE = "Menu_00";

  static void Register(engine::TypeRegistry& r);

  static void Resume(MenuBase& mb, MenuEntry* me);
  static void Settings(MenuBase& mb, MenuEntry* me);
  static void Exit(MenuBase& mb, MenuEntry* me);

  void OnStart() override;
  void OnFrame() override;

  // A sub-menu opened from here is in charge: the pause keys wait until this menu is active.
  bool _controlled = false;
  // The player chose exit: the menu ignores every key from now on.
  bool _quit = false;

 private:
  void CameraControl(bool enabled);
};

}  // namespace game

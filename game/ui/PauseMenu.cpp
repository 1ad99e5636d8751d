/*
 * Runs the pause menu: Escape or one of two joystick buttons toggles it, and its entries resume
 * play, open the settings or leave for the boot scene. Toggling it on takes the camera's input
 * away. _controlled silences the keys while the settings are open, and _quit silences them after
 * leaving.
 */
#include "game/ui/PauseMenu.h"

#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/Languages.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/SettingsMenu.h"

namespace game {

void PauseMenu::Register(engine::TypeRegistry& r) {
  r.AddComponent<PauseMenu, MenuBase>("PauseMenu");
}

void PauseMenu::CameraControl(bool enabled) {
  MenuHooks::CameraControl(GetNode(), enabled);
}

void PauseMenu::Resume(MenuBase& mb, MenuEntry*) {
  mb.Close();
  if (auto* pm = dynamic_cast<PauseMenu*>(&mb)) pm->CameraControl(true);
}

void PauseMenu::Settings(MenuBase& mb, MenuEntry*) {
  auto* settings = mb.GetNode().GetComponent<SettingsMenu>();
  // Opened before this menu closes: if both pause, the count goes 1, 2, 1 and the gate never opens
  // in between.
  if (settings) settings->Open();
  mb.Close();
  if (auto* pm = dynamic_cast<PauseMenu*>(&mb)) pm->_controlled = true;
  if (settings) settings->_lastMenu = &mb;
}

void PauseMenu::Exit(MenuBase& mb, MenuEntry*) {
  // Without the boot scene the pause menu stays open, so the player can still resume.
  if (!MenuHooks::LoadLevel(BOOT_SCENE)) return;
  mb.SetVisible(false);
  if (auto* pm = dynamic_cast<PauseMenu*>(&mb)) pm->_quit = true;
  PauseGate::PAUSE_ECXEPTION = true;
  ClearPause();
}

void PauseMenu::OnStart() {
  MenuBase::OnStart();
  _entries.clear();
  AddTitle();
  // The order must match the lines from GetPauseMenu, as AddLines pairs them by index.
  const MenuEntryActivate calls[] = {&Resume, &Settings, &Exit};
  AddLines(Languages::GetPauseMenu(), BASE_OFFSET, calls);
  StartHidden();
}

void PauseMenu::OnFrame() {
  if (!MenuFrame()) return;
  if (_quit) return;
  // After a visit to the settings, the keys stay ignored until this menu takes input again.
  if (_controlled && Active()) _controlled = false;
  const int joystick = static_cast<int>(engine::KeyCode::JOYSTICK_BUTTON0);
  const bool pressed = engine::Input::GetKeyDown(engine::KeyCode::ESCAPE) ||
                       engine::Input::GetKeyDown(joystick + JOYSTICK_PAUSE_A) ||
                       engine::Input::GetKeyDown(joystick + JOYSTICK_PAUSE_B);
  if (!pressed || _controlled) return;
  SetEnabled(!_enabled);
  _visible = _enabled;
  CameraControl(!_enabled);
}

}  // namespace game

/*
 * Passes one registry to the Register function of MenuBase and then of the five menus, so a single
 * call registers them all.
 */
#include "game/ui/RegisterUi.h"

#include "game/ui/ControlsMenu.h"
#include "game/ui/LanguageMenu.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuBase.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsMenu.h"

namespace game {

void RegisterUiTypes(engine::TypeRegistry& r) {
  MenuBase::Register(r);
  MainMenu::Register(r);
  PauseMenu::Register(r);
  SettingsMenu::Register(r);
  LanguageMenu::Register(r);
  ControlsMenu::Register(r);
}

}  // namespace game

#pragma once
// LanguageMenu: the twelve languages in two columns and a return line. Choosing a language
// stores its index under "Language" and has the settings menu on the same node apply it (the
// active scene reloads and every menu is built again in the new language).

#include "game/ui/MenuBase.h"

namespace game {

class LanguageMenu : public MenuBase {
 public:
  static constexpr float ENTRY_DISTANCE = 0.1f;
  static constexpr float BASE_OFFSET = 0.65f;

  static void Register(engine::TypeRegistry& r);

  static void Language(MenuBase& mb, MenuEntry* me);
  static void Return(MenuBase& mb, MenuEntry* me);

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace game

/*
 * Builds one line per language, each carrying its index as its value, and a return line without a
 * value. Choosing a line writes that index to the settings and then calls the settings menu on the
 * same node, so the new index is already stored when the change is applied.
 */
#include "game/ui/LanguageMenu.h"

#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/settings/SettingsStore.h"
#include "game/ui/Languages.h"
#include "game/ui/SettingsMenu.h"

namespace game {

void LanguageMenu::Register(engine::TypeRegistry& r) {
  r.AddComponent<LanguageMenu, MenuBase>("LanguageMenu");
}

void LanguageMenu::Language(MenuBase& mb, MenuEntry* me) {
  if (!me || me->Values().empty()) return;
  SettingsMenu::SetIntPref(SettingsMenu::LANGUAGE_PREF, me->Values()[0]);
  if (auto* sm = mb.GetNode().GetComponent<SettingsMenu>()) sm->ApplyChanges();
}

void LanguageMenu::Return(MenuBase& mb, MenuEntry*) {
  mb.HandOver(mb.GetNode().GetComponent<SettingsMenu>());
}

void LanguageMenu::OnStart() {
  StartSubMenu();
  const float w = ScreenW();
  const float h = ScreenH();
  const int stored = engine::SettingsStore::Get().GetInt(SettingsMenu::LANGUAGE_PREF, 0);
  for (int k = 0; k < Languages::COUNT; ++k) {
    const float x = (k % 2 == 0 ? 0.25f : 0.75f) * w;
    // With a height of 1000 the first row is at 650 - 300 = 350 and the sixth at 850, above the
    // return line at 950.
    const float y = BASE_OFFSET * h - ENTRY_DISTANCE * h * Languages::COUNT * 0.25f +
                    ENTRY_DISTANCE * h * static_cast<float>(k / 2);
    MenuEntry& e =
        AddLine(Languages::LANGUAGES[static_cast<size_t>(k)], static_cast<size_t>(k), x, y);
    e._lightable = true;
    e.SetValues({k});
    e.RegisterCallback(&LanguageMenu::Language);
    // A stored index outside the list highlights no line.
    e._highLighted = k == stored;
  }
  AddLine(Languages::GetReturn(), Languages::COUNT, 0.5f * w, 0.95f * h)
      .RegisterCallback(&LanguageMenu::Return);
  StartHidden();
}

void LanguageMenu::OnFrame() {
  FrameWithEscape(&Return);
}

}  // namespace game

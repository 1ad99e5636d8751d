#pragma once
// SettingsMenu: music and sound volume sliders, the language line (from the main menu only),
// the mouse-inversion toggle and return. Every change goes to the settings store at once;
// changes that need the texts or the screen rebuilt (language, resolution, full screen) are
// applied when the menu is left, by setting the resolution again and reloading the active scene.
//
// Stored values are checked where they are applied: a resolution that is not positive or
// larger than MAX_RESOLUTION per side falls back to the current one, and a quality level is
// clamped to the levels there are.

#include <string_view>

#include "engine/scene/Ref.h"
#include "game/ui/MenuBase.h"

namespace game {

class SettingsMenu : public MenuBase {
 public:
  static inline bool CHANGED = false;
  static inline bool FS_CHANGED = false;
  static inline bool Q_CHANGED = false;
  static inline bool FULLSCREEN = true;

  static constexpr const char* WIDTH_PREF = "Width";
  static constexpr const char* HEIGHT_PREF = "Height";
  static constexpr const char* FULL_PREF = "Fullscreen";
  static constexpr const char* QUALITY_PREF = "KovexGraphicsQuality";
  static constexpr const char* INVERT_PREF = "MouseInvert";
  static constexpr const char* MUSIC_PREF = "MusicVolume";
  static constexpr const char* SOUND_PREF = "SoundVolume";
  static constexpr const char* LANGUAGE_PREF = "Language";
  static constexpr float ENTRY_DISTANCE = 0.1f;
  static constexpr float BASE_OFFSET = 0.65f;
  static constexpr int MAX_RESOLUTION = 16384;

  static void Register(engine::TypeRegistry& r);

  // Writes an int setting and notes what it changes (see the table in the .cpp).
  static void SetIntPref(std::string_view s, int i);
  // Writes a float setting; the volumes take effect at once.
  static void SetPref(std::string_view s, float f);

  // Applies quality and, unless only the language changed in a level, resolution and language
  // by reloading the active scene. True when the scene is reloading.
  bool ApplyChanges();
  // Sets the sliders and the toggle from the store.
  void UpdatePositions();

  static void Language(MenuBase& mb, MenuEntry* me);
  static void Return(MenuBase& mb, MenuEntry* me);

  void OnStart() override;
  void OnFrame() override;

  // Content: this settings menu belongs to a level (no language line, no language reload).
  bool _ingame = false;
  // The menu to return to (none once returned, or when it is gone).
  engine::Ref<MenuBase> _lastMenu;

 private:
  MenuEntry* _music = nullptr;
  MenuEntry* _sound = nullptr;
  MenuEntry* _invert = nullptr;
};

}  // namespace game

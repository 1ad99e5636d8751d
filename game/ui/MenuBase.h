#pragma once
// MenuBase: the base of every menu component (main, pause, settings, language, controls), and
// the menus' side of the pause gate.
//
// A menu is a list of entries drawn in the GUI pass: the title first, then its lines. It fades
// in and out by real time (one second for a full fade, also while the game is paused), and only
// takes pointer input while it is enabled, visible and more opaque than ALPHA_LIMIT, and not in
// the first frame after it was enabled. Menus read the mouse pointer and its left button; the
// input layer presents a touch screen's first finger as that pointer, so a tap is a click.
//
// The pause gate (see PauseGate) is closed while a pausing menu (`_pauseGame`) is enabled. The
// step of the count from 0 to 1 pauses the audio manager's listed sounds and sets the time scale
// to 0; the step down to 0 (or below) resumes them and sets it to 1. Without an audio manager
// only the time scale changes. Gameplay hooks ask Paused() first and do nothing while it is true.
//
// MenuBase::SetEnabled is the menu's input switch (`_enabled`), not the component's enabled flag
// (Component::SetEnabled): a menu stays an enabled component while it is switched off.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/ui/PauseGate.h"

namespace engine {
class Texture;
class TypeRegistry;
struct GuiStyle;
}  // namespace engine

namespace game {

class MenuBase;
class MenuEntry;
// A menu callback: the menu and the entry that was chosen (none when a menu calls it itself).
using MenuEntryActivate = void (*)(MenuBase& mb, MenuEntry* me);

class MenuBase : public engine::Component {
 public:
  static constexpr int TITLE_SIZE = 128;
  static constexpr int MENUENTRY_SIZE = 48;
  static constexpr float TITLE_OFFSET = 0.2f;
  // A menu takes input only above this opacity.
  static constexpr float ALPHA_LIMIT = 0.5f;

  // Closes the gate regardless of the count.
  static inline bool& FORCE_PAUSE = PauseGate::FORCE_PAUSE;

  // Three static reads, no side effect.
  static bool Paused() { return PauseGate::Paused(); }
  // Count to 0 and FORCE_PAUSE set; touches neither the time scale nor the sounds.
  static void ClearPause() { PauseGate::Clear(); }
  // The number of pausing menus now enabled (may be negative).
  static int PauseMenuCount() { return PauseGate::Count(); }

  MenuBase();
  ~MenuBase() override;

  static void Register(engine::TypeRegistry& r);
  // The plain white texture of bars, knobs and boxes.
  static std::shared_ptr<engine::Texture> WhiteTexture();

  // Switches the menu's input on or off; a pausing menu adds or removes one pause on every
  // call, whatever its previous state.
  virtual void SetEnabled(bool a);
  void SetVisible(bool v) { _visible = v; }
  void SetFadeTitle(bool f) { _fadeTitle = f; }
  // Enabled and shown / disabled and hidden: how one menu hands over to another.
  void Open();
  void Close();
  void ClearAllHighlights();
  // Closes this menu and opens `next` (none: nothing opens).
  void HandOver(MenuBase* next);

  // Takes input: enabled, visible and more opaque than ALPHA_LIMIT.
  bool Active() const { return _enabled && _visible && _alpha > ALPHA_LIMIT; }
  bool Visible() const { return _visible; }
  float Alpha() const { return _alpha; }
  const std::vector<std::unique_ptr<MenuEntry>>& Entries() const { return _entries; }
  MenuEntry* Entry(size_t i) const { return i < _entries.size() ? _entries[i].get() : nullptr; }

  void OnStart() override;
  void OnFrame() override { MenuFrame(); }
  void OnGui() override;

  // Content fields.
  bool _enabled = false;
  bool _pauseGame = false;
  std::string _font;  // a font of fonts.txt; empty: the default font
  std::vector<engine::Color> _titleColors;
  std::vector<engine::Color> _entryColors;

 protected:
  // The menu frame: clears a delayed unpause of an earlier frame, fades, and hands the pointer
  // to the entries. False when it stopped because this is the first frame after enabling: a
  // derived menu then ignores its keys too, so a key press that opened it is not seen twice.
  bool MenuFrame();

  MenuEntry& Add(std::unique_ptr<MenuEntry> e);
  engine::GuiStyle Style(int size) const;
  // The menu's title, letter by letter in `_titleColors`, centred at 0.2 of the screen height.
  void AddTitle();
  // A selectable line in `_entryColors[i mod count]` centred at (`x`, `y`).
  MenuEntry& AddLine(std::string_view text, size_t i, float x, float y);
  // A block of selectable lines centred on the screen, the block's middle at `baseOffset` of the
  // screen height, one tenth of the height apart; line i gets `callbacks[i]`.
  void AddLines(std::span<const std::string_view> lines, float baseOffset,
                std::span<const MenuEntryActivate> callbacks);
  // The start of a menu opened from another one: the base start hook, then the title, which
  // stays opaque while the menus swap over it.
  void StartSubMenu();
  // The menu starts hidden and fully transparent.
  void StartHidden();
  // The menu frame, then `onEscape(this)` when Escape went down while the menu is enabled (and
  // not in its first frame).
  void FrameWithEscape(MenuEntryActivate onEscape);
  static float ScreenW();
  static float ScreenH();

  std::vector<std::unique_ptr<MenuEntry>> _entries;
  bool _fadeTitle = true;
  bool _visible = true;
  float _alpha = 0.0f;
  float _lastTime = 0.0f;
  bool _firstFrame = true;
  std::shared_ptr<engine::Texture> _texture;

 private:
  void HandlePointer();
};

}  // namespace game

#pragma once
// MenuBase: the base of every menu component, and the pause gate.
//
// The pause gate is process-wide and survives scene loads. It is closed (Paused() is true) while
// a pausing menu is enabled, for the rest of the frame in which the last pausing menu was
// disabled and until a menu frame hook of a later frame runs, and while FORCE_PAUSE is set
// (leaving a level for the main menu). Gameplay hooks ask Paused() first and do nothing while it
// is true. The step of the count from 0 to 1 pauses the audio manager's listed sounds and sets
// the time scale to 0; the step down to 0 (or below) resumes them and sets it to 1. Without an
// audio manager only the time scale changes.
//
// MenuBase::SetEnabled is the menu's input switch (`_enabled`), not the component's enabled flag
// (Component::SetEnabled): a menu stays an enabled component while it is switched off.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MenuBase : public engine::Component {
 public:
  static constexpr int TITLE_SIZE = 128;
  static constexpr int MENUENTRY_SIZE = 48;
  static constexpr float TITLE_OFFSET = 0.2f;
  // A menu takes input only above this opacity.
  static constexpr float ALPHA_LIMIT = 0.5f;

  // Closes the gate regardless of the count.
  static inline bool FORCE_PAUSE = false;

  // Three static reads, no side effect.
  static bool Paused() { return PAUSE_MENUS > 0 || DELAY_UNPAUSE || FORCE_PAUSE; }
  // Count to 0 and FORCE_PAUSE set; touches neither the time scale nor the sounds.
  static void ClearPause();
  // The number of pausing menus now enabled (may be negative).
  static int PauseMenuCount() { return PAUSE_MENUS; }

  static void Register(engine::TypeRegistry& r);

  // Switches the menu's input on or off; a pausing menu adds or removes one pause on every
  // call, whatever its previous state.
  virtual void SetEnabled(bool a);
  void SetVisible(bool v) { _visible = v; }
  // Takes input: enabled, visible and more opaque than ALPHA_LIMIT.
  bool Active() const { return _enabled && _visible && _alpha > ALPHA_LIMIT; }
  float Alpha() const { return _alpha; }

  // Clears a delayed unpause of an earlier frame first; then fades the menu by real time (one
  // second for a full fade, also while the game is paused). Derived menus call it first.
  void OnFrame() override;

  // Content fields.
  bool _enabled = false;
  bool _pauseGame = false;

 protected:
  bool _visible = true;
  float _alpha = 0.0f;
  float _lastTime = 0.0f;
  bool _firstFrame = true;

 private:
  static void AddPause();
  static void RemovePause();

  static inline int PAUSE_MENUS = 0;
  static inline bool DELAY_UNPAUSE = false;
  // The frame in which DELAY_UNPAUSE was set: only a menu frame hook of another frame clears it,
  // so a menu whose hook runs after the closing one in the same frame keeps the gate closed.
  static inline int DELAY_FRAME = 0;
};

}  // namespace game

#pragma once
// BrannokButton: one rebindable keyboard control (an action and the key or mouse button bound
// to it, in the engine's key numbering), and KeyBindings, the set of one button per action that
// the level loader keeps and the desktop's keyboard controls ask.
//
// A binding is stored in the settings store under the action's name followed by "_Button"
// ("Run_Button"); an absent key means the action's default (W, S, A, D, left Shift, left Control,
// left mouse button). A stored code the engine does not know also gives the default.

#include <array>
#include <string>

namespace game {

class BrannokButton {
 public:
  enum class Action {
    Forward = 0,
    Back = 1,
    Left = 2,
    Right = 3,
    Run = 4,
    Sneak = 5,
    Interact = 6
  };
  static constexpr int ACTION_COUNT = 7;
  static constexpr const char* BUTTON_PREF = "_Button";
  // The default key of each action, indexed by action.
  static constexpr std::array<int, ACTION_COUNT> DEFAULT_KEYS = {119, 115, 97, 100, 304, 306, 323};

  BrannokButton(int key, Action a) : _keyCode(key), _action(a) {}

  Action ButtonAction() const { return _action; }
  int GetKeyCode() const { return _keyCode; }
  void SetKeyCode(int k) { _keyCode = k; }

  // The bound key went down this frame / went up this frame / is held (the engine's key state).
  bool GetKeyDown() const;
  bool GetKeyUp() const;
  bool GetKey() const;

  // "Forward" ... "Interact"; empty for a value outside the enumeration.
  static const char* ActionName(Action a);
  // The action's settings key: its name followed by BUTTON_PREF.
  static std::string PrefKey(Action a);
  // The key stored for `a` in the settings store, or its default.
  static int StoredKeyCode(Action a);

 private:
  int _keyCode;
  Action _action;
};

class KeyBindings {
 public:
  // Starts with the default keys.
  KeyBindings();

  // Reads every action's key from the settings store (the level loader's start hook).
  void ReadFromSettings();

  bool GetKeyDown(BrannokButton::Action a) const;
  bool GetKeyUp(BrannokButton::Action a) const;
  bool GetKey(BrannokButton::Action a) const;
  // The bound code; the A key (97) for an action outside the enumeration.
  int GetKeyCode(BrannokButton::Action a) const;
  // Rebinds the action and writes the code to the settings store at once.
  void SetKeyCode(BrannokButton::Action a, int k);

  const std::array<BrannokButton, BrannokButton::ACTION_COUNT>& Buttons() const { return _buttons; }

 private:
  const BrannokButton* Find(BrannokButton::Action a) const;
  std::array<BrannokButton, BrannokButton::ACTION_COUNT> _buttons;
};

}  // namespace game

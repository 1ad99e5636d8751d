/*
 * Answers input queries per action by finding the action's button and passing its bound code to
 * the engine's input. Bindings start as the defaults, take the stored codes when
 * ReadFromSettings() runs, and change through SetKeyCode(), which updates memory and the settings
 * store together.
 */
#include "game/persistence/BrannokButton.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/settings/SettingsStore.h"

namespace game {

namespace {

using Action = BrannokButton::Action;

// Indexed by the action's number, so the order must match the enumeration. The names also form the
// settings keys: renaming one leaves bindings already stored under the old name unread.
constexpr const char* ACTION_NAMES[BrannokButton::ACTION_COUNT] = {
    "Forward", "Back", "Left", "Right", "Run", "Sneak", "Interact"};

int Index(Action a) {
  return static_cast<int>(a);
}

// A cast can put any int into the enumeration, so both ends are checked before the value indexes a
// table.
bool Valid(Action a) {
  return Index(a) >= 0 && Index(a) < BrannokButton::ACTION_COUNT;
}

}  // namespace

bool BrannokButton::GetKeyDown() const {
  return engine::Input::GetKeyDown(_keyCode);
}

bool BrannokButton::GetKeyUp() const {
  return engine::Input::GetKeyUp(_keyCode);
}

bool BrannokButton::GetKey() const {
  return engine::Input::GetKey(_keyCode);
}

const char* BrannokButton::ActionName(Action a) {
  return Valid(a) ? ACTION_NAMES[Index(a)] : "";
}

std::string BrannokButton::PrefKey(Action a) {
  return std::string(ActionName(a)) + BUTTON_PREF;
}

// With nothing stored, Run looks up "Run_Button" and gets its default, 304; a stored code that
// IsKnownKey() refuses gives 304 as well.
int BrannokButton::StoredKeyCode(Action a) {
  if (!Valid(a)) return static_cast<int>(engine::KeyCode::A);
  const int def = DEFAULT_KEYS[static_cast<size_t>(Index(a))];
  const int k = engine::SettingsStore::Get().GetInt(PrefKey(a), def);
  return engine::IsKnownKey(k) ? k : def;
}

KeyBindings::KeyBindings()
    : _buttons{BrannokButton(BrannokButton::DEFAULT_KEYS[0], Action::Forward),
               BrannokButton(BrannokButton::DEFAULT_KEYS[1], Action::Back),
               BrannokButton(BrannokButton::DEFAULT_KEYS[2], Action::Left),
               BrannokButton(BrannokButton::DEFAULT_KEYS[3], Action::Right),
               BrannokButton(BrannokButton::DEFAULT_KEYS[4], Action::Run),
               BrannokButton(BrannokButton::DEFAULT_KEYS[5], Action::Sneak),
               BrannokButton(BrannokButton::DEFAULT_KEYS[6], Action::Interact)} {}

void KeyBindings::ReadFromSettings() {
  for (BrannokButton& b : _buttons) b.SetKeyCode(BrannokButton::StoredKeyCode(b.ButtonAction()));
}

// Null for an action that has no button; the queries turn that into false, and GetKeyCode() into
// the A key.
const BrannokButton* KeyBindings::Find(Action a) const {
  for (const BrannokButton& b : _buttons)
    if (b.ButtonAction() == a) return &b;
  return nullptr;
}

bool KeyBindings::GetKeyDown(Action a) const {
  const BrannokButton* b = Find(a);
  return b && b->GetKeyDown();
}

bool KeyBindings::GetKeyUp(Action a) const {
  const BrannokButton* b = Find(a);
  return b && b->GetKeyUp();
}

bool KeyBindings::GetKey(Action a) const {
  const BrannokButton* b = Find(a);
  return b && b->GetKey();
}

int KeyBindings::GetKeyCode(Action a) const {
  const BrannokButton* b = Find(a);
  return b ? b->GetKeyCode() : static_cast<int>(engine::KeyCode::A);
}

// An action that has no button changes nothing and writes nothing to the settings.
void KeyBindings::SetKeyCode(Action a, int k) {
  for (BrannokButton& b : _buttons) {
    if (b.ButtonAction() != a) continue;
    b.SetKeyCode(k);
    engine::SettingsStore::Get().SetInt(BrannokButton::PrefKey(a), k);
    return;
  }
}

}  // namespace game

#pragma once
// Engine key codes. The numbers are stored in the settings store and must not change.

#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int {
  NONE = 0,
  BACKSPACE = 8,
  TAB = 9,
  RETURN = 13,
  ESCAPE = 27,
  SPACE = 32,
  ALPHA0 = 48,
  ALPHA1,
  ALPHA2,
  ALPHA3,
  ALPHA4,
  ALPHA5,
  ALPHA6,
  ALPHA7,
  ALPHA8,
  ALPHA9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  DELETE = 127,
  UP_ARROW = 273,
  DOWN_ARROW = 274,
  RIGHT_ARROW = 275,
  LEFT_ARROW = 276,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  RIGHT_SHIFT = 303,
  LEFT_SHIFT = 304,
  RIGHT_CONTROL = 305,
  LEFT_CONTROL = 306,
  RIGHT_ALT = 307,
  LEFT_ALT = 308,
  MOUSE0 = 323,
  MOUSE1 = 324,
  MOUSE2 = 325,
  MOUSE3 = 326,
  MOUSE4 = 327,
  MOUSE5 = 328,
  MOUSE6 = 329,
  JOYSTICK_BUTTON0 = 330,  // joystick buttons 0..19 follow
  JOYSTICK_BUTTON19 = 349,
};

// Lower-case name of a key ("w", "left shift", "mouse 0", "joystick button 9"); empty when the
// code is unknown.
std::string KeyName(int code);
// The code for a name in any case, with spaces, underscores or neither between its words
// ("left shift", "left_shift", "LeftShift"), or -1.
int KeyFromName(std::string_view name);
inline bool IsKnownKey(int code) {
  return !KeyName(code).empty();
}

// The language named by a POSIX locale string ("de_DE.UTF-8" gives "German"); "English" when the
// locale is empty, "C"/"POSIX" or not one the game knows.
std::string LanguageFromLocale(std::string_view locale);

}  // namespace engine

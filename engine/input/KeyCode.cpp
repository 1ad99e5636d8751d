#include "engine/input/KeyCode.h"

namespace engine {

std::string KeyName(int code) {
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code));
  if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
  if (code >= 282 && code <= 293) return "f" + std::to_string(code - 281);
  if (code >= 323 && code <= 329) return "mouse " + std::to_string(code - 323);
  if (code >= 330 && code <= 349) return "joystick button " + std::to_string(code - 330);
  switch (code) {
    case 8: return "backspace";
    case 9: return "tab";
    case 13: return "return";
    case 27: return "escape";
    case 32: return "space";
    case 127: return "delete";
    case 273: return "up";
    case 274: return "down";
    case 275: return "right";
    case 276: return "left";
    case 303: return "right shift";
    case 304: return "left shift";
    case 305: return "right ctrl";
    case 306: return "left ctrl";
    case 307: return "right alt";
    case 308: return "left alt";
    default: return "";
  }
}

int KeyFromName(std::string_view name) {
  static int known[] = {8, 9, 13, 27, 32, 127, 273, 274, 275, 276, 303, 304, 305, 306, 307, 308};
  if (name.size() == 1) {
    char c = name[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
  }
  for (int c : known)
    if (KeyName(c) == name) return c;
  for (int c = 282; c <= 349; ++c)
    if (KeyName(c) == name) return c;
  return -1;
}

}  // namespace engine

/*
 * Translates between numeric key codes and their names, and picks a language name from a locale
 * string. KeyName holds the names; KeyFromName has no table of its own but runs candidate codes
 * through KeyName and compares the folded results. A new name therefore parses only if KeyFromName
 * also tries its code.
 */
#include "engine/input/KeyCode.h"

namespace engine {

std::string KeyName(int code) {
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code));
  if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
  // Function keys count from one, so 282 gives "f1" and 293 gives "f12"; the mouse and joystick
  // names below count from zero, so 323 gives "mouse 0".
  if (code >= 282 && code <= 293) return "f" + std::to_string(code - 281);
  if (code >= 323 && code <= 329) return "mouse " + std::to_string(code - 323);
  if (code >= 330 && code <= 349) return "joystick button " + std::to_string(code - 330);
  switch (code) {
    case 8:
      return "backspace";
    case 9:
      return "tab";
    case 13:
      return "return";
    case 27:
      return "escape";
    case 32:
      return "space";
    case 127:
      return "delete";
    case 273:
      return "up";
    case 274:
      return "down";
    case 275:
      return "right";
    case 276:
      return "left";
    case 303:
      return "right shift";
    case 304:
      return "left shift";
    case 305:
      return "right ctrl";
    case 306:
      return "left ctrl";
    case 307:
      return "right alt";
    case 308:
      return "left alt";
    default:
      return "";
  }
}

namespace {
// A name as it is compared: lower case, without spaces and underscores.
std::string Folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '_') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}
}  // namespace

int KeyFromName(std::string_view name) {
  // A worded key with a code below 282 has to be listed here, because the range loop further down
  // starts at 282.
  static int known[] = {8, 9, 13, 27, 32, 127, 273, 274, 275, 276, 303, 304, 305, 306, 307, 308};
  const std::string folded = Folded(name);
  // An empty name must stop here: KeyName answers "" for gaps such as 294, which would otherwise
  // match in the range loop.
  if (folded.empty()) return -1;
  if (folded.size() == 1) {
    char c = folded[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
  }
  for (int c : known)
    if (Folded(KeyName(c)) == folded) return c;
  for (int c = 282; c <= 349; ++c)
    if (Folded(KeyName(c)) == folded) return c;
  return -1;
}

std::string LanguageFromLocale(std::string_view locale) {
  static const std::pair<const char*, const char*> LANGUAGES[] = {
      {"en", "English"},  {"de", "German"},     {"fr", "French"},    {"es", "Spanish"},
      {"it", "Italian"},  {"pt", "Portuguese"}, {"ru", "Russian"},   {"ko", "Korean"},
      {"ja", "Japanese"}, {"nl", "Dutch"},      {"pl", "Polish"},    {"sv", "Swedish"},
      {"da", "Danish"},   {"fi", "Finnish"},    {"no", "Norwegian"}, {"nb", "Norwegian"},
      {"tr", "Turkish"},  {"cs", "Czech"},      {"uk", "Ukrainian"},
  };
  // Without a separator the search gives npos and substr keeps the whole string.
  std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  // The region was cut from `lang`, so the script is judged from the full `locale`: "zh_TW.UTF-8"
  // is traditional, plain "zh" simplified.
  if (lang == "zh") {
    // Traditional script for Taiwan and Hong Kong, simplified elsewhere.
    bool traditional = locale.find("TW") != std::string_view::npos ||
                       locale.find("HK") != std::string_view::npos ||
                       locale.find("Hant") != std::string_view::npos;
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  for (const auto& [code, name] : LANGUAGES)
    if (lang == code) return name;
  return "English";
}

}  // namespace engine

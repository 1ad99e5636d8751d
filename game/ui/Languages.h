#pragma once
// Languages: every text the menus show, in the twelve languages the game offers, and the
// language in use. Menus ask for their table of lines when they build their entries. Texts are
// UTF-8; the returned tables are shared and constant.
//
// The language is chosen from the settings store ("Language", an index into
// SUPPORTED_LANGUAGES), defaulting to the system language (the environment's LANG or LC_ALL as
// the input layer names it: "German", "ChineseSimplified", ...). Tables a language lacks (the
// main menu without "continue", the controls) fall back to the English ones.

#include <array>
#include <span>
#include <string_view>

namespace game {

class Languages {
 public:
  static constexpr int COUNT = 12;
  // System-language names, in menu order; the index is what "Language" stores.
  static const std::array<std::string_view, COUNT> SUPPORTED_LANGUAGES;
  // Each language's own name, same order.
  static const std::array<std::string_view, COUNT> LANGUAGES;
  static constexpr std::string_view TITLE = "brannok";
  static constexpr const char* LANGUAGE_PREF = "Language";

  // The index of `lang` in SUPPORTED_LANGUAGES, or 0 when it is not there.
  static int GetLangNumber(std::string_view lang);
  // Makes `lang` current (English when it is not supported) and stores its index.
  static void SetLanguage(std::string_view lang);
  // Makes the stored language current when its index is valid; otherwise leaves it unchanged.
  static void UpdateLanguage();
  // The start-up choice: the stored index, or the system language's when there is none or the
  // stored one is outside 0..11; then SetLanguage.
  static void ChooseLanguage();

  static std::string_view CurrentLanguage();
  static int CurrentIndex();
  // The environment's language, as the input layer names it.
  static std::string_view SystemLanguage();

  static std::string_view GetReturn();
  static std::span<const std::string_view> GetMainMenu();
  static std::span<const std::string_view> GetMainMenuAlt();
  static std::span<const std::string_view> GetPauseMenu();
  static std::span<const std::string_view> GetSettingsMenu();
  static std::span<const std::string_view> GetControlsMenu();

  // Every text of every table of language `index` (tests check that the fonts draw them all).
  static std::span<const std::string_view> AllTexts(int index);
};

}  // namespace game

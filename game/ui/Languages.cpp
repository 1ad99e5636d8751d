/*
 * Holds the menu texts as one constant row per language and a single current index that selects
 * the row. At start-up the index is chosen from the settings store or the system language and
 * written back; later it can be reread from the store. The getters hand out views into the
 * selected row, so a change of language reaches only callers that ask again.
 */
#include "game/ui/Languages.h"

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/settings/SettingsStore.h"

namespace game {

namespace {

using Line = std::string_view;
using Main = std::array<Line, 5>;
using MainAlt = std::array<Line, 4>;
using Pause = std::array<Line, 3>;
using Settings = std::array<Line, 5>;
using Controls = std::array<Line, 7>;

// The main menu lines without the second one, "continue". The order must match the handlers
// MainMenu::OnStart lists for its short form, because lines and handlers are paired by position.
constexpr MainAlt MAIN_MENU_ENTRIES_ALT = {"new game", "settings", "controls", "exit"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_FR = {"nouvelle partie", "paramètres", "commandes",
                                              "quitter"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_IT = {"nuova partita", "opzioni", "comandi", "esci"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_DE = {"neues spiel", "einstellungen", "steuerung",
                                              "beenden"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_SP = {"partida nueva", "configuración", "controles",
                                              "salir"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_UA = {"нова гра", "налаштування", "управління", "вийти"};
constexpr MainAlt MAIN_MENU_ENTRIES_ALT_RU = {"новая игра", "настройки", "управление", "выйти"};

// The position of a line is its BrannokButton::Action value in ControlsMenu::OnStart, so
// reordering a table would put the wrong key beside a text.
constexpr Controls CONTROLS_MENU = {"forward", "back",  "left",    "right",
                                    "sprint",  "sneak", "interact"};
constexpr Controls CONTROLS_MENU_FR = {"avance",   "recule",      "gauche",   "droite",
                                       "accélère", "se faufiler", "interagis"};
constexpr Controls CONTROLS_MENU_IT = {"avanti", "indietro",   "sinistra",   "destra",
                                       "corri",  "nasconditi", "interagisci"};
constexpr Controls CONTROLS_MENU_DE = {"vorwärts", "zurück",     "links",   "rechts",
                                       "rennen",   "schleichen", "benutzen"};
constexpr Controls CONTROLS_MENU_SP = {
    "avanzar", "retroceder",          "mover a la izquierda", "mover a la derecha",
    "correr",  "caminar en silencio", "interacción"};
constexpr Controls CONTROLS_MENU_UA = {"вперед", "назад",    "ліворуч",  "праворуч",
                                       "бігти",  "крастись", "взаємодія"};
constexpr Controls CONTROLS_MENU_RU = {"вперед", "назад",    "влево",         "вправо",
                                       "бежать", "красться", "взаимодействие"};

// One language's tables; a null table falls back to the English one.
struct Texts {
  Line returnLine;
  Main main;
  // A pointer, so that a row can say it has no table of its own; the readers must test it before
  // use.
  const MainAlt* mainAlt;
  Pause pause;
  Settings settings;
  const Controls* controls;
};

// The row number is the language index, so the order must match SUPPORTED_LANGUAGES and LANGUAGES,
// and a new language needs an entry in all three and a larger COUNT. A row with too few lines
// still compiles: the remaining array elements become empty texts.
const Texts TEXTS[Languages::COUNT] = {
    // English
    {"return",
     {"new game", "continue", "settings", "controls", "exit"},
     &MAIN_MENU_ENTRIES_ALT,
     {"resume", "settings", "exit"},
     {"music", "sound", "language", "invert mouse", "return"},
     &CONTROLS_MENU},
    // French
    {"retour",
     {"nouvelle partie", "continuer", "paramètres", "commandes", "quitter"},
     &MAIN_MENU_ENTRIES_ALT_FR,
     {"reprendre le jeu", "paramètres", "quitter"},
     {"musique", "son", "langue", "souris inversée", "retour"},
     &CONTROLS_MENU_FR},
    // Italian
    {"indietro",
     {"nuova partita", "continua", "opzioni", "comandi", "esci"},
     &MAIN_MENU_ENTRIES_ALT_IT,
     {"riprendi gioco", "opzioni", "esci"},
     {"musica", "suoni", "lingua", "inverti mouse", "indietro"},
     &CONTROLS_MENU_IT},
    // German
    {"zurück",
     {"neues spiel", "fortfahren", "einstellungen", "steuerung", "beenden"},
     &MAIN_MENU_ENTRIES_ALT_DE,
     {"spiel fortsetzen", "einstellungen", "beenden"},
     {"musik", "klingen", "sprache", "maus umkehren", "zurück"},
     &CONTROLS_MENU_DE},
    // Spanish
    {"volver",
     {"partida nueva", "continuar", "configuración", "controles", "salir"},
     &MAIN_MENU_ENTRIES_ALT_SP,
     {"reanudar juego", "configuración", "salir"},
     {"música", "sonido", "idioma", "invertir ratón", "volver"},
     &CONTROLS_MENU_SP},
    // Ukrainian
    {"повернутись",
     {"нова гра", "продовжити", "налаштування", "управління", "вийти"},
     &MAIN_MENU_ENTRIES_ALT_UA,
     {"продовжити гру", "налаштування", "вийти"},
     {"музика", "звук", "мова", "інвертувати мишу", "повернутись"},
     &CONTROLS_MENU_UA},
    // Russian
    {"вернуться",
     {"новая игра", "продолжить", "настройки", "управление", "выйти"},
     &MAIN_MENU_ENTRIES_ALT_RU,
     {"продолжить игру", "настройки", "выйти"},
     {"музыка", "звук", "язык", "инвертировать мышь", "вернуться"},
     &CONTROLS_MENU_RU},
    // Portuguese
    {"voltar",
     {"novo jogo", "continuar", "configurações", "controles", "sair"},
     nullptr,
     {"retomar", "configurações", "sair"},
     {"música", "som", "idioma", "mouse invertido", "voltar"},
     nullptr},
    // Korean
    {"돌아가기",
     {"새 게임", "계속하기", "설정", "컨트롤", "나가기"},
     nullptr,
     {"계속하기", "설정", "나가기"},
     {"음악", "사운드", "언어", "마우스 역전", "돌아가기"},
     nullptr},
    // Japanese
    {"戻る",
     {"新規ゲーム", "続行", "設定", "操作", "終了"},
     nullptr,
     {"再開", "設定", "終了"},
     {"音楽", "サウンド", "言語", "マウス反転", "戻る"},
     nullptr},
    // Chinese (simplified)
    {"返回",
     {"新游戏", "继续", "设置", "控制", "退出"},
     nullptr,
     {"继续", "设置", "退出"},
     {"音乐", "音效", "语言", "反转鼠标", "返回"},
     nullptr},
    // Chinese (traditional)
    {"返回",
     {"新遊戲", "繼續", "設定", "控制", "結束"},
     nullptr,
     {"繼續", "設定", "結束"},
     {"音樂", "聲音", "語言", "反轉滑鼠", "返回"},
     nullptr},
};

// Stays within 0..COUNT-1: it is set only from GetLangNumber or after a range check. Current() and
// CurrentLanguage() index with it unchecked and rely on that. Until a language is chosen it means
// English.
int CURRENT = 0;

// The row is static, so views and spans taken from it stay valid for the whole run; after a change
// of language they still show the old one.
const Texts& Current() {
  return TEXTS[CURRENT];
}

}  // namespace

// Compared with the system language's name, so the spelling must be exactly what the input layer
// returns.
const std::array<std::string_view, Languages::COUNT> Languages::SUPPORTED_LANGUAGES = {
    "English", "French",     "Italian", "German",   "Spanish",           "Ukrainian",
    "Russian", "Portuguese", "Korean",  "Japanese", "ChineseSimplified", "ChineseTraditional"};

// Shown on the lines of the language menu, where the position of a name is the index that gets
// stored.
const std::array<std::string_view, Languages::COUNT> Languages::LANGUAGES = {
    "english", "français",   "italiano", "deutsch",
    "español", "українська", "русский",  "Português brasileiro",
    "한글",    "日本語",     "简体中文", "繁体中文"};

// The comparison is exact and uses the English names: "German" gives 3, while "german" and
// "deutsch" both give 0. A result of 0 can therefore mean either English or not found.
int Languages::GetLangNumber(std::string_view lang) {
  for (int i = 0; i < COUNT; ++i)
    if (SUPPORTED_LANGUAGES[static_cast<size_t>(i)] == lang) return i;
  return 0;
}

void Languages::SetLanguage(std::string_view lang) {
  CURRENT = GetLangNumber(lang);
  // Stores the index after the lookup, so an unsupported name is stored as 0. Save is not called
  // here; menu handlers such as MainMenu::NewGame and MainMenu::Exit do that.
  engine::SettingsStore::Get().SetInt(LANGUAGE_PREF, CURRENT);
}

void Languages::UpdateLanguage() {
  // With nothing stored the default 0 passes the check below and English becomes current; a stored
  // -1 or 12 leaves CURRENT as it was.
  const int index = engine::SettingsStore::Get().GetInt(LANGUAGE_PREF, 0);
  if (index >= 0 && index < COUNT) CURRENT = index;
}

void Languages::ChooseLanguage() {
  const int system = GetLangNumber(SystemLanguage());
  // The system language is only the default here. SetLanguage below stores the result, so from
  // then on the stored index decides, even if the system language changes.
  int index = engine::SettingsStore::Get().GetInt(LANGUAGE_PREF, system);
  if (index < 0 || index >= COUNT) index = system;
  // Goes from index to name and back to the same index, which works because the names are all
  // different: 3 gives "German", and that gives 3 again.
  SetLanguage(SUPPORTED_LANGUAGES[static_cast<size_t>(index)]);
}

std::string_view Languages::CurrentLanguage() {
  return SUPPORTED_LANGUAGES[static_cast<size_t>(CURRENT)];
}

int Languages::CurrentIndex() {
  return CURRENT;
}

std::string_view Languages::SystemLanguage() {
  return engine::Input::SystemLanguage();
}

std::string_view Languages::GetReturn() {
  return Current().returnLine;
}

std::span<const std::string_view> Languages::GetMainMenu() {
  return Current().main;
}

std::span<const std::string_view> Languages::GetMainMenuAlt() {
  const MainAlt* t = Current().mainAlt;
  // Both branches name static arrays of the same type, so the span refers to the table itself and
  // not to a temporary copy.
  return t ? *t : MAIN_MENU_ENTRIES_ALT;
}

std::span<const std::string_view> Languages::GetPauseMenu() {
  return Current().pause;
}

std::span<const std::string_view> Languages::GetSettingsMenu() {
  return Current().settings;
}

std::span<const std::string_view> Languages::GetControlsMenu() {
  const Controls* t = Current().controls;
  // The rows from Portuguese on have no controls table, so their controls page shows the English
  // action names.
  return t ? *t : CONTROLS_MENU;
}

std::span<const std::string_view> Languages::AllTexts(int index) {
  // Filled on the first request for a language and left unchanged afterwards, so the returned span
  // stays valid. Each list holds 27 texts: title, own name, return line, then 5 + 4 + 3 + 5 + 7
  // from the tables.
  static std::vector<std::string_view> all[COUNT];
  if (index < 0 || index >= COUNT) return {};
  std::vector<std::string_view>& v = all[index];
  // Empty can only mean not yet built, since the title is added to every list.
  if (v.empty()) {
    const Texts& t = TEXTS[index];
    v.push_back(TITLE);
    v.push_back(LANGUAGES[static_cast<size_t>(index)]);
    v.push_back(t.returnLine);
    v.insert(v.end(), t.main.begin(), t.main.end());
    // Uses the same fallback as the getter, so the list contains the English lines that this
    // language's menu really shows.
    const MainAlt& alt = t.mainAlt ? *t.mainAlt : MAIN_MENU_ENTRIES_ALT;
    v.insert(v.end(), alt.begin(), alt.end());
    v.insert(v.end(), t.pause.begin(), t.pause.end());
    v.insert(v.end(), t.settings.begin(), t.settings.end());
    const Controls& c = t.controls ? *t.controls : CONTROLS_MENU;
    v.insert(v.end(), c.begin(), c.end());
  }
  return v;
}

}  // namespace game

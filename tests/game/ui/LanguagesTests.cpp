// The menus' texts: the start-up choice of language and its fallbacks, the tables a language
// lacks, and the fonts drawing every text of every language with real glyphs.

#include "engine/core/Utf8.h"
#include "engine/gui/Font.h"
#include "engine/gui/FontLibrary.h"
#include "tests/game/ui/MenuFixture.h"

namespace game::test {
namespace {

using LanguagesTest = MenuFixture;

struct ChoiceCase {
  const char* name;
  bool stored;
  int storedIndex;
  const char* system;
  int chosen;
};

TEST_F(LanguagesTest, StartUpChoiceAndFallbacks) {
  const ChoiceCase cases[] = {
      {"German desktop", false, 0, "German", 3},
      {"unsupported system language", false, 0, "Dutch", 0},
      {"stored index wins", true, 7, "German", 7},
      {"stored index too large", true, 12, "Russian", 6},
      {"stored index negative", true, -1, "Japanese", 9},
      {"traditional Chinese desktop", false, 0, "ChineseTraditional", 11},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    if (c.stored) Store().SetInt("Language", c.storedIndex);
    t.world.GetInput().SetSystemLanguage(c.system);
    Languages::ChooseLanguage();
    EXPECT_EQ(Languages::CurrentIndex(), c.chosen);
    EXPECT_EQ(Store().GetInt("Language", -1), c.chosen);
  }
  EXPECT_EQ(Languages::LANGUAGES[7], "Português brasileiro");

  // UpdateLanguage leaves the language alone for an index it cannot use.
  Store().SetInt("Language", 40);
  Languages::UpdateLanguage();
  EXPECT_EQ(Languages::CurrentIndex(), 11);
}

TEST_F(LanguagesTest, TablesALanguageLacksAreEnglish) {
  Languages::SetLanguage("Japanese");
  EXPECT_EQ(Languages::GetMainMenu()[0], "新規ゲーム");
  EXPECT_EQ(Languages::GetPauseMenu()[0], "再開");
  EXPECT_EQ(Languages::GetMainMenuAlt()[0], "new game");
  EXPECT_EQ(Languages::GetControlsMenu()[4], "sprint");
  Languages::SetLanguage("German");
  EXPECT_EQ(Languages::GetMainMenuAlt()[1], "einstellungen");
  EXPECT_EQ(Languages::GetControlsMenu()[0], "vorwärts");
  Languages::SetLanguage("Klingon");
  EXPECT_EQ(Languages::CurrentLanguage(), "English");
}

// The fonts of content/fonts.txt have a real glyph (not the missing-glyph box) for every
// character of every text in every language, at the sizes the menus use.
TEST_F(LanguagesTest, EveryTextOfEveryLanguageHasRealGlyphs) {
  engine::FontLibrary::Load(testing_support::ContentFolder());
  engine::Font* font = engine::FontLibrary::Default();
  ASSERT_NE(font, nullptr);
  for (int lang = 0; lang < Languages::COUNT; ++lang) {
    SCOPED_TRACE(Languages::LANGUAGES[static_cast<size_t>(lang)]);
    const auto texts = Languages::AllTexts(lang);
    ASSERT_EQ(texts.size(), 27u);  // title, own name, return, 5 + 4 + 3 + 5 + 7 lines
    for (std::string_view text : texts) {
      for (char32_t c : engine::DecodeUtf8(text)) {
        if (c == U' ') continue;
        EXPECT_TRUE(font->HasGlyph(c)) << text << ": U+" << std::hex << static_cast<int>(c);
        EXPECT_FALSE(font->GetGlyph(c, 48).missing) << text;
      }
    }
  }
}

}  // namespace
}  // namespace game::test

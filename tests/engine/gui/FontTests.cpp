/*
 * Checks the path from text to glyph images: UTF-8 is decoded to code points, a font finds each
 * one in its faces, and the drawn glyph gets a place on an atlas page. It also checks the font
 * library, which reads named lists of font files and keeps the fonts for the whole process. Broken
 * input has a defined result at each stage: replacement characters, a missing-glyph box, a slot
 * without a page, or a log line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GuiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/gui/GlyphAtlas.h"

namespace engine {
namespace {

TEST_F(GuiTest, EveryScriptOfTheMenusHasRealGlyphs) {
  const char* samples[] = {"Ça fait déjà été", "Новая игра", "새 게임",
                           "ゲーム",           "新游戏",     "繼續遊戲"};
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    for (char32_t c : DecodeUtf8(sample)) {
      // A space has nothing to draw, so it need not have a page.
      if (c == U' ') continue;
      SCOPED_TRACE(static_cast<unsigned>(c));
      EXPECT_TRUE(_font->HasGlyph(c));
      const Font::Glyph& g = _font->GetGlyph(c, 48);
      EXPECT_FALSE(g.missing);
      EXPECT_NE(g.page, nullptr);
      EXPECT_GT(g.advance, 0);
    }
  }
  // The check can fail: an unassigned code point has no glyph and gets the missing-glyph box.
  EXPECT_FALSE(_font->HasGlyph(U'\u0378'));
  EXPECT_TRUE(_font->GetGlyph(U'\u0378', 48).missing);
}

TEST_F(GuiTest, GlyphsAreWhiteWithCoverageInTheAtlas) {
  const Font::Glyph& g = _font->GetGlyph(U'W', 36);
  ASSERT_NE(g.page, nullptr);
  const Texture& page = *g.page;
  // The texture coordinates are fractions of the page. Adding 0.5 rounds to the nearest pixel,
  // since a product of 36.9999 would otherwise be cut to 36.
  int x0 = static_cast<int>(g.uv.x * page.Width() + 0.5f);
  int y0 = static_cast<int>(g.uv.y * page.Height() + 0.5f);
  EXPECT_EQ(g.uv.width * page.Width(), g.width);
  int covered = 0;
  for (int y = y0; y < y0 + g.height; ++y) {
    for (int x = x0; x < x0 + g.width; ++x) {
      Color c = page.GetPixel(x, y);
      // Red must be full even where coverage is zero: the shape is in alpha alone, so tinting
      // works by multiplication and blended edges do not darken.
      EXPECT_EQ(c.r, 1.0f);
      if (c.a > 0.5f) ++covered;
    }
  }
  EXPECT_GT(covered, g.width);  // a 'W' covers a good part of its box
  // The same glyph twice is the same place; another size is another glyph.
  EXPECT_EQ(&_font->GetGlyph(U'W', 36), &g);
  // The size is part of a glyph's identity, so doubling it gives a new image rather than a scaled
  // one.
  EXPECT_NE(_font->GetGlyph(U'W', 72).width, g.width);
}

TEST(GlyphAtlasTest, FullPagesAddPagesAndPlacesNeverOverlap) {
  GlyphAtlas atlas(64);
  std::vector<uint8_t> bitmap(20 * 20, 200);
  std::vector<GlyphAtlas::Slot> slots;
  // Three glyphs of 20 pixels fit across 64 with 4 to spare, and a fourth would need 80. Nine fill
  // a page, so 12 need a second one.
  for (int i = 0; i < 12; ++i) slots.push_back(atlas.Add(20, 20, bitmap.data(), 20));
  EXPECT_GE(atlas.PageCount(), 2);  // 9 fit on a 64 x 64 page with padding
  for (size_t i = 0; i < slots.size(); ++i) {
    ASSERT_NE(slots[i].page, nullptr);
    EXPECT_LE(slots[i].x + slots[i].width, 64);
    EXPECT_LE(slots[i].y + slots[i].height, 64);
    // The first pixel shows that the bitmap was copied to the place the slot names, with its
    // coverage as alpha.
    EXPECT_EQ(slots[i].page->GetPixel(slots[i].x, slots[i].y).a, 200 / 255.0f);
    for (size_t j = 0; j < i; ++j) {
      if (slots[i].page != slots[j].page) continue;
      // Two boxes are apart if one ends before the other begins on either axis; touching edges are
      // allowed.
      bool apart =
          slots[i].x >= slots[j].x + slots[j].width || slots[j].x >= slots[i].x + slots[i].width ||
          slots[i].y >= slots[j].y + slots[j].height || slots[j].y >= slots[i].y + slots[i].height;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
  // The bitmap holds 400 bytes and this glyph would need 700, so it must be refused before
  // anything is copied.
  EXPECT_EQ(atlas.Add(70, 10, bitmap.data(), 70).page, nullptr);  // wider than a page
  EXPECT_EQ(atlas.Add(0, 10, bitmap.data(), 0).page, nullptr);
}

TEST(FontLibraryTest, ReadsNamesAndFilesRelativeToTheContentFolder) {
  auto folder =
      std::filesystem::temp_directory_path() / ("brannok_fonts_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "fonts");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             folder / "fonts" / "Local.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  FontLibrary::Clear();  // the library is process-wide: start from none, as a run does
  LogCapture log;
  // Comments and blank lines count towards the line numbers in messages. Spaces around a file name
  // and a carriage return at the end of a line are ignored, so lists with either kind of line
  // ending work.
  int added = FontLibrary::LoadFromText(
      "# test fonts\n"
      "stray.ttf\n"
      "[Local Test]\r\n"
      "  fonts/Local.ttf  \n"
      "\n"
      "[Broken Test]\n"
      "fonts/none.ttf\n"
      "[]\n"
      "fonts/Local.ttf\n",
      folder);
  // Both named fonts count, even the one whose file is missing. It can still be found and simply
  // has no faces.
  EXPECT_EQ(added, 2);
  EXPECT_TRUE(log.Contains("line 2"));  // file before a name
  EXPECT_TRUE(log.Contains("line 8"));  // empty name
  Font* local = FontLibrary::Find("Local Test");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->FaceCount(), 1);
  EXPECT_TRUE(local->HasGlyph(U'Ж'));
  EXPECT_FALSE(local->HasGlyph(U'游'));  // DejaVu alone has no Han
  ASSERT_NE(FontLibrary::Find("Broken Test"), nullptr);
  EXPECT_EQ(FontLibrary::Find("Broken Test")->FaceCount(), 0);
  EXPECT_EQ(FontLibrary::LoadFromText("[Local Test]\nfonts/Local.ttf\n", folder), 0);  // kept
  // A name that is already loaded keeps its font object, so pointers handed out earlier stay
  // valid.
  EXPECT_EQ(FontLibrary::Find("Local Test"), local);

  LogCapture missing;
  EXPECT_EQ(FontLibrary::Load(folder / "no such folder"), 0);
  EXPECT_TRUE(missing.Contains("Fonts not loaded"));
  std::filesystem::remove_all(folder);
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // Every broken byte becomes its own U+FFFD, so the surrogate's three bytes give three. In the
  // last case the two bytes before x are replaced and x is kept. The literal after 0xFF is split
  // because b would otherwise be read as another hex digit.
  const Case cases[] = {
      {"Ça", U"Ça"},
      {"새 게임", U"새 게임"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xC3", U"a\uFFFD"},                    // cut off at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xFF"
       "b",
       U"\uFFFDb"},
      {"\xE6\xB8x", U"\uFFFD\uFFFDx"},  // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine

/*
 * Checks how text is measured, aligned, clipped and wrapped by comparing CalcSize and CalcHeight
 * with the quads that Gui::Label puts in the draw list. LabelItem opens and closes a frame around
 * one label, and BoundsOf reduces its quads to a box that is compared with the label's rectangle.
 * Expected values come from the font's own line metrics or from another measurement. The last two
 * tests take the font's faces, then the whole font library, away; the library is shared, so it has
 * to be loaded again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GuiFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

using A = GuiStyle::Alignment;

// Starts inside out, so the first quad replaces all four sides. With no quads it stays that way,
// minimum above maximum, so a test should know that there are quads before it trusts the box.
struct Bounds {
  float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};
Bounds BoundsOf(const std::vector<DrawQuad>& quads) {
  Bounds b;
  for (const auto& q : quads) {
    b.xMin = std::min(b.xMin, q.rect.XMin());
    b.yMin = std::min(b.yMin, q.rect.YMin());
    b.xMax = std::max(b.xMax, q.rect.XMax());
    b.yMax = std::max(b.yMax, q.rect.YMax());
  }
  return b;
}

// Runs a whole frame of its own, so it must not be called between another BeginFrame and EndFrame.
// An empty list fails the expectation but still returns a blank item, which lets the calling test
// go on without reading past the end.
DrawItem LabelItem(const Rect& r, std::string_view text, const GuiStyle& s) {
  Gui::BeginFrame(1280, 720);
  Gui::Label(r, text, s);
  DrawList list = Gui::EndFrame();
  EXPECT_EQ(list.Items().size(), 1u);
  return list.Items().empty() ? DrawItem{} : list.Items()[0];
}

TEST_F(GuiTest, CalcSizeIsRealNonZeroGrowsWithLengthAndRepeats) {
  struct Case {
    const char* shortText;
    const char* longText;
  };
  const Case cases[] = {{"New game", "New game, continue"}, {"新游戏", "新游戏繼續遊戲"}};
  for (int size : {24, 48}) {
    GuiStyle s = Style(size);
    int lineHeight = _font->LineMetrics(size).lineHeight;
    EXPECT_GE(lineHeight, size);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shortText);
      Vector2 a = s.CalcSize(c.shortText), b = s.CalcSize(c.longText);
      EXPECT_GT(a.x, size);  // several glyphs, each of real width
      EXPECT_GT(b.x, a.x);
      EXPECT_EQ(a.y, lineHeight);
      EXPECT_EQ(b.y, lineHeight);
      // Measuring the same text again must give exactly the same size, with the longer text
      // measured in between.
      EXPECT_EQ(s.CalcSize(c.shortText), a);
      EXPECT_EQ(a.x, std::floor(a.x));  // whole pixels
    }
    // Lines split at '\n': the widest line by the number of lines.
    Vector2 two = s.CalcSize("New game\nNew game, continue");
    EXPECT_EQ(two.x, s.CalcSize("New game, continue").x);
    EXPECT_EQ(two.y, 2 * lineHeight);
  }
  // Bigger type measures bigger.
  EXPECT_GT(Style(128).CalcSize("Brannok").x, Style(48).CalcSize("Brannok").x * 2);
}

TEST_F(GuiTest, AlignmentPlacesTheTextBlockInTheRectangle) {
  const Rect rect(100, 50, 600, 300);
  const char* text = "Hg loading";
  GuiStyle s = Style(48);
  Vector2 size = s.CalcSize(text);
  Bounds upper = BoundsOf(LabelItem(rect, text, s).quads);
  // Upper left: the line box starts at the rectangle's top-left corner.
  EXPECT_GE(upper.yMin, rect.y);
  EXPECT_LT(upper.yMin, rect.y + size.y / 2);
  // The first letter does not have to start exactly at the edge of its box, so a few pixels are
  // allowed here.
  EXPECT_NEAR(upper.xMin, rect.x, 6);

  struct Case {
    A alignment;
    float dx, dy;  // expected shift from upper left
  };
  // The space left over beside and below the text block. Centring shifts the block by half of it,
  // right or lower alignment by all of it.
  float freeX = rect.width - size.x, freeY = rect.height - size.y;
  const Case cases[] = {
      {A::UPPER_CENTER, freeX / 2, 0},     {A::UPPER_RIGHT, freeX, 0},
      {A::MIDDLE_LEFT, 0, freeY / 2},      {A::MIDDLE_CENTER, freeX / 2, freeY / 2},
      {A::MIDDLE_RIGHT, freeX, freeY / 2}, {A::LOWER_LEFT, 0, freeY},
      {A::LOWER_CENTER, freeX / 2, freeY}, {A::LOWER_RIGHT, freeX, freeY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    s.alignment = c.alignment;
    Bounds b = BoundsOf(LabelItem(rect, text, s).quads);
    // Both boxes hold the same glyphs, so the gap between a glyph and its line box cancels out and
    // only the shift remains. Half a pixel is left for rounding of the halved space.
    EXPECT_NEAR(b.xMin - upper.xMin, c.dx, 0.5f);
    EXPECT_NEAR(b.yMin - upper.yMin, c.dy, 0.5f);
  }
  // Lower left: the text sits at the bottom, the descender of the 'g' inside the rectangle.
  s.alignment = A::LOWER_LEFT;
  Bounds lower = BoundsOf(LabelItem(rect, text, s).quads);
  EXPECT_LE(lower.yMax, rect.YMax());
  // The bottom of the 'g' may be at most one descender plus a pixel above the lower edge, which
  // shows that the block really sits at the bottom and not just somewhere inside.
  EXPECT_GT(lower.yMax, rect.YMax() - _font->LineMetrics(48).descender - 1);
}

TEST_F(GuiTest, ClipCutsTextAtTheRectangleOverflowLetsItSpill) {
  const Rect narrow(20, 20, 60, 20);  // smaller than one line of 48 px text
  GuiStyle s = Style(48, A::UPPER_LEFT);
  s.clipping = GuiStyle::Clipping::OVERFLOW;
  DrawItem overflow = LabelItem(narrow, "Continue", s);
  s.clipping = GuiStyle::Clipping::CLIP;
  DrawItem clipped = LabelItem(narrow, "Continue", s);

  DrawList a, b;
  a.MutableItems().push_back(overflow);
  b.MutableItems().push_back(clipped);
  // The cut is checked on the flattened lists, so both items go through Flatten in a list of their
  // own.
  auto spilled = a.Flatten(), cut = b.Flatten();
  // "Continue" has eight letters and no space, so it gives eight quads.
  ASSERT_EQ(spilled.size(), 8u);
  Bounds sb = BoundsOf(spilled);
  // The rectangle ends at x = 80 and y = 40, so the overflowing text has to reach past x = 180.
  EXPECT_GT(sb.xMax, narrow.XMax() + 100);
  EXPECT_GT(sb.yMax, narrow.YMax());

  ASSERT_FALSE(cut.empty());
  // Letters wholly outside the rectangle are dropped, not kept as empty quads; the ones on its
  // edge are cut to fit.
  EXPECT_LT(cut.size(), spilled.size());
  Bounds cb = BoundsOf(cut);
  EXPECT_GE(cb.xMin, narrow.XMin());
  EXPECT_GE(cb.yMin, narrow.YMin());
  EXPECT_LE(cb.xMax, narrow.XMax());
  EXPECT_LE(cb.yMax, narrow.YMax());
}

TEST_F(GuiTest, WordWrapBreaksAtSpacesWithinTheWidth) {
  const char* text = "The cubs follow their mother through the burning forest";
  GuiStyle s = Style(24);
  s.wordWrap = true;
  const Rect rect(0, 0, 200, 400);
  EXPECT_GT(s.CalcSize(text).x, 200);
  float wrapped = s.CalcHeight(text, 200);
  int lineHeight = _font->LineMetrics(24).lineHeight;
  EXPECT_GE(wrapped, 3 * lineHeight);
  Bounds b = BoundsOf(LabelItem(rect, text, s).quads);
  EXPECT_LE(b.xMax, rect.XMax());
  // Glyphs reaching below two line heights show that a third line was really drawn, not only
  // counted by CalcHeight.
  EXPECT_GE(b.yMax, 2 * lineHeight);
  // The default label style wraps and clips too, so lines stay inside its rectangle.
  Gui::BeginFrame(1280, 720);
  Gui::Label(Rect(10, 10, 120, 500), "x: 1.5\ny: 2.25\nz: -3 and some more words to wrap");
  Bounds d = BoundsOf(Gui::EndFrame().Flatten());
  // The rectangle starts at x = 10 and is 120 wide, so its right edge is 130.
  EXPECT_LE(d.xMax, 130);
  // CJK text has no spaces and still wraps between characters.
  GuiStyle cjk = Style(48);
  cjk.wordWrap = true;
  // Ten characters of about 48 px each: three take 144 of the 150 px, so they break as 3 + 3 + 3 +
  // 1, four lines.
  EXPECT_EQ(cjk.CalcHeight("新游戏繼續遊戲新游戏", 150), 4 * _font->LineMetrics(48).lineHeight);
}

TEST_F(GuiTest, WithoutAFontFaceTextMeasuresZeroAndDrawsNothing) {
  World run;  // a new run: nothing is reported yet
  LogCapture log;
  // Two ways to fail: the first path does not exist, the second is a real file that holds no font.
  // Load still returns a font object, only without faces.
  auto none =
      Font::Load("None", {"/nonexistent/brannok-font-a.ttf", BRANNOK_SOURCE_DIR "/CMakeLists.txt"});
  EXPECT_EQ(none->FaceCount(), 0);
  EXPECT_EQ(log.Count("Font file not loaded: /nonexistent/brannok-font-a.ttf"), 1);
  EXPECT_TRUE(log.Contains("not a font file"));
  auto again = Font::Load("None again", {"/nonexistent/brannok-font-a.ttf"});
  EXPECT_EQ(log.Count("Font file not loaded: /nonexistent/brannok-font-a.ttf"), 1);  // once

  GuiStyle s = Style(48);
  s.font = none.get();
  EXPECT_EQ(s.CalcSize("New game\n新游戏"), Vector2(0, 0));
  EXPECT_EQ(s.CalcHeight("New game", 10), 0);
  DrawItem item = LabelItem(Rect(0, 0, 100, 100), "New game", s);
  // The label is still recorded with its text; only the glyph quads are missing.
  EXPECT_EQ(item.text, "New game");
  EXPECT_TRUE(item.quads.empty());
  EXPECT_FALSE(none->HasGlyph(U'A'));
}

TEST_F(GuiTest, WithNoFontLoadedAtAllTheDefaultStyleDrawsNothing) {
  FontLibrary::Clear();
  EXPECT_EQ(FontLibrary::Default(), nullptr);
  GuiStyle s;  // default font
  EXPECT_EQ(s.CalcSize("New game"), Vector2(0, 0));
  Gui::BeginFrame(100, 100);
  Gui::Label(Rect(0, 0, 100, 100), "New game");
  EXPECT_TRUE(Gui::EndFrame().Flatten().empty());
  FontLibrary::Load(BRANNOK_CONTENT_DIR);  // for the tests after this one
}

}  // namespace
}  // namespace engine

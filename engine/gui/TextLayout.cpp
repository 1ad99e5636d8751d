/*
 * Turns UTF-8 text into lines of code points, then into textured quads. LayoutText decodes, splits
 * and wraps, measuring in whole-pixel glyph advances. PlaceGlyphs looks the glyphs up again,
 * because a TextBlock holds only characters and widths, so it needs the font and pixel size the
 * block was laid out with.
 */
#include "engine/gui/TextLayout.h"

#include <cmath>

#include "engine/core/Utf8.h"

namespace engine {

namespace {
// Han, kana and Hangul text may break between any two characters.
bool BreaksAfter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

int WidthOf(Font& font, int size, const std::u32string& s, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to; ++i) w += font.GetGlyph(s[i], size).advance;
  return w;
}

// Halves round up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int RoundPixel(float v) {
  return static_cast<int>(std::floor(v + 0.5f));
}
}  // namespace

TextBlock LayoutText(Font& font, int pixelSize, std::string_view text, float wrapWidth) {
  TextBlock block;
  block.metrics = font.LineMetrics(pixelSize);
  std::u32string all = DecodeUtf8(text);
  bool wrap = wrapWidth > 0;

  auto emit = [&](const std::u32string& s, size_t from, size_t to) {
    TextLine line;
    line.text = s.substr(from, to - from);
    line.width = WidthOf(font, pixelSize, s, from, to);
    block.width = std::max(block.width, line.width);
    block.lines.push_back(std::move(line));
  };

  size_t lineStart = 0;
  // Runs at least once, so empty text still yields one empty line, and "a\n" yields two lines.
  while (true) {
    size_t lineEnd = all.find(U'\n', lineStart);
    std::u32string hard = all.substr(
        lineStart, lineEnd == std::u32string::npos ? std::u32string::npos : lineEnd - lineStart);
    // Dropping '\r' makes "\r\n" behave like a plain '\n'.
    std::erase(hard, U'\r');
    // The pending line starts at start. The last break seen would end it at breakEnd and begin the
    // next at breakNext; the two differ by the dropped space. breakNext equal to start means no
    // break has been found yet.
    size_t start = 0, breakEnd = 0, breakNext = 0;
    int width = 0;
    for (size_t i = 0; i < hard.size(); ++i) {
      int advance = font.GetGlyph(hard[i], pixelSize).advance;
      // A space never starts a new line here, and i > start keeps at least one character on each
      // wrapped line. With advances of 10 and a limit of 50, "ab cdef" overflows at 'e': "ab" is
      // emitted, start becomes 3, and "cd" is carried over with width 20.
      if (wrap && i > start && hard[i] != U' ' && width + advance > wrapWidth) {
        if (breakNext > start) {
          emit(hard, start, breakEnd);
          start = breakNext;
        } else {
          emit(hard, start, i);
          start = i;
        }
        breakEnd = breakNext = start;
        // Characters between the break and i move to the new line, so their width is measured
        // afresh.
        width = WidthOf(font, pixelSize, hard, start, i);
      }
      if (hard[i] == U' ') {
        breakEnd = i;
        breakNext = i + 1;
      } else if (BreaksAfter(hard[i])) {
        breakEnd = breakNext = i + 1;
      }
      width += advance;
    }
    emit(hard, start, hard.size());
    if (lineEnd == std::u32string::npos) break;
    lineStart = lineEnd + 1;
  }
  block.height = static_cast<int>(block.lines.size()) * block.metrics.lineHeight;
  return block;
}

std::vector<DrawQuad> PlaceGlyphs(Font& font, int pixelSize, const TextBlock& block,
                                  const Rect& rect, GuiStyle::Alignment alignment,
                                  const Color& color) {
  using A = GuiStyle::Alignment;
  int column = 0, row = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
  switch (alignment) {
    case A::UPPER_LEFT:
      break;
    case A::UPPER_CENTER:
      column = 1;
      break;
    case A::UPPER_RIGHT:
      column = 2;
      break;
    case A::MIDDLE_LEFT:
      row = 1;
      break;
    case A::MIDDLE_CENTER:
      row = column = 1;
      break;
    case A::MIDDLE_RIGHT:
      row = 1;
      column = 2;
      break;
    case A::LOWER_LEFT:
      row = 2;
      break;
    case A::LOWER_CENTER:
      row = 2;
      column = 1;
      break;
    case A::LOWER_RIGHT:
      row = column = 2;
      break;
  }
  float top = rect.y;
  // A block taller than the rectangle gives a negative offset: heights 20 and 30 move the top up
  // by 5, spilling equally both ways.
  if (row == 1) top += (rect.height - block.height) * 0.5f;
  if (row == 2) top += rect.height - block.height;
  int lineTop = RoundPixel(top);

  std::vector<DrawQuad> quads;
  for (const auto& line : block.lines) {
    float left = rect.x;
    if (column == 1) left += (rect.width - line.width) * 0.5f;
    if (column == 2) left += rect.width - line.width;
    // Rounding once per line keeps its glyphs on whole pixels, since advances are integers.
    int pen = RoundPixel(left);
    int baseline = lineTop + block.metrics.ascender;
    for (char32_t c : line.text) {
      const Font::Glyph& g = font.GetGlyph(c, pixelSize);
      // A glyph without a page adds no quad but still moves the pen, which matches the measured
      // width.
      if (g.page) {
        DrawQuad q;
        q.rect = Rect(static_cast<float>(pen + g.left), static_cast<float>(baseline - g.top),
                      static_cast<float>(g.width), static_cast<float>(g.height));
        q.texture = g.page;
        q.uv = g.uv;
        q.color = color;
        quads.push_back(q);
      }
      pen += g.advance;
    }
    lineTop += block.metrics.lineHeight;
  }
  return quads;
}

}  // namespace engine

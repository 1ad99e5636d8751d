#pragma once
// Breaks text into lines and places its glyphs; shared by measuring and drawing so that both give
// the same layout.

#include <string_view>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/gui/DrawList.h"
#include "engine/gui/GuiStyle.h"

namespace engine {

struct TextLine {
  std::u32string text;
  int width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;
  Font::Metrics metrics;
  int width = 0;   // widest line
  int height = 0;  // lines x line height
};

// Lines split at '\n'; with `wrapWidth` > 0 lines are also broken at spaces (or, for a word wider
// than the width, between characters) so that each fits.
TextBlock LayoutText(Font& font, int pixelSize, std::string_view text, float wrapWidth);

// Glyph quads of `block` placed in `rect` by `alignment`, tinted `color`, unclipped.
std::vector<DrawQuad> PlaceGlyphs(Font& font, int pixelSize, const TextBlock& block,
                                  const Rect& rect, GuiStyle::Alignment alignment,
                                  const Color& color);

}  // namespace engine

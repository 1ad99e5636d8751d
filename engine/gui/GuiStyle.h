#pragma once
// How a GUI label draws its text: font, pixel size, colour, where the text sits in the label's
// rectangle, whether it may spill out of it, and whether long lines wrap at the rectangle's width.

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/gui/Font.h"

namespace engine {

struct GuiStyle {
  enum class Alignment {
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT
  };
  enum class Clipping { OVERFLOW, CLIP };

  Font* font = nullptr;  // null: FontLibrary::Default()
  int fontSize = 0;      // pixels; 0 or less: Font::DEFAULT_SIZE
  Color textColor = Color::White();
  Alignment alignment = Alignment::UPPER_LEFT;
  Clipping clipping = Clipping::OVERFLOW;
  bool wordWrap = false;

  // The font actually used (may be null when no font is loaded) and the pixel size drawn.
  Font* ResolvedFont() const;
  int ResolvedSize() const;

  // Pixel size of UTF-8 text without wrapping: the widest line (lines split at '\n') by the
  // number of lines times the line height. Zero when there is no font face.
  Vector2 CalcSize(std::string_view text) const;
  // Height of the text wrapped at `width` (word wrap on or off as the style says).
  float CalcHeight(std::string_view text, float width) const;
};

}  // namespace engine

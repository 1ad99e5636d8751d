/*
 * Applies the style's fallbacks and measures text through LayoutText; CalcSize passes a wrap width
 * of 0, CalcHeight the given width only when wordWrap is set.
 */
#include "engine/gui/GuiStyle.h"

#include "engine/gui/FontLibrary.h"
#include "engine/gui/TextLayout.h"

namespace engine {

Font* GuiStyle::ResolvedFont() const {
  return font ? font : FontLibrary::Default();
}

int GuiStyle::ResolvedSize() const {
  return Font::ClampSize(fontSize);
}

Vector2 GuiStyle::CalcSize(std::string_view text) const {
  Font* f = ResolvedFont();
  // A font without faces counts as no font, so LayoutText runs only with a face present.
  if (!f || f->FaceCount() == 0) return {};
  TextBlock block = LayoutText(*f, ResolvedSize(), text, 0);
  return {static_cast<float>(block.width), static_cast<float>(block.height)};
}

float GuiStyle::CalcHeight(std::string_view text, float width) const {
  Font* f = ResolvedFont();
  if (!f || f->FaceCount() == 0) return 0;
  TextBlock block = LayoutText(*f, ResolvedSize(), text, wordWrap ? width : 0);
  return static_cast<float>(block.height);
}

}  // namespace engine

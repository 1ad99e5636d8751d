#pragma once
// What the GUI pass drew, for the front-end to draw on top of the 3D picture.
//
// Coordinates are screen pixels, origin at the upper-left corner, y growing downwards. Items are
// in drawing order: the first item is drawn first (furthest back). Gui::EndFrame orders them by
// depth, highest depth first, so a lower depth is drawn later and lies on top; items of equal
// depth keep the order of their calls.

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// A textured quad: `rect` on screen shows the part `uv` of `texture` (v = 0 at the quad's top
// edge, see Texture), multiplied by `color`. The texture is never null. With `clipped`, only the
// part inside `clip` is to be drawn.
struct DrawQuad {
  Rect rect;
  const Texture* texture = nullptr;
  Rect uv{0, 0, 1, 1};
  Color color = Color::White();
  bool clipped = false;
  Rect clip;
};

struct DrawItem {
  enum class Kind { TEXTURE, TEXT };
  Kind kind = Kind::TEXTURE;
  int depth = 0;
  Rect rect;                         // the rectangle the call was given
  Color color;                       // the tint (texture) or the text colour (style x GUI colour)
  const Texture* texture = nullptr;  // TEXTURE only
  std::string text;                  // TEXT only
  int fontSize = 0;                  // TEXT only: the pixel size drawn
  std::vector<DrawQuad> quads;       // one for a texture, one per visible glyph (atlas pages)
};

class DrawList {
 public:
  const std::vector<DrawItem>& Items() const { return _items; }
  std::vector<DrawItem>& MutableItems() { return _items; }
  bool Empty() const { return _items.empty(); }

  // Every quad in drawing order with clipping already done: quads are cut to their clip
  // rectangle (uv cut to match) and dropped when nothing is left, so none is `clipped`.
  std::vector<DrawQuad> Flatten() const;

 private:
  std::vector<DrawItem> _items;
};

}  // namespace engine

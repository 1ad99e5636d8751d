/*
 * Gathers the quads of all items into one flat list, clipping copies so that the stored items keep
 * their own clip data.
 */
#include "engine/gui/DrawList.h"

#include <algorithm>

namespace engine {

namespace {
// Cuts `q` to its clip rectangle; false when nothing of it is left.
bool ClipQuad(DrawQuad& q) {
  if (!q.clipped) return true;
  q.clipped = false;
  float x0 = std::max(q.rect.XMin(), q.clip.XMin()), x1 = std::min(q.rect.XMax(), q.clip.XMax());
  float y0 = std::max(q.rect.YMin(), q.clip.YMin()), y1 = std::min(q.rect.YMax(), q.clip.YMax());
  // The negated comparisons also drop a quad whose computed edges are NaN, and one that merely
  // touches the clip edge.
  if (!(x1 > x0) || !(y1 > y0)) return false;
  if (q.rect.width <= 0 || q.rect.height <= 0) return false;
  // Texture units per pixel. A quad at x 0, 100 wide with uv width 1 and clipped to x 25..75, has
  // su 0.01 and ends with uv x 0.25 and uv width 0.5.
  float su = q.uv.width / q.rect.width, sv = q.uv.height / q.rect.height;
  Rect uv(q.uv.x + (x0 - q.rect.x) * su, q.uv.y + (y0 - q.rect.y) * sv, (x1 - x0) * su,
          (y1 - y0) * sv);
  q.rect = Rect(x0, y0, x1 - x0, y1 - y0);
  q.uv = uv;
  return true;
}
}  // namespace

std::vector<DrawQuad> DrawList::Flatten() const {
  std::vector<DrawQuad> out;
  for (const auto& item : _items) {
    for (DrawQuad q : item.quads) {
      if (q.texture && ClipQuad(q)) out.push_back(q);
    }
  }
  return out;
}

}  // namespace engine

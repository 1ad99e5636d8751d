/*
 * Packs bitmaps from left to right on shelves, filling only the last page. Add tries the current
 * shelf, then a new one below it, then a new page from AddPage, which moves the shelf position
 * back to the top left. Pages are held by pointer, so the addresses given out in slots survive
 * growth of the list.
 */
#include "engine/gui/GlyphAtlas.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// Empty border on each side of a bitmap; it keeps bilinear sampling at a glyph's edge from picking
// up its neighbour.
constexpr int PAD = 1;
}

GlyphAtlas::GlyphAtlas(int pageSize) : _pageSize(std::clamp(pageSize, 16, Texture::MAX_SIZE)) {}

void GlyphAtlas::AddPage() {
  auto page = std::make_unique<Texture>(_pageSize, _pageSize,
                                        "Glyph atlas " + std::to_string(_pages.size()));
  page->SetWrap(Texture::WrapMode::CLAMP);
  page->SetFilter(Texture::FilterMode::BILINEAR);
  // White everywhere; only alpha carries the glyphs.
  auto& data = page->MutableData();
  for (size_t i = 0; i < data.size(); i += 4) data[i] = data[i + 1] = data[i + 2] = 255;
  _pages.push_back(std::move(page));
  _shelfX = _shelfY = _shelfHeight = 0;
}

GlyphAtlas::Slot GlyphAtlas::Add(int width, int height, const uint8_t* coverage, int pitch) {
  Slot slot;
  if (width <= 0 || height <= 0 || !coverage) return slot;
  // Has to come before the placing below: a new page would not help such a bitmap, and the copy
  // would run past the page's edge.
  if (width + 2 * PAD > _pageSize || height + 2 * PAD > _pageSize) return slot;
  if (_pages.empty()) AddPage();
  // On a 1024 page a glyph 10 wide needs 12: at _shelfX 1012 it just fits, at 1013 it starts a new
  // shelf.
  if (_shelfX + width + 2 * PAD > _pageSize) {  // next shelf
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  if (_shelfY + height + 2 * PAD > _pageSize) AddPage();
  Texture& page = *_pages.back();
  int x = _shelfX + PAD, y = _shelfY + PAD;
  auto& data = page.MutableData();
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = coverage + static_cast<ptrdiff_t>(row) * pitch;
    uint8_t* dst = &data[(static_cast<size_t>(y + row) * _pageSize + x) * 4];
    for (int col = 0; col < width; ++col) dst[col * 4 + 3] = src[col];
  }
  page.Apply();
  _shelfX += width + 2 * PAD;
  // The tallest glyph so far sets how far down the next shelf begins.
  _shelfHeight = std::max(_shelfHeight, height + 2 * PAD);

  float s = static_cast<float>(_pageSize);
  slot.page = &page;
  slot.x = x;
  slot.y = y;
  slot.width = width;
  slot.height = height;
  slot.uv = Rect(x / s, y / s, width / s, height / s);
  return slot;
}

}  // namespace engine

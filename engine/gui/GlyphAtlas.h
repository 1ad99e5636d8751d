#pragma once
// Packs glyph bitmaps into atlas textures: white RGBA pixels whose alpha is the glyph's coverage.
// Glyphs are placed on shelves (rows) with one pixel of space around them; when a page is full a
// new page is added, so a place once given never moves and earlier draw lists stay valid.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class GlyphAtlas {
 public:
  static constexpr int DEFAULT_PAGE_SIZE = 1024;

  struct Slot {
    const Texture* page = nullptr;  // null when nothing was placed
    int x = 0, y = 0, width = 0, height = 0;
    Rect uv;  // the slot in texture coordinates of its page
  };

  explicit GlyphAtlas(int pageSize = DEFAULT_PAGE_SIZE);

  // Copies a width x height coverage bitmap (one byte a pixel, `pitch` bytes a row) into a free
  // place. Empty or oversized bitmaps are not placed (the slot's page is null).
  Slot Add(int width, int height, const uint8_t* coverage, int pitch);

  int PageCount() const { return static_cast<int>(_pages.size()); }
  const Texture* Page(int i) const { return _pages[i].get(); }
  int PageSize() const { return _pageSize; }

 private:
  void AddPage();

  int _pageSize;
  std::vector<std::unique_ptr<Texture>> _pages;
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;  // on the last page
};

}  // namespace engine

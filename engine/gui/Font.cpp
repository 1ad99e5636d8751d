/*
 * Opens a chain of FreeType faces and turns characters into cached glyphs and line metrics. Load
 * fills the face list; GetGlyph picks the first face that has the character, renders it and copies
 * its coverage into the atlas, while LineMetrics reads the first face only. Both caches use the
 * clamped size in their key and are not emptied while the font lives. A face holds one pixel size
 * at a time, so both methods go through Impl::SetSize before they read from it.
 */
#include "engine/gui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the set is ready even when asked for during
// static initialisation.
std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}
// A new run (World::OnNewRun) reports every unusable file anew.
[[maybe_unused]] const bool resetWithTheRun = (World::OnNewRun([] { Reported().clear(); }), true);

// Each unusable font file is reported once per run, however often fonts are loaded.
void LogFaceOnce(const std::string& path, const std::string& why) {
  if (Reported().insert(path).second) Log::Error("Font file not loaded: ", path, " (", why, ")");
}

// FreeType's 26.6 fixed point counts 64ths of a pixel. Adding 63 before the shift rounds up: 65,
// just over one pixel, gives 128 >> 6 = 2.
int Ceil26_6(FT_Pos v) {
  return static_cast<int>((v + 63) >> 6);
}
// Rounds to the nearest pixel, halves upwards: 96 (1.5 pixels) gives 128 >> 6 = 2, while 95 gives
// 127 >> 6 = 1.
int Round26_6(FT_Pos v) {
  return static_cast<int>((v + 32) >> 6);
}
}  // namespace

struct Font::Impl {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<int, Metrics> metrics;
  int currentSize[64] = {};  // last pixel size set on each face (first 64 faces)

  ~Impl() {
    // Faces must be closed before their library, because FT_Done_FreeType destroys the faces still
    // open and would leave these pointers dangling.
    for (FT_Face f : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }

  bool SetSize(size_t face, int size) {
    // Skips the FreeType call when the face already has this size. Faces from the 65th on have no
    // entry in currentSize and are set every time.
    if (face < 64 && currentSize[face] == size) return true;
    if (FT_Set_Pixel_Sizes(faces[face], 0, static_cast<FT_UInt>(size)) != 0) return false;
    if (face < 64) currentSize[face] = size;
    return true;
  }
};

Font::Font(std::string name) : _name(std::move(name)), _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(std::string name,
                                 const std::vector<std::filesystem::path>& files) {
  std::unique_ptr<Font> font(new Font(std::move(name)));
  Impl& impl = *font->_impl;
  if (FT_Init_FreeType(&impl.library) != 0) {
    // Null tells ~Impl that there is no library to shut down. The caller still gets a font, one
    // without faces.
    impl.library = nullptr;
    Log::Error("Font ", font->_name, ": the font library did not start");
    return font;
  }
  for (const auto& file : files) {
    std::string path = file.string();
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "no such file" instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
      LogFaceOnce(path, "no such file");
      continue;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(impl.library, path.c_str(), 0, &face) != 0 || !face) {
      LogFaceOnce(path, "not a font file");
      continue;
    }
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      LogFaceOnce(path, "not a scalable font");
      continue;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // From here ~Impl closes the face; one rejected before this point has to be closed on the
    // spot.
    impl.faces.push_back(face);
  }
  if (impl.faces.empty())
    Log::Error("Font ", font->_name, " has no usable face: text is not drawn");
  return font;
}

int Font::FaceCount() const {
  return static_cast<int>(_impl->faces.size());
}

int Font::ClampSize(int pixelSize) {
  if (pixelSize <= 0) return DEFAULT_SIZE;
  return std::min(pixelSize, MAX_SIZE);
}

bool Font::HasGlyph(char32_t c) {
  for (FT_Face f : _impl->faces) {
    if (FT_Get_Char_Index(f, c) != 0) return true;
  }
  return false;
}

Font::Metrics Font::LineMetrics(int pixelSize) {
  Metrics m;
  if (_impl->faces.empty()) return m;
  int size = ClampSize(pixelSize);
  if (auto it = _impl->metrics.find(size); it != _impl->metrics.end()) return it->second;
  if (_impl->SetSize(0, size)) {
    const FT_Size_Metrics& sm = _impl->faces[0]->size->metrics;
    m.ascender = Ceil26_6(sm.ascender);
    // FreeType gives the descender as negative below the baseline, so the sign is turned to get a
    // positive depth.
    m.descender = Ceil26_6(-sm.descender);
    // The font's own line height is raised where needed, so that one line's descenders do not run
    // into the next line's ascenders.
    m.lineHeight = std::max(Round26_6(sm.height), m.ascender + m.descender);
  }
  // Stored even when the size could not be set, so later calls return the same zero metrics
  // without trying again.
  _impl->metrics[size] = m;
  return m;
}

// The returned reference stays valid while the cache grows, because unordered_map does not move
// its elements on a rehash.
const Font::Glyph& Font::GetGlyph(char32_t c, int pixelSize) {
  int size = ClampSize(pixelSize);
  // The size fills the high 32 bits and the character the low 32, so no two pairs share a key: 'A'
  // (0x41) at size 16 gives 0x1000000041.
  uint64_t key = (static_cast<uint64_t>(size) << 32) | c;
  // The blank glyph enters the cache before any work is done, so each early return below leaves
  // its result there and a failed glyph is not tried again.
  auto [it, inserted] = _impl->glyphs.try_emplace(key);
  Glyph& g = it->second;
  if (!inserted || _impl->faces.empty()) return g;
  // Control characters take no room.
  if (c < 0x20 || c == 0x7F) return g;

  size_t faceIndex = 0;
  FT_UInt glyphIndex = 0;
  for (size_t i = 0; i < _impl->faces.size(); ++i) {
    glyphIndex = FT_Get_Char_Index(_impl->faces[i], c);
    if (glyphIndex != 0) {
      faceIndex = i;
      break;
    }
  }
  // When no face matches, faceIndex and glyphIndex are both still 0, which selects the first
  // face's missing-glyph shape for rendering below.
  g.missing = glyphIndex == 0;
  FT_Face face = _impl->faces[faceIndex];
  if (!_impl->SetSize(faceIndex, size) || FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) != 0) {
    return g;
  }
  FT_GlyphSlot slot = face->glyph;
  g.advance = Round26_6(slot->advance.x);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  const FT_Bitmap& bm = slot->bitmap;
  // The advance is already set at this point, so a space still moves the pen although it has no
  // bitmap.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    // A negative pitch means the rows are stored bottom first.
    int srcRow = bm.pitch >= 0 ? row : h - 1 - row;
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(srcRow) * std::abs(bm.pitch);
    std::copy(src, src + w, coverage.begin() + static_cast<ptrdiff_t>(row) * w);
  }
  GlyphAtlas::Slot placed = _atlas.Add(w, h, coverage.data(), w);
  // A bitmap too large for a page gets no place; the glyph then keeps its advance but has zero
  // size and a null page.
  if (placed.page) {
    g.width = w;
    g.height = h;
    g.page = placed.page;
    g.uv = placed.uv;
  }
  return g;
}

}  // namespace engine

#pragma once
// A named font: a chain of font faces tried in order for every character, so that one font covers
// Latin, Cyrillic, Hangul, kana and Chinese text. Glyphs are rasterised on first use (FreeType,
// hinted, so advances are whole pixels) and placed in the font's glyph atlas, whose pages the
// front-end uploads. A font without any face measures every text as 0 and draws nothing.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/gui/GlyphAtlas.h"

namespace engine {

class Font {
 public:
  static constexpr int DEFAULT_SIZE = 16;  // pixel size used for a size of 0 or less
  static constexpr int MAX_SIZE = 512;     // larger sizes are drawn at this size

  // One rasterised glyph at one pixel size. Offsets are from the pen position on the baseline,
  // x to the right, `top` upwards.
  struct Glyph {
    int advance = 0;
    int left = 0, top = 0;
    int width = 0, height = 0;
    bool missing = false;           // no face has the character: the first face's missing glyph
    const Texture* page = nullptr;  // null for glyphs without pixels (spaces)
    Rect uv;
  };

  // Vertical metrics of the first face at a pixel size, in whole pixels.
  struct Metrics {
    int ascender = 0;   // baseline below the line top
    int descender = 0;  // below the baseline (positive)
    int lineHeight = 0;
  };

  // Opens each file in order; a missing or broken file is logged once and skipped.
  static std::unique_ptr<Font> Load(std::string name,
                                    const std::vector<std::filesystem::path>& files);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return _name; }
  int FaceCount() const;
  // True when some face has a real glyph for `c`.
  bool HasGlyph(char32_t c);

  static int ClampSize(int pixelSize);
  Metrics LineMetrics(int pixelSize);
  const Glyph& GetGlyph(char32_t c, int pixelSize);

  const GlyphAtlas& Atlas() const { return _atlas; }

 private:
  struct Impl;
  explicit Font(std::string name);

  std::string _name;
  std::unique_ptr<Impl> _impl;
  GlyphAtlas _atlas;
};

}  // namespace engine

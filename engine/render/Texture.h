#pragma once
// A texture's pixels on the CPU: RGBA, 8 bits a channel, made at run time or loaded from an image
// file. The front-end uploads it and uploads it again whenever Version() has changed.
//
// Pixel (0, 0) is the first row of the image file (its top). Texture coordinates follow the rows:
// u runs along a row from 0 to 1, v from row 0 (v = 0) to the last row (v = 1).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture {
 public:
  enum class FilterMode { POINT, BILINEAR };
  enum class WrapMode { REPEAT, CLAMP };

  static constexpr int MAX_SIZE = 16384;

  // A texture of width x height transparent black pixels. Sizes are clamped to 0..MAX_SIZE.
  Texture(int width, int height, std::string name = "");

  // Loads a PNG (or any image stb_image reads) as RGBA. Logs and returns null when the file is
  // missing or cannot be decoded. The texture is named after the file's stem.
  static std::unique_ptr<Texture> Load(const std::filesystem::path& path);
  // Decodes an image file held in memory; null (and a log line naming `name`) when it is broken.
  static std::unique_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string name);

  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // A coordinate outside the texture is wrapped or clamped by the wrap mode when reading and
  // ignored when writing.
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  // Sets every pixel, row by row from row 0; ignored (with a log line) when the count differs.
  void SetPixels(std::span<const Color> colors);
  // Every pixel as 4 bytes r, g, b, a, row by row.
  const std::vector<uint8_t>& Data() const { return _data; }
  std::vector<uint8_t>& MutableData() { return _data; }

  // Tells the renderer the pixels changed: bumps Version().
  void Apply() { ++_version; }
  uint64_t Version() const { return _version; }
  // A number no other texture of this run has, for renderer caches.
  uint64_t Id() const { return _id; }

  FilterMode Filter() const { return _filter; }
  void SetFilter(FilterMode f) { _filter = f; }
  WrapMode Wrap() const { return _wrap; }
  void SetWrap(WrapMode w) { _wrap = w; }

  // Bilinear sample at texture coordinates (u, v); texel x's centre is at u = (x + 0.5) / width.
  // Neighbours outside the texture follow the wrap mode. An empty texture gives Color::Clear().
  Color GetPixelBilinear(float u, float v) const;

 private:
  int WrapCoord(int i, int size) const;

  int _width = 0, _height = 0;
  std::string _name;
  std::vector<uint8_t> _data;
  uint64_t _version = 1;
  uint64_t _id = 0;
  FilterMode _filter = FilterMode::BILINEAR;
  WrapMode _wrap = WrapMode::REPEAT;
};

}  // namespace engine

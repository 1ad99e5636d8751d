/*
 * Stores pixels as rows of four bytes and converts to and from float colours at the edges. Load
 * reads a file and hands the bytes to Decode, which checks the size, decodes and fills a new
 * texture. Reads go through WrapCoord, while writes outside the image are dropped. Writing leaves
 * the version alone, so a batch of edits needs one Apply() at the end.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Counts from 1, so 0, the member's default, is never handed out.
uint64_t NextId() {
  static uint64_t next = 0;
  return ++next;
}

int ClampSize(int size, const std::string& name) {
  if (size >= 0 && size <= Texture::MAX_SIZE) return size;
  Log::Warning("Texture ", name, ": size ", size, " clamped to 0..", Texture::MAX_SIZE);
  return std::clamp(size, 0, Texture::MAX_SIZE);
}

// The early returns keep the product within a byte. Rounding is to nearest: 0.5 becomes 127.5 and
// is stored as 128.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

// The name is set before the body runs because ClampSize logs it. A 3 x 2 texture gets 24 bytes.
Texture::Texture(int width, int height, std::string name) : _name(std::move(name)), _id(NextId()) {
  _width = ClampSize(width, _name);
  _height = ClampSize(height, _name);
  _data.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
}

std::unique_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes) {
    Log::Error("Texture not loaded: ", path.string(), " (cannot read the file)");
    return nullptr;
  }
  auto texture = Decode(*bytes, path.stem().string());
  if (!texture) Log::Error("Texture not loaded: ", path.string());
  return texture;
}

// stb_image takes the length as an int, hence the INT_MAX limit.
std::unique_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    Log::Error("Texture ", name, ": no image data");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // Check the size before decoding, so a damaged header cannot ask for a huge allocation.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      (w > MAX_SIZE || h > MAX_SIZE)) {
    Log::Error("Texture ", name, ": image size ", w, "x", h, " not supported");
    return nullptr;
  }
  // The final 4 forces RGBA output whatever the file holds; `channels` only receives the file's
  // own count.
  stbi_uc* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Error("Texture ", name, ": cannot decode the image (", stbi_failure_reason(), ")");
    return nullptr;
  }
  // Checked again on the decoded size: if the constructor clamped it, the row length would no
  // longer match the decoded pixels and the copy would be skewed.
  if (w <= 0 || h <= 0 || w > MAX_SIZE || h > MAX_SIZE) {
    stbi_image_free(pixels);
    Log::Error("Texture ", name, ": image size ", w, "x", h, " not supported");
    return nullptr;
  }
  auto texture = std::make_unique<Texture>(w, h, std::move(name));
  std::copy(pixels, pixels + texture->_data.size(), texture->_data.begin());
  stbi_image_free(pixels);
  return texture;
}

// Needs size above 0, so callers rule out empty textures first. C++ remainders keep the sign: with
// size 4, -1 gives -1 and is lifted to 3.
int Texture::WrapCoord(int i, int size) const {
  if (_wrap == WrapMode::CLAMP) return std::clamp(i, 0, size - 1);
  int m = i % size;
  return m < 0 ? m + size : m;
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  uint8_t* p = &_data[(static_cast<size_t>(y) * _width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (_width == 0 || _height == 0) return Color::Clear();
  x = WrapCoord(x, _width);
  y = WrapCoord(y, _height);
  const uint8_t* p = &_data[(static_cast<size_t>(y) * _width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The count is checked before anything is written, so a mismatch leaves the old pixels whole.
void Texture::SetPixels(std::span<const Color> colors) {
  size_t count = static_cast<size_t>(_width) * _height;
  if (colors.size() != count) {
    Log::Error("Texture ", _name, ": SetPixels got ", colors.size(), " colours for ", count,
               " pixels");
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = &_data[i * 4];
    p[0] = ToByte(colors[i].r);
    p[1] = ToByte(colors[i].g);
    p[2] = ToByte(colors[i].b);
    p[3] = ToByte(colors[i].a);
  }
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (_width == 0 || _height == 0 || !std::isfinite(u) || !std::isfinite(v)) {
    return Color::Clear();
  }
  // Texel centres sit at half-integers: shift so that texel x is at coordinate x.
  double fx = static_cast<double>(u) * _width - 0.5;
  double fy = static_cast<double>(v) * _height - 0.5;
  // Floor, not truncation, keeps the fraction in 0..1 below zero. With width 4 and u = 0, fx is
  // -0.5, so x0 is -1 and tx 0.5: REPEAT mixes texels 3 and 0 equally, CLAMP reads texel 0 twice.
  double x0 = std::floor(fx), y0 = std::floor(fy);
  float tx = static_cast<float>(fx - x0), ty = static_cast<float>(fy - y0);
  // Keep far-away coordinates inside int range; wrapping makes the exact value irrelevant.
  auto toInt = [](double d, int size) {
    // The result may be negative; GetPixel wraps it.
    double m = std::fmod(d, static_cast<double>(size));
    return static_cast<int>(m);
  };
  // The range runs one texel past each edge so that far outside, ix and ix + 1 both clamp to the
  // same edge texel. Limiting to 0 instead would blend texels 0 and 1 there.
  int ix = _wrap == WrapMode::CLAMP ? static_cast<int>(std::clamp(x0, -1.0, double(_width)))
                                    : toInt(x0, _width);
  int iy = _wrap == WrapMode::CLAMP ? static_cast<int>(std::clamp(y0, -1.0, double(_height)))
                                    : toInt(y0, _height);
  Color top = Color::Lerp(GetPixel(ix, iy), GetPixel(ix + 1, iy), tx);
  Color bottom = Color::Lerp(GetPixel(ix, iy + 1), GetPixel(ix + 1, iy + 1), tx);
  return Color::Lerp(top, bottom, ty);
}

}  // namespace engine

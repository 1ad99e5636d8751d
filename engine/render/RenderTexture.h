#pragma once
// RenderTexture: a picture a camera renders into instead of the screen (size, depth buffer
// bits). The front-end keeps the GPU side; the engine only holds the description.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RenderTexture {
 public:
  // Sizes are clamped to 1..16384; depth bits are 0, 16 or 24 (others round up to one of these).
  RenderTexture(int width, int height, int depthBits = 16, std::string name = "");

  int Width() const { return _width; }
  int Height() const { return _height; }
  int DepthBits() const { return _depthBits; }
  const std::string& Name() const { return _name; }
  // A number no other render texture of this run has, for renderer caches.
  uint64_t Id() const { return _id; }

 private:
  int _width, _height, _depthBits;
  std::string _name;
  uint64_t _id;
};

}  // namespace engine

/*
 * Clamps what a caller asks of a render texture and gives it its id.
 */
#include "engine/render/RenderTexture.h"

#include <atomic>

#include "engine/core/Mathf.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : _width(Mathf::Clamp(width, 1, 16384)),
      _height(Mathf::Clamp(height, 1, 16384)),
      _depthBits(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)),
      _name(std::move(name)) {
  // Atomic, so textures made on several threads still get different ids.
  static std::atomic<uint64_t> next{1};
  _id = next++;
}

}  // namespace engine

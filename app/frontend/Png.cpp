/*
 * Checks the pixel count, copies the picture with its alpha overwritten, and passes the copy to
 * stb_image_write, giving false and a message in `error` on failure.
 */
#include "app/frontend/Png.h"

#include <stb_image_write.h>

#include <cstddef>

namespace app {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // Bytes beyond the picture are ignored: 2 x 2 pixels take the first 16.
  std::vector<uint8_t> opaque(rgba.begin(),
                              rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace app

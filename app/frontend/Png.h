#pragma once
// Writes a picture of the screen (RGBA pixels, top row first) as an opaque PNG file: the frame
// buffer's alpha says how see-through the last surface drawn was, not the picture, so every
// pixel is written with alpha 255.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace app

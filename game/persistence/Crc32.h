#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value all ones, final
// complement), as used by zlib and PNG. The save file's checksum starts from it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace game

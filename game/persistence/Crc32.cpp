/*
 * Computes the checksum one byte at a time, using a 256-entry table built at compile time.
 */
#include "game/persistence/Crc32.h"

#include <array>

namespace game {
namespace {

constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Eight steps, one for each bit of the index, lowest bit first.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (POLYNOMIAL ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> TABLE = MakeTable();

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  // Empty input leaves this value unchanged, so the result is 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = TABLE[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace game

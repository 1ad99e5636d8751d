#pragma once
// The byte layout of "save.grt": version 1, then the integer, float and string sections, then a
// checksum over every byte before it. All numbers little-endian, no padding:
//
//   int32 version | int32 n, n x (key, int32) | int32 n, n x (key, float64) |
//   int32 n, n x (key, value) | uint32 checksum
//
// A string is its byte count (7 bits per byte, low group first, high bit on all but the last
// byte) and then one ASCII byte per character; any other character is written as '?'.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace game {

// The three key spaces of the store; one key may appear in several.
struct PrefsData {
  std::map<std::string, int32_t> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;

  bool Empty() const { return ints.empty() && floats.empty() && strings.empty(); }
  bool operator==(const PrefsData&) const = default;
};

class SaveFileFormat {
 public:
  static constexpr int32_t VERSION = 1;
  // The checksum is the CRC-32 made the game's own: as a float, times the multiplier, back to
  // an unsigned integer (truncated, saturating), plus the addend.
  static constexpr float CHECKSUM_MULTIPLIER = 0.61803398f;
  static constexpr uint32_t CHECKSUM_ADDEND = 0x5BAD6E55u;
  // A length prefix never takes more than 5 bytes (32 bits of 7-bit groups).
  static constexpr int MAX_LENGTH_BYTES = 5;
  // Version and checksum: the smallest file that can hold a store.
  static constexpr size_t MIN_FILE_SIZE = 8;

  enum class Status { OK, FAILED_CRC, NOT_LOADED };
  struct ReadResult {
    Status status = Status::OK;
    std::string error;  // why the file was not loaded (NOT_LOADED)
    PrefsData data;     // empty unless OK
  };

  static uint32_t Checksum(std::span<const uint8_t> bytes);
  // Float to unsigned 32-bit, truncating; negative and NaN give 0, 2^32 and above 2^32-1.
  static uint32_t SaturatingToUint32(float value);

  // The whole file, checksum included. Keys that become equal once written as ASCII (two
  // non-ASCII spellings) would make the file unreadable, so only the first of them is written.
  static std::vector<uint8_t> Write(const PrefsData& data);
  // Checks the size and the checksum first, then parses with every length and count checked.
  static ReadResult Read(std::span<const uint8_t> bytes);

  // The text as written: one '?' per character outside ASCII (a UTF-8 sequence is one).
  static std::string ToAscii(const std::string& text);
};

}  // namespace game

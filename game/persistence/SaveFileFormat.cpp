/*
 * Turns a store of integer, float and string preferences into the bytes of a save file and back.
 * The bytes hold a version, the three sections in that order, each a count followed by key and
 * value pairs, and last a 32-bit checksum of all before it. Read checks the length and the
 * checksum before it parses anything, and a failure gives a status with an empty store, not a
 * partial one. Write and Read must agree on the order and width of each item, since nothing in the
 * bytes names them.
 */
#include "game/persistence/SaveFileFormat.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "game/persistence/Crc32.h"

namespace game {
namespace {

// Numbers are split by shifts, lowest byte first, so the file does not depend on the byte order of
// the machine.
class BinaryWriter {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The cast keeps the bit pattern: -1 is written as four 0xFF bytes, and BinaryReader::I32 turns
  // them back into -1.
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) _bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void String(const std::string& ascii) {
    uint32_t n = static_cast<uint32_t>(ascii.size());
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 300 becomes 0xAC 0x02, and a length below 128 takes one byte.
    while (n >= 0x80u) {
      _bytes.push_back(static_cast<uint8_t>(n | 0x80u));
      n >>= 7;
    }
    _bytes.push_back(static_cast<uint8_t>(n));
    _bytes.insert(_bytes.end(), ascii.begin(), ascii.end());
  }
  std::vector<uint8_t>& Bytes() { return _bytes; }

 private:
  std::vector<uint8_t> _bytes;
};

// Reads the part of the file before the checksum; every read is checked against its end.
class BinaryReader {
 public:
  explicit BinaryReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  // Cannot wrap below zero, because `_pos` moves only after a check that the bytes are there.
  size_t Remaining() const { return _bytes.size() - _pos; }

  uint32_t U32() {
    Need(4, "a 32-bit value");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(_bytes[_pos + i]) << (8 * i);
    _pos += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() {
    Need(8, "a 64-bit float");
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(_bytes[_pos + i]) << (8 * i);
    _pos += 8;
    return std::bit_cast<double>(bits);
  }
  std::string String() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      Need(1, "a string length");
      uint8_t b = _bytes[_pos++];
      // The last length byte allowed must end the number. The four before it supply 28 bits, so a
      // value up to 7 here keeps the length within 31 bits.
      if (i == SaveFileFormat::MAX_LENGTH_BYTES - 1) {
        if (b & 0x80u) Fail("string length longer than 5 bytes");
        if (b > 0x07u) Fail("string length out of range");
      }
      length |= static_cast<uint32_t>(b & 0x7Fu) << (7 * i);
      if ((b & 0x80u) == 0) break;
    }
    // Tested before the string is built, so a huge length in a damaged file neither reads past the
    // end nor allocates that much.
    if (length > Remaining()) {
      Fail("string of " + std::to_string(length) + " bytes with only " +
           std::to_string(Remaining()) + " left");
    }
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    _pos += length;
    // Only ASCII is ever written; any other byte reads back as a question mark.
    for (char& c : text) {
      if (static_cast<uint8_t>(c) >= 0x80u) c = '?';
    }
    return text;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + std::to_string(_pos));
  }

 private:
  void Need(size_t n, const char* what) const {
    if (Remaining() < n) Fail(std::string("file ends inside ") + what);
  }

  std::span<const uint8_t> _bytes;
  size_t _pos = 0;
};

template <class Map, class ReadValue>
void ReadSection(BinaryReader& reader, const char* kind, Map& map, ReadValue readValue) {
  // A count below 1 means an empty section. Entries are read one at a time, so a forged
  // count simply runs into the end of the file.
  const int32_t count = reader.I32();
  for (int32_t i = 0; i < count; ++i) {
    std::string key = reader.String();
    auto value = readValue();
    // A repeated key throws, which makes Read drop the whole store; WriteSection therefore never
    // writes one twice.
    if (!map.emplace(key, value).second) {
      reader.Fail(std::string("duplicate ") + kind + " key \"" + key + "\"");
    }
  }
}

template <class Map, class WriteValue>
void WriteSection(BinaryWriter& writer, const char* kind, const Map& map, WriteValue writeValue) {
  // The count comes before the entries, so the keys to keep are settled in a first pass. Different
  // keys can become the same in ASCII, as "é" and "ü" both turn into "?". The pointers refer into
  // `map`, which must not change until the second pass is done.
  std::set<std::string> written;
  std::vector<std::pair<std::string, const typename Map::mapped_type*>> entries;
  for (const auto& [key, value] : map) {
    std::string ascii = SaveFileFormat::ToAscii(key);
    if (!written.insert(ascii).second) {
      engine::Log::Warning("Prefs ", kind, " key \"", key, "\" is saved as \"", ascii,
                           "\" like another key; only the first is kept.");
      continue;
    }
    entries.emplace_back(std::move(ascii), &value);
  }
  writer.I32(static_cast<int32_t>(entries.size()));
  for (const auto& [ascii, value] : entries) {
    writer.String(ascii);
    writeValue(*value);
  }
}

// Floats are stored widened, so they narrow back exactly; a foreign value too large for a
// float becomes an infinity, as IEEE arithmetic would give.
float NarrowToFloat(double v) {
  // The cast is undefined for a finite double beyond float range, so that case is handled apart;
  // infinities and NaN go through the plain cast.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
    return std::copysign(std::numeric_limits<float>::infinity(),
                         static_cast<float>(v > 0 ? 1 : -1));
  }
  return static_cast<float>(v);
}

}  // namespace

uint32_t SaveFileFormat::SaturatingToUint32(float value) {
  if (!(value >= 0.0f)) return 0;  // negative or NaN
  // The bound is 2 to the power 32, which a float holds exactly; from there on the cast would be
  // undefined.
  if (value >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

// The float arithmetic is part of the format. A float keeps 24 significant bits, so most large CRC
// values are rounded, 0xFFFFFFFF to 4294967296 for instance. Computing in double would give other
// checksums and make existing saves fail. The final addition may wrap around.
uint32_t SaveFileFormat::Checksum(std::span<const uint8_t> bytes) {
  const float crc = static_cast<float>(Crc32(bytes));
  const float scaled = crc * CHECKSUM_MULTIPLIER;
  return SaturatingToUint32(scaled) + CHECKSUM_ADDEND;
}

std::string SaveFileFormat::ToAscii(const std::string& text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    // Steps by whole characters, so a character of several bytes becomes a single question mark,
    // not one per byte.
    const size_t n = engine::Utf8CharLength(text, pos);
    ascii += static_cast<uint8_t>(text[pos]) < 0x80u ? text[pos] : '?';
    pos += n;
  }
  return ascii;
}

std::vector<uint8_t> SaveFileFormat::Write(const PrefsData& data) {
  BinaryWriter writer;
  writer.I32(VERSION);
  WriteSection(writer, "integer", data.ints, [&](int32_t v) { writer.I32(v); });
  WriteSection(writer, "float", data.floats, [&](float v) { writer.F64(v); });
  WriteSection(writer, "string", data.strings,
               [&](const std::string& v) { writer.String(ToAscii(v)); });
  std::vector<uint8_t>& bytes = writer.Bytes();
  // The checksum is computed before U32 appends it, so it covers the version and the sections but
  // not itself.
  writer.U32(Checksum(bytes));
  return std::move(bytes);
}

SaveFileFormat::ReadResult SaveFileFormat::Read(std::span<const uint8_t> bytes) {
  ReadResult result;
  if (bytes.size() < MIN_FILE_SIZE) {
    result.status = Status::NOT_LOADED;
    result.error = "file too short (" + std::to_string(bytes.size()) + " bytes)";
    return result;
  }
  // The length check has to come first: with fewer than 4 bytes this subtraction would wrap.
  const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(bytes[body.size() + i]) << (8 * i);
  if (stored != Checksum(body)) {
    result.status = Status::FAILED_CRC;
    return result;
  }
  try {
    BinaryReader reader(body);
    const int32_t version = reader.I32();
    // For a version below 1 no section is read, so bytes after the version end up in the Remaining
    // check. Higher versions are read with the same layout as version 1.
    if (version >= 1) {
      ReadSection(reader, "integer", result.data.ints, [&] { return reader.I32(); });
      ReadSection(reader, "float", result.data.floats, [&] { return NarrowToFloat(reader.F64()); });
      ReadSection(reader, "string", result.data.strings, [&] { return reader.String(); });
    }
    // The checksum is expected right after the sections; anything between means it was read
    // from the wrong place.
    if (reader.Remaining() != 0) {
      result.status = Status::FAILED_CRC;
      result.data = PrefsData();
    }
  } catch (const std::exception& e) {
    result.status = Status::NOT_LOADED;
    result.error = e.what();
    // Drops the entries read before the error, so callers never see half a store.
    result.data = PrefsData();
  }
  return result;
}

}  // namespace game

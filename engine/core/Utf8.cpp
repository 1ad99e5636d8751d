/*
 * Decodes, cleans and shortens UTF-8 through one strict decoder, Decode, so the functions agree on
 * where characters begin. It consumes at least one byte even for malformed input, which guarantees
 * that the loops here end.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

namespace engine {
namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

bool IsContinuation(uint8_t b) {
  return (b & 0xC0u) == 0x80u;
}

// The length and code point of the character at text[pos]; length 1 and U+FFFD when malformed.
size_t Decode(std::string_view text, size_t pos, char32_t& cp) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = at(pos);
  // Set up front so that every early return below reports a malformed byte.
  cp = REPLACEMENT;
  if (lead < 0x80u) {
    cp = lead;
    return 1;
  }
  size_t length = 0;
  uint32_t min = 0, value = 0;
  // 0xC0 and 0xC1 are left out because they could start only overlong forms; leads above 0xF4
  // would exceed U+10FFFF.
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2, min = 0x80u, value = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3, min = 0x800u, value = lead & 0x0Fu;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4, min = 0x10000u, value = lead & 0x07u;
  } else {
    return 1;
  }
  if (pos + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    // Consumes the lead alone, so the byte that broke the sequence is examined again as a possible
    // start.
    if (!IsContinuation(at(pos + i))) return 1;
    value = (value << 6) | (at(pos + i) & 0x3Fu);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (value < min || (value >= 0xD800u && value <= 0xDFFFu) || value > 0x10FFFFu) return 1;
  cp = value;
  return length;
}
}  // namespace

size_t Utf8CharLength(std::string_view text, size_t pos) {
  char32_t cp;
  return Decode(text, pos, cp);
}

char32_t DecodeUtf8Char(std::string_view text, size_t& pos) {
  char32_t cp;
  pos += Decode(text, pos, cp);
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8Char(text, pos));
  return out;
}

std::string Utf8Sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    char32_t cp;
    size_t n = Decode(bytes, pos, cp);
    // The length tells a malformed byte from a genuine U+FFFD, which takes three bytes.
    if (cp == REPLACEMENT && n == 1)
      out += "\xEF\xBF\xBD";
    else
      out.append(bytes.substr(pos, n));
    pos += n;
  }
  return out;
}

std::string Utf8Excerpt(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return Utf8Sanitize(text);
  size_t end = 0;
  while (end < text.size()) {
    size_t n = Utf8CharLength(text, end);
    // Stops before a character that would straddle the limit. The limit counts input bytes:
    // sanitizing can turn one malformed byte into three.
    if (end + n > maxBytes) break;
    end += n;
  }
  return Utf8Sanitize(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine

/*
 * Judges a sequence by decoding it: the lead byte fixes the length and the smallest code point
 * that length may carry, each continuation byte adds six bits, and the result is range-checked.
 * The sanitizer then walks the text by the returned lengths.
 */
#include "game/persistence/Utf8.h"

#include <cstdint>

namespace game {
namespace {

bool IsContinuation(uint8_t b) {
  return (b & 0xC0u) == 0x80u;
}

}  // namespace

size_t Utf8CharLength(std::string_view text, size_t pos) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = at(pos);
  if (lead < 0x80u) return 1;
  size_t length = 0;
  uint32_t min = 0;
  uint32_t cp = 0;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2, min = 0x80u, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3, min = 0x800u, cp = lead & 0x0Fu;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4, min = 0x10000u, cp = lead & 0x07u;
  } else {
    return 1;
  }
  if (pos + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(at(pos + i))) return 1;
    cp = (cp << 6) | (at(pos + i) & 0x3Fu);
  }
  // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
  if (cp < min || (cp >= 0xD800u && cp <= 0xDFFFu) || cp > 0x10FFFFu) return 1;
  return length;
}

std::string Utf8Sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    size_t n = Utf8CharLength(bytes, pos);
    // Length 1 comes back for ASCII and for a malformed byte alike, so the high bit tells them
    // apart. C3 28 becomes U+FFFD and then '(', because only the C3 is consumed.
    if (n == 1 && static_cast<uint8_t>(bytes[pos]) >= 0x80u) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(pos, n));
    }
    pos += n;
  }
  return out;
}

}  // namespace game

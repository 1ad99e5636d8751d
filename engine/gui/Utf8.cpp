/*
 * Decodes UTF-8 in one pass: the lead byte gives the sequence length and top bits, and
 * continuation bytes add six bits each.
 */
#include "engine/gui/Utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
  constexpr char32_t BAD = 0xFFFD;
  std::u32string out;
  // Each code point uses at least one byte, so the byte count is a sufficient capacity.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      out.push_back(BAD);
      ++i;
      continue;
    }
    if (i + extra >= text.size()) {  // sequence cut off at the end
      out.push_back(BAD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    static constexpr char32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused.
    if (!ok || cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(BAD);
      // Skipping only the lead byte keeps what follows it: C3 41 gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace engine

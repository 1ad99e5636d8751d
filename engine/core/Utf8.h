#pragma once
// Walking UTF-8 text one character at a time. A byte that does not start a well-formed sequence
// (a stray continuation, a sequence cut off, an overlong form, a UTF-16 surrogate, a value past
// U+10FFFF) counts as one character of its own, read as U+FFFD, so every byte string can be
// walked and drawn.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length in bytes (1 to 4) of the character starting at text[pos]; 1 for a malformed byte.
// `pos` must be inside `text`.
size_t Utf8CharLength(std::string_view text, size_t pos);

// The code point of the character starting at text[pos] (U+FFFD for a malformed byte); `pos`
// moves past it. `pos` must be inside `text`.
char32_t DecodeUtf8Char(std::string_view text, size_t& pos);

// Every character of the text, a malformed byte as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The text with every malformed byte replaced by U+FFFD (encoded), as a decoder reads it.
std::string Utf8Sanitize(std::string_view bytes);

// A piece of outside text short enough for a message: the whole text when it has at most
// `maxBytes` bytes, else its start cut at a character boundary, followed by "..." and its length
// ("abcdef... (200000000 bytes)"). Malformed bytes read as U+FFFD.
std::string Utf8Excerpt(std::string_view text, size_t maxBytes = 40);

}  // namespace engine

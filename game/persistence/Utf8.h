#pragma once
// Walking UTF-8 text one character at a time. A byte that does not start a well-formed
// sequence counts as one character of its own, so every byte string can be walked.

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// Length in bytes (1 to 4) of the character starting at text[pos]; 1 for a malformed byte.
// `pos` must be inside `text`.
size_t Utf8CharLength(std::string_view text, size_t pos);

// The text with every malformed byte replaced by U+FFFD, as a UTF-8 decoder would read it.
std::string Utf8Sanitize(std::string_view bytes);

}  // namespace game

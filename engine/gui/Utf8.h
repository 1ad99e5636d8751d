#pragma once
// UTF-8 to code points for text drawing. Broken sequences become U+FFFD, one per bad byte.

#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine

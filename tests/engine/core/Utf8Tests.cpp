// Walking UTF-8: every byte string can be walked, broken bytes read as U+FFFD one by one, and
// outside text is cut short for messages at a character boundary.
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"

using namespace engine;

TEST(Utf8, CharLengthsAndSanitizedText) {
  struct Case {
    std::string in;
    std::vector<size_t> lengths;
    std::string sanitized;
  } cases[] = {
      {"a\xC3\xA7", {1, 2}, "a\xC3\xA7"},
      {"\xF0\x9F\x98\x80", {4}, "\xF0\x9F\x98\x80"},
      {"\xC3", {1}, "\xEF\xBF\xBD"},                     // cut off
      {"\xC0\xAF", {1, 1}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xF4\x90\x80\x80",
       {1, 1, 1, 1},
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\x80x", {1, 1}, "\xEF\xBF\xBDx"},                    // stray continuation
  };
  for (const Case& c : cases) {
    std::vector<size_t> lengths;
    for (size_t pos = 0; pos < c.in.size(); pos += lengths.back())
      lengths.push_back(Utf8CharLength(c.in, pos));
    EXPECT_EQ(lengths, c.lengths) << c.in;
    EXPECT_EQ(Utf8Sanitize(c.in), c.sanitized) << c.in;
    EXPECT_EQ(DecodeUtf8(Utf8Sanitize(c.in)), DecodeUtf8(c.in)) << c.in;
  }
}

TEST(Utf8, ExcerptsStayShortAndWhole) {
  EXPECT_EQ(Utf8Excerpt("short"), "short");
  std::string huge(1000000, 'x');
  std::string e = Utf8Excerpt(huge);
  EXPECT_LT(e.size(), 80u);
  EXPECT_EQ(e, std::string(40, 'x') + "... (1000000 bytes)");
  // A cut never splits a character: 39 ASCII bytes and then a 2-byte character.
  std::string mixed = std::string(39, 'a') + "\xC3\xA7" + std::string(10, 'b');
  EXPECT_EQ(Utf8Excerpt(mixed), std::string(39, 'a') + "... (51 bytes)");
}

// The content dialect's reader: byte spans of values (what the content tools edit by), `\u`
// escapes, and duplicate keys in large objects.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Data.h"

namespace engine {
namespace {

std::string_view Span(std::string_view text, const Data& d) {
  return text.substr(d.SpanBegin(), d.SpanEnd() - d.SpanBegin());
}

TEST(Data, EveryValueKnowsTheBytesItSpans) {
  const std::string text =
      "// a scene\n{\n  \"name\": \"N\\u00f6de\", /* kept */ \"pos\": [1, -2.5e1 , true],\n"
      "  \"obj\": {\"a\": null,},\n}\n";
  DataParseResult r = ParseDataText(text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Span(text, r.value), text.substr(text.find('{'), text.rfind('}') + 1 - text.find('{')));
  EXPECT_EQ(Span(text, *r.value.Get("name")), "\"N\\u00f6de\"");
  const Data& pos = *r.value.Get("pos");
  EXPECT_EQ(Span(text, pos), "[1, -2.5e1 , true]");
  EXPECT_EQ(Span(text, pos[0]), "1");
  EXPECT_EQ(Span(text, pos[1]), "-2.5e1");
  EXPECT_EQ(Span(text, pos[2]), "true");
  EXPECT_EQ(Span(text, *r.value.Get("obj")), "{\"a\": null,}");
  EXPECT_EQ(Span(text, *r.value.Get("obj")->Get("a")), "null");
  EXPECT_EQ(r.value.Get("pos")->Line(), 3);
  // Values made in code span nothing.
  EXPECT_EQ(Data::Number(1).SpanEnd(), 0u);
}

TEST(Data, UnicodeEscapesDecodeToUtf8) {
  struct Case {
    const char* json;
    const char* decoded;  // null: an error
  } cases[] = {
      {R"("N\u00f6de")",
       "N\xc3\xb6"
       "de"},
      {R"("\u0041\u00e9\u20ac")", "A\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83e\udda1")", "\xf0\x9f\xa6\xa1"},  // a surrogate pair is one code point
      {R"("\uD83E\uDDA1")", "\xf0\x9f\xa6\xa1"},
      {R"("\ud83e")", nullptr},        // high surrogate alone
      {R"("\ud83ex")", nullptr},       // high surrogate and no escape after it
      {R"("\ud83e\u0041")", nullptr},  // high surrogate and no low one
      {R"("\udda1")", nullptr},        // low surrogate alone
      {R"("\u12")", nullptr},
      {R"("\u12g4")", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    DataParseResult r = ParseDataText(c.json);
    if (!c.decoded) {
      EXPECT_FALSE(r.ok);
      continue;
    }
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.AsString(), c.decoded);
  }
}

TEST(Data, LargeObjectsKeepOrderAndStillRefuseDuplicateKeys) {
  std::string text = "{";
  const int n = 100000;
  for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  text += "}";
  DataParseResult r = ParseDataText(text);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.value.Members().size(), static_cast<size_t>(n));
  EXPECT_EQ(r.value.Members()[n - 1].first, "k99999");
  text.insert(text.size() - 1, "\"k5\": 0");
  r = ParseDataText(text);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("duplicate key \"k5\""), std::string::npos) << r.error;
  // Keys are compared decoded.
  r = ParseDataText(R"({"\u0041": 1, "A": 2})");
  EXPECT_FALSE(r.ok);
}

}  // namespace
}  // namespace engine

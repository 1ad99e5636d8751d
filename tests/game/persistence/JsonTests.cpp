// The JSON dialect: reading, errors with line and column, writing, lookups, files and dumps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/persistence/JSON.h"
#include "tests/game/persistence/SaveFolder.h"

namespace game {

// Readable values in failure messages.
void PrintTo(const JsonValue& v, std::ostream* os) {
  *os << JSON::Encode({{"value", v}});
}

namespace {

using ::testing::HasSubstr;

// Numbers are expected as doubles, since the reader makes no integers: 007 reads as 7.0. The
// invalid byte FF becomes the three bytes EF BF BD, the UTF-8 form of U+FFFD.
TEST(JsonDecodeTest, ReadsTheDialect) {
  const struct {
    const char* name;
    const char* text;
    JsonMap expected;
  } cases[] = {
      {"unquoted keys, space only", "{a : 1 b : 2}", {{"a", 1.0}, {"b", 2.0}}},
      {"comment line", "{\n# the cub's flag\nx : true\n}", {{"x", true}}},
      {"comments after white space", "{ # one\n\t# two\r\ny:false # three\n}", {{"y", false}}},
      {"commas are white space", "{,,a:1,,,b:[,1,,2,],}", {{"a", 1.0}, {"b", JsonList{1.0, 2.0}}}},
      {"unquoted key keeps inner spaces", "{ two words \t: null }", {{"two words", nullptr}}},
      {"quoted key and escapes",
       R"({"k:1" : "q\" s\/ b\\ \b\f\n\r\t"})",
       {{"k:1", "q\" s/ b\\ \b\f\n\r\t"}}},
      {"escapes in unquoted key, trailing tab trimmed", R"({a\/b\t : 1})", {{"a/b", 1.0}}},
      {"numbers",
       "{a:-1.5e2 b:0.1 c:007 d:1E+3}",
       {{"a", -150.0}, {"b", 0.1}, {"c", 7.0}, {"d", 1000.0}}},
      {"nested",
       "{m:{l:[{}, [], \"s\"]}}",
       {{"m", JsonMap{{"l", JsonList{JsonMap{}, JsonList{}, "s"}}}}}},
      {"UTF-8 kept, broken bytes replaced",
       "{s:\"caf\xC3\xA9 \xFF\"}",
       {{"s", "caf\xC3\xA9 \xEF\xBF\xBD"}}},
      {"text after the object is ignored", "{a:1} trailing", {{"a", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the failure message down to that case's own log.
    engine::LogCapture log;
    auto map = JSON::Decode(std::string_view(c.text));
    ASSERT_TRUE(map.has_value()) << log.All();
    EXPECT_EQ(*map, c.expected);
  }
}

// n maps or lists inside the top-level map, the innermost holding 1.
std::string Deep(const std::string& open, int n, const std::string& close) {
  // The opening "{a:" fills columns 0 to 2 and is itself one level of nesting. Deep("[", 2, "]")
  // gives "{a:[[1]]}", which is three levels.
  std::string s = "{a:";
  for (int i = 0; i < n; ++i) s += open;
  s += "1";
  for (int i = 0; i < n; ++i) s += close;
  return s + "}";
}

TEST(JsonDecodeTest, ReportsErrorsWithLineAndColumn) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"misspelt true", "{a: tru}", "Error on line: 1 Char: 7\nExpected: true"},
      {"misspelt true, second line", "{\n  a : tru\n}",
       "Error on line: 2 Char: 10\nExpected: true"},
      {"missing colon", "{\n\ta 1\n}", "Error on line: 3 Char: 2"},  // the key runs to the end
      {"unknown value", "{\na : @}", "Error on line: 2 Char: 5"},
      {"no \\u escape", R"({a : "\u0041"})", "Error on line: 1 Char: 7"},
      {"number that does not convert", "{a : 1.2.3}", "Error on line: 1 Char: 10"},
      {"not an object", "[1]", "Error on line: 1 Char: 0\nExpected: {"},
      {"leading comment is not skipped", "# c\n{}", "Error on line: 1 Char: 0\nExpected: {"},
      {"empty input", "", "Error on line: 1 Char: 0"},
      {"unterminated object", "{a : 1", "Error on line: 1 Char: 6"},
      {"unterminated string", "{a : \"abc", "Error on line: 1 Char: 9"},
      {"unterminated comment", "{a : 1 # x", "Error on line: 1 Char: 10"},
      {"backslash at the end", "{a : \"\\", "Error on line: 1 Char: 7"},
      {"number too large", "{a : 1e999}", "Error on line: 1 Char: 10"},
      {"nesting deeper than 256", Deep("[", 256, "]"), "Error on line: 1 Char: 258"},
      {"objects deeper than 256", Deep("{b:", 256, "}"), "Error on line: 1 Char: 768"},
      {"very deep nesting", Deep("[", 100000, "]"), "Error on line: 1 Char: 258"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // TryDecode hands the message back through `error`, so the exact text can be compared without
    // going through the log.
    auto map = JSON::TryDecode(
        std::span(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()), error);
    EXPECT_FALSE(map.has_value());
    EXPECT_EQ(error, c.error);
    // Decode itself logs the same text as an error and gives no map.
    engine::LogCapture log;
    EXPECT_FALSE(JSON::Decode(std::string_view(c.text)).has_value());
    // Must hold before entry 0 is read below; it also shows that one failure gives one log line,
    // not one per nesting level.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::ERROR);
    EXPECT_EQ(log.Entries()[0].text, c.error);
  }
}

// 255 inner levels and the top-level map make exactly 256, the deepest allowed. One more is the
// failing case of the error test.
TEST(JsonDecodeTest, AcceptsNestingUpTo256) {
  EXPECT_TRUE(JSON::Decode(std::string_view(Deep("[", 255, "]"))).has_value());
  EXPECT_TRUE(JSON::Decode(std::string_view(Deep("{b:", 255, "}"))).has_value());
}

TEST(JsonDecodeTest, DuplicateKeyIsCaughtAndLogged) {
  engine::LogCapture log;
  EXPECT_FALSE(JSON::Decode(std::string_view("{a:1\na:2}")).has_value());
  // The position is that of the closing brace: the repeat is reported only after its value 2 has
  // been read. The error names the key ahead of the position, unlike the other syntax errors.
  EXPECT_EQ(log.All(), "Duplicate key \"a\": Error on line: 2 Char: 4\n");
}

TEST(JsonEncodeTest, WritesTabsUnquotedKeysAndCommas) {
  const JsonMap two = {{"k", "line1\nline2"}};
  EXPECT_EQ(JSON::Encode(two), "{\n\tk : \"line1\\nline2\",\n}");
  // The comma written after the last entry does no harm on reading, since commas count as white
  // space.
  EXPECT_EQ(JSON::Decode(std::string_view(JSON::Encode(two))), two);

  // One entry for each kind of value. A float stored directly is written as its shortest text,
  // 0.1, while the same float in a marked field is widened first and comes out as
  // 0.10000000149011612.
  const JsonMap all = {
      {"a", 1.5},
      {"b", int32_t{3}},
      {"c", 0.1f},
      {"d", true},
      {"e", JsonValue()},
      {"l", JsonList{1e21, "x"}},
      {"m", JsonMap{{"n", false}}},
  };
  const std::string golden =
      "{\n"
      "\ta : 1.5,\n"
      "\tb : 3,\n"
      "\tc : 0.1,\n"
      "\td : true,\n"
      "\te : null,\n"
      "\tl : [\n"
      "\t\t1e+21,\n"
      "\t\t\"x\",\n"
      "\t],\n"
      "\tm : {\n"
      "\t\tn : false,\n"
      "\t},\n"
      "}";
  EXPECT_EQ(JSON::Encode(all), golden);
  // Integers and floats read back as doubles; the float as its shortest text.
  const JsonMap read = {
      {"a", 1.5},
      {"b", 3.0},
      {"c", 0.1},
      {"d", true},
      {"e", JsonValue()},
      {"l", JsonList{1e21, "x"}},
      {"m", JsonMap{{"n", false}}},
  };
  // Compared with `read` and not with `all`: the text 3 comes back as the double 3.0, and 0.1 as
  // the double 0.1 instead of the float.
  EXPECT_EQ(JSON::Decode(std::string_view(golden)), read);
}

TEST(JsonEncodeTest, NumbersRoundTripExactly) {
  // Covers the ends of the double range: 5e-324 is the smallest positive value and
  // 1.7976931348623157e308 the largest. A writer with too few digits would fail on -1/3.
  const JsonMap numbers = {{"a", 0.1},
                           {"b", -1.0 / 3.0},
                           {"c", 5e-324},
                           {"d", -0.0},
                           {"e", 1.7976931348623157e308},
                           {"f", 123456789012345678.0}};
  auto back = JSON::Decode(std::string_view(JSON::Encode(numbers)));
  ASSERT_TRUE(back.has_value());
  for (const auto& [key, value] : numbers) {
    // -0.0 == 0.0 is true, so the comparison below would miss a lost minus sign.
    EXPECT_EQ(std::signbit(back->at(key).As<double>()), std::signbit(value.As<double>())) << key;
    EXPECT_EQ(back->at(key).As<double>(), value.As<double>()) << key;
  }
}

TEST(JsonEncodeTest, QuoteInAStringIsWrittenAsIsAndDoesNotReadBack) {
  const std::string text = JSON::Encode({{"s", "say \"hi\""}});
  EXPECT_EQ(text, "{\n\ts : \"say \"hi\"\",\n}");
  engine::LogCapture log;
  EXPECT_FALSE(JSON::Decode(std::string_view(text)).has_value());
}

TEST(JsonEncodeTest, TooDeepTreeGivesEmptyTextAndALogLine) {
  // The first list and 300 wrappings give 301 levels below the map, well past the limit.
  JsonValue v = JsonList{};
  for (int i = 0; i < 300; ++i) v = JsonList{v};
  engine::LogCapture log;
  // Callers get no partial text, so an empty result is the sign of failure; even an empty map
  // should not be confused with it, as the log line tells.
  EXPECT_EQ(JSON::Encode({{"deep", v}}), "");
  EXPECT_THAT(log.All(), HasSubstr("nested deeper than 256"));
}

class JsonFindTest : public ::testing::Test {
 protected:
  // Holds a nested map, a number and a string, enough for a path to go down a level, end at a
  // plain value or meet the wrong type.
  JsonMap _map = {{"a", JsonMap{{"b", 3.0}}}, {"n", 2.5}, {"s", "text"}};
  engine::LogCapture _log;
};

TEST_F(JsonFindTest, WalksSlashPaths) {
  EXPECT_EQ(JSON::Find(_map, "a/b"), JsonValue(3.0));
  EXPECT_EQ(JSON::Find(_map, "/a/b"), JsonValue(3.0));
  EXPECT_EQ(JSON::Find(_map, "a/b/c/d"), JsonValue(3.0));  // runs past a plain value
  EXPECT_EQ(JSON::Find(_map, "a"), JsonValue(JsonMap{{"b", 3.0}}));
  // A key that is not there gives an empty value, whether it is the last step of the path or an
  // earlier one.
  EXPECT_TRUE(JSON::Find(_map, "a/x").IsNone());
  EXPECT_TRUE(JSON::Find(_map, "x/b").IsNone());
  // The typed form returns an optional and converts: the stored value is the double 3.0, and it
  // can be asked for as an int, a double or a float.
  EXPECT_EQ(JSON::Find<int32_t>(_map, "a/b"), 3);
  EXPECT_EQ(JSON::Find<int32_t>(_map, "/a/b"), 3);
  EXPECT_EQ(JSON::Find<double>(_map, "n"), 2.5);
  EXPECT_EQ(JSON::Find<float>(_map, "n"), 2.5f);
  EXPECT_EQ(JSON::Find<std::string>(_map, "s"), "text");
  // The missing keys above were looked up too, so an absent entry counts as normal and is not
  // logged.
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
}

TEST_F(JsonFindTest, TypeMismatchIsLoggedAndGivesNone) {
  EXPECT_FALSE(JSON::Find<std::string>(_map, "a/b").has_value());
  EXPECT_FALSE(JSON::Find<bool>(_map, "s").has_value());
  EXPECT_FALSE(JSON::Find<int32_t>(_map, "missing").has_value());
  // The type asked for comes first and the type found second. Three lookups fail but only two
  // lines appear: the missing key gives none without a message.
  EXPECT_EQ(_log.All(), "Arg[string] != Result[double]\nArg[bool] != Result[string]\n");
}

TEST_F(JsonFindTest, IntegerConversionRoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Rounding comes before the range check: 2147483647.4 rounds down to the largest int and passes,
  // while 2147483647.5 is a tie that goes to the even 2147483648, one too many. The smallest int
  // is written as a subtraction because the literal 2147483648 does not fit an int.
  const struct {
    double in;
    std::optional<int32_t> out;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.7, -4},
      {0.49999, 0},
      {2147483647.0, 2147483647},
      {2147483647.4, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {2147483647.5, std::nullopt},
      {2147483648.0, std::nullopt},
      {-2147483649.0, std::nullopt},
      {1e300, std::nullopt},
      {nan, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& c : cases) {
    _log.Clear();
    EXPECT_EQ(JSON::Find<int32_t>({{"v", c.in}}, "v"), c.out) << c.in;
    // The log line has to appear exactly when there is no result, so a refused number is never
    // silent and a converted one never logs.
    EXPECT_EQ(_log.Contains("Arg[int32] != Result[double]"), !c.out.has_value()) << c.in;
  }
}

class JsonFileTest : public SaveFolder {};

TEST_F(JsonFileTest, SavesLoadsAndChecksFiles) {
  const auto file = _root / "tree.json";
  // The list holds doubles because that is what the reader returns; with ints the loaded map would
  // not compare equal.
  const JsonMap map = {{"level", "04_Night"}, {"cubs", JsonList{1.0, 0.0}}};
  EXPECT_FALSE(JSON::ObjectExists(file));
  EXPECT_TRUE(JSON::Save(file, map));
  EXPECT_TRUE(JSON::ObjectExists(file));
  EXPECT_EQ(JSON::Load(file), map);
  EXPECT_FALSE(JSON::Load(_root / "missing.json").has_value());
  EXPECT_TRUE(_log.Contains("Could not read JSON file: ")) << _log.All();
}

// The save has to fail before the file is touched: had it been opened for writing first, the
// earlier tree would be gone and the last check would fail.
TEST_F(JsonFileTest, TreeThatCannotBeWrittenLeavesTheFileAlone) {
  const auto file = _root / "tree.json";
  ASSERT_TRUE(JSON::Save(file, {{"a", 1.0}}));
  JsonValue v = JsonList{};
  for (int i = 0; i < 300; ++i) v = JsonList{v};
  EXPECT_FALSE(JSON::Save(file, {{"deep", v}}));
  EXPECT_EQ(JSON::Load(file), (JsonMap{{"a", 1.0}}));
}

// Maps show as Hashtable and lists as ArrayList, with their entries one tab deeper. List items use
// their index as the key, and strings appear without quotes.
TEST(JsonDumpTest, OneLinePerEntryIndentedByDepth) {
  engine::LogCapture log;
  JSON::Dump({{"a", JsonMap{{"b", JsonList{1.0, JsonValue(), "s"}}}}, {"t", true}});
  EXPECT_EQ(log.All(),
            "Key: a, value: Hashtable\n"
            "\tKey: b, value: ArrayList\n"
            "\t\tKey: 0, value: 1\n"
            "\t\tKey: 1, value: null\n"
            "\t\tKey: 2, value: s\n"
            "Key: t, value: true\n");
}

}  // namespace
}  // namespace game

// Marked fields of registered types copied to and from JSON text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Vector.h"
#include "engine/scene/TypeRegistry.h"
#include "game/persistence/JSON.h"
#include "game/persistence/JsonFieldMarks.h"
#include "tests/game/persistence/SaveFolder.h"

namespace game {
namespace {

using Marker = JsonFieldMarks::Marker;
using ::testing::HasSubstr;

// The defaults are part of the tests: the expected text holds 10 and "cub", and a null for the
// whole record has to bring "cub" back.
struct CubRecord {
  float _size = 1.0f;
  int _hunger = 10;
  std::string _name = "cub";
};

// Has marked fields of each kind the tests convert, plus `_unmarked` and `_spot`, which are
// registered but get no mark. Both must stay out of the text, so a new field appears in it only
// once it is marked too.
struct Progress {
  std::string _level = "01_Forest";
  int _lives = 3;
  double _time = 0.5;
  bool _night = false;
  std::vector<float> _sizes;
  CubRecord _cub;
  int _unmarked = 7;
  engine::Vector3 _spot;
};

class JsonObjectTest : public SaveFolder {
 protected:
  // Runs once before the first test of the suite. Registration gives the fields their names and
  // types; the marks then pick which of them JSON sees.
  static void SetUpTestSuite() {
    auto& r = engine::TypeRegistry::Get();
    r.AddRecord<CubRecord>("JsonTestCubRecord")
        .Field("_size", &CubRecord::_size)
        .Field("_hunger", &CubRecord::_hunger)
        .Field("_name", &CubRecord::_name);
    r.AddRecord<Progress>("JsonTestProgress")
        .Field("_level", &Progress::_level)
        .Field("_lives", &Progress::_lives)
        .Field("_time", &Progress::_time)
        .Field("_night", &Progress::_night)
        .Field("_sizes", &Progress::_sizes)
        .Field("_cub", &Progress::_cub)
        .Field("_unmarked", &Progress::_unmarked)
        .Field("_spot", &Progress::_spot);
    for (const char* f : {"_size", "_hunger", "_name"}) {
      JsonFieldMarks::Mark<CubRecord>(f, Marker::JSON_MEMBER);
    }
    for (const char* f : {"_level", "_lives", "_time", "_night", "_sizes"}) {
      JsonFieldMarks::Mark<Progress>(f, Marker::JSON_MEMBER);
    }
    // A nested record needs the object mark. The member mark is for plain values and lists, and
    // mixing the two up is an error, as the WrongMarks test shows.
    JsonFieldMarks::Mark<Progress>("_cub", Marker::JSON_OBJECT);
  }

  // Views the characters as bytes without copying them, so `text` has to outlive the call.
  static bool Decode(std::string_view text, Progress& p) {
    return JSON::DecodeObject(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                              p);
  }
};

// Fields come out sorted by name, not in the order of registration: `_cub` precedes `_level`, and
// `_hunger` precedes `_size`.
TEST_F(JsonObjectTest, EncodesMarkedFieldsOnly) {
  Progress p;
  // 0.5 is exact in binary and 0.1f is not, so the pair shows both a short number and the long
  // digits of a widened float.
  p._sizes = {0.5f, 0.1f};
  p._cub._size = 2.25f;
  EXPECT_EQ(JSON::EncodeObject(p),
            "{\n"
            "\t_cub : {\n"
            "\t\t_hunger : 10,\n"
            "\t\t_name : \"cub\",\n"
            "\t\t_size : 2.25,\n"
            "\t},\n"
            "\t_level : \"01_Forest\",\n"
            "\t_lives : 3,\n"
            "\t_night : false,\n"
            "\t_sizes : [\n"
            "\t\t0.5,\n"
            "\t\t0.10000000149011612,\n"  // the float widened to a double
            "\t],\n"
            "\t_time : 0.5,\n"
            "}");
}

TEST_F(JsonObjectTest, SaveAndLoadRoundTrip) {
  Progress p;
  p._level = "04_Night";
  p._lives = -2;
  p._night = true;
  p._sizes = {0.1f, 3.0f};
  // The values differ from the defaults, so a field that failed to load would show up in `q` as
  // its default.
  p._cub = {0.75f, 42, "Tuft"};
  p._unmarked = 99;
  const auto file = _root / "progress.json";
  ASSERT_TRUE(JSON::SaveObject(file, p));
  Progress q;
  ASSERT_TRUE(JSON::LoadObject(file, q));
  EXPECT_EQ(q._level, "04_Night");
  EXPECT_EQ(q._lives, -2);
  EXPECT_TRUE(q._night);
  // Exact comparison works because widening 0.1f to a double and narrowing it again gives the same
  // float.
  EXPECT_EQ(q._sizes, (std::vector<float>{0.1f, 3.0f}));
  EXPECT_EQ(q._cub._size, 0.75f);
  EXPECT_EQ(q._cub._hunger, 42);
  EXPECT_EQ(q._cub._name, "Tuft");
  EXPECT_EQ(q._unmarked, 7);  // not marked: not written, not read
  EXPECT_FALSE(JSON::LoadObject(_root / "missing.json", q));
  // This check comes after the missing file was tried: LoadObject reports that only by returning
  // false, whereas JSON::Load also logs it.
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
}

TEST_F(JsonObjectTest, DecodeConvertsClearsAndLeavesAlone) {
  // These fields start away from their defaults, so that a field cleared to its default can be
  // told from one left alone: `_level` goes back to "01_Forest" while the cub keeps "Tuft".
  Progress p;
  p._level = "03_Water";
  p._lives = 9;
  p._cub._name = "Tuft";
  ASSERT_TRUE(Decode("{_lives : 2.5 _time : 7 _level : null _cub : 5 _unmarked : 1}", p));
  EXPECT_EQ(p._lives, 2);  // nearest, halves to even
  EXPECT_EQ(p._time, 7.0);
  EXPECT_EQ(p._level, "01_Forest");  // null clears to the value on construction
  EXPECT_EQ(p._cub._name, "Tuft");   // an object field given a non-map is left alone
  EXPECT_EQ(p._unmarked, 7);

  // Goes on with the same `p`. 3.5 lies midway between 3 and 4 and goes to the even 4; null resets
  // the whole nested record, where the 5 before it changed nothing.
  ASSERT_TRUE(Decode("{_lives : 3.5 _cub : null}", p));
  EXPECT_EQ(p._lives, 4);
  EXPECT_EQ(p._cub._name, "cub");
}

TEST_F(JsonObjectTest, ValueThatDoesNotFitFailsWithAMessage) {
  // `why` is only a part of the log text. List positions count from 0, so "x" is item [1], and
  // 3e10 is a number but lies above the int limit of 2147483647.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"{_lives : \"three\"}", "JsonTestProgress._lives: a string does not fit a int field"},
      {"{_lives : 3e10}", "does not fit an int"},
      {"{_night : 1}", "a double does not fit a bool field"},
      {"{_sizes : [1, \"x\"]}", "[1]: a string does not fit a float field"},
      {"{_sizes : 1}", "a list was expected, not a double"},
      {"{_cub : {_hunger : true}}", "JsonTestCubRecord._hunger: a bool does not fit a int field"},
      {"{_lives : }", "Error on line: 1 Char: 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without clearing, the message of an earlier case could satisfy the check of a later one.
    _log.Clear();
    Progress p;
    EXPECT_FALSE(Decode(c.text, p));
    EXPECT_THAT(_log.All(), HasSubstr(c.why));
  }
}

struct WrongMarks {
  engine::Vector3 _spot;
  int _count = 0;
};

// Marks are not checked when they are made; the mismatch surfaces on the first encode or decode
// that meets the field.
TEST_F(JsonObjectTest, FieldOfAnotherKindCannotBeAMember) {
  engine::TypeRegistry::Get()
      .AddRecord<WrongMarks>("JsonTestWrongMarks")
      .Field("_spot", &WrongMarks::_spot)
      .Field("_count", &WrongMarks::_count);
  JsonFieldMarks::Mark<WrongMarks>("_spot", Marker::JSON_MEMBER);
  JsonFieldMarks::Mark<WrongMarks>("_count", Marker::JSON_OBJECT);  // an int as an object
  WrongMarks w;
  EXPECT_EQ(JSON::EncodeObject(w), "");
  EXPECT_THAT(_log.All(), HasSubstr("a Vector3 cannot be a JSON member"));
  EXPECT_THAT(_log.All(), HasSubstr("ParseErrorException!"));
  // A failed encode must not leave an empty or partial file behind.
  EXPECT_FALSE(JSON::SaveObject(_root / "w.json", w));
  EXPECT_FALSE(std::filesystem::exists(_root / "w.json"));
  // Each text names just one of the two fields, so each wrong mark is seen to fail by itself.
  for (std::string_view text : {"{_spot : [1, 2, 3]}", "{_count : {}}"}) {
    _log.Clear();
    EXPECT_FALSE(JSON::DecodeObject(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), w));
    EXPECT_THAT(_log.All(),
                HasSubstr(text == "{_count : {}}" ? "marked as an object but holds a int"
                                                  : "a Vector3 cannot be a JSON member"));
  }
}

struct Unregistered {};

// The refusal shows as empty text and a log line, not as an exception reaching the caller.
TEST_F(JsonObjectTest, UnregisteredTypeIsRefused) {
  Unregistered u;
  EXPECT_EQ(JSON::EncodeObject(u), "");
  EXPECT_THAT(_log.All(), HasSubstr("is not registered"));
}

}  // namespace
}  // namespace game

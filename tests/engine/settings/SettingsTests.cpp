// The settings store keeps typed values across a write and survives a damaged file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

using testing_support::TempFolder;

namespace {
// The tests fill a settings file through one store or write its text directly, then open a store
// on the same path, so that what is read back has been through the disk. Captured log text and the
// copies kept beside the file show what was rejected. This helper gives a marker with the path
// when a file is missing, so a failed comparison says which file was absent.
std::string ReadAll(const fs::path& p) {
  return Files::ReadText(p).value_or("<missing " + p.string() + ">");
}
}  // namespace

TEST(Settings, RoundTripWithTypesAndDefaults) {
  TempFolder folder("settings");
  fs::path file = folder / "rt.json";
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Width", 1280), 1280);
    s.SetInt("Width", 1920);
    s.SetFloat("MusicVolume", 0.25f);
    s.SetString("Name", "Grün \"quoted\"");
    s.SetInt("Forward_Button", 119);
    // Set and deleted before the save, so the key must not reach the file.
    s.DeleteKey("Forward_Button");
    ASSERT_TRUE(s.Save());
  }
  SettingsStore back(file);
  EXPECT_EQ(back.GetInt("Width", 0), 1920);
  EXPECT_EQ(back.GetFloat("MusicVolume", 1), 0.25f);
  EXPECT_EQ(back.GetString("Name"), "Grün \"quoted\"");
  EXPECT_FALSE(back.HasKey("Forward_Button"));
  // Width was stored as the int 1920, and a float read does not convert it.
  EXPECT_EQ(back.GetFloat("Width", 7.0f), 7.0f);  // wrong type gives the default
}

TEST(Settings, DamagedFileIsLoggedKeptAsideAndReadAsEmpty) {
  TempFolder folder("settings");
  fs::path file = folder / "bad.json";
  // In order: text cut off inside an object, valid JSON whose top level is an array, bytes that
  // are not UTF-8, and a complete object followed by a stray brace.
  const char* contents[] = {"{\"ints\": {\"Width\": 12", "[1, 2]", "\xFF\xFE{", "{} }"};
  int n = 0;
  for (const char* content : contents) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(file) << content;
    LogCapture log;
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Width", 5), 5) << content;
    EXPECT_TRUE(log.Contains("is damaged")) << content;
    EXPECT_FALSE(fs::exists(file));  // the next save cannot overwrite what the player had
    // Each rejected file is kept under a name of its own; none overwrites an earlier one.
    fs::path bad = folder / ("bad.json.bad." + std::to_string(++n));
    EXPECT_EQ(ReadAll(bad), content);
    EXPECT_TRUE(log.Contains(bad.string())) << log.All();
  }
}

TEST(Settings, AFileThatParsesKeepsEveryValidValue) {
  TempFolder folder("settings");
  // Each bad value fails in its own way: Width is text, 1e12 is too large for an int, 0.5 is not
  // whole, 1e300 is beyond float range, Word is text and Number is not. One bad entry must not
  // cost its valid neighbours, such as Height.
  const std::string content =
      R"({"ints": {"Width": "wide", "Height": 720, "Big": 1e12, "Half": 0.5},
          "floats": {"Music": 0.25, "Huge": 1e300, "Word": "loud"},
          "strings": {"Name": "Ann", "Number": 3},
          "colours": {"Sky": "blue"}, "ints2": 4})";
  fs::path file = folder.Write("s.json", content);
  LogCapture log;
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Height"), 720);
    EXPECT_EQ(s.GetFloat("Music"), 0.25f);
    EXPECT_EQ(s.GetString("Name"), "Ann");
    EXPECT_FALSE(s.HasKey("Sky"));
    for (const char* gone : {"Width", "Big", "Half", "Huge", "Word", "Number"}) {
      EXPECT_FALSE(s.HasKey(gone)) << gone;
      // The key is searched for with its quotes, so a longer word that contains it does not match.
      EXPECT_TRUE(log.Contains(std::string(1, '"').append(gone).append(1, '"'))) << gone;
    }
    EXPECT_TRUE(log.Contains("\"colours\"")) << log.All();
  }
  // The player's file is kept as it was, and the store reads clean from now on.
  EXPECT_EQ(ReadAll(folder / "s.json.bad.1"), content);
  LogCapture again;
  // Nothing here calls Save, so the first store must itself have replaced the file with the values
  // it kept, or this one would report the same drops again.
  SettingsStore back(file);
  EXPECT_EQ(back.GetInt("Height"), 720);
  EXPECT_FALSE(again.Contains("dropped")) << again.All();
}

TEST(Settings, IntsAndFloatsRoundTripExactly) {
  TempFolder folder("settings");
  fs::path file = folder / "n.json";
  // 16777217 is 2^24 + 1, which a float cannot hold: a store that passed ints through float would
  // return 16777216. The others include both ends of the int range.
  const int ints[] = {1234567891, 2147483647, INT_MIN, 0, -1, 16777217};
  // Includes the smallest positive float and the largest finite one, along with values that need
  // up to nine digits to come back unchanged.
  const float floats[] = {0.1f, 1e-45f, 3.4028235e38f, -0.0f, 16777216.0f, 0.33333334f};
  {
    SettingsStore s(file);
    for (int i : ints) s.SetInt(std::string("i").append(std::to_string(i)), i);
    for (size_t k = 0; k < std::size(floats); ++k)
      s.SetFloat(std::string("f").append(std::to_string(k)), floats[k]);
    ASSERT_TRUE(s.Save());
  }
  LogCapture log;
  SettingsStore back(file);
  // The default of 7 is in neither list, so a lost key cannot pass as a stored value.
  for (int i : ints) EXPECT_EQ(back.GetInt(std::string("i").append(std::to_string(i)), 7), i) << i;
  for (size_t k = 0; k < std::size(floats); ++k)
    EXPECT_EQ(back.GetFloat(std::string("f").append(std::to_string(k)), 7.0f), floats[k])
        << floats[k];
  EXPECT_FALSE(log.Contains("dropped")) << log.All();
  // No copy set aside means the extreme values were accepted as valid on reading.
  EXPECT_FALSE(fs::exists(folder / "n.json.bad.1"));
}

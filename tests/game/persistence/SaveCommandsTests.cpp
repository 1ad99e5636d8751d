// The save and json commands, through the functions the program's main calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"
#include "game/persistence/SaveCommands.h"
#include "tests/game/persistence/SaveFolder.h"

namespace game {
namespace {

// Runs both commands in-process with string streams in place of the terminal, on the fresh data
// folder of SaveFolder, so exit code, output and error text can be compared exactly.
class SaveCommandsTest : public SaveFolder {
 protected:
  // The input text plays the user's typed answers; left out, the command meets end of input at
  // once. Both output streams are emptied first, so a check sees what the latest call wrote and
  // nothing earlier.
  int Save(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    _out.str("");
    _err.str("");
    return RunSaveCommand(args, in, _out, _err);
  }
  int Json(std::vector<std::string> args) {
    _out.str("");
    _err.str("");
    return RunJsonCommand(args, _out, _err);
  }
  void WriteText(const std::filesystem::path& p, std::string_view text) {
    WriteAll(p, std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::ostringstream _out, _err;
};

TEST_F(SaveCommandsTest, ShowPrintsThePlayersStoreAsStandardJson) {
  auto& store = BrannokPlayerPrefs::Get();
  store.SetInt("child_0", 1);
  store.SetInt("child_1", -3);
  // 0.1f is not exactly 0.1; the output must be the short text that reads back as the same float,
  // not 0.100000001.
  store.SetFloat("childsize_0", 0.1f);
  store.SetString("currentlevel", "say \"hi\"\\");
  store.Save();
  EXPECT_EQ(Save({"show"}), 0) << _err.str();
  EXPECT_EQ(_out.str(),
            "{\n"
            "  \"ints\": {\n"
            "    \"child_0\": 1,\n"
            "    \"child_1\": -3\n"
            "  },\n"
            "  \"floats\": {\n"
            "    \"childsize_0\": 0.1\n"
            "  },\n"
            "  \"strings\": {\n"
            "    \"currentlevel\": \"say \\\"hi\\\"\\\\\"\n"
            "  }\n"
            "}\n");
}

TEST_F(SaveCommandsTest, ShowGivesTheReasonADamagedFileWouldBeDiscardedAndKeepsIt) {
  BrannokPlayerPrefs::Get().Save();  // an empty store
  EXPECT_EQ(Save({"show"}), 0);
  EXPECT_EQ(_out.str(), "{\n  \"ints\": {},\n  \"floats\": {},\n  \"strings\": {}\n}\n");

  auto bytes = ReadAll(SaveFile());
  // Byte 4 is the low byte of the integer count, so the file now claims 16 integers. The checksum
  // message is still the one expected, not one about the entries.
  bytes[4] ^= 0x10;
  WriteAll(SaveFile(), bytes);
  EXPECT_EQ(Save({"show"}), 1);
  EXPECT_EQ(_err.str(), "Failed CRC, discarding prefs.\n");
  EXPECT_EQ(_out.str(), "");

  // Three bytes cannot hold even the four-byte checksum. A path after show is read in place of the
  // player's own save.
  const auto other = _root / "short.grt";
  WriteText(other, "abc");
  EXPECT_EQ(Save({"show", other.string()}), 1);
  EXPECT_EQ(_err.str(), "Prefs file not loaded: file too short (3 bytes)\n");

  // Showing moves nothing aside and logs nothing.
  EXPECT_EQ(ReadAll(SaveFile()), bytes);
  EXPECT_FALSE(std::filesystem::exists(BadFile()));
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();

  EXPECT_EQ(Save({"show", (_root / "none.grt").string()}), 1);
  EXPECT_THAT(_err.str(), ::testing::StartsWith("No save file at "));
}

TEST_F(SaveCommandsTest, ResetAsksFirstUnlessTold) {
  BrannokPlayerPrefs::Get().SetInt("child_0", 1);
  BrannokPlayerPrefs::Get().Save();
  EXPECT_EQ(Save({"reset"}, "n\n"), 1);
  EXPECT_THAT(_out.str(), ::testing::HasSubstr("? [y/N] "));
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(Save({"reset"}, ""), 1);  // end of input is a no
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(Save({"reset"}, "y\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));

  // The file was just removed, so it is written again for --yes to have something to delete. No
  // input is passed: if the command still asked, it would meet end of input and return 1.
  BrannokPlayerPrefs::Get().Save();
  EXPECT_EQ(Save({"reset", "--yes"}), 0);
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(Save({"reset", "--yes"}), 0);  // nothing left to remove
  EXPECT_THAT(_out.str(), ::testing::StartsWith("No save file at "));
}

TEST_F(SaveCommandsTest, BadUsageIsExitCodeTwo) {
  EXPECT_EQ(Save({}), 2);
  EXPECT_EQ(Save({"delete"}), 2);
  EXPECT_EQ(Save({"show", "a", "b"}), 2);
  EXPECT_EQ(Save({"reset", "--force"}), 2);
  EXPECT_EQ(Json({"check"}), 2);
  EXPECT_EQ(Json({"fix", "a"}), 2);
  EXPECT_THAT(_err.str(), ::testing::StartsWith("usage: brannok json check FILE"));
}

TEST_F(SaveCommandsTest, JsonCheckRewritesOrNamesTheError) {
  const auto good = _root / "good.txt";
  // The input has a comment, unquoted keys and no comma between its two members. The output sorts
  // the keys, so cubs comes first, indents with tabs, ends each member with a comma and drops the
  // comment.
  WriteText(good, "{\n# level\nname : \"01_Forest\" cubs : [1, 2]\n}");
  EXPECT_EQ(Json({"check", good.string()}), 0) << _err.str();
  EXPECT_EQ(_out.str(), "{\n\tcubs : [\n\t\t1,\n\t\t2,\n\t],\n\tname : \"01_Forest\",\n}\n");

  const auto bad = _root / "bad.txt";
  WriteText(bad, "{\n  a : tru\n}");
  EXPECT_EQ(Json({"check", bad.string()}), 1);
  EXPECT_EQ(_err.str(), bad.string() + ": Error on line: 2 Char: 10\nExpected: true\n");

  EXPECT_EQ(Json({"check", (_root / "missing.txt").string()}), 1);
  EXPECT_THAT(_err.str(), ::testing::StartsWith("Cannot read JSON file: "));
  EXPECT_EQ(Json({"check", _root.string()}), 1);
  EXPECT_TRUE(_log.Entries().empty()) << _log.All();
}

TEST_F(SaveCommandsTest, JsonCheckRefusesTextAfterTheObjectButNotCommentsOrSpace) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  };
  // Space, comments and commas may follow the object. The position reported is that of the first
  // other character: in the last case two spaces precede the braces, hence Char 3.
  for (const Case& c : std::vector<Case>{
           {"{a : 1}\n# the end\n\n", ""},
           {"{a : 1},,\n", ""},
           {"{a : 1}\n# a second object\n{b : 2}\n",
            "Text after the end of the object: Error on line: 3 Char: 1\n"},
           {"{a : 1}\n  }}}}", "Text after the end of the object: Error on line: 2 Char: 3\n"},
       }) {
    const auto file = _root / "trailing.txt";
    WriteText(file, c.text);
    EXPECT_EQ(Json({"check", file.string()}), c.error.empty() ? 0 : 1) << c.text;
    EXPECT_EQ(_err.str(), c.error.empty() ? "" : file.string() + ": " + c.error) << c.text;
  }
}

}  // namespace
}  // namespace game

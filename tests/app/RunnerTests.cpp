// The headless runner: traces, determinism, and the errors a broken scene gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "app/runner/ContentCheck.h"
#include "app/runner/Session.h"
#include "engine/core/Files.h"
#include "tests/app/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using app_test::RunResult;
using app_test::RunWith;

// The root is created on the first call and shared by all later ones, so the same name gives the
// same directory each time. Files one test leaves under a name such as "data" are there for the
// next test that asks for it.
fs::path Folder(const std::string& name) {
  static const testing_support::TempFolder root("runner");  // removed when the test exits
  fs::path p = root / name;
  fs::create_directories(p);
  return p;
}

// A content folder holding the real project settings and the given scene files.
fs::path ContentWith(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& scenes) {
  fs::path c = Folder(name);
  // The scenes folder has to exist before the files are written, because an ofstream does not
  // create directories and would fail without a word.
  fs::create_directories(c / "scenes");
  // Overwriting lets a name be used twice; without it copy_file throws when project.json is
  // already there.
  fs::copy_file(fs::path(BRANNOK_CONTENT_DIR) / "project.json", c / "project.json",
                fs::copy_options::overwrite_existing);
  // Each stream is a temporary that is closed at the end of its statement, so the text is on disk
  // before a runner opens the scene.
  for (const auto& [n, text] : scenes) std::ofstream(c / "scenes" / (n + ".scene")) << text;
  return c;
}

}  // namespace

TEST(Runner, TracesAMovingNodeAndSummarises) {
  RunResult r = RunWith({"--scene", "TestScene", "--seconds", "5", "--trace", "Marker",
                         "--data-dir", Folder("data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("# frame,time,path,x,y,z\n"), std::string::npos);
  // Five seconds at 60 frames a second make 300 frames. The time is 300 times the float nearest
  // 1/60, which is why it reads 5.00000026 and not 5. The z value is only matched as far as
  // 5.0000, leaving its last digits free.
  EXPECT_NE(r.out.find("\n300,5.00000026,Marker,2,0.5,5.0000"), std::string::npos)
      << r.out.substr(r.out.size() - 300);
  // The space after 300 ends the number, so a count such as 3000 would not match.
  EXPECT_NE(r.out.find("# summary: frames=300 "), std::string::npos);
}

TEST(Runner, DumpListsTheComponentsOfTheNodeAndBelowWithTheirFields) {
  RunResult r = RunWith({"--scene", "TestScene", "--frames", "2", "--dump", "Spinner 2"});
  ASSERT_EQ(r.code, 0) << r.err;
  size_t at = r.out.find("# dump Spinner 2\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  // The searches below start at the dump's heading, so nothing printed earlier in the run can
  // satisfy them.
  std::string dump = r.out.substr(at);
  EXPECT_NE(dump.find("\"found\": true"), std::string::npos);
  EXPECT_NE(dump.find("\"type\": \"ConstantMotion\""), std::string::npos);
  EXPECT_NE(dump.find("\"_angularVelocity\": [\n"), std::string::npos);
  // A path that matches no node still gives a dump, one that says so; the test looks at that text
  // and not at the exit code.
  RunResult missing = RunWith({"--scene", "TestScene", "--frames", "1", "--dump", "Nobody"});
  EXPECT_NE(missing.out.find("\"found\": false"), std::string::npos);
}

TEST(Runner, SameSeedAndScriptGiveTheSameTrace) {
  fs::path script = Folder("script") / "drag.txt";
  std::ofstream(script)
      << "0 touch 0 began 100 100\n0.5 touch 0 moved 200 150\n1 touch 0 ended 200 150\n";
  std::vector<std::string> args{"--scene", "TestScene", "--frames",      "120",     "--seed",
                                "7",       "--input",   script.string(), "--trace", "Marker"};
  // Both runs take the same argument list, and the whole output is compared, not just the trace
  // lines. Anything that varies from run to run, such as wall-clock time, would break this test if
  // it were printed to this stream.
  RunResult a = RunWith(args), b = RunWith(args);
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST(Runner, AnInputWithAQuitLineRunsUntilItAndNoLonger) {
  fs::path script = Folder("quit") / "quit.txt";
  std::ofstream(script) << "0 touch 0 began 10 10\n12.5 quit\n";
  // No --seconds or --frames is given, so the quit line alone ends the run.
  RunResult r = RunWith({"--scene", "TestScene", "--input", script.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // At 60 frames a second 12.5 s are 750 frames, and the total expected is one more. Changing
  // whether a frame reads its input before or after the clock advances would shift this count.
  EXPECT_NE(r.out.find("# summary: frames=751 "), std::string::npos) << r.out;
}

TEST(Runner, BrokenScenesExitNonZeroNamingFileNodeAndEntry) {
  fs::path c = ContentWith(
      "broken",
      {{"Unknown", R"({"nodes": [{"name": "Rock", "components": [{"type": "Boulder"}]}]})"},
       {"Truncated", R"({"nodes": [{"name": "Rock",)"}});
  RunResult unknown = RunWith({"--content", c.string(), "--scene", "Unknown", "--frames", "1"});
  EXPECT_NE(unknown.code, 0);
  // The text runs from the file name through the node to the component, so all three must stand
  // together in one message and in this order.
  EXPECT_NE(unknown.err.find("Unknown.scene: node \"Rock\": unknown component \"Boulder\""),
            std::string::npos)
      << unknown.err;
  RunResult truncated = RunWith({"--content", c.string(), "--scene", "Truncated", "--frames", "1"});
  EXPECT_NE(truncated.code, 0);
  EXPECT_NE(truncated.err.find("Truncated.scene: line 1"), std::string::npos) << truncated.err;
  RunResult missing = RunWith({"--content", c.string(), "--scene", "Nowhere", "--frames", "1"});
  EXPECT_NE(missing.code, 0);
}

TEST(Runner, WithoutADisplayTheGamePlaysTheLevelDemoAndSaysWhereTheMotherIs) {
  std::string error;
  auto o = app::ParseRunOptions(
      {"--scene", "Sandbox", "--seconds", "5", "--data-dir", Folder("narrate").string()}, error);
  ASSERT_TRUE(o) << error;
  // These two are set on the parsed options directly, so the test takes the same path whether or
  // not the machine has a display.
  o->headless = true;
  o->narrate = true;  // what main sets when it finds no display
  std::ostringstream out, err;
  ASSERT_EQ(app::RunHeadless(*o, out, err), 0) << err.str();
  std::string text = out.str();
  EXPECT_NE(text.find("# playing the demo input "), std::string::npos) << text;
  // The search runs from the end to get the last narrated position, the one after the full five
  // seconds. The match starts at the "s:", so the sscanf format below has to start there too.
  size_t last = text.rfind("s: Mother at (");
  ASSERT_NE(last, std::string::npos) << text;
  // After five seconds of the demo she has walked well up the level (+z).
  float x = 0, y = 0, z = 0;
  // sscanf returns how many numbers it read, so 3 means that x, y and z were all filled in.
  ASSERT_EQ(std::sscanf(text.c_str() + last, "s: Mother at (%f, %f, %f)", &x, &y, &z), 3);
  EXPECT_GT(z, 10.0f);
  // The line also says how far the farthest of her five cubs is.
  size_t cubs = text.find("; 5 cubs, the farthest (Cub", last);
  ASSERT_NE(cubs, std::string::npos) << text.substr(last);
  // The first ") " after the cub count closes the cub's name, as in "(Cub3) 4.20 m from her", so
  // the distance is read from just behind it.
  const size_t close = text.find(") ", cubs);
  ASSERT_NE(close, std::string::npos);
  float distance = -1;
  ASSERT_EQ(std::sscanf(text.c_str() + close, ") %f m from her", &distance), 1);
  EXPECT_GT(distance, 0.0f);
  EXPECT_LT(distance, 25.0f);
  // The narration is for people: every number with two decimals (the trace keeps %.9g).
  std::istringstream lines(text);
  int narrated = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" s: Mother at (") != std::string::npos) {
      ++narrated;
      // regex_match needs the whole line to fit, for example "# 5.00 s: Mother at (1.00, 0.50,
      // 12.34); 5 cubs, the farthest (Cub3) 4.20 m from her". The part about the cubs may be
      // absent.
      EXPECT_TRUE(std::regex_match(
          line,
          std::regex(
              R"(# \d+\.\d\d s:( [A-Za-z0-9_/]+ at \(-?\d+\.\d\d, -?\d+\.\d\d, -?\d+\.\d\d\))+)"
              R"((; \d+ cubs?, the farthest \(Cub\d\) \d+\.\d\d m from her)?)")))
          << line;
      // The pattern above accepts a minus sign before any number, so a tiny negative value rounded
      // to -0.00 has to be ruled out separately.
      EXPECT_EQ(line.find("-0.00"), std::string::npos) << line;
    }
  // One line for each second of game time. The count also proves that the checks in the loop ran
  // at all.
  EXPECT_EQ(narrated, 5);
}

TEST(Runner, AWindowRunsSecondsAreGameTimeWhateverItsFramesTake) {
  std::string error;
  auto o = app::ParseRunOptions(
      {"--scene", "TestScene", "--seconds", "1", "--data-dir", Folder("window").string()}, error);
  ASSERT_TRUE(o) << error;
  o->headless = false;  // a window run: real frame times, here a slow 0.1 s each
  std::ostringstream out, err;
  app::Session s(out, err);
  ASSERT_TRUE(s.Begin(*o)) << err.str();
  int frames = 0;
  // The cap of 100 ends the loop if the session never reports that it has finished.
  while (!s.Finished() && frames < 100) {
    s.Frame(0.1f);
    ++frames;
  }
  // Ten frames of 0.1 s add up to the one second asked for. If the seconds were turned into a
  // frame count at 60 a second, the loop would run 60 times.
  EXPECT_EQ(frames, 10);
}

// Without a display and without a demo input (the boot scene), the autoplay plays the first level
// in a data folder of its own: its new game leaves the player's saved progress alone.
TEST(Runner, WithoutADisplayTheBootSceneIsPlayedByTheAutoplayAndTheSaveIsKept) {
  const fs::path home = Folder("player-data");
  const fs::path saveFile = home / "Tollmere" / "Brannok" / "save.grt";
  fs::create_directories(saveFile.parent_path());
  // The text is no real save. The test only compares bytes, so any write to this file by the run
  // shows up at the end.
  std::ofstream(saveFile, std::ios::binary) << "the player's progress";
  const char* oldDir = std::getenv("BRANNOK_DATA_DIR");
  // The value is copied into a string before unsetenv, since the pointer from getenv need not stay
  // valid once the environment changes.
  const std::string keepDir = oldDir ? oldDir : "";
  unsetenv("BRANNOK_DATA_DIR");
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // The data root is process-wide, so one set by an earlier test is cleared here to let the
  // environment variable set above decide where the player's data lives.
  engine::Files::SetDataRoot({});
  std::string error;
  auto o = app::ParseRunOptions({"--scene", "Menu_00"}, error);
  ASSERT_TRUE(o) << error;
  o->headless = true;
  o->narrate = true;  // what main sets when it finds no display
  std::ostringstream out, err;
  // The exit code is kept and checked only after the environment has been put back.
  const int code = app::RunHeadless(*o, out, err);
  unsetenv("XDG_DATA_HOME");
  if (!keepDir.empty()) setenv("BRANNOK_DATA_DIR", keepDir.c_str(), 1);
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(out.str().find("# autoplay: level=01_Forest"), std::string::npos) << out.str();
  std::ifstream in(saveFile, std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "the player's progress");
}

TEST(Runner, QualityFlagPicksTheLevelForTheRun) {
  std::string error;
  auto o = app::ParseRunOptions({"--quality", "0"}, error);
  ASSERT_TRUE(o) << error;
  // Level 0 is the telling case: the option is empty when the flag is absent, so a given zero must
  // stay distinct from no value.
  EXPECT_EQ(o->quality, 0);
  EXPECT_FALSE(app::ParseRunOptions({}, error)->quality) << "the stored level stays by default";
}

TEST(Runner, BadFlagsAreRefused) {
  std::string error;
  // The cases cover a malformed size, values outside their range, a flag nobody knows, a flag
  // whose value is missing and a word where a number belongs.
  for (auto args : std::vector<std::vector<std::string>>{{"--size", "12"},
                                                         {"--fps", "0"},
                                                         {"--frames", "-1"},
                                                         {"--bogus"},
                                                         {"--scene"},
                                                         {"--quality", "6"},
                                                         {"--quality", "-1"},
                                                         {"--quality", "high"}}) {
    EXPECT_FALSE(app::ParseRunOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Runner, FlagsOutOfRangeAreRefusedNamingTheRange) {
  struct Case {
    // Both this flag and the next word are printed on failure, so every refused case needs at
    // least two entries.
    std::vector<std::string> args;
    std::string says;  // part of the error
  };
  // The limit on frames is the limit on seconds times the highest rate: 31536000 * 1000 =
  // 31536000000. The two huge frame counts are the largest signed 64-bit number and one that does
  // not fit in 64 bits; both must give the range message and not wrap round. A bare ".png" is
  // refused because it has no name before the extension.
  for (const Case& c : std::vector<Case>{
           {{"--seconds", "2e17"}, "from 0 to 31536000"},
           {{"--seconds", "31536001"}, "from 0 to 31536000"},
           {{"--frames", "9223372036854775807"}, "from 0 to 31536000000"},
           {{"--frames", "99999999999999999999"}, "from 0 to 31536000000"},
           {{"--fps", "1e9"}, "from 1 to 1000"},
           {{"--size", "20000x100"}, "each from 1 to 16384"},
           {{"--at", "1"}, "--at needs --screenshot"},
           {{"--at", "1", "--seconds", "3"}, "--at needs --screenshot"},
           {{"--screenshot", "shot.jpg"}, "must end in .png"},
           {{"--screenshot", ".png"}, "must end in .png"},
       }) {
    // A fresh string for each case keeps the message of one from passing for the next.
    std::string error;
    EXPECT_FALSE(app::ParseRunOptions(c.args, error)) << c.args[0] << ' ' << c.args[1];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The upper limits themselves are accepted, and so is the extension in capitals. --at may come
  // before --screenshot, so whether the two go together can be judged only after all flags are
  // read.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--seconds", "31536000"},
                                             {"--frames", "31536000000", "--fps", "1000"},
                                             {"--screenshot", "Shot.PNG", "--at", "2"},
                                             {"--at", "2", "--screenshot", "shot.png"}}) {
    std::string error;
    EXPECT_TRUE(app::ParseRunOptions(args, error)) << args[0] << ": " << error;
  }
}

TEST(Runner, GlobalFlagsMayStandBeforeACommand) {
  using Args = std::vector<std::string>;
  struct Case {
    Args in;
    bool command;
    Args out;
  };
  // CommandFirst moves the command word to the front and leaves the rest in order: "--data-dir X
  // save show" becomes "save --data-dir X show". A word that is a flag's value is no command, so
  // "--data-dir save" gives false.
  for (const Case& c : std::vector<Case>{
           {{"--data-dir", "X", "save", "show"}, true, {"save", "--data-dir", "X", "show"}},
           {{"save", "show", "--data-dir", "X"}, true, {"save", "show", "--data-dir", "X"}},
           {{"--content", "C", "--data-dir", "X", "content", "check"},
            true,
            {"content", "--content", "C", "--data-dir", "X", "check"}},
           {{"nav", "bake", "a.scene"}, true, {"nav", "bake", "a.scene"}},
           {{"--data-dir", "X", "--scene", "TestScene"}, false, {}},
           {{"--data-dir", "save"}, false, {}},
           {{}, false, {}},
       }) {
    // CommandFirst rewrites the list it is given, so it works on a copy of the case.
    Args args = c.in;
    EXPECT_EQ(app::CommandFirst(args), c.command) << (c.in.empty() ? "" : c.in[0]);
    // The list is compared only when a command was found; the other cases leave its contents open.
    if (c.command) {
      EXPECT_EQ(args, c.out);
    }
  }
}

TEST(Runner, AnUnknownSceneListsTheScenesThereAre) {
  fs::path c =
      ContentWith("listing", {{"Beta", R"({"nodes": []})"}, {"Alpha", R"({"nodes": []})"}});
  RunResult r = RunWith({"--content", c.string(), "--scene", "Gamma", "--frames", "1"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("there is no scene \"Gamma\""), std::string::npos) << r.err;
  // The names are expected in alphabetical order although Beta is written first, so the message
  // must not depend on the order in which the directory is read.
  EXPECT_NE(r.err.find("the scenes there: Alpha Beta\n"), std::string::npos) << r.err;
}

// The README's sample scene loads and shows something (a camera with a sky colour and a light),
// and its sample summary line is what the runner prints for the command it stands under.
TEST(Runner, TheReadmeSamplesAreWhatTheRunnerDoes) {
  std::ifstream in(fs::path(BRANNOK_SOURCE_DIR) / "README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = readme.find("A small scene:");
  ASSERT_NE(at, std::string::npos);
  size_t begin = readme.find("```json\n", at);
  ASSERT_NE(begin, std::string::npos);
  // Skips the eight characters of the opening fence with its newline, so the scene text starts at
  // the JSON itself.
  begin += 8;
  std::string scene = readme.substr(begin, readme.find("```", begin) - begin);
  EXPECT_NE(scene.find("\"_backgroundColor\""), std::string::npos);
  EXPECT_NE(scene.find("\"type\": \"Light\""), std::string::npos);
  fs::path c = Folder("readme") / "content";
  // The recursive copy below throws on files that already exist, so it needs an empty target.
  fs::remove_all(c);
  fs::copy(BRANNOK_CONTENT_DIR, c, fs::copy_options::recursive);
  std::ofstream(c / "scenes" / "Sample.scene") << scene;
  std::ostringstream out, err;
  EXPECT_EQ(app::RunContentCommand({"check", c.string()}, "", out, err), 0) << err.str();
  RunResult sample = RunWith({"--content", c.string(), "--scene", "Sample", "--frames", "3"});
  EXPECT_EQ(sample.code, 0) << sample.err;

  size_t summary = readme.find("(`# summary: ");
  ASSERT_NE(summary, std::string::npos);
  // The +2 steps over the bracket and the backtick, and the length runs to the closing backtick,
  // which leaves just the summary line.
  std::string line = readme.substr(summary + 2, readme.find('`', summary + 2) - summary - 2);
  RunResult r = RunWith({"--scene", "TestScene", "--seconds", "5", "--trace", "Marker",
                         "--data-dir", Folder("data").string()});
  // The newlines on both sides demand the README's line as a whole line of output, not as a part
  // of a longer one.
  EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                               << r.out.substr(r.out.size() - 100);
}

TEST(ContentCheck, TheShippedContentLoadsWithoutAnError) {
  std::ostringstream out, err;
  // With no folder after "check" the second argument is used as the content folder.
  EXPECT_EQ(app::RunContentCommand({"check"}, BRANNOK_CONTENT_DIR, out, err), 0) << err.str();
  // The leading space keeps a count such as 10 errors from matching.
  EXPECT_NE(out.str().find(" 0 errors"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST(ContentCheck, EveryBrokenSceneAndTemplateIsReportedAndTheExitIsNonZero) {
  fs::path c = ContentWith(
      "check",
      {{"Good", R"({"nodes": [{"name": "A", "components": [{"type": "ConstantMotion"}]}]})"},
       {"Unknown", R"({"nodes": [{"name": "Rock", "components": [{"type": "Boulder"}]}]})"},
       {"Truncated", R"({"nodes": [{"name": "Rock",)"}});
  fs::create_directories(c / "templates");
  std::ofstream(c / "templates" / "Bad.node") << R"({"name": "Bad", "scale": "big"})";
  std::ostringstream out, err;
  // The folder named after "check" wins over the second argument, which here is no usable path.
  EXPECT_EQ(app::RunContentCommand({"check", c.string()}, "unused", out, err), 1);
  EXPECT_NE(err.str().find("Unknown.scene: node \"Rock\": unknown component \"Boulder\""),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("Truncated.scene: line 1"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Bad.node"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("Good.scene"), std::string::npos) << err.str();
  // The errors are the unknown component, the cut-off scene and the template whose scale is a
  // word; one broken file does not keep the others from being checked.
  EXPECT_NE(out.str().find("3 scenes, 1 templates, 3 errors"), std::string::npos) << out.str();

  std::ostringstream out2, err2;
  // A folder that is not there gives 1 like broken content, while a subcommand that does not exist
  // gives 2.
  EXPECT_EQ(app::RunContentCommand({"check", (c / "nowhere").string()}, "", out2, err2), 1);
  EXPECT_EQ(app::RunContentCommand({"verify"}, "", out2, err2), 2);
}

// The runner with --check: the real content passes; a copy with a creature under the ground
// exits with code 3 and the message on the error stream.
TEST(Runner, UnderCheckTheSandboxPassesAndAFoxUnderTheGroundFailsWithCodeThree) {
  const std::string data = Folder("check-data").string();
  RunResult ok = RunWith({"--scene", "Sandbox", "--seconds", "3", "--check", "--data-dir", data});
  EXPECT_EQ(ok.code, 0) << ok.err;

  const fs::path content = Folder("check-content");
  fs::copy(BRANNOK_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ofstream(content / "scenes" / "UnderGround.scene")
      << "{\"nodes\": [\n"
         " {\"name\": \"Ground\", \"layer\": \"Terrain\", \"scale\": [20, 1, 20],\n"
         "  \"components\": [{\"type\": \"BoxCollider\"}]},\n"
         " {\"template\": \"Fox\", \"name\": \"Fox\", \"position\": [0, -6, 0]}\n"
         "]}\n";
  RunResult bad = RunWith({"--scene", "UnderGround", "--seconds", "3", "--check", "--content",
                           content.string(), "--data-dir", data});
  EXPECT_EQ(bad.code, 3) << bad.out << bad.err;
  EXPECT_NE(bad.err.find("brannok: check failed at frame "), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find(": node Fox: fell below the lowest ground"), std::string::npos) << bad.err;

  // The same scene without the flag ends normally, which shows that code 3 came from the check and
  // not from loading the scene.
  RunResult unchecked = RunWith({"--scene", "UnderGround", "--seconds", "1", "--content",
                                 content.string(), "--data-dir", data});
  EXPECT_EQ(unchecked.code, 0) << "without --check the run goes on: " << unchecked.err;
  fs::remove_all(content);
}

TEST(Runner, TheCheckFlagIsParsed) {
  std::string error;
  auto plain = app::ParseRunOptions({"--frames", "3"}, error);
  auto checked = app::ParseRunOptions({"--check", "--frames", "3"}, error);
  // Both results are tested before either is dereferenced below.
  ASSERT_TRUE(plain && checked) << error;
  EXPECT_FALSE(plain->check);
  EXPECT_TRUE(checked->check);
  EXPECT_NE(app::RunUsage().find("[--check]"), std::string::npos);
}

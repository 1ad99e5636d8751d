// The headless runner: traces, determinism, and the errors a broken scene gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Session.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int code;
  std::string out, err;
};

RunResult RunWith(std::vector<std::string> args) {
  std::string error;
  auto o = app::ParseRunOptions(args, error);
  EXPECT_TRUE(o) << error;
  if (!o) return {2, "", error};
  o->headless = true;
  std::ostringstream out, err;
  int code = app::RunHeadless(*o, out, err);
  return {code, out.str(), err.str()};
}

fs::path Folder(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("brannok-runner-" + std::to_string(::getpid())) / name;
  fs::create_directories(p);
  return p;
}

// A content folder holding the real project settings and the given scene files.
fs::path ContentWith(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& scenes) {
  fs::path c = Folder(name);
  fs::create_directories(c / "scenes");
  fs::copy_file(fs::path(BRANNOK_CONTENT_DIR) / "project.json", c / "project.json",
                fs::copy_options::overwrite_existing);
  for (const auto& [n, text] : scenes) std::ofstream(c / "scenes" / (n + ".scene")) << text;
  return c;
}

}  // namespace

TEST(Runner, TracesAMovingNodeAndSummarises) {
  RunResult r = RunWith({"--scene", "TestScene", "--seconds", "5", "--trace", "Marker",
                         "--data-dir", Folder("data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("# frame,time,path,x,y,z\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n300,5.00000026,Marker,2,0.5,5.0000"), std::string::npos)
      << r.out.substr(r.out.size() - 300);
  EXPECT_NE(r.out.find("# summary: frames=300 "), std::string::npos);
}

TEST(Runner, DumpListsTheComponentsOfTheNodeAndBelowWithTheirFields) {
  RunResult r = RunWith({"--scene", "TestScene", "--frames", "2", "--dump", "Spinner 2"});
  ASSERT_EQ(r.code, 0) << r.err;
  size_t at = r.out.find("# dump Spinner 2\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string dump = r.out.substr(at);
  EXPECT_NE(dump.find("\"found\": true"), std::string::npos);
  EXPECT_NE(dump.find("\"type\": \"ConstantMotion\""), std::string::npos);
  EXPECT_NE(dump.find("\"_angularVelocity\": [\n"), std::string::npos);
  RunResult missing = RunWith({"--scene", "TestScene", "--frames", "1", "--dump", "Nobody"});
  EXPECT_NE(missing.out.find("\"found\": false"), std::string::npos);
}

TEST(Runner, SameSeedAndScriptGiveTheSameTrace) {
  fs::path script = Folder("script") / "drag.txt";
  std::ofstream(script)
      << "0 touch 0 began 100 100\n0.5 touch 0 moved 200 150\n1 touch 0 ended 200 150\n";
  std::vector<std::string> args{"--scene", "TestScene", "--frames",      "120",     "--seed",
                                "7",       "--input",   script.string(), "--trace", "Marker"};
  RunResult a = RunWith(args), b = RunWith(args);
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST(Runner, AnInputWithAQuitLineRunsUntilItAndNoLonger) {
  fs::path script = Folder("quit") / "quit.txt";
  std::ofstream(script) << "0 touch 0 began 10 10\n12.5 quit\n";
  RunResult r = RunWith({"--scene", "TestScene", "--input", script.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("# summary: frames=751 "), std::string::npos) << r.out;
}

TEST(Runner, BrokenScenesExitNonZeroNamingFileNodeAndEntry) {
  fs::path c = ContentWith(
      "broken",
      {{"Unknown", R"({"nodes": [{"name": "Rock", "components": [{"type": "Boulder"}]}]})"},
       {"Truncated", R"({"nodes": [{"name": "Rock",)"}});
  RunResult unknown = RunWith({"--content", c.string(), "--scene", "Unknown", "--frames", "1"});
  EXPECT_NE(unknown.code, 0);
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
  o->headless = true;
  o->narrate = true;  // what main sets when it finds no display
  std::ostringstream out, err;
  ASSERT_EQ(app::RunHeadless(*o, out, err), 0) << err.str();
  std::string text = out.str();
  EXPECT_NE(text.find("# playing the demo input "), std::string::npos) << text;
  size_t last = text.rfind("s: Mother at (");
  ASSERT_NE(last, std::string::npos) << text;
  // After five seconds of the demo she has walked well up the level (+z).
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + last, "s: Mother at (%f, %f, %f)", &x, &y, &z), 3);
  EXPECT_GT(z, 10.0f);
  // The line also says how far the farthest of her five cubs is.
  size_t cubs = text.find("; 5 cubs, the farthest (Cub", last);
  ASSERT_NE(cubs, std::string::npos) << text.substr(last);
  const size_t close = text.find(") ", cubs);
  ASSERT_NE(close, std::string::npos);
  float distance = -1;
  ASSERT_EQ(std::sscanf(text.c_str() + close, ") %f m from her", &distance), 1);
  EXPECT_GT(distance, 0.0f);
  EXPECT_LT(distance, 25.0f);
}

TEST(Runner, BadFlagsAreRefused) {
  std::string error;
  for (auto args : std::vector<std::vector<std::string>>{
           {"--size", "12"}, {"--fps", "0"}, {"--frames", "-1"}, {"--bogus"}, {"--scene"}}) {
    EXPECT_FALSE(app::ParseRunOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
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

  RunResult unchecked = RunWith({"--scene", "UnderGround", "--seconds", "1", "--content",
                                 content.string(), "--data-dir", data});
  EXPECT_EQ(unchecked.code, 0) << "without --check the run goes on: " << unchecked.err;
  fs::remove_all(content);
}

TEST(Runner, TheCheckFlagIsParsed) {
  std::string error;
  auto plain = app::ParseRunOptions({"--frames", "3"}, error);
  auto checked = app::ParseRunOptions({"--check", "--frames", "3"}, error);
  ASSERT_TRUE(plain && checked) << error;
  EXPECT_FALSE(plain->check);
  EXPECT_TRUE(checked->check);
  EXPECT_NE(app::RunUsage().find("[--check]"), std::string::npos);
}

// Clip tables from content: the sample table, and broken tables named by file and line.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/animation/AnimationClipTable.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

// The counts and positions checked here mirror TestMarker.clips, so a change to that file's clips,
// or to the events and bones of walk, has to be matched in this test.
TEST(ClipTable, TheSampleTableLoads) {
  std::string error;
  auto t = AnimationClipTable::Load(
      std::filesystem::path(BRANNOK_CONTENT_DIR) / "clips" / "TestMarker.clips", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->defaultClip, "idle");
  EXPECT_TRUE(t->playAutomatically);
  ASSERT_EQ(t->clips.size(), 6u);
  auto walk = t->Find("walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->wrapMode, AnimationClip::WrapMode::LOOP);
  // The size is asserted before indexing, because reading past the end of a vector is undefined.
  // The same goes for the bones below.
  ASSERT_EQ(walk->events.size(), 2u);
  EXPECT_EQ(walk->events[1].method, "StepRight");
  // Exact comparison works because 0.5 has an exact binary form.
  EXPECT_EQ(walk->events[1].time, 0.5f);
  ASSERT_EQ(walk->bones.size(), 2u);
  EXPECT_EQ(walk->bones[1].path, "Body/Leg_R");
  EXPECT_EQ(walk->bones[1].phase, 0.5f);
  EXPECT_EQ(t->Find("bash")->wrapMode, AnimationClip::WrapMode::ONCE);
  EXPECT_EQ(t->Find("pick_up")->wrapMode, AnimationClip::WrapMode::CLAMP_FOREVER);
  EXPECT_EQ(t->Find("missing"), nullptr);
}

// The line counts from 1 within the text, and the message is only a fragment of the expected
// error.
struct BrokenCase {
  const char* text;
  int line;
  const char* message;
};

TEST(ClipTable, MistakesNameTheFileAndLine) {
  const BrokenCase cases[] = {
      {"{\n \"clips\": [\n  { \"name\": \"a\", \"length\": 0 }\n ]\n}", 3,
       "length of clip \"a\" must be above 0"},
      {"{\n \"clips\": [\n  { \"name\": \"a\",\n    \"lenght\": 1 }\n ]\n}", 4,
       "unknown key \"lenght\""},
      {"{\n \"clips\": [\n  { \"name\": \"a\", \"length\": 1,\n    \"wrapMode\": \"BOUNCE\" }\n "
       "]\n}",
       4, "unknown wrap mode \"BOUNCE\""},
      {"{\n \"clips\": [ { \"name\": \"a\", \"length\": 1, \"events\": [\n"
       "   { \"time\": 1.5, \"method\": \"Step\" } ] } ]\n}",
       3, "lies outside the clip"},
      {"{\n \"clips\": [ { \"name\": \"a\", \"length\": 1, \"events\": [\n"
       "   { \"time\": 0.5 } ] } ]\n}",
       3, "needs \"method\""},
      {"{\n \"clips\": [\n  { \"name\": \"a\", \"length\": 1 },\n  { \"name\": \"a\", \"length\": "
       "2 }\n ]\n}",
       4, "clip \"a\" is listed twice"},
      {"{\n \"defaultClip\": \"run\",\n \"clips\": [ { \"name\": \"a\", \"length\": 1 } ]\n}", 2,
       "default clip \"run\" is not in the table"},
      {"{\n \"clips\": [ { \"name\": \"a\", \"length\": 1, \"bones\": [\n"
       "   { \"path\": \"Leg\", \"axis\": [0, 0, 0], \"amplitude\": 5 } ] } ]\n}",
       3, "must not be zero"},
      {"{\n \"clips\": [\n  { \"name\": \"a\" \"length\": 1 }\n ]\n}", 3, "column"},
      {"// no clips at all\n{\n \"defaultClip\": \"a\"\n}", 2, "\"clips\" must be an array"},
      {"{\n \"clips\": [\n  { \"name\": \"a\", \"length\": 3e38, \"wrapMode\": \"PING_PONG\" }\n "
       "]\n}",
       3, "too long for PING_PONG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // Parse works on text in memory, so the path given here serves as the name the error must
    // quote.
    EXPECT_EQ(AnimationClipTable::Parse(c.text, "content/clips/Broken.clips", error), nullptr);
    EXPECT_NE(error.find("content/clips/Broken.clips: line " + std::to_string(c.line)),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ClipTable, ABrokenFileIsLoggedByNameAndGivesNoAsset) {
  // The process id keeps test processes running at the same time out of each other's folder.
  auto folder =
      std::filesystem::temp_directory_path() / ("brannok-anim-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "clips");
  {
    // The enclosing block closes the stream, which flushes the text to disk before the asset
    // lookup reads it.
    std::ofstream f(folder / "clips" / "Broken.clips");
    f << "{\n  \"clips\": [\n    { \"name\": \"walk\", \"length\": -1 }\n  ]\n}\n";
  }
  // The capture has to exist before the lookups whose log lines are checked below.
  LogCapture log;
  RegisterAnimationAssets(folder);
  std::string error;
  EXPECT_EQ(Assets::Find(AnimationClipTable::KIND, "Broken", error), nullptr);
  EXPECT_NE(error.find("Broken.clips: line 3"), std::string::npos) << error;
  EXPECT_TRUE(log.Contains("Broken.clips: line 3: length of clip \"walk\" must be above 0"))
      << log.All();
  // This overload hands back no error text, so the log is the place to see why the lookup failed.
  EXPECT_EQ(Assets::Find<AnimationClipTable>("Absent"), nullptr);
  EXPECT_TRUE(log.Contains("Absent.clips: cannot read the clip table")) << log.All();
  std::filesystem::remove_all(folder);
  // Later tests in this process look up the real content, so the registration must leave the
  // deleted folder.
  RegisterAnimationAssets(BRANNOK_CONTENT_DIR);
}

}  // namespace
}  // namespace engine::test

// The level rules of `brannok content check`: a small walled yard with a baked graph keeps them
// all, and a copy broken in one way fails with that rule's message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/ContentCheck.h"
#include "app/runner/GameSetup.h"
#include "engine/core/Files.h"
#include "game/world/NavBake.h"

namespace fs = std::filesystem;

namespace {

// Named as the last level, whose set-up looks up the follow camera.
constexpr const char* LEVEL = "05_Forest";

// With unit boxes scaled as written, the ground's top lies at y = 0 and spans x -10..10 and z
// -20..20, and the inner wall faces stand exactly on those edges, so no gap is left. The nodes run
// down the middle 10 apart, from the mother's z = -15 to z = 15, where the end trigger (z 15..19)
// begins. The tests replace pieces of this text literally, so its spelling and spacing matter to
// them.
constexpr const char* YARD = R"({
  "nodes": [
    {"name": "00_Level", "children": [
      {"name": "NavManager", "components": [{"type": "NavManager"}], "children": [
        {"name": "Node_0", "tag": "Node", "position": [0, 1, -15], "components": [{"type": "NavNode"}]},
        {"name": "Node_1", "tag": "Node", "position": [0, 1, -5], "components": [{"type": "NavNode"}]},
        {"name": "Node_2", "tag": "Node", "position": [0, 1, 5], "components": [{"type": "NavNode"}]},
        {"name": "Node_3", "tag": "Node", "position": [0, 1, 15], "components": [{"type": "NavNode"}]}
      ]}
    ]},
    {"name": "Ground", "layer": "Terrain", "position": [0, -0.5, 0], "scale": [20, 1, 40],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall_L", "layer": "Terrain", "position": [-10.5, 1.5, 0], "scale": [1, 3, 42],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall_R", "layer": "Terrain", "position": [10.5, 1.5, 0], "scale": [1, 3, 42],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall_Front", "layer": "Terrain", "position": [0, 1.5, 20.5], "scale": [22, 3, 1],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall_Back", "layer": "Terrain", "position": [0, 1.5, -20.5], "scale": [22, 3, 1],
     "components": [{"type": "BoxCollider"}]},
    {"name": "04_Camera", "children": [
      {"name": "FollowCamera", "tag": "MainCamera", "position": [0, 2, -19],
       "components": [{"type": "Camera"}]}
    ]},
    {"template": "Mother", "name": "Mother", "position": [0, 0.35, -15]},
    {"name": "Level End Trigger", "layer": "Ignore Raycast", "position": [0, 1.5, 17],
     "scale": [18, 3, 4],
     "components": [{"type": "BoxCollider", "_isTrigger": true},
                    {"type": "LevelTrigger", "_loadLevel": "Menu_00"}]}
  ]
}
)";

// A content folder: the game's, without its scenes, and the yard as the only level.
class LevelRules : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp, so the types are known when scenes are baked and checked.
  static void SetUpTestSuite() { app::RegisterAllTypes(); }

  void SetUp() override {
    // The process id keeps test processes running side by side apart; tests within one process
    // reuse the path, hence the removal before copying.
    _folder = fs::temp_directory_path() / ("brannok-level-rules-" + std::to_string(::getpid()));
    fs::remove_all(_folder);
    fs::copy(BRANNOK_CONTENT_DIR, _folder, fs::copy_options::recursive);
    // The shipped scenes go, so a message can only come from the yard.
    fs::remove_all(_folder / "scenes");
    fs::create_directories(_folder / "scenes");
    app::RegisterAssets(_folder);
  }
  void TearDown() override { fs::remove_all(_folder); }

  fs::path File() const { return _folder / "scenes" / (std::string(LEVEL) + ".scene"); }

  // Writes the level (text replaced where `from` stands, when given) and bakes it if asked.
  void Write(const std::string& from = "", const std::string& to = "", bool bake = true) {
    // Each call starts from the intact yard, so one case's break never carries over into the next.
    std::string text = YARD;
    if (!from.empty()) {
      const size_t at = text.find(from);
      // Stops a case whose text no longer occurs in YARD, which would otherwise check the unbroken
      // yard.
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the bake reads it.
    std::ofstream(File()) << text;
    if (!bake) return;
    std::ostringstream out, err;
    // A broken yard must still bake; the fault is for the check to report, not the bake.
    ASSERT_EQ(game::RunNavBakeCommand({File().string()}, out, err), 0) << out.str() << err.str();
  }

  // The check's exit code; its error stream in `err`.
  int Check(std::string& err) {
    std::ostringstream out, errs;
    const int code = app::RunContentCommand({"check", _folder.string()}, "", out, errs);
    err = errs.str();
    return code;
  }

  fs::path _folder;
};

TEST_F(LevelRules, AWalledYardWithABakedGraphKeepsEveryRule) {
  Write();
  std::string err;
  EXPECT_EQ(Check(err), 0) << err;
  // Stricter than the exit code: even a remark on the error stream fails the intact yard.
  EXPECT_EQ(err, "");
}

TEST_F(LevelRules, EachBrokenRuleFailsTheCheckWithItsMessage) {
  // Inserted in front of Wall_L, ending with the very text it replaces so the JSON stays whole. It
  // fills x -11..11 at z -0.5..0.5, between Node_1 (z = -5) and Node_2 (z = 5), and so parts the
  // mother from the level end.
  const std::string wallMiddle =
      R"({"name": "Wall_Middle", "layer": "Terrain", "position": [0, 1.5, 0], "scale": [22, 3, 1],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall_L")";
  struct Case {
    const char* what;
    std::string from, to;
    bool bake;
    const char* message;
  };
  // Each `from` must be found in YARD, and its first occurrence is replaced. Some stop mid-value:
  // "[10.5" becomes "[40.5" and the rest of the position stays, which moves the right wall 30
  // units out and bares the ground's edge at x = 10. That message ends at "(1" to leave the
  // remaining digits open.
  const Case cases[] = {
      {"graph not baked", "", "", false, "the navigation graph is not baked or out of date"},
      {"a wall on a layer the cameras miss", R"("Wall_L", "layer": "Terrain")",
       R"("Wall_L", "layer": "Default")", true,
       "\"Wall_L\" (a wall, cliff or rock) is on layer \"Default\", which the cameras do not "
       "collide with"},
      {"a wall missing", R"("Wall_R", "layer": "Terrain", "position": [10.5)",
       R"("Gate", "layer": "Terrain", "position": [40.5)", true,
       "the ground is open to the void at (1"},
      {"no level end", R"({"type": "LevelTrigger", "_loadLevel": "Menu_00"})",
       R"({"type": "Camera"})", true, "no level end"},
      {"the end cut off", R"({"name": "Wall_L")", wallMiddle, true,
       "the level end \"Level End Trigger\" cannot be reached over the navigation graph"},
      {"a set-up node missing", R"("name": "FollowCamera")", R"("name": "Camera")", true,
       "the level set-up looks up node \"04_Camera/FollowCamera\", not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.from, c.to, c.bake);
    std::string err;
    EXPECT_EQ(Check(err), 1);
    // Looks for the level's name and the message anywhere in the stream, so a break that also
    // upsets another rule still passes.
    EXPECT_NE(err.find(std::string(LEVEL) + ": " + c.message), std::string::npos) << err;
  }
}

}  // namespace

// The last forest played headless from content with its demo walk: the mother runs north until
// the bird turns on her, the closing scenes and the credits play, and the game returns to the
// boot scene Menu_00. Escape during the credits (pressed twice) leaves after the short 2 s fade.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/Session.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  double menuAt = -1;  // game time of the first frame with the boot scene's "Boot" node
  std::string log;
};

Outcome Play(const std::string& extraInput, double seconds) {
  const fs::path data =
      fs::temp_directory_path() / ("brannok-ending-scenario-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  std::ifstream demo(fs::path(BRANNOK_CONTENT_DIR) / "demos" / "05_Forest.input");
  std::stringstream script;
  script << demo.rdbuf() << extraInput;
  const fs::path input = data / "walk.input";
  std::ofstream(input) << script.str();
  std::string error;
  auto o =
      app::ParseRunOptions({"--scene", "05_Forest", "--seconds", std::to_string(seconds), "--input",
                            input.string(), "--data-dir", data.string(), "--trace", "Boot"},
                           error);
  Outcome result;
  EXPECT_TRUE(o) << error;
  if (!o) return result;
  o->headless = true;
  std::ostringstream out, err;
  EXPECT_EQ(app::RunHeadless(*o, out, err), 0) << err.str();
  result.log = err.str();
  std::istringstream rows(out.str());
  for (std::string line; std::getline(rows, line);) {
    // frame,time,Boot,x,y,z: coordinates only once the node exists.
    if (line.empty() || line[0] == '#' || line.back() == ',') continue;
    const size_t a = line.find(','), b = line.find(',', a + 1);
    result.menuAt = std::stod(line.substr(a + 1, b - a - 1));
    break;
  }
  fs::remove_all(data);
  return result;
}

TEST(ForestEnding, TheWalkEndsInTheBirdsAttackTheCreditsAndTheMenu) {
  const Outcome o = Play("", 200);
  ASSERT_GT(o.menuAt, 0) << "never returned to Menu_00";
  // The walk, five dives, about 4 s of white and eleven closing scenes with the credits page.
  EXPECT_GT(o.menuAt, 120);
}

TEST(ForestEnding, EscapeDuringTheCreditsLeavesAfterTheShortFadeNotTheEndingOne) {
  // The credits of the third closing scene are on screen by 80 s.
  const Outcome o = Play(
      "80 key escape down\n80.05 key escape up\n80.5 key escape down\n80.6 key escape up\n", 100);
  ASSERT_GT(o.menuAt, 0) << "never returned to Menu_00";
  EXPECT_NEAR(o.menuAt, 82.0, 0.1);
}

}  // namespace

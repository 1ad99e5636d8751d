// The menu test scene driven by its input script: open the settings, drag the music slider,
// return and exit; the new volume is in settings.json afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Session.h"

namespace fs = std::filesystem;

TEST(MenuScenario, SettingsScriptLeavesTheNewMusicVolumeInTheStore) {
  const fs::path data =
      fs::temp_directory_path() / ("brannok-menu-scenario-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const fs::path script = fs::path(BRANNOK_CONTENT_DIR) / "demos" / "MenuSettings.input";
  std::string error;
  auto o = app::ParseRunOptions({"--scene", "MenuTest", "--seconds", "6", "--input",
                                 script.string(), "--data-dir", data.string()},
                                error);
  ASSERT_TRUE(o) << error;
  o->headless = true;
  std::ostringstream out, err;
  ASSERT_EQ(app::RunHeadless(*o, out, err), 0) << err.str();
  // Exit quits the run before its six seconds are over.
  EXPECT_EQ(out.str().find("frames=360"), std::string::npos) << out.str();

  std::ifstream in(data / "Tollmere" / "Brannok" / "settings.json");
  ASSERT_TRUE(in) << "no settings.json";
  std::stringstream text;
  text << in.rdbuf();
  const std::string key = "\"MusicVolume\": ";
  const size_t at = text.str().find(key);
  ASSERT_NE(at, std::string::npos) << text.str();
  EXPECT_FLOAT_EQ(std::stof(text.str().substr(at + key.size())), 0.35f) << text.str();
  EXPECT_NE(text.str().find("\"SoundVolume\": 1"), std::string::npos) << text.str();
  fs::remove_all(data);
}

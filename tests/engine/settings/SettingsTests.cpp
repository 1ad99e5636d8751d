// The settings store keeps typed values across a write and survives a damaged file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
fs::path TempFolder() {
  fs::path p = fs::temp_directory_path() / ("brannok-settings-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}
}  // namespace

TEST(Settings, RoundTripWithTypesAndDefaults) {
  fs::path file = TempFolder() / "rt.json";
  fs::remove(file);
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Width", 1280), 1280);
    s.SetInt("Width", 1920);
    s.SetFloat("MusicVolume", 0.25f);
    s.SetString("Name", "Grün \"quoted\"");
    s.SetInt("Forward_Button", 119);
    s.DeleteKey("Forward_Button");
    ASSERT_TRUE(s.Save());
  }
  SettingsStore back(file);
  EXPECT_EQ(back.GetInt("Width", 0), 1920);
  EXPECT_EQ(back.GetFloat("MusicVolume", 1), 0.25f);
  EXPECT_EQ(back.GetString("Name"), "Grün \"quoted\"");
  EXPECT_FALSE(back.HasKey("Forward_Button"));
  EXPECT_EQ(back.GetFloat("Width", 7.0f), 7.0f);  // wrong type gives the default
}

TEST(Settings, DamagedFileIsLoggedKeptAsideAndReadAsEmpty) {
  fs::path file = TempFolder() / "bad.json";
  for (const char* content :
       {"{\"ints\": {\"Width\": 12", "[1, 2]", "{\"ints\": {\"Width\": \"wide\"}}"}) {
    std::ofstream(file) << content;
    LogCapture log;
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Width", 5), 5) << content;
    EXPECT_TRUE(log.Contains("is damaged")) << content;
    fs::path bad = file;
    bad += ".bad";
    EXPECT_TRUE(fs::exists(bad));
    EXPECT_FALSE(fs::exists(file));  // the next save cannot overwrite what the player had
  }
}

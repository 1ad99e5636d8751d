#pragma once
// Test fixture: a fresh data folder for each test, a log capture, and the process-wide store
// dropped before and after, so every test starts from "no save file".

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/persistence/BrannokPlayerPrefs.h"

namespace game {

class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _root = std::filesystem::temp_directory_path() /
            ("brannok-persist-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
             info->name());
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    engine::Files::SetDataRoot(_root);
    BrannokPlayerPrefs::SetInstance(nullptr);
  }
  void TearDown() override {
    BrannokPlayerPrefs::SetInstance(nullptr);
    engine::Files::SetDataRoot({});
    std::filesystem::remove_all(_root);
  }

  std::filesystem::path SaveFile() const { return engine::Files::GameFolder() / "save.grt"; }
  // The n-th rejected save kept aside.
  std::filesystem::path BadFile(int n = 1) const {
    return engine::Files::GameFolder() / ("save.grt.bad." + std::to_string(n));
  }

  static std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    return engine::Files::ReadBytes(p).value_or(std::vector<uint8_t>{});
  }
  static void WriteAll(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  engine::LogCapture _log;
  std::filesystem::path _root;
};

}  // namespace game

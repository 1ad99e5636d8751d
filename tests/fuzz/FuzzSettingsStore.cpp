// Fuzzes the settings store's reader with any settings.json a player could leave behind: loading
// never crashes, a store it read can be saved and read again, and the getters of every type
// answer for any key.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    engine::Log::SetEchoToStderr(false);
    return fuzz::ScratchFolder("settings");
  }();
  // A clean folder each time: damaged files are moved aside next to settings.json.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
  const fs::path file = folder / "settings.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::SettingsStore store(file);
  store.Load();
  for (const char* key : {"", "masterVolume", "language", "screen_width", "key_jump"}) {
    store.GetInt(key, 1);
    store.GetFloat(key, 0.5f);
    store.GetString(key, "x");
  }
  if (!store.Save()) __builtin_trap();  // what was read can be written
  engine::SettingsStore again(file);
  again.Load();
  return 0;
}

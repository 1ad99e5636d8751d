// Fuzzes the JSON reader of the game's dialect, then writes what it read and looks a few paths
// up, so the writer and the lookups see every tree the reader can make.

#include "engine/core/Log.h"
#include "game/persistence/JSON.h"

using game::JSON;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (engine::Log::SetEchoToStderr(false), true);
  (void)muted;
  std::string error;
  auto map = JSON::TryDecode(std::span<const uint8_t>(data, size), error);
  if (!map) {
    if (error.empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  std::string encodeError;
  auto text = JSON::TryEncode(*map, encodeError);
  if (!text) __builtin_trap();  // whatever was read can be written
  for (const auto& [key, value] : *map) {
    JSON::Find(*map, key);
    JSON::Find<int32_t>(*map, key);
    JSON::Find<float>(*map, "/" + key + "/x");
  }
  return 0;
}

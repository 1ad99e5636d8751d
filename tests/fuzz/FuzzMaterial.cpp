// Fuzzes the material reader: any text gives a material or an error naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (engine::Log::SetEchoToStderr(false), true);
  (void)muted;
  std::string error;
  auto material =
      engine::Material::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!material && error.empty()) __builtin_trap();  // every failure says why
  return 0;
}

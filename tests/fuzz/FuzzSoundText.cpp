// Fuzzes the generated-sound text format: any text gives a clip or an error, and a clip keeps to
// the format's bounds (at most 60 seconds at 96000 Hz, one or two channels).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/SoundFiles.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (engine::Log::SetEchoToStderr(false), true);
  (void)muted;
  std::string error;
  auto clip = engine::SoundFiles::Generate(
      "fuzz", std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!clip) {
    if (error.empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  if (clip->Channels() < 1 || clip->Channels() > 2 || clip->SampleRate() < 8000 ||
      clip->SampleRate() > 96000 || clip->Frames() < 0 || clip->Frames() > 60LL * 96000)
    __builtin_trap();
  return 0;
}

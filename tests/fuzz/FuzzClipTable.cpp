// Fuzzes the clip-table reader: any text gives a table or an error naming the file and line, and
// every clip of a table samples to finite times and rotations under its wrap mode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/animation/AnimationClipTable.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (engine::Log::SetEchoToStderr(false), true);
  (void)muted;
  std::string error;
  auto table = engine::AnimationClipTable::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.clips", error);
  if (!table) {
    if (error.rfind("Fuzz.clips", 0) != 0) __builtin_trap();  // every failure names the file
    return 0;
  }
  for (const auto& clip : table->clips) {
    for (float t : {0.0f, 0.37f, clip->length, clip->length * 2.5f, 1000.0f}) {
      float local = engine::AnimationClip::SampleTime(t, clip->length, clip->wrapMode);
      if (!std::isfinite(local)) __builtin_trap();
      for (const auto& bone : clip->bones) {
        engine::Quaternion q = engine::AnimationClip::BoneRotation(bone, local, clip->length, 1);
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            !std::isfinite(q.w))
          __builtin_trap();
      }
    }
  }
  return 0;
}

#pragma once
// AudioClip: a sound asset (kind "sound") held in memory as interleaved 16-bit PCM, mono or
// stereo. Loaded by name from content/sounds/ (see SoundFiles.h) or made at run time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  static constexpr const char* KIND = "sound";
  static constexpr int MIN_SAMPLE_RATE = 1000;
  static constexpr int MAX_SAMPLE_RATE = 192000;

  // A clip from interleaved samples; null (and `error` set) when the rate is outside
  // MIN..MAX_SAMPLE_RATE, channels is not 1 or 2, or there is not at least one whole frame.
  static std::shared_ptr<AudioClip> Create(std::string name, int sampleRate, int channels,
                                           std::vector<int16_t> samples, std::string& error);

  // Length in seconds (frames / sample rate).
  float Length() const { return static_cast<float>(LengthDouble()); }
  double LengthDouble() const { return static_cast<double>(Frames()) / _sampleRate; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  int64_t Frames() const { return static_cast<int64_t>(_samples.size()) / _channels; }
  const std::vector<int16_t>& Samples() const { return _samples; }

 private:
  int _sampleRate = 44100;
  int _channels = 1;
  std::vector<int16_t> _samples;
};

}  // namespace engine

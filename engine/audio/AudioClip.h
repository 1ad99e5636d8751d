#pragma once
// AudioClip: a sound asset (kind "sound") held in memory as interleaved 16-bit PCM, mono or
// stereo. Loaded by name from content/sounds/ (see SoundFiles.h) or made at run time.

#include <atomic>
#include <cstdint>
#include <functional>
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
  // A clip of `frames` frames whose samples `make` computes when they are first asked for
  // (generated sounds cost nothing until a mixer takes them); `make` must give exactly
  // frames x channels samples. Checked as Create checks.
  using Maker = std::function<std::vector<int16_t>()>;
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int sampleRate, int channels,
                                                   int64_t frames, Maker make, std::string& error);

  // Length in seconds (frames / sample rate).
  float Length() const { return static_cast<float>(LengthDouble()); }
  double LengthDouble() const { return static_cast<double>(Frames()) / _sampleRate; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  int64_t Frames() const { return _frames; }
  const std::vector<int16_t>& Samples() const {
    if (_deferred.load(std::memory_order_acquire)) MakeSamples();
    return _samples;
  }

 private:
  // A clip of `frames` frames with no samples yet, after the checks Create makes.
  static std::shared_ptr<AudioClip> Made(std::string name, int sampleRate, int channels,
                                         int64_t frames, std::string& error);
  void MakeSamples() const;

  int _sampleRate = 44100;
  int _channels = 1;
  int64_t _frames = 0;
  mutable std::vector<int16_t> _samples;
  mutable Maker _make;
  mutable std::atomic<bool> _deferred{false};
};

}  // namespace engine

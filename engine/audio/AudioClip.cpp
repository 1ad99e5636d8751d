#include "engine/audio/AudioClip.h"

#include <mutex>

namespace engine {

bool AudioClip::Check(int sampleRate, int channels, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unsupported sample rate " + std::to_string(sampleRate) + " Hz";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
    return false;
  }
  return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<int16_t> samples, std::string& error) {
  if (!Check(sampleRate, channels, error)) return nullptr;
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  if (samples.empty()) {
    error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->_sampleRate = sampleRate;
  clip->_channels = channels;
  clip->_frames = static_cast<int64_t>(samples.size()) / channels;
  clip->_samples = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int sampleRate, int channels,
                                                     int64_t frames, Maker make,
                                                     std::string& error) {
  if (!Check(sampleRate, channels, error)) return nullptr;
  if (frames < 1 || !make) {
    error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->_sampleRate = sampleRate;
  clip->_channels = channels;
  clip->_frames = frames;
  clip->_make = std::move(make);
  clip->_deferred.store(true, std::memory_order_release);
  return clip;
}

void AudioClip::MakeSamples() const {
  // One lock for every clip: making samples is rare (once a clip, when a mixer first takes it).
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (!_deferred.load(std::memory_order_relaxed)) return;
  _samples = _make();
  _samples.resize(static_cast<size_t>(_frames * _channels));
  _make = nullptr;
  _deferred.store(false, std::memory_order_release);
}

}  // namespace engine

/*
 * Builds sound clips whose samples are either given at once or computed on first use. Both
 * factories pass through Made, which checks the format and fixes the frame count, so the length is
 * known before any samples exist. For a deferred clip, `_deferred` sends the first Samples call to
 * MakeSamples.
 */
#include "engine/audio/AudioClip.h"

#include <mutex>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Made(std::string name, int sampleRate, int channels,
                                           int64_t frames, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unsupported sample rate " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
    return nullptr;
  }
  if (frames < 1) {
    error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->_sampleRate = sampleRate;
  clip->_channels = channels;
  clip->_frames = frames;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<int16_t> samples, std::string& error) {
  // Division drops a partial frame: 5 stereo samples make 2 frames, so 4 are kept. A bad channel
  // count gives 0 frames without dividing by it, and Made reports the channels first.
  const int64_t frames =
      channels == 1 || channels == 2 ? static_cast<int64_t>(samples.size()) / channels : 0;
  auto clip = Made(std::move(name), sampleRate, channels, frames, error);
  if (!clip) return nullptr;
  samples.resize(static_cast<size_t>(frames * channels));  // whole frames only
  clip->_samples = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int sampleRate, int channels,
                                                     int64_t frames, Maker make,
                                                     std::string& error) {
  // An empty maker counts as 0 frames, so Made refuses it.
  auto clip = Made(std::move(name), sampleRate, channels, make ? frames : 0, error);
  if (!clip) return nullptr;
  clip->_make = std::move(make);
  clip->_deferred.store(true, std::memory_order_release);
  return clip;
}

void AudioClip::MakeSamples() const {
  // One lock for every clip: making samples is rare (once a clip, when a mixer first takes it).
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  // Another thread may have made the samples while this one waited for the lock.
  if (!_deferred.load(std::memory_order_relaxed)) return;
  // The maker runs with the lock held, so it must not ask a deferred clip for its samples.
  _samples = _make();
  _samples.resize(static_cast<size_t>(_frames * _channels));
  _make = nullptr;
  // Stored last, with release: a reader that sees false through the acquire load in Samples also
  // sees the finished vector.
  _deferred.store(false, std::memory_order_release);
}

}  // namespace engine

#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<int16_t> samples, std::string& error) {
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
    error = "unsupported sample rate " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
    return nullptr;
  }
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  if (samples.empty()) {
    error = "no samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->_sampleRate = sampleRate;
  clip->_channels = channels;
  clip->_samples = std::move(samples);
  return clip;
}

}  // namespace engine

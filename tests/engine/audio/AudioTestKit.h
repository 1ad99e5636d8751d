#pragma once
// Shared helpers of the audio tests: a world with the audio system, and clips made in memory.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/scene/World.h"

namespace audiotest {

constexpr int RATE = 48000;

// A sine of `hz` lasting `seconds` at RATE (a whole number of cycles loops without a click).
inline std::shared_ptr<engine::AudioClip> Tone(double seconds, double hz = 1000,
                                               double level = 0.25, int rate = RATE) {
  const int64_t frames = std::llround(seconds * rate);
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>(
        std::lround(level * 32767 * std::sin(2 * 3.14159265358979 * hz * i / rate)));
  std::string error;
  auto clip = engine::AudioClip::Create("tone", rate, 1, std::move(s), error);
  return clip;
}

struct AudioWorld {
  explicit AudioWorld(bool nullBackend) {
    world.CreateScene("Test");
    engine::AudioSettings settings;
    settings.sampleRate = RATE;
    settings.nullBackend = nullBackend;
    audio = engine::InstallAudio(world, settings);
  }
  engine::AudioSource* Source(std::shared_ptr<engine::AudioClip> clip, engine::Vector3 at = {}) {
    engine::Node* n = world.CreateNode("Sound");
    n->SetPosition(at);
    auto* s = n->AddComponent<engine::AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  engine::World world;
  engine::AudioSystem* audio = nullptr;
};

}  // namespace audiotest

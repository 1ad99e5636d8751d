// Cost of one headless frame (1/60 s) of the audio system with N playing spatial sources, on the
// OpenAL loopback mixer and on the null backend.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

using namespace engine;

// Everything before the state loop is untimed setup. The loop calls the audio system's hook
// directly instead of running a world frame, so other systems do not enter the figure.
static void HeadlessFrame(benchmark::State& state, bool nullBackend) {
  World world;
  world.CreateScene("Bench");
  AudioSettings settings;
  settings.nullBackend = nullBackend;
  AudioSystem* audio = InstallAudio(world, settings);
  world.CreateNode("Camera")->AddComponent<AudioListener>();
  // One second of mono sound at 48,000 Hz. A step of 0.05 radians per sample makes a tone of about
  // 382 Hz, at roughly a quarter of full scale.
  std::vector<int16_t> samples(48000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
  std::string error;
  auto clip = AudioClip::Create("bench", 48000, 1, samples, error);
  for (int i = 0; i < state.range(0); ++i) {
    Node* n = world.CreateNode("S");
    // Rows of ten, one unit apart: source 63 stands at x 3, z 6.
    n->SetPosition(Vector3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)));
    auto* s = n->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetSpatial(true);
    // Without looping, the one-second clip would run out and later iterations would measure fewer
    // sources.
    s->SetLoop(true);
    s->SetMaxDistance(50);
    s->Play();
  }
  for (auto _ : state) {
    audio->AfterLateFrame(1.0f / 60.0f);
  }
}

static void BM_HeadlessFrameOpenAl(benchmark::State& s) {
  HeadlessFrame(s, false);
}
static void BM_HeadlessFrameNull(benchmark::State& s) {
  HeadlessFrame(s, true);
}
BENCHMARK(BM_HeadlessFrameOpenAl)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrameNull)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

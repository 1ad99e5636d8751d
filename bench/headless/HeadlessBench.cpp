// Headless runs of the scenes that exist, as the runner plays them: microseconds of work per
// 1/60 s frame and the real-time ratio (game seconds per second of work), with the frame's draw
// list gathered or not (the runner gathers none); and boot, from nothing to the first frame of
// the boot scene.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app/runner/RunOptions.h"
#include "app/runner/Session.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace {

constexpr double FPS = 60.0;

app::RunOptions Options(const std::string& scene, const std::string& input) {
  app::RunOptions o;
  o.headless = o.headlessGiven = true;
  o.scene = scene;
  o.fps = FPS;
  o.contentDir = BRANNOK_CONTENT_DIR;
  if (!input.empty()) o.inputFile = std::string(BRANNOK_CONTENT_DIR) + "/demos/" + input;
  o.frames = 1LL << 40;  // the benchmark decides when to stop
  return o;
}

// Arg 0: gather the draw list (1) or not (0). Each iteration is one frame of the same run, after
// one second of play to let the scene settle.
void RunScene(benchmark::State& state, const std::string& scene, const std::string& input) {
  std::ostringstream out, err;
  app::Session s(out, err);
  if (!s.Begin(Options(scene, input))) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  if (auto* render = s.World().GetSystem<engine::RenderSystem>())
    render->SetGatherFrames(state.range(0) != 0);
  for (int i = 0; i < static_cast<int>(FPS); ++i) s.Frame(s.NextDelta());
  for (auto _ : state) s.Frame(s.NextDelta());
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) / FPS,
                                                    benchmark::Counter::kIsRate);
}

void BM_Sandbox(benchmark::State& state) {
  RunScene(state, "Sandbox", "Sandbox.input");
}
BENCHMARK(BM_Sandbox)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Hazards(benchmark::State& state) {
  RunScene(state, "Hazards", "");
}
BENCHMARK(BM_Hazards)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Content read, the boot scene built and its first frame run, as a fresh run does it.
void BM_BootToMenu(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out, err;
    app::Session s(out, err);
    if (!s.Begin(Options("Menu_00", ""))) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    s.Frame(s.NextDelta());
    benchmark::DoNotOptimize(s.FrameCount());
  }
}
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

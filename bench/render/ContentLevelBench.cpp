// The renderer on the game's own levels, dressed as they ship (wind, blended ground, water,
// lights, fog): each level is started as the runner starts it, played for two seconds, then
// each iteration is one game frame and its GL frame, offscreen at 1280x720 and finished.
//
//  - BM_ContentLevel/<level>/<quality>: the average and the worst frame, and what was drawn.
// The levels stand still (no input), so every iteration draws much the same picture. This
// machine may render in software: compare levels and qualities as ratios within one run.
//
//   bench_render_levels --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/frontend/FrontEnd.h"
#include "app/runner/RunOptions.h"
#include "app/runner/Session.h"
#include "bench/render/BenchView.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace {

const char* const LEVELS[] = {"01_Forest", "04_Night", "02_Fire_01", "03_Water", "05_Forest"};

using bench::View;

void BM_ContentLevel(benchmark::State& state) {
  if (!bench::OpenView(state)) return;
  const std::string level = LEVELS[state.range(0)];
  app::RunOptions o;
  o.headless = o.headlessGiven = true;
  o.scene = level;
  o.fps = 60;
  o.contentDir = BRANNOK_CONTENT_DIR;
  o.quality = static_cast<int>(state.range(1));
  o.frames = 1LL << 40;
  std::ostringstream out, err;
  app::Session s(out, err);
  if (!s.Begin(o)) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  auto* render = s.World().GetSystem<engine::RenderSystem>();
  if (!render) {
    state.SkipWithError("the level has no renderer");
    return;
  }
  render->SetGatherFrames(true);
  // Two seconds of play; the last frames drawn too, so that meshes and shaders are on the GPU.
  for (int i = 0; i < 120; ++i) {
    s.Frame(s.NextDelta());
    if (i >= 115) View()->Draw(render->LastFrame(), nullptr, true);
  }
  double worst = 0, total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.Frame(s.NextDelta());
    View()->Draw(render->LastFrame(), nullptr, true);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
  }
  const engine::RenderList& list = render->LastFrame();
  state.counters["avg_ms"] = total / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["worst_ms"] = worst;
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
  state.counters["instances"] = static_cast<double>(list.main.meshes.size());
  state.counters["casters"] = static_cast<double>(list.shadow.casters.size());
  state.counters["shadow_tris"] =
      static_cast<double>(View()->Renderer().LastStats().shadowTriangles);
  state.SetLabel(level + " / " +
                 engine::QualitySettings::Names()[static_cast<size_t>(state.range(1))] + " / " +
                 View()->Description());
  engine::QualitySettings::Reset();
}
BENCHMARK(BM_ContentLevel)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {3, 5}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

// Costs that grow with outside input: the input of a frame with N fingers, unloading a scene of
// N root nodes, and instancing a chain of N nested nodes. Each should be linear in N
// (Complexity reports the fitted order).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace {

// N fingers begin in one frame, move in the next and end in the third.
void BM_FingersInOneFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::InputEvent> began, moved, ended;
  for (int id = 0; id < n; ++id) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::TOUCH;
    e.id = id;
    e.phase = engine::TouchPhase::BEGAN;
    began.push_back(e);
    e.phase = engine::TouchPhase::MOVED;
    e.x = 1;
    moved.push_back(e);
    e.phase = engine::TouchPhase::ENDED;
    ended.push_back(e);
  }
  for (auto _ : state) {
    engine::InputState input;
    for (const auto* events : {&began, &moved, &ended}) {
      input.BeginFrame(*events);
      input.EndPhysicsStep();
      input.EndFrame(true);
    }
    input.EndPhysicsStep();  // the ended phases are consumed
    benchmark::DoNotOptimize(input.TouchCount());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_FingersInOneFrame)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// A scene of N root nodes replaced by an empty one.
void BM_UnloadRoots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::ContentLibrary content("");
  content.AddSceneText("Empty", R"({"nodes": []})");
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    world->SetSceneSource(&content);
    world->CreateScene("Big");
    for (int i = 0; i < n; ++i) world->CreateNode("N");
    std::string error;
    state.ResumeTiming();
    benchmark::DoNotOptimize(world->LoadSceneNow("Empty", error));
    state.PauseTiming();
    world.reset();  // freeing the nodes is not part of the unload
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_UnloadRoots)->RangeMultiplier(4)->Range(1 << 10, 1 << 17)->Complexity();

// Copies a chain of N nested nodes (a deep template tree).
void BM_CloneDeepChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto root = std::make_unique<engine::Node>("R");
  engine::Node* tip = root.get();
  for (int i = 1; i < n; ++i) tip = tip->AddChild(std::make_unique<engine::Node>("C"));
  for (auto _ : state) {
    auto copy = engine::CloneNodeTree(*root);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_CloneDeepChain)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

}  // namespace

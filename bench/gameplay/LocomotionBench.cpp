// Locomotion costs: one physics step of N walking creatures on flat terrain (each step: the
// locomotion integration and its one ground sphere cast, plus the physics world's step), and
// one rendered frame of the Sandbox scene with the mother walking.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/RegisterAnimation.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/gameplay/ZiraMovement.h"

namespace {

using engine::Vector3;

class Walker : public game::ZiraMovement {
 public:
  Vector3 force{0, 0, 1};
  void OnPhysicsStep() override { Movement(force, engine::Time::DeltaTime()); }
};

void LoadProject() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetEchoToStderr(false);
  engine::ContentLibrary library(BRANNOK_CONTENT_DIR);
  std::string error;
  library.LoadProject(error);
  game::RegisterAllTypes();
  game::RegisterAssets(BRANNOK_CONTENT_DIR);
}

void BM_WalkersPhysicsStep(benchmark::State& state) {
  LoadProject();
  engine::World world;
  world.CreateScene("Bench");
  engine::InstallPhysics(world);
  engine::Node* floor = world.CreateNode("Floor");
  floor->SetPosition({0, -0.5f, 0});
  floor->SetLayer(engine::Layers::NameToLayer("Terrain"));
  floor->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::Node* c = world.CreateNode("Walker");
    c->SetPosition({static_cast<float>(i % 10) * 3.0f, 0.35f, static_cast<float>(i / 10) * 3.0f});
    c->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    c->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
    c->AddComponent<Walker>();
  }
  world.Frame(0.02f);
  for (auto _ : state) world.Frame(0.02f);  // one physics step per frame
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkersPhysicsStep)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrame(benchmark::State& state) {
  LoadProject();
  engine::World world;
  engine::ContentLibrary library(BRANNOK_CONTENT_DIR);
  world.SetSceneSource(&library);
  game::InstallEngineSystems(world);  // every engine system, as the game runs
  std::string error;
  if (!world.LoadSceneNow("Sandbox", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto script =
      engine::ParseInputScript("0 touch 1 began 300 200\n0.1 touch 1 moved 300 260\n", error);
  engine::ScriptInputSource input(std::move(*script));
  world.SetInputSource(&input);
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
  engine::Node* mother = world.FindByPath("Mother");
  const float z0 = mother ? mother->Position().z : 0;
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  // Metres walked while measured (600 frames of 1/60 s at 2.8 m/s: 28 m).
  state.counters["walked"] = mother ? mother->Position().z - z0 : 0;
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

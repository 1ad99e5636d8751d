// The renderer on a level-sized scene offscreen at 1280x720: a heightfield terrain, trees and
// rocks (about 50k triangles drawn), 20 creatures made of the modelling kit's shapes walking in
// circles with blob shadows, a few hundred particles, and the sky. Each iteration is one game
// frame: the world's frame (visibility, draw list) and the GL frame, finished.
//
//  - BM_LevelFrame/<level>/1: the whole frame at each quality level (the average and the worst
//    frame); /3/0 is the engine side alone (visibility and draw list) at the default level.
//  - BM_ShadowPass/<level>: the sun's shadow map alone, for the levels that draw one.
// This machine may render in software: compare levels as ratios within one run.
//
//   bench_render --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "app/frontend/FrontEnd.h"
#include "bench/render/BenchView.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

constexpr int WIDTH = bench::VIEW_WIDTH, HEIGHT = bench::VIEW_HEIGHT;
using bench::OpenView;
using bench::View;

std::shared_ptr<Material> Mat(float r, float g, float b, float a = 1) {
  auto m = std::make_shared<Material>("Standard");
  m->SetMainColor({r, g, b, a});
  return m;
}

Node* Part(World& w, Node* parent, const char* primitive, Vector3 pos, Vector3 scale,
           std::shared_ptr<Material> m) {
  Node* n = w.CreateNode(primitive, parent);
  n->SetLocalPosition(pos);
  n->SetLocalScale(scale);
  n->AddComponent<MeshFilter>()->SetPrimitive(primitive);
  n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
  return n;
}

Node* Shape(World& w, Node* parent, MeshShape::Kind kind, Vector3 pos, Vector3 size, float taper,
            std::shared_ptr<Material> m) {
  Node* n = w.CreateNode("Shape", parent);
  n->SetLocalPosition(pos);
  MeshShape s;
  s.kind = kind;
  s.size = size;
  s.taper = taper;
  n->AddComponent<MeshFilter>()->SetShape(s);
  n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
  return n;
}

// Walks its node in a circle.
class Walker : public Component {
 public:
  Vector3 centre;
  float radius = 5, speed = 0.5f, phase = 0;
  void OnFrame() override {
    phase += speed * 0.0166f;
    GetNode().SetPosition(centre + Vector3{std::cos(phase) * radius, 0, std::sin(phase) * radius});
    GetNode().SetRotation(Quaternion::Euler(0, -phase * Mathf::RAD2DEG, 0));
  }
};

struct Level {
  World world;
  RenderSystem* render = nullptr;
  size_t triangles = 0;

  // `dressed`: the foliage sways in a published wind, the ground blends by height and slope and
  // the rocks' feet blend into the ground colour.
  explicit Level(bool dressed = false) {
    world.CreateScene("Bench");
    world.GetInput().SetScreenSize(WIDTH, HEIGHT);
    render = InstallRender(world);
    Rng rng(42);

    Node* cam = world.CreateNode("Camera");
    cam->SetTag(ProjectSettings::Get().mainCameraTag);
    cam->SetPosition({0, 18, -45});
    cam->SetRotation(Quaternion::Euler(22, 0, 0));
    auto* c = cam->AddComponent<Camera>();
    c->SetFarClipPlane(300);
    c->SetClearFlags(Camera::ClearFlags::SKYBOX);
    Node* sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();

    // Terrain: 100 x 100 cells of rolling hills (20000 triangles), 200 m across.
    const int cells = 100;
    std::vector<float> h(static_cast<size_t>((cells + 1) * (cells + 1)));
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j)
        h[static_cast<size_t>(i * (cells + 1) + j)] =
            4.0f * Mathf::PerlinNoise(i * 0.05f, j * 0.05f);
    Node* ground = world.CreateNode("Terrain");
    ground->SetPosition({-100, -2, -60});
    auto* f = ground->AddComponent<MeshFilter>();
    f->SetMesh(Primitives::Heightfield(h, cells, cells, 200, 200));
    auto groundMat = Mat(0.3f, 0.5f, 0.25f);
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMat);

    // Trees and rocks scattered in front of the camera.
    auto bark = Mat(0.45f, 0.3f, 0.18f), leaves = Mat(0.2f, 0.45f, 0.18f),
         stone = Mat(0.5f, 0.5f, 0.52f);
    if (dressed) {
      leaves->SetFloat("_WindBend", 0.7f);
      leaves->SetFloat("_WindBase", -0.5f);
      stone->SetFloat("_GroundBlend", 1);
      groundMat->SetFloat("_Terrain", 1);
      groundMat->SetFloat("_BlendHeight", 0.5f);
      Shader::SetGlobalVector("_WindDirection", {1.2f, 0, 0.4f, 3.0f});
      Shader::SetGlobalVector("_WindParams", {0.5f, 0.3f, 0, 0});
      Shader::SetGlobalVector("_GroundScale", {1.0f / 200, 1.0f / 4, 1.0f / 200, 0});
      Shader::SetGlobalVector("_GroundOffset", {0, -2, 40, 0});
      Shader::SetGlobalVector("_GroundParams", {2, 0, 0.5f, 0.5f});
      Shader::SetGlobalColor("_GroundColor", {0.34f, 0.5f, 0.23f, 1});
    } else {
      Shader::ClearGlobals();
    }
    for (int i = 0; i < 30; ++i) {
      Node* tree = world.CreateNode("Tree");
      tree->SetPosition({rng.Range(-60.0f, 60.0f), 0, rng.Range(-20.0f, 90.0f)});
      Part(world, tree, "cylinder", {0, 1.5f, 0}, {0.6f, 1.5f, 0.6f}, bark);
      Part(world, tree, i % 2 ? "cone" : "sphere", {0, 4.5f, 0}, {3, 3.5f, 3}, leaves);
    }
    for (int i = 0; i < 12; ++i)
      Part(world, nullptr, "box", {rng.Range(-50.0f, 50.0f), 0.3f, rng.Range(-20.0f, 80.0f)},
           {rng.Range(0.8f, 2.0f), rng.Range(0.5f, 1.2f), rng.Range(0.8f, 2.0f)}, stone);

    // 20 creatures: body, head, four legs, a blob shadow each.
    auto fur = Mat(0.35f, 0.33f, 0.3f), face = Mat(0.9f, 0.9f, 0.88f);
    auto shadow = std::make_shared<Material>("Projector");
    shadow->SetMainColor({0, 0, 0, 0.6f});
    for (int i = 0; i < 20; ++i) {
      Node* cr = world.CreateNode("Creature");
      auto* wk = cr->AddComponent<Walker>();
      wk->centre = {rng.Range(-20.0f, 20.0f), 0, rng.Range(-5.0f, 35.0f)};
      wk->radius = rng.Range(2.0f, 6.0f);
      wk->phase = rng.Range(0.0f, 6.0f);
      Shape(world, cr, MeshShape::Kind::ELLIPSOID, {0, 0.6f, 0}, {0.7f, 0.5f, 1.3f}, 1, fur);
      Shape(world, cr, MeshShape::Kind::CAPSULE, {0, 0.75f, 0.75f}, {0.4f, 0.55f, 0.35f}, 0.35f,
            face)
          ->SetLocalRotation(Quaternion::Euler(90, 0, 0));
      for (int k = 0; k < 4; ++k)
        Shape(world, cr, MeshShape::Kind::CAPSULE,
              {k % 2 ? 0.25f : -0.25f, 0.25f, k < 2 ? 0.4f : -0.4f}, {0.18f, 0.5f, 0.18f}, 1.4f,
              fur);
      Node* blob = world.CreateNode("Shadow", cr);
      blob->SetLocalPosition({0, 3, 0});
      blob->SetLocalRotation(Quaternion::Euler(90, 0, 0));
      auto* p = blob->AddComponent<Projector>();
      p->SetFieldOfView(30);
      p->SetFarClipPlane(6);
      p->SetMaterial(shadow);
    }

    // Particles: four emitters of about a hundred live particles each.
    auto spark = std::make_shared<Material>("Particles");
    spark->SetMainColor({1, 0.8f, 0.4f, 1});
    for (int i = 0; i < 4; ++i) {
      Node* n = world.CreateNode("Sparks");
      n->SetPosition({-15.0f + 10.0f * i, 0.5f, 10});
      auto* ps = n->AddComponent<ParticleSystem>();
      ps->SetRate(70);
      ps->SetStartLifetime(1.5f);
      ps->SetStartSpeed(3);
      ps->SetStartSize(0.4f);
      ps->SetMaterial(spark);
    }
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // particles fill up
  }
};

void LevelFrame(benchmark::State& state, bool dressed) {
  if (!OpenView(state)) return;
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  Level level(dressed);
  bool drawGl = state.range(1) != 0;
  double worst = 0, best = 1e9, total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    level.world.Frame(1.0f / 60.0f);
    if (drawGl) View()->Draw(level.render->LastFrame(), nullptr, true);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    best = std::min(best, ms);
    total += ms;
    ++frames;
  }
  const RenderList& list = level.render->LastFrame();
  state.counters["best_ms"] = best;  // the least disturbed frame on a busy machine
  state.counters["avg_ms"] = total / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["worst_ms"] = worst;
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
  state.counters["casters"] = static_cast<double>(list.shadow.casters.size());
  int particles = 0;
  for (const auto& b : list.main.particles) particles += static_cast<int>(b.quads.size());
  state.counters["particles"] = particles;
  state.counters["instances"] = static_cast<double>(list.main.meshes.size());
  state.SetLabel(QualitySettings::Names()[static_cast<size_t>(state.range(0))] +
                 (drawGl ? " / " + View()->Description() : std::string(" / engine only")));
  QualitySettings::Reset();
}

void BM_LevelFrame(benchmark::State& state) {
  LevelFrame(state, false);
}
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same level dressed: swaying foliage, height-blended ground, rocks blending into it.
void BM_DressedLevelFrame(benchmark::State& state) {
  LevelFrame(state, true);
}
BENCHMARK(BM_DressedLevelFrame)
    ->Args({3, 1})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The shadow map of one frame's list, drawn again and again.
void BM_ShadowPass(benchmark::State& state) {
  if (!OpenView(state)) return;
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  Level level;
  level.world.Frame(1.0f / 60.0f);
  const RenderList& list = level.render->LastFrame();
  View()->Draw(list, nullptr, true);  // meshes uploaded
  double worst = 0, total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    View()->Renderer().DrawShadowPass(list);
    glFinish();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
  }
  state.counters["avg_ms"] = total / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["worst_ms"] = worst;
  state.counters["casters"] = static_cast<double>(list.shadow.casters.size());
  state.counters["map"] = list.shadow.mapSize;
  state.SetLabel(QualitySettings::Names()[static_cast<size_t>(state.range(0))]);
  QualitySettings::Reset();
}
BENCHMARK(BM_ShadowPass)->DenseRange(2, 5)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

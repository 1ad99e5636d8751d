#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/DragMarker.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A world with the render system and one scene.
struct RenderWorld {
  World world;
  RenderSystem* system;
  RenderWorld() {
    world.CreateScene("Test");
    system = InstallRender(world);
  }
  Node* MainCamera(Vector3 at = {0, 0, 0}) {
    Node* n = world.CreateNode("Main Camera");
    n->SetTag(ProjectSettings::Get().mainCameraTag);
    n->SetPosition(at);
    n->AddComponent<Camera>();
    return n;
  }
  Node* Box(const char* name, Vector3 at, Vector3 scale = Vector3::One()) {
    Node* n = world.CreateNode(name);
    n->SetPosition(at);
    n->SetLocalScale(scale);
    n->AddComponent<MeshFilter>()->SetPrimitive("box");
    n->AddComponent<MeshRenderer>();
    return n;
  }
};

// Counts the visibility hooks its node receives.
class VisibilityProbe : public Component {
 public:
  int visible = 0, invisible = 0;
  void OnBecameVisible() override { ++visible; }
  void OnBecameInvisible() override { ++invisible; }
};

// ---- materials ----

TEST(MaterialTest, OwnInstanceIsMadeOnFirstAccessAndLeavesTheSharedMaterialAlone) {
  RenderWorld w;
  auto shared = std::make_shared<Material>();
  shared->SetMainColor({0, 1, 0, 1});
  shared->SetFloat("_Lerp", 0.25f);
  auto* a = w.Box("A", {0, 0, 5})->GetComponent<MeshRenderer>();
  auto* b = w.Box("B", {1, 0, 5})->GetComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  Material* own = a->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(a->GetMaterial(), own) << "the second access returns the same instance";
  EXPECT_EQ(a->SharedMaterial().get(), own) << "after instancing the renderer draws its instance";
  EXPECT_FLOAT_EQ(own->GetFloat("_Lerp"), 0.25f) << "the instance starts as a copy";

  own->SetMainColor({1, 0, 0, 0.5f});
  own->SetFloat("_Lerp", 1.0f);
  EXPECT_EQ(shared->MainColor(), (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(shared->GetFloat("_Lerp"), 0.25f);
  EXPECT_EQ(b->SharedMaterial(), shared);
  EXPECT_TRUE(own->IsTransparent());
  EXPECT_FALSE(shared->IsTransparent());

  // Changing the shared material reaches the renderers still using it, not the instance.
  shared->SetFloat("_Scale", 3);
  EXPECT_FLOAT_EQ(b->SharedMaterial()->GetFloat("_Scale"), 3);
  EXPECT_FLOAT_EQ(a->GetMaterial()->GetFloat("_Scale"), 0);

  // Assigning a shared material drops the instance; the next access copies the new one.
  a->SetSharedMaterial(shared);
  Material* again = a->GetMaterial();
  EXPECT_NE(again, shared.get());
  EXPECT_EQ(again->MainColor(), (Color{0, 1, 0, 1}));

  // The draw list shows each renderer with the material it uses now.
  w.MainCamera();
  w.world.Frame(DT);
  const auto& meshes = w.system->LastFrame().main.meshes;
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].material.get(), again);
  EXPECT_EQ(meshes[1].material.get(), shared.get());
}

TEST(MaterialTest, RendererWithoutMaterialGetsAnInstanceOfTheDefault) {
  RenderWorld w;
  auto* r = w.Box("A", {0, 0, 5})->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->SharedMaterial(), nullptr);
  Material* m = r->GetMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->MainColor(), Color::White());
}

TEST(MaterialTest, ParsesPropertiesAndRejectsMistakesWithTheLine) {
  std::string error;
  auto m = Material::Parse(R"({
    // a comment
    "shader": "Water", "color": [0.5, 0.5, 1, 0.75], "renderType": "Transparent",
    "floats": { "_Scale": 0.1, "_Strength": 2 },
    "vectors": { "_Wind": [1, 0, 0, 0.5] },
    "colors": { "_Deep": [0, 0, 0.2] },
  })",
                           error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->Shader(), "Water");
  EXPECT_EQ(m->MainColor(), (Color{0.5f, 0.5f, 1, 0.75f}));
  EXPECT_FLOAT_EQ(m->GetFloat("_Strength"), 2);
  EXPECT_EQ(m->GetVector("_Wind"), (Vector4{1, 0, 0, 0.5f}));
  EXPECT_EQ(m->GetColor("_Deep"), (Color{0, 0, 0.2f, 1}));
  EXPECT_EQ(m->GetTag("RenderType"), "Transparent");

  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"{\n \"colour\": [1, 1, 1] }", "line 2: unknown key \"colour\""},
      {"{ \"floats\": {\n \"_Scale\": \"big\" } }", "line 2: float \"_Scale\" must be a number"},
      {"{\n \"color\": [1, 1] }", "line 2"},
      {"{ \"mainTexture\": \"no such texture\" }", "no such texture"},
      {"[1, 2]", "holds an object"},
  };
  LogCapture quiet;
  for (const Case& c : cases) {
    error.clear();
    EXPECT_EQ(Material::Parse(c.text, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(ShaderGlobalsTest, ValuesReadBackAndUnsetOnesHaveDefaults) {
  Shader::ClearGlobals();
  Shader::SetGlobalVector("_PlayerPosition", {1, 2, 3, 0.5f});
  Shader::SetGlobalColor("_GroundColor", {0.2f, 0.3f, 0.4f, 1});
  Shader::SetGlobalFloat("_Wind", 2);
  auto tex = std::make_shared<Texture>(4, 4, "height");
  Shader::SetGlobalTexture("_GroundHeightMap", tex);
  EXPECT_EQ(Shader::GetGlobalVector("_PlayerPosition"), (Vector4{1, 2, 3, 0.5f}));
  EXPECT_EQ(Shader::GetGlobalColor("_GroundColor"), (Color{0.2f, 0.3f, 0.4f, 1}));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wind"), 2);
  EXPECT_EQ(Shader::GetGlobalTexture("_GroundHeightMap"), tex);
  EXPECT_EQ(Shader::GetGlobalVector("_Unset"), Vector4{});
  EXPECT_EQ(Shader::GetGlobalTexture("_Unset"), nullptr);
  EXPECT_FALSE(Shader::HasGlobal("_Unset"));
  Shader::ClearGlobals();
  EXPECT_FALSE(Shader::HasGlobal("_PlayerPosition"));
}

// ---- particles ----

struct AliveCase {
  const char* name;
  bool loop;
  bool emission;
  float duration, lifetime;
  float runFor;      // seconds of frames
  bool stopAtStart;  // Stop() right after the first frame
  bool alive;
  bool emitting;
};

class ParticleAliveTest : public testing::TestWithParam<AliveCase> {};

TEST_P(ParticleAliveTest, AliveMeansParticlesLeftOrStillEmitting) {
  const AliveCase& c = GetParam();
  RenderWorld w;
  Node* n = w.world.CreateNode("Sparks");
  n->SetActive(false);
  auto* p = n->AddComponent<ParticleSystem>();
  p->SetLoop(c.loop);
  p->SetEmissionEnabled(c.emission);
  p->SetDuration(c.duration);
  p->SetStartLifetime(c.lifetime);
  p->SetRate(120);     // two a frame
  n->SetActive(true);  // activating the node plays it
  EXPECT_TRUE(p->IsPlaying());
  w.world.Frame(DT);
  if (c.stopAtStart) p->Stop();
  int frames = static_cast<int>(c.runFor / DT + 0.5f);
  for (int i = 0; i < frames; ++i) w.world.Frame(DT);
  EXPECT_EQ(p->IsAlive(), c.alive) << "particles: " << p->ParticleCount();
  EXPECT_EQ(p->IsEmitting(), c.emitting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleAliveTest,
    testing::Values(
        // A looping system keeps emitting for ever.
        AliveCase{"looping", true, true, 1.0f, 0.5f, 10.0f, false, true, true},
        // A one-shot system is alive after its cycle while its last particles live...
        AliveCase{"oneShotTail", false, true, 1.0f, 2.0f, 1.5f, false, true, false},
        // ...and dead once they are gone.
        AliveCase{"oneShotDone", false, true, 1.0f, 0.5f, 2.0f, false, false, false},
        // Emission off and nothing out: not alive even though it plays.
        AliveCase{"emissionOff", true, false, 1.0f, 0.5f, 1.0f, false, false, false},
        // Stopped: alive until the particles out have died.
        AliveCase{"stoppedTail", true, true, 1.0f, 1.0f, 0.5f, true, true, false},
        AliveCase{"stoppedDone", true, true, 1.0f, 1.0f, 1.5f, true, false, false}),
    [](const testing::TestParamInfo<AliveCase>& i) { return std::string(i.param.name); });

TEST(ParticleSystemTest, TurningLoopOffEndsAtTheCycleEndAndDeactivationClears) {
  RenderWorld w;
  Node* n = w.world.CreateNode("Dust");
  auto* p = n->AddComponent<ParticleSystem>();
  p->SetDuration(1.0f);
  p->SetStartLifetime(0.25f);
  p->SetRate(40);
  for (int i = 0; i < 90; ++i) w.world.Frame(DT);  // 1.5 s: mid second cycle
  EXPECT_GT(p->ParticleCount(), 0);
  p->SetLoop(false);
  for (int i = 0; i < 12; ++i) w.world.Frame(DT);  // 1.7 s: still inside the cycle
  EXPECT_TRUE(p->IsEmitting());
  for (int i = 0; i < 60; ++i) w.world.Frame(DT);  // 2.7 s: cycle over, particles gone
  EXPECT_FALSE(p->IsAlive());

  p->SetLoop(true);
  p->Simulate(0.5f);  // restart and jump ahead
  EXPECT_NEAR(p->Time(), 0.5f, 1e-4f);
  EXPECT_GT(p->ParticleCount(), 0);
  n->SetActive(false);
  EXPECT_EQ(p->ParticleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
}

TEST(ParticleSystemTest, SameSceneGivesSameParticles) {
  auto run = [] {
    RenderWorld w;
    auto* p = w.world.CreateNode("Motes")->AddComponent<ParticleSystem>();
    for (int i = 0; i < 30; ++i) w.world.Frame(DT);
    std::vector<float> out;
    for (const auto& q : p->Particles())
      out.insert(out.end(), {q.position.x, q.position.y, q.position.z});
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

// Steps nobody reads are only recorded and replayed at the next read: a system read after
// every frame and one read only at the end must hold the same particles bit for bit, through
// moves of the emitter (every frame for a while: more runs than are kept waiting), changes of
// its settings, a slow frame and a restart.
TEST(ParticleSystemTest, RecordedStepsReplayAsIfRunAtOnce) {
  auto run = [](bool readEachFrame) {
    RenderWorld w;
    Node* holder = w.world.CreateNode("Holder");
    Node* n = w.world.CreateNode("Sparks");
    n->SetParent(holder);
    auto* p = n->AddComponent<ParticleSystem>();
    p->SetRate(90);
    p->SetDuration(0.7f);
    p->SetStartLifetime(0.6f);
    for (int i = 0; i < 400; ++i) {
      if (i >= 40 && i < 160) n->SetPosition({0.01f * static_cast<float>(i), 0, 0});
      // The node moved by its parent, every other frame.
      if (i >= 340 && i < 398 && i % 2 == 0) holder->SetPosition({0, 0.02f * i, 0});
      if (i == 200) n->SetRotation(Quaternion::Euler(30, 45, 0));
      if (i == 220) p->SetEmissionEnabled(false);
      if (i == 240) p->SetEmissionEnabled(true);
      if (i == 260) p->SetRate(200);
      if (i == 280) p->SetLoop(false);
      if (i == 380) p->Simulate(0.3f);
      w.world.Frame(i == 300 ? 0.2f : DT);
      if (readEachFrame) (void)p->ParticleCount();
    }
    std::vector<float> out{p->Time(), p->IsPlaying() ? 1.0f : 0.0f};
    for (const auto& q : p->Particles())
      out.insert(out.end(), {q.position.x, q.position.y, q.position.z, q.velocity.x, q.velocity.y,
                             q.velocity.z, q.size, q.color.a, q.age});
    return out;
  };
  std::vector<float> stepped = run(true), replayed = run(false);
  ASSERT_GT(stepped.size(), 2u);
  ASSERT_EQ(stepped.size(), replayed.size());
  EXPECT_EQ(0, std::memcmp(stepped.data(), replayed.data(), stepped.size() * sizeof(float)));
}

// Whether a system is alive is often certain without running its recorded steps (a particle
// outlives them, or all die within them and nothing comes out): the answers must be those of a
// system whose steps ran, frame by frame, through slow and tiny frames and ends of cycles.
struct BurstCase {
  const char* name;
  bool loop;
  float rate, duration, lifetime;
  int burst;
  int stopAt, emissionOffAt, emissionOnAt;  // frame, or -1
};

class ParticleAliveWithoutReplayTest : public testing::TestWithParam<BurstCase> {};

TEST_P(ParticleAliveWithoutReplayTest, AnswersAsAfterRunningTheSteps) {
  const BurstCase& c = GetParam();
  auto run = [&c](bool settleFirst) {
    RenderWorld w;
    auto* p = w.world.CreateNode("Puff")->AddComponent<ParticleSystem>();
    p->SetLoop(c.loop);
    p->SetRate(c.rate);
    p->SetDuration(c.duration);
    p->SetStartLifetime(c.lifetime);
    p->SetBurst(c.burst);
    p->Simulate(0, true);  // restart with the settings above
    std::vector<int> alive;
    for (int i = 0; i < 150; ++i) {
      if (i == c.stopAt) p->Stop();
      if (i == c.emissionOffAt) p->SetEmissionEnabled(false);
      if (i == c.emissionOnAt) p->SetEmissionEnabled(true);
      w.world.Frame(i % 17 == 5 ? 0.1f : (i % 13 == 7 ? 1e-4f : DT));
      if (settleFirst) (void)p->ParticleCount();
      alive.push_back(p->IsAlive());
    }
    alive.push_back(p->ParticleCount());
    return alive;
  };
  std::vector<int> stepped = run(true), asked = run(false);
  EXPECT_EQ(stepped, asked);
  EXPECT_EQ(stepped.front(), 1);
  EXPECT_EQ(stepped[stepped.size() - 2], c.loop && c.stopAt < 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleAliveWithoutReplayTest,
    testing::Values(BurstCase{"burstOnly", false, 0, 0.3f, 0.6f, 15, -1, -1, -1},
                    BurstCase{"lifetimeEqualsCycle", false, 0, 0.8f, 0.8f, 20, -1, -1, -1},
                    BurstCase{"burstAndRate", false, 30, 0.5f, 0.4f, 5, -1, -1, -1},
                    BurstCase{"stoppedLoop", true, 40, 1.0f, 0.7f, 0, 30, -1, -1},
                    BurstCase{"emissionOff", false, 20, 3.0f, 0.5f, 3, -1, 20, -1},
                    BurstCase{"emissionBackOn", false, 20, 2.0f, 0.2f, 3, -1, 10, 60}),
    [](const testing::TestParamInfo<BurstCase>& i) { return std::string(i.param.name); });

// ---- cameras ----

TEST(CameraTest, MainIsTheFirstEnabledCameraWithTheMainTag) {
  RenderWorld w;
  EXPECT_EQ(Camera::Main(), nullptr);
  Node* untagged = w.world.CreateNode("Other");
  untagged->AddComponent<Camera>();
  Node* disabled = w.MainCamera();
  disabled->GetComponent<Camera>()->SetEnabled(false);
  Node* inactive = w.MainCamera();
  inactive->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  Node* first = w.MainCamera();
  Node* second = w.MainCamera();
  EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
  first->GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
  disabled->GetComponent<Camera>()->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>()) << "first by order of enabling";
  w.world.Destroy(second);
  EXPECT_EQ(Camera::Main(), disabled->GetComponent<Camera>());

  // The tag comes from the project settings.
  std::string saved = ProjectSettings::Get().mainCameraTag;
  ProjectSettings::Get().mainCameraTag = "Untagged";
  EXPECT_EQ(Camera::Main(), untagged->GetComponent<Camera>());
  ProjectSettings::Get().mainCameraTag = saved;
}

TEST(CameraTest, CopyFromTakesSettingsAndPoseAndReplacementRendersAreRecorded) {
  RenderWorld w;
  Node* main = w.MainCamera({1, 2, 3});
  main->SetRotation(Quaternion::Euler(10, 20, 0));
  auto* cam = main->GetComponent<Camera>();
  cam->SetNearClipPlane(0.5f);
  cam->SetLayerCullDistances({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 100});
  Node* second = w.world.CreateNode("ScreenEffects Camera");
  auto* copy = second->AddComponent<Camera>();
  copy->SetEnabled(false);
  copy->CopyFrom(*cam);
  EXPECT_FLOAT_EQ(copy->NearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(copy->LayerCullDistances()[12], 100);
  EXPECT_TRUE(Vector3::Approximately(second->Position(), {1, 2, 3}));

  auto replacement = std::make_shared<Material>("Intermediate");
  auto target = std::make_shared<RenderTexture>(640, 360, 16);
  copy->SetTargetTexture(target);
  copy->RenderWithReplacement(replacement, "RenderType");
  w.Box("Opaque box", {1, 2, 10});
  Node* glass = w.Box("Glass", {1, 2, 12});
  auto glassMat = std::make_shared<Material>();
  glassMat->SetRenderType("Transparent");
  glass->GetComponent<MeshRenderer>()->SetSharedMaterial(glassMat);
  w.world.Frame(DT);
  const RenderList& list = w.system->LastFrame();
  ASSERT_EQ(list.extraViews.size(), 1u);
  const RenderView& v = list.extraViews[0];
  EXPECT_EQ(v.replacement, replacement);
  ASSERT_TRUE(v.target.has_value());
  EXPECT_EQ(v.target->Id(), target->Id());
  EXPECT_EQ(v.pixelWidth, 640);
  ASSERT_EQ(v.meshes.size(), 1u) << "only objects whose RenderType matches the replacement's";
  EXPECT_EQ(v.meshes[0].material->RenderType(), "Opaque");
  w.world.Frame(DT);
  EXPECT_TRUE(w.system->LastFrame().extraViews.empty()) << "a request renders once";
}

// ---- visibility ----

TEST(VisibilityTest, NodeAtScaleZeroInsideTheViewCountsAsVisible) {
  RenderWorld w;
  w.MainCamera();
  Node* flame = w.Box("Flame", {0, 0, 10}, Vector3::Zero());
  auto* probe = flame->AddComponent<VisibilityProbe>();
  Node* hidden = w.Box("Behind", {0, 0, -10}, Vector3::Zero());
  auto* hiddenProbe = hidden->AddComponent<VisibilityProbe>();
  w.world.Frame(DT);
  EXPECT_EQ(probe->visible, 1);
  EXPECT_TRUE(flame->GetComponent<MeshRenderer>()->IsVisible());
  EXPECT_EQ(hiddenProbe->visible, 0);
  w.world.Frame(DT);
  EXPECT_EQ(probe->visible, 1) << "the hook fires on changes only";

  flame->SetPosition({0, 0, -10});
  w.world.Frame(DT);
  EXPECT_EQ(probe->invisible, 1);
  EXPECT_FALSE(flame->GetComponent<MeshRenderer>()->IsVisible());
  flame->SetPosition({0, 0, 10});
  flame->SetLocalScale({1, 1, 1});
  w.world.Frame(DT);
  EXPECT_EQ(probe->visible, 2);

  // Switching the renderer off makes it invisible; on again and in view, visible.
  flame->GetComponent<MeshRenderer>()->SetEnabled(false);
  w.world.Frame(DT);
  EXPECT_EQ(probe->invisible, 2);
  flame->GetComponent<MeshRenderer>()->SetEnabled(true);
  w.world.Frame(DT);
  EXPECT_EQ(probe->visible, 3);
}

TEST(VisibilityTest, LayerCullDistancesLimitTheirLayersOnly) {
  RenderWorld w;
  auto* cam = w.MainCamera()->GetComponent<Camera>();
  std::vector<float> d(32, 0.0f);
  d[11] = 60;
  cam->SetLayerCullDistances(d);
  struct Case {
    int layer;
    float z;
    bool visible;
  } cases[] = {{11, 50, true}, {11, 80, false}, {12, 80, true}, {0, 900, true}, {0, 1100, false}};
  std::vector<Renderer*> rs;
  for (const Case& c : cases) {
    // Large enough to span pixels at 900 m (the main view leaves out specks).
    Node* n = w.Box("B", {0, 0, c.z}, Vector3::One() * 20);
    n->SetLayer(c.layer);
    rs.push_back(n->GetComponent<MeshRenderer>());
  }
  w.world.Frame(DT);
  for (size_t i = 0; i < rs.size(); ++i)
    EXPECT_EQ(rs[i]->IsVisible(), cases[i].visible)
        << "layer " << cases[i].layer << " at " << cases[i].z;
  size_t drawn = 0;
  for (const Case& c : cases) drawn += c.visible;
  EXPECT_EQ(w.system->LastFrame().main.meshes.size(), drawn);
}

// The main view leaves out boxes wholly past the end of the fog and below the eye (fog-coloured
// sky behind them), and nothing else; visibility hooks see every box as before.
TEST(VisibilityTest, FogHidesOnlyWhatLiesWhollyPastItsEndAndBelowTheEye) {
  RenderWorld w;
  RenderSettings& rs = RenderSettings::Get();
  const RenderSettings saved = rs;
  rs.fog = true;
  rs.fogStartDistance = 5;
  rs.fogEndDistance = 30;
  w.MainCamera({0, 5, 0});
  struct Case {
    float y, z;
    bool drawn;
  } cases[] = {
      {0, 20, true},   // inside the fog
      {0, 33, true},   // past the end, but within the slack left for swaying vertices
      {0, 60, false},  // wholly past the end, below the eye
      {4, 60, true},   // past the end but reaching above the eye: a silhouette on the sky
      {12, 60, true},  // above the eye
  };
  std::vector<Renderer*> renderers;
  for (const Case& c : cases)
    renderers.push_back(w.Box("B", {0, c.y, c.z})->GetComponent<MeshRenderer>());
  w.world.Frame(DT);
  size_t want = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    want += cases[i].drawn;
    EXPECT_TRUE(renderers[i]->IsVisible()) << "box " << i << ": the hooks do not change";
  }
  EXPECT_EQ(w.system->LastFrame().main.meshes.size(), want);
  for (const MeshInstance& mi : w.system->LastFrame().main.meshes)
    EXPECT_FALSE(mi.world.At(1, 3) < 1 && mi.world.At(2, 3) > 50)
        << "the far box below the eye is left out";
  // Without fog every box is drawn.
  rs.fog = false;
  w.world.Frame(DT);
  EXPECT_EQ(w.system->LastFrame().main.meshes.size(), std::size(cases));
  rs = saved;
}

// World bounds are kept between frames: each change that moves them must show.
TEST(VisibilityTest, WorldBoundsFollowParentsMeshEditsAndReplacedFilters) {
  RenderWorld w;
  w.MainCamera();
  Node* parent = w.world.CreateNode("Parent");
  Node* box = w.Box("Box", {0, 0, 10});
  box->SetParent(parent);
  auto* r = box->GetComponent<MeshRenderer>();
  auto fresh = [&] { return r->LocalBounds().Transformed(box->LocalToWorld()); };
  auto expectFresh = [&](const char* after) {
    BoundingBox b = r->WorldBounds(), f = fresh();
    EXPECT_TRUE(Vector3::Approximately(b.center, f.center)) << after;
    EXPECT_TRUE(Vector3::Approximately(b.extents, f.extents)) << after;
  };
  w.world.Frame(DT);
  EXPECT_TRUE(r->IsVisible());
  expectFresh("first frame");

  parent->SetPosition({0, 0, -30});  // only the parent moves
  expectFresh("parent moved");
  w.world.Frame(DT);
  EXPECT_FALSE(r->IsVisible()) << "behind the camera with its parent";

  parent->SetPosition({0, 0, 0});
  box->GetComponent<MeshFilter>()->GetMesh()->SetBounds({{0, 0, 0}, {4, 4, 4}});
  expectFresh("own mesh given new bounds");
  EXPECT_FLOAT_EQ(r->WorldBounds().extents.x, 4);

  w.world.Destroy(box->GetComponent<MeshFilter>());
  EXPECT_FLOAT_EQ(r->WorldBounds().extents.x, 0) << "no filter, no mesh";
  box->AddComponent<MeshFilter>()->SetPrimitive("box");
  expectFresh("a new filter");
  EXPECT_FLOAT_EQ(r->WorldBounds().extents.x, 0.5f);
  w.world.Frame(DT);
  EXPECT_TRUE(r->IsVisible());
  EXPECT_EQ(w.system->LastFrame().main.meshes.size(), 1u);
}

TEST(VisibilityTest, WithoutGatheringHooksStillRunAndOneOffRendersAreDropped) {
  RenderWorld w;
  w.system->SetGatherFrames(false);
  Node* main = w.MainCamera();
  Node* box = w.Box("Box", {0, 0, 10});
  auto* probe = box->AddComponent<VisibilityProbe>();
  Node* second = w.world.CreateNode("Second Camera");
  auto* copy = second->AddComponent<Camera>();
  copy->SetEnabled(false);
  copy->CopyFrom(*main->GetComponent<Camera>());
  copy->RenderWithReplacement(std::make_shared<Material>("Intermediate"), "");
  w.world.Frame(DT);
  EXPECT_EQ(probe->visible, 1);
  EXPECT_TRUE(box->GetComponent<MeshRenderer>()->IsVisible());
  const RenderList& list = w.system->LastFrame();
  EXPECT_EQ(list.frame, w.world.GetTime().frameCount);
  EXPECT_FALSE(list.hasMainView);
  EXPECT_TRUE(list.main.meshes.empty());
  EXPECT_TRUE(list.extraViews.empty());

  w.system->SetGatherFrames(true);
  w.world.Frame(DT);
  EXPECT_TRUE(w.system->LastFrame().hasMainView);
  EXPECT_EQ(w.system->LastFrame().main.meshes.size(), 1u);
  EXPECT_TRUE(w.system->LastFrame().extraViews.empty()) << "the request went with its frame";
}

// A registered listener on a node above a model, reading the model's renderer as a flame does.
class ModelWatch : public Component {
 public:
  int hooks = 0;
  void OnBecameVisible() override { ++hooks; }
  void OnBecameInvisible() override { ++hooks; }
};

// What listeners and readers of visibility see over a few moves, frame by frame.
std::vector<std::string> VisibilityStory(bool gather) {
  // Registered types only hear the hooks they override (an unregistered one hears them all).
  RegisterRenderTypes(TypeRegistry::Get());
  TypeRegistry::Get().AddComponent<ModelWatch, Component>("TestModelWatch");
  RenderWorld w;
  w.system->SetGatherFrames(gather);
  w.MainCamera();
  Node* flame = w.world.CreateNode("Flame");
  flame->SetPosition({0, 0, 10});
  auto* watch = flame->AddComponent<ModelWatch>();
  Node* model = w.Box("Model", {0, 0, 10});
  model->SetParent(flame);
  Node* stray = w.Box("Stray", {-2, 0, 10});  // in view, heard by nobody yet
  Node* late = w.Box("Late", {2, 0, 10});     // in view, its listener comes later
  VisibilityProbe* probe = nullptr;
  std::vector<std::string> story;
  auto seen = [](Node* n) { return std::to_string(n->GetComponent<MeshRenderer>()->IsVisible()); };
  auto frame = [&](const char* step) {
    w.world.Frame(DT);
    std::string s = std::string(step) + ": model " + seen(model);
    if (stray->Parent()) s += " stray " + seen(stray);
    if (probe)
      s += " late " + seen(late) + " hooks " + std::to_string(probe->visible) + "/" +
           std::to_string(probe->invisible);
    story.push_back(s + " watch hooks " + std::to_string(watch->hooks));
  };
  frame("start");
  flame->SetPosition({0, 0, -10});
  frame("flame behind");
  flame->SetPosition({0, 0, 10});
  frame("flame back");
  stray->SetParent(flame);
  frame("stray under the flame");
  flame->SetPosition({0, 0, -10});
  frame("both behind");
  probe = late->AddComponent<VisibilityProbe>();
  frame("late heard");
  late->SetPosition({0, 0, -10});
  frame("late behind");
  // Renderers that leave and come back, heard and not, and one made late.
  late->GetComponent<MeshRenderer>()->SetEnabled(false);
  late->SetPosition({2, 0, 10});
  frame("late off, in view");
  late->GetComponent<MeshRenderer>()->SetEnabled(true);
  frame("late back");
  Node* fresh = w.Box("Fresh", {1, 0, 10});
  frame("fresh in view");
  fresh->SetPosition({0, 0, -10});
  frame("fresh behind");
  fresh->SetParent(flame);
  fresh->SetPosition({1, 0, 10});
  frame("fresh under the flame, in view");
  story.back() += " fresh " + seen(fresh);
  return story;
}

TEST(VisibilityTest, FramesNobodyDrawsGiveListenersAndReadersWhatDrawnFramesGive) {
  const std::vector<std::string> drawn = VisibilityStory(true);
  EXPECT_EQ(VisibilityStory(false), drawn);
  ASSERT_EQ(drawn.size(), 12u);
  EXPECT_EQ(drawn[0], "start: model 1 watch hooks 0");
  EXPECT_EQ(drawn[1], "flame behind: model 0 watch hooks 0");
  EXPECT_EQ(drawn[3], "stray under the flame: model 1 stray 1 watch hooks 0");
  EXPECT_EQ(drawn[4], "both behind: model 0 stray 0 watch hooks 0");
  // Already in view before its listener came: no hook until it leaves the view.
  EXPECT_EQ(drawn[5], "late heard: model 0 stray 0 late 1 hooks 0/0 watch hooks 0");
  EXPECT_EQ(drawn[6], "late behind: model 0 stray 0 late 0 hooks 0/1 watch hooks 0");
  EXPECT_EQ(drawn[8], "late back: model 0 stray 0 late 1 hooks 1/1 watch hooks 0");
  EXPECT_EQ(drawn[11],
            "fresh under the flame, in view: model 0 stray 0 late 1 hooks 1/1 watch hooks 0 "
            "fresh 1");
}

// ---- meshes ----

TEST(MeshTest, HeightfieldGridSizesNormalsAndBounds) {
  std::vector<float> h(31 * 31, 0.0f);
  h[5] = 2.0f;
  auto m = Primitives::Heightfield(h, 30, 30, 1.0f, 1.0f);
  EXPECT_EQ(m->VertexCount(), 961u);
  EXPECT_EQ(m->TriangleCount(), 1800u);
  EXPECT_FLOAT_EQ(m->GetBounds().Max().y, 2.0f);
  EXPECT_FLOAT_EQ(m->GetBounds().Min().y, 0.0f);
  // A flat corner far from the bump faces straight up.
  EXPECT_TRUE(Vector3::Approximately(m->Normals()[960], Vector3::Up()));
}

TEST(MeshTest, PrimitivesFaceOutwards) {
  for (const char* name : {"box", "sphere", "capsule", "cylinder", "cone", "plane"}) {
    auto m = Primitives::ByName(name);
    ASSERT_NE(m, nullptr) << name;
    const auto& v = m->Vertices();
    const auto& t = m->Triangles();
    Vector3 c = m->GetBounds().center;
    int inward = 0;
    for (size_t k = 0; k < t.size(); k += 3) {
      Vector3 face = Vector3::Cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
      Vector3 mid = (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0f;
      if (Vector3::Dot(face, mid - c) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << name;
  }
  EXPECT_EQ(Primitives::ByName("teapot"), nullptr);
}

TEST(MeshTest, BadTrianglesAreRefusedAndTheMeshKept) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  m.SetTriangles({0, 2, 1});
  LogCapture log;
  m.SetTriangles({0, 1, 3});
  m.SetTriangles({0, 1});
  EXPECT_EQ(m.Triangles(), (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(log.Count("Mesh"), 2);
  m.RecalculateNormals();
  EXPECT_TRUE(Vector3::Approximately(m.Normals()[0], Vector3::Up()));
}

// ---- the input-driven marker ----

TEST(DragMarkerTest, FollowsTheSteeringFingerOnlyWhileItIsDragged) {
  RenderWorld w;
  Node* marker = w.world.CreateNode("Marker");
  marker->SetPosition({1, 0.5f, 2});
  marker->AddComponent<DragMarker>();
  std::string error;
  auto script = ParseInputScript(
      "0.05 touch 1 began 900 100\n"  // the camera finger moves nothing
      "0.1 touch 1 moved 1000 300\n"
      "0.2 touch 0 began 100 100\n"
      "0.3 touch 0 moved 160 120\n"
      "0.4 touch 0 moved 200 150\n"
      "0.5 touch 0 ended 200 150\n"
      "0.6 touch 0 began 500 500\n"  // a new drag starts where its finger lands
      "0.7 touch 0 ended 500 500\n",
      error);
  ASSERT_TRUE(script) << error;
  ScriptInputSource source(std::move(*script));
  w.world.SetInputSource(&source);
  for (int i = 0; i < 60; ++i) w.world.Frame(DT);
  // 100 by 50 pixels at 0.01 m a pixel: screen x to world x, screen y to world z.
  EXPECT_TRUE(Vector3::Approximately(marker->Position(), {2, 0.5f, 2.5f}))
      << marker->Position().x << ", " << marker->Position().z;
  EXPECT_EQ(marker->GetComponent<DragMarker>()->Moves(), 2);
}

}  // namespace
}  // namespace engine

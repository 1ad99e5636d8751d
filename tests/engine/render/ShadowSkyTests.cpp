// What the render system gathers for the look of a frame: the quality level's features, the
// sun's shadow map fitted to the main view with its casters, blob shadows giving way to it, and
// the sky and ambient light from the scene's environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float TICK = 1.0f / 60.0f;

// A camera looking over a box on the ground, a sun, and a blob-shadow projector.
class LookWorld : public testing::Test {
 protected:
  void SetUp() override {
    QualitySettings::Reset();
    RenderSettings::Get() = RenderSettings{};
    world.CreateScene("Test");
    world.GetInput().SetScreenSize(1280, 720);
    system = InstallRender(world);
    camera = world.CreateNode("Main Camera");
    camera->SetTag(ProjectSettings::Get().mainCameraTag);
    camera->SetPosition({0, 2, -6});
    camera->SetRotation(Quaternion::Euler(10, 0, 0));
    camera->AddComponent<Camera>();
    sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(50, 30, 0));
    sun->AddComponent<Light>();
    box = world.CreateNode("Box");
    box->SetPosition({0, 0.5f, 0});
    box->AddComponent<MeshFilter>()->SetPrimitive("box");
    box->AddComponent<MeshRenderer>();
    far = world.CreateNode("Far");
    far->SetPosition({0, 0.5f, 500});
    far->AddComponent<MeshFilter>()->SetPrimitive("box");
    far->AddComponent<MeshRenderer>();
    Node* blob = world.CreateNode("Blob");
    blob->SetPosition({0, 3, 0});
    blob->SetRotation(Quaternion::Euler(90, 0, 0));
    blob->AddComponent<Projector>();  // no material: a soft dark blob
  }
  void TearDown() override { QualitySettings::Reset(); }
  const RenderList& Frame() {
    world.Frame(TICK);
    return system->LastFrame();
  }

  World world;
  RenderSystem* system = nullptr;
  Node *camera = nullptr, *sun = nullptr, *box = nullptr, *far = nullptr;
};

TEST_F(LookWorld, QualityLevelsTurnShadowMapsAndSmoothingOnFromLowestToHighest) {
  QualityFeatures low = QualitySettings::Features(0);
  QualityFeatures high = QualitySettings::Features(QualitySettings::LevelCount() - 1);
  EXPECT_FALSE(low.shadowMaps);
  EXPECT_EQ(low.msaaSamples, 0);
  EXPECT_FALSE(low.postAntialias);
  EXPECT_TRUE(high.shadowMaps);
  EXPECT_GT(high.msaaSamples, 1);
  EXPECT_GT(high.cullDistanceScale, low.cullDistanceScale);
  EXPECT_TRUE(QualitySettings::Current().shadowMaps) << "the default level draws shadow maps";
  for (int level = 1; level < QualitySettings::LevelCount(); ++level) {
    QualityFeatures a = QualitySettings::Features(level - 1), b = QualitySettings::Features(level);
    EXPECT_GE(b.shadowMapSize * b.shadowMaps, a.shadowMapSize * a.shadowMaps) << level;
    EXPECT_GE(b.cullDistanceScale, a.cullDistanceScale) << level;
  }
  // Out-of-range levels read as the nearest one.
  EXPECT_EQ(QualitySettings::Features(-3).shadowMaps, low.shadowMaps);
  EXPECT_EQ(QualitySettings::Features(99).msaaSamples, high.msaaSamples);
}

// Up to Good the 3D picture is drawn smaller and scaled up; Beautiful and Fantastic draw it at the
// screen's own size.
TEST(QualityScale, LevelsUpToGoodDrawTheSceneSmallerAndTheHighestAtTheScreensSize) {
  const std::vector<std::string>& names = QualitySettings::Names();
  const auto good = std::find(names.begin(), names.end(), "Good") - names.begin();
  ASSERT_LT(good, QualitySettings::LevelCount());
  for (int level = 0; level < QualitySettings::LevelCount(); ++level) {
    QualityFeatures f = QualitySettings::Features(level);
    if (level <= good) {
      EXPECT_LT(f.ScaledSide(1280), 1280) << names[static_cast<size_t>(level)];
      EXPECT_GE(f.ScaledSide(1280), 640) << "no smaller than half: " << level;
      EXPECT_LT(f.ScaledSide(720), 720) << level;
    } else {
      EXPECT_EQ(f.ScaledSide(1280), 1280) << names[static_cast<size_t>(level)];
      EXPECT_EQ(f.ScaledSide(721), 721) << level;
    }
  }
}

TEST(QualityScale, TheScaledSideIsRoundedAndStaysBetweenOnePixelAndTheScreensSide) {
  struct Case {
    float scale;
    int side, expected;
  } cases[] = {
      {0.67f, 1280, 858}, {0.67f, 720, 482}, {0.67f, 1279, 857}, {0.67f, 16384, 10977},
      {0.5f, 3, 2},       {0.5f, 1, 1},      {0.5f, 0, 1},       {0.5f, -7, 1},
      {0.01f, 20, 1},     {0.0f, 1280, 1},   {-1.0f, 1280, 1},   {1.0f, 1281, 1281},
      {2.0f, 1280, 1280}, {NAN, 1280, 1280}, {INFINITY, 9, 9},
  };
  for (const Case& c : cases) {
    QualityFeatures f;
    f.renderScale = c.scale;
    EXPECT_EQ(f.ScaledSide(c.side), c.expected) << c.scale << " of " << c.side;
  }
}

TEST_F(LookWorld, ShadowMapHoldsTheNearViewAndItsCastersAndBlobsGiveWayToIt) {
  const RenderList& list = Frame();
  ASSERT_TRUE(list.shadow.enabled);
  EXPECT_TRUE(Vector3::Approximately(list.shadow.lightDirection, sun->Forward()));
  EXPECT_TRUE(list.projectors.empty()) << "the blob shadow gives way to the shadow map";
  ASSERT_EQ(list.shadow.casters.size(), 1u) << "the near box throws a shadow, the far one not";
  EXPECT_EQ(list.shadow.casters[0].world.At(1, 3), 0.5f);

  // Every point of the view within the shadow distance lands inside the map.
  const RenderView& v = list.main;
  float dist = list.quality.shadowDistance;
  float tanY = std::tan(v.fieldOfView * 0.5f * 3.14159265f / 180);
  float tanX = tanY * 1280.0f / 720.0f;
  for (float d : {v.nearClip, dist * 0.5f, dist})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        Vector3 p = v.position + v.forward * d + v.right * (sx * tanX * d) + v.up * (sy * tanY * d);
        Vector3 q = list.shadow.viewProjection.MultiplyPoint(p);
        EXPECT_LE(std::abs(q.x), 1.0f) << d;
        EXPECT_LE(std::abs(q.y), 1.0f) << d;
        EXPECT_LE(std::abs(q.z), 1.0f) << d;
      }
  // Nearer the light means nearer in the map.
  Vector3 top = list.shadow.viewProjection.MultiplyPoint({0, 1, 0});
  Vector3 below = list.shadow.viewProjection.MultiplyPoint(Vector3{0, 1, 0} + sun->Forward());
  EXPECT_LT(top.z, below.z);

  QualitySettings::SetQualityLevel(0);
  const RenderList& low = Frame();
  EXPECT_FALSE(low.shadow.enabled);
  EXPECT_TRUE(low.shadow.casters.empty());
  EXPECT_EQ(low.projectors.size(), 1u) << "the lowest level keeps the blob shadow";
}

TEST_F(LookWorld, ShadowMapStaysPutWhileTheCameraTurnsAndSnapsToWholeTexels) {
  RenderView v = Frame().main;
  float texel = 0, texel2 = 0;
  Vector3 dir = sun->Forward();
  Matrix4 a = FitShadowMap(v, dir, 25, 2048, texel);
  // Turned: the map keeps its size.
  RenderView turned = v;
  turned.forward = Quaternion::Euler(0, 70, 0) * v.forward;
  turned.right = Quaternion::Euler(0, 70, 0) * v.right;
  FitShadowMap(turned, dir, 25, 2048, texel2);
  EXPECT_FLOAT_EQ(texel, texel2);
  // Moved by a fifth of a texel: the map stays where it was, or moves by whole texels (one
  // texel is 2 / 2048 in clip space).
  RenderView moved = v;
  moved.position = v.position + Vector3{texel * 0.2f, 0, 0};
  Matrix4 b = FitShadowMap(moved, dir, 25, 2048, texel2);
  Vector3 pa = a.MultiplyPoint({1, 0, 1}), pb = b.MultiplyPoint({1, 0, 1});
  float texelsX = (pb.x - pa.x) * 1024, texelsY = (pb.y - pa.y) * 1024;
  EXPECT_NEAR(texelsX, std::round(texelsX), 1e-2f);
  EXPECT_NEAR(texelsY, std::round(texelsY), 1e-2f);
  EXPECT_NEAR(texel * 1024, std::round(texel * 1024), 1e-3f) << "a size of whole metres";
}

TEST_F(LookWorld, SkyTakesTheEnvironmentAndTheSunsDirectionAndFogMeetsTheHorizon) {
  const RenderList& day = Frame();
  EXPECT_TRUE(day.sky.disc);
  EXPECT_TRUE(Vector3::Approximately(day.sky.toSun, -sun->Forward()));
  EXPECT_EQ(day.sky.horizon, RenderSettings{}.skyHorizon);

  Node* env = world.CreateNode("Environment");
  env->AddComponent<RenderEnvironment>();
  RenderSettings& s = RenderSettings::Get();
  s.fog = true;
  s.fogColor = {0.3f, 0.2f, 0.2f, 1};
  s.moon = true;
  s.groundAmbient = {0.1f, 0.05f, 0, 1};
  const RenderList& night = Frame();
  EXPECT_EQ(night.sky.horizon, s.fogColor);
  EXPECT_EQ(night.sky.ground, s.fogColor);
  EXPECT_TRUE(night.sky.moon);
  EXPECT_EQ(night.groundAmbient, s.groundAmbient);
  // Switching the environment off brings the clear day back.
  env->SetActive(false);
  EXPECT_FALSE(Frame().sky.moon);

  sun->SetActive(false);
  EXPECT_FALSE(Frame().sky.disc) << "no sun, no disc";
  EXPECT_FALSE(system->LastFrame().shadow.enabled);
}

TEST_F(LookWorld, HigherLevelsDrawFurtherOnCulledLayersButSeeTheSame) {
  Camera* cam = camera->GetComponent<Camera>();
  std::vector<float> d(32, 0);
  d[0] = 100;  // the default layer ends at 100 m; the far box stands at 500 m
  cam->SetLayerCullDistances(d);
  cam->SetFarClipPlane(1000);
  far->SetPosition({0, 0.5f, 120});
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(Frame().main.meshes.size(), 1u);
  QualitySettings::SetQualityLevel(QualitySettings::LevelCount() - 1);
  EXPECT_EQ(Frame().main.meshes.size(), 2u) << "the highest level draws further";
  EXPECT_FALSE(far->GetComponent<MeshRenderer>()->IsVisible())
      << "visibility hooks do not depend on the quality level";
}

}  // namespace
}  // namespace engine

// Offscreen pictures through the real renderer (SDL's EGL driver). Skipped, with the reason,
// only where no offscreen OpenGL context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/frontend/FrontEnd.h"
#include "engine/core/Quaternion.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace app {
namespace {

constexpr int W = 320, H = 180;

struct Pixel {
  int r, g, b, a;
};

class OffscreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    view = std::make_unique<OffscreenView>();
    if (!view->Open(W, H, openError)) view.reset();
  }
  static void TearDownTestSuite() { view.reset(); }
  void SetUp() override {
    if (!view) GTEST_SKIP() << "no offscreen OpenGL (EGL) here: " << openError;
  }
  static Pixel At(const std::vector<uint8_t>& px, int x, int y) {
    size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  static std::unique_ptr<OffscreenView> view;
  static std::string openError;
};
std::unique_ptr<OffscreenView> OffscreenTest::view;
std::string OffscreenTest::openError;

// A world with the render system and a main camera (at `at`, turned by `euler`) clearing to
// blue or to its sky.
struct Stage {
  engine::World world;
  engine::RenderSystem* rs = nullptr;
  engine::Node* cam = nullptr;
  engine::Camera* camera = nullptr;
  explicit Stage(engine::Camera::ClearFlags clear = engine::Camera::ClearFlags::SOLID_COLOR,
                 engine::Vector3 at = {}, engine::Vector3 euler = {}) {
    world.CreateScene("Test");
    world.GetInput().SetScreenSize(W, H);
    rs = engine::InstallRender(world);
    cam = world.CreateNode("Camera");
    cam->SetTag(engine::ProjectSettings::Get().mainCameraTag);
    cam->SetPosition(at);
    cam->SetRotation(engine::Quaternion::Euler(euler));
    camera = cam->AddComponent<engine::Camera>();
    camera->SetClearFlags(clear);
    camera->SetBackgroundColor({0, 0, 1, 1});
  }
  engine::Node* Add(const char* primitive, engine::Vector3 at,
                    std::shared_ptr<engine::Material> m) {
    engine::Node* n = world.CreateNode(primitive);
    n->SetPosition(at);
    n->AddComponent<engine::MeshFilter>()->SetPrimitive(primitive);
    n->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(m));
    return n;
  }
  std::vector<uint8_t> Shot(OffscreenView& v) {
    world.Frame(1.0f / 60.0f);
    return v.Render(rs->LastFrame(), nullptr);
  }
  // The frame with the 3D picture drawn at the screen's size whatever the quality level's scale.
  std::vector<uint8_t> ShotAtFullSize(OffscreenView& v, const engine::DrawList* gui = nullptr) {
    world.Frame(1.0f / 60.0f);
    engine::RenderList list = rs->LastFrame();
    list.quality.renderScale = 1;
    return v.Render(list, gui);
  }
};

std::shared_ptr<engine::Material> Unlit(engine::Color c) {
  auto m = std::make_shared<engine::Material>("Unlit");
  m->SetMainColor(c);
  return m;
}

TEST_F(OffscreenTest, RedBoxInFrontOfTheCameraColoursTheCentre) {
  Stage stage;
  engine::Node* box = stage.Add("box", {0, 0, 5}, Unlit({1, 0, 0, 1}));
  auto px = stage.Shot(*view);
  Pixel centre = At(px, W / 2, H / 2);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  Pixel corner = At(px, 2, 2);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.b, 255) << "the camera clears to its background colour";

  // Moved behind the camera, the box is gone from the picture.
  box->SetPosition({0, 0, -5});
  px = stage.Shot(*view);
  EXPECT_EQ(At(px, W / 2, H / 2).b, 255);
}

TEST_F(OffscreenTest, GuiLabelLeavesTextPixelsInsideItsRectAndNoneOutside) {
  engine::FontLibrary::Load(BRANNOK_CONTENT_DIR);
  if (!engine::FontLibrary::Default()) GTEST_SKIP() << "no font in content/fonts.txt";
  engine::Rect rect{40, 50, 200, 60};
  engine::GuiStyle style;
  style.fontSize = 32;
  style.textColor = engine::Color::White();
  style.clipping = engine::GuiStyle::Clipping::CLIP;
  engine::Gui::BeginFrame(W, H);
  engine::Gui::Label(rect, "Brannok", style);
  engine::DrawList gui = engine::Gui::EndFrame();
  ASSERT_FALSE(gui.Empty());

  engine::RenderList empty;  // no camera: the picture is cleared to black
  auto px = view->Render(empty, &gui);
  int inside = 0, outside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Pixel p = At(px, x, y);
      bool lit = p.r + p.g + p.b > 0;
      bool in =
          x >= rect.x && x < rect.XMax() && y >= rect.y && y < rect.YMax();  // GUI y runs down
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 100) << "the glyphs cover some of the label";
  EXPECT_EQ(outside, 0);
}

TEST_F(OffscreenTest, TintedTextureHasTheTint) {
  auto tex = std::make_shared<engine::Texture>(4, 4, "white");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, engine::Color::White());
  tex->Apply();
  engine::Gui::BeginFrame(W, H);
  engine::Gui::SetColor({1, 0.5f, 0, 1});
  engine::Gui::DrawTexture({100, 40, 80, 80}, tex.get());
  engine::DrawList gui = engine::Gui::EndFrame();
  engine::RenderList empty;
  auto px = view->Render(empty, &gui);
  Pixel p = At(px, 140, 80);
  EXPECT_EQ(p.r, 255);
  EXPECT_NEAR(p.g, 128, 1);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(At(px, 50, 80).r, 0) << "nothing outside the texture's rect";

  // Rewritten pixels reach the picture once applied (the upload follows the version).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {0, 1, 1, 1});
  tex->Apply();
  engine::Gui::BeginFrame(W, H);
  engine::Gui::DrawTexture({100, 40, 80, 80}, tex.get());
  gui = engine::Gui::EndFrame();
  px = view->Render(empty, &gui);
  EXPECT_EQ(At(px, 140, 80).r, 0);
  EXPECT_EQ(At(px, 140, 80).g, 255);
}

// One frame whose materials each need a different lit program: plain colour, a texture, unlit,
// and lit boxes near and far from a point light.
TEST_F(OffscreenTest, EachMaterialInAFrameGetsTheProgramItNeeds) {
  Stage stage;
  auto grey = std::make_shared<engine::Material>("Standard");
  grey->SetMainColor({0.5f, 0.5f, 0.5f, 1});
  auto red = std::make_shared<engine::Texture>(2, 2, "red");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) red->SetPixel(x, y, {1, 0, 0, 1});
  red->Apply();
  auto textured = Unlit(engine::Color::White());
  textured->SetMainTexture(red);
  stage.Add("box", {-2.5f, 0, 5}, grey);
  stage.Add("box", {2.5f, 0, 5}, grey);
  stage.Add("box", {0, 0, 5}, textured);
  stage.Add("box", {0, 1.8f, 5}, Unlit({0, 1, 0, 1}));
  engine::Node* lamp = stage.world.CreateNode("Lamp");
  lamp->SetPosition({-2.5f, 0, 3.8f});
  auto* light = lamp->AddComponent<engine::Light>();
  light->SetType(engine::Light::Type::POINT);
  light->SetRange(2.5f);
  light->SetColor({1, 1, 1, 1});
  light->SetIntensity(2);
  auto px = stage.Shot(*view);
  auto pixelOf = [&](engine::Vector3 p) {
    engine::Vector3 sp = stage.camera->WorldToScreenPoint(p);
    return At(px, static_cast<int>(sp.x), H - 1 - static_cast<int>(sp.y));
  };
  Pixel lit = pixelOf({-2.5f, 0, 4.5f}), dark = pixelOf({2.5f, 0, 4.5f});
  EXPECT_GT(lit.r, dark.r + 40) << "the lamp lights the box beside it: " << lit.r << " against "
                                << dark.r;
  EXPECT_GT(lit.g, dark.g + 40);
  Pixel tex = pixelOf({0, 0, 4.5f});
  EXPECT_EQ(tex.r, 255);
  EXPECT_EQ(tex.g, 0) << "the texture's red, not the material's white";
  Pixel green = pixelOf({0, 1.8f, 4.5f});
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(green.g, 255) << "unlit keeps its colour";

  // The lamp switched off: both boxes alike, drawn by a program without point lights; the box
  // out of the lamp's reach looks exactly as it did with the lamp on.
  light->SetEnabled(false);
  px = stage.Shot(*view);
  Pixel unreached = dark;
  lit = pixelOf({-2.5f, 0, 4.5f}), dark = pixelOf({2.5f, 0, 4.5f});
  EXPECT_NEAR(lit.r, dark.r, 2);
  EXPECT_EQ(std::tie(dark.r, dark.g, dark.b), std::tie(unreached.r, unreached.g, unreached.b));
}

// A sunlit ground with a box floating above it, seen from above and behind at 45 degrees.
struct ShadowScene : Stage {
  ShadowScene() : Stage(engine::Camera::ClearFlags::SOLID_COLOR, {0, 6, -6}, {45, 0, 0}) {
    engine::Node* sun = world.CreateNode("Sun");
    sun->SetRotation(engine::Quaternion::Euler(90, 0, 0));  // straight down
    sun->AddComponent<engine::Light>();
    auto grey = std::make_shared<engine::Material>("Standard");
    grey->SetMainColor({0.6f, 0.6f, 0.6f, 1});
    Add("plane", {0, 0, 0}, grey);
    Add("box", {0, 1.5f, 0}, grey);
  }
  // The pixel (x, y from the top) where a world point shows.
  std::pair<int, int> PixelOf(engine::Vector3 p) const {
    engine::Vector3 s = camera->WorldToScreenPoint(p);
    return {static_cast<int>(s.x), H - 1 - static_cast<int>(s.y)};
  }
};

class QualityTest : public OffscreenTest {
 protected:
  void TearDown() override { engine::QualitySettings::Reset(); }
};

TEST_F(QualityTest, TheBoxThrowsAShadowOnTheGroundWhereTheLevelDrawsShadowMaps) {
  ShadowScene scene;
  auto [ux, uy] = scene.PixelOf({0, 0, 0});     // under the box
  auto [bx, by] = scene.PixelOf({2.5f, 0, 0});  // beside it
  for (int level = 0; level < engine::QualitySettings::LevelCount(); ++level) {
    engine::QualitySettings::SetQualityLevel(level);
    auto px = scene.Shot(*view);
    Pixel under = At(px, ux, uy), beside = At(px, bx, by);
    if (engine::QualitySettings::Features(level).shadowMaps)
      EXPECT_LT(under.g + 40, beside.g) << "level " << level << ": the ground under the box is "
                                        << under.g << ", beside it " << beside.g;
    else
      EXPECT_NEAR(under.g, beside.g, 3) << "level " << level << " has no shadow map";
    EXPECT_GT(beside.g, 100) << "level " << level << ": the sunlit ground is bright";
  }
}

// A ground large enough to be drawn in parts: the parts the shadow map reaches show the box's
// shadow, the far ones take the program without shadow lookups and the same sunlight.
TEST_F(QualityTest, AGroundDrawnInPartsKeepsItsShadowAndItsLightBeyondTheShadowsReach) {
  ShadowScene scene;
  std::vector<float> heights(65 * 65, 0.0f);
  engine::Node* ground = scene.world.CreateNode("Ground");
  ground->SetPosition({-100, 0.01f, -100});
  ground->AddComponent<engine::MeshFilter>()->SetSharedMesh(
      engine::Primitives::Heightfield(heights, 64, 64, 200, 200));
  auto grey = std::make_shared<engine::Material>("Standard");
  grey->SetMainColor({0.6f, 0.6f, 0.6f, 1});
  ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(grey);
  scene.cam->SetRotation(engine::Quaternion::Euler(20, 0, 0));  // up to the horizon
  auto [ux, uy] = scene.PixelOf({0, 0, 0});
  auto [bx, by] = scene.PixelOf({2.5f, 0, 0});
  auto [fx, fy] = scene.PixelOf({0, 0, 60});  // far past the shadow map
  for (auto [x, y] : {std::pair{ux, uy}, std::pair{bx, by}, std::pair{fx, fy}}) {
    ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << x << ", " << y;
  }
  auto px = scene.Shot(*view);
  Pixel under = At(px, ux, uy), beside = At(px, bx, by), far = At(px, fx, fy);
  EXPECT_LT(under.g + 40, beside.g);
  // Into the shadow map go only the ground's parts within its reach (and the box).
  const size_t groundTriangles = 64 * 64 * 2;
  EXPECT_LT(view->Renderer().LastStats().shadowTriangles, groundTriangles / 4);
  EXPECT_GE(view->Renderer().LastStats().shadowTriangles, 12u) << "the box at least";
  EXPECT_NEAR(far.g, beside.g, 1) << "the same sunlight without the lookups";
  EXPECT_NEAR(far.r, beside.r, 1);
}

// Warming up builds the programs a scene draws with, wherever its objects stand, and leaves no
// trace in the picture.
TEST_F(QualityTest, WarmingUpBuildsEveryProgramAndLeavesThePictureAlone) {
  ShadowScene scene;
  auto before = scene.Shot(*view);
  // A kind of surface not drawn yet, behind the camera.
  auto red = std::make_shared<engine::Texture>(2, 2, "red");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) red->SetPixel(x, y, {1, 0, 0, 1});
  red->Apply();
  auto textured = std::make_shared<engine::Material>("Standard");
  textured->SetMainTexture(red);
  engine::Node* box = scene.Add("box", {0, 1, -20}, textured);
  scene.world.Frame(1.0f / 60.0f);
  GlRenderer& r = view->Renderer();
  const size_t built = r.LitProgramCount();
  r.WarmUp(scene.rs->GatherEveryKind(), W, H);
  EXPECT_GT(r.LitProgramCount(), built);
  EXPECT_EQ(view->Render(scene.rs->LastFrame(), nullptr), before) << "no pixel of the warm-up";
  // Brought into view, the box needs no program that was not built.
  const size_t warmed = r.LitProgramCount();
  box->SetPosition({-2, 2, 0});
  auto after = scene.Shot(*view);
  EXPECT_NE(after, before) << "the box shows";
  EXPECT_EQ(r.LitProgramCount(), warmed);
}

TEST_F(QualityTest, EdgesAreSmoothedWhereTheLevelAsks) {
  // A red box turned against the blue background: without smoothing every pixel is one or the
  // other; smoothing (a pass over the picture, or multisampling) leaves pixels in between along
  // the edges.
  Stage stage;
  stage.Add("box", {0, 0, 5}, Unlit({1, 0, 0, 1}))
      ->SetRotation(engine::Quaternion::Euler(0, 0, 17));
  auto mixed = [&](int level) {
    engine::QualitySettings::SetQualityLevel(level);
    // At the screen's own size: the scaled-up picture of the lower levels is filtered anyway.
    auto px = stage.ShotAtFullSize(*view);
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Pixel p = At(px, x, y);
        if (p.r > 20 && p.r < 235) ++n;
      }
    return n;
  };
  int smoothed = 0;
  for (int level = 0; level < engine::QualitySettings::LevelCount(); ++level) {
    engine::QualityFeatures f = engine::QualitySettings::Features(level);
    if (f.postAntialias || f.msaaSamples > 1) {
      EXPECT_GT(mixed(level), 40) << "level " << level;
      ++smoothed;
    } else {
      EXPECT_EQ(mixed(level), 0) << "level " << level;
    }
  }
  EXPECT_GE(smoothed, 2) << "the highest levels smooth edges";
}

// Up to Good the 3D picture is drawn smaller and filtered up to the screen: the box stays where
// it is with softened edges, while the GUI on top keeps its edges on the screen's own pixels.
TEST_F(QualityTest, TheScaledPictureIsFilteredUpAndTheGuiStaysSharp) {
  engine::QualitySettings::Reset();
  ASSERT_LT(engine::QualitySettings::Current().ScaledSide(W), W) << "the default level scales";
  Stage stage;
  stage.Add("box", {0, 0, 5}, Unlit({1, 0, 0, 1}))
      ->SetRotation(engine::Quaternion::Euler(0, 0, 17));
  auto white = std::make_shared<engine::Texture>(1, 1, "white");
  white->SetPixel(0, 0, engine::Color::White());
  white->Apply();
  const engine::Rect mark{11, 13, 7, 9};  // odd pixels, over the background
  engine::Gui::BeginFrame(W, H);
  engine::Gui::DrawTexture(mark, white.get());
  engine::DrawList gui = engine::Gui::EndFrame();

  stage.world.Frame(1.0f / 60.0f);
  auto scaled = view->Render(stage.rs->LastFrame(), &gui);
  auto full = stage.ShotAtFullSize(*view, &gui);
  int mixed = 0, edge = 0, moved = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Pixel s = At(scaled, x, y), f = At(full, x, y);
      mixed += s.r > 20 && s.r < 235;
      bool red = f.r > 127;
      if (x > 0 && (At(full, x - 1, y).r > 127) != red) ++edge;
      moved += (s.r > 127) != red;
    }
  EXPECT_GT(mixed, 40) << "the filter leaves pixels in between along the box's edges";
  EXPECT_GT(edge, 40);
  EXPECT_LT(moved, 2 * edge) << "the box keeps its place and size: only its edges differ";
  EXPECT_EQ(At(scaled, W / 2, H / 2).r, 255);
  EXPECT_EQ(At(scaled, W / 2, H / 2).g, 0);
  // The GUI's square is drawn on the screen's pixels: full white inside, none outside.
  for (int y = 0; y < H / 3; ++y)
    for (int x = 0; x < W / 8; ++x) {
      Pixel p = At(scaled, x, y);
      bool in = x >= mark.x && x < mark.XMax() && y >= mark.y && y < mark.YMax();
      auto want = in ? std::make_tuple(255, 255, 255) : std::make_tuple(0, 0, 255);
      ASSERT_EQ(std::tie(p.r, p.g, p.b), want) << x << ", " << y << (in ? " inside" : " outside");
    }
}

// The scaled picture follows the size the frame is drawn at (a resized window, odd sizes, a
// single pixel), and nothing of an earlier size is left in it.
TEST_F(QualityTest, TheScaledPictureFollowsTheDrawingSize) {
  engine::QualitySettings::Reset();
  Stage stage;
  stage.Add("box", {0, 0, 5}, Unlit({1, 0, 0, 1}));
  stage.world.Frame(1.0f / 60.0f);
  const engine::RenderList& list = stage.rs->LastFrame();
  GlRenderer& r = view->Renderer();
  auto draw = [&](int w, int h) {
    r.DrawFrame(list, nullptr, w, h);
    return r.ReadPixels(w, h);
  };
  const std::vector<uint8_t> first = draw(W, H);
  for (auto [w, h] : {std::pair{W - 1, H - 3}, std::pair{161, 91}, std::pair{2, 1}, std::pair{1, 1},
                      std::pair{W, H}}) {
    std::vector<uint8_t> px = draw(w, h);
    ASSERT_EQ(px.size(), static_cast<size_t>(w * h * 4));
    auto at = [&](int x, int y) {
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      return Pixel{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    if (w == 2) continue;  // neither pixel's centre is on the box
    EXPECT_EQ(at(w / 2, h / 2).r, 255) << w << "x" << h << ": the box in the middle";
    if (w > 2) {
      EXPECT_EQ(at(0, 0).b, 255) << w << "x" << h << ": the background in the corner";
      EXPECT_EQ(at(w - 1, h - 1).b, 255) << w << "x" << h;
    }
    if (w == W && h == H) {
      EXPECT_EQ(px, first) << "back at the first size, the same picture";
    }
  }
}

TEST_F(OffscreenTest, SkyFadesFromTheHorizonUpAndShowsTheSun) {
  engine::RenderSettings::Get() = engine::RenderSettings{};
  Stage stage(engine::Camera::ClearFlags::SKYBOX);
  engine::Node* sun = stage.world.CreateNode("Sun");
  // Straight ahead and a little up: the light shines back towards the camera.
  sun->SetRotation(engine::Quaternion::Euler(-10, 180, 0));
  sun->AddComponent<engine::Light>();
  auto px = stage.Shot(*view);
  const engine::RenderSettings& s = engine::RenderSettings::Get();
  Pixel horizon = At(px, 10, H / 2), top = At(px, 10, 2);
  EXPECT_NEAR(horizon.r, s.skyHorizon.r * 255, 6);
  EXPECT_NEAR(horizon.b, s.skyHorizon.b * 255, 6);
  EXPECT_LT(top.r, horizon.r - 10) << "the sky deepens towards the zenith";
  engine::Vector3 disc =
      stage.camera->WorldToScreenPoint(stage.cam->Position() - sun->Forward() * 100);
  Pixel sunPixel = At(px, static_cast<int>(disc.x), H - 1 - static_cast<int>(disc.y));
  EXPECT_GT(sunPixel.r, 240);
  EXPECT_GT(sunPixel.g, 230);
}

}  // namespace
}  // namespace app

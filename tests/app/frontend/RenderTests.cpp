// Offscreen pictures through the real renderer (SDL's EGL driver). Skipped, with the reason,
// only where no offscreen OpenGL context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/frontend/FrontEnd.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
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

TEST_F(OffscreenTest, RedBoxInFrontOfTheCameraColoursTheCentre) {
  engine::World world;
  world.CreateScene("Test");
  world.GetInput().SetScreenSize(W, H);
  engine::RenderSystem* rs = engine::InstallRender(world);
  engine::Node* cam = world.CreateNode("Camera");
  cam->SetTag(engine::ProjectSettings::Get().mainCameraTag);
  auto* c = cam->AddComponent<engine::Camera>();
  c->SetClearFlags(engine::Camera::ClearFlags::SOLID_COLOR);
  c->SetBackgroundColor({0, 0, 1, 1});
  engine::Node* box = world.CreateNode("Box");
  box->SetPosition({0, 0, 5});
  box->AddComponent<engine::MeshFilter>()->SetPrimitive("box");
  auto red = std::make_shared<engine::Material>("Unlit");
  red->SetMainColor({1, 0, 0, 1});
  box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(red);
  world.Frame(1.0f / 60.0f);

  auto px = view->Render(rs->LastFrame(), nullptr);
  Pixel centre = At(px, W / 2, H / 2);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  Pixel corner = At(px, 2, 2);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.b, 255) << "the camera clears to its background colour";

  // Moved behind the camera, the box is gone from the picture.
  box->SetPosition({0, 0, -5});
  world.Frame(1.0f / 60.0f);
  px = view->Render(rs->LastFrame(), nullptr);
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

}  // namespace
}  // namespace app

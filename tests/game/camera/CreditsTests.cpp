// The credits panels and the camera scenes: panel width and scrolling, the panel and list
// layouts, thin content (no background, too few colours, other word counts, cubs without
// starts, a move of no length, a scene without entries), and two credits scenes joined into one
// strip by the orbit camera.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Node.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraScene.h"
#include "game/camera/CreditsEntry.h"
#include "tests/game/camera/CameraFixture.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::Texture;

TEST(CreditsPanel, WidthFollowsTheBackgroundAtScreenHeightOrIsTheScreenWidthWithoutOne) {
  const Texture square(512, 512), wide(5, 2), flat(64, 0);
  struct Case {
    const char* name;
    const Texture* bg;
    float w, h, width;
  } cases[] = {
      {"512 x 512 on 1920 x 1080", &square, 1920, 1080, 1080},
      {"halves go to the even neighbour (2.5)", &wide, 1920, 1, 2},
      {"halves go to the even neighbour (7.5)", &wide, 1920, 3, 8},
      {"no background", nullptr, 1920, 1080, 1920},
      {"a background of no height", &flat, 1280, 720, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreditsEntry::PanelWidth(c.bg, c.w, c.h), c.width);
  }
}

TEST(CreditsPanel, PanelsCrossTheScreenInFourteenSecondsWithoutGaps) {
  const Texture bg(512, 512);
  engine::GuiStyle style;
  CreditsEntry first("", 0, {}, style, &bg, false, 1920, 1080);
  CreditsEntry second("", 1, {}, style, &bg, false, 1920, 1080);
  const auto pos = [](float seconds) { return seconds / CameraScene::CREDITS_TIME; };
  EXPECT_EQ(first.X(0), 1920.0f) << "just beyond the right edge";
  EXPECT_NEAR(first.X(pos(0)) - first.X(pos(1)), 3000.0f / 14.0f, 1e-3f);
  EXPECT_EQ(second.X(pos(3)), first.X(pos(3)) + 1080.0f) << "the next panel follows at once";
  EXPECT_FALSE(first.Finished(pos(14 * 1080.0f / 3000.0f) - 1e-4f));
  EXPECT_TRUE(first.Finished(pos(14 * 1080.0f / 3000.0f)));
  EXPECT_NEAR(first.GetXOffset(pos(14 * 1080.0f / 3000.0f)), 0.0f, 1e-2f);
}

class CreditsLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::FontLibrary::Load(BRANNOK_CONTENT_DIR); }
  void SetUp() override {
    ASSERT_NE(engine::FontLibrary::Default(), nullptr);
    style.fontSize = CameraScene::TEXT_SIZE;
  }
  float WidthOf(const char* word) const { return style.CalcSize(word).x; }
  engine::GuiStyle style;
};

TEST_F(CreditsLayout, ThreeWordsTakeTwoLinesFourWordsTwoPairsOtherCountsOneLine) {
  const float w = 1280, h = 720, mid = w / 2;
  const auto centreY = [](const engine::Rect& r) { return r.y + r.height / 2; };
  CreditsEntry three("Code Lasse Morrow", 0, {}, style, nullptr, false, w, h);
  ASSERT_EQ(three.Positions().size(), 3u);
  EXPECT_NEAR(three.Positions()[0].x + three.Positions()[0].width / 2, mid, 0.5f);
  EXPECT_NEAR(centreY(three.Positions()[0]), h / 2 - 30, 0.5f);
  EXPECT_NEAR(three.Positions()[1].x + three.Positions()[1].width, mid - 10, 0.5f);
  EXPECT_NEAR(three.Positions()[2].x, mid + 10, 0.5f);
  EXPECT_NEAR(centreY(three.Positions()[2]), h / 2 + 30, 0.5f);

  CreditsEntry four("Mira Tallis Ben Arkwood", 0, {}, style, nullptr, false, w, h);
  ASSERT_EQ(four.Positions().size(), 4u);
  EXPECT_NEAR(four.Positions()[0].x + four.Positions()[0].width, mid - 10, 0.5f);
  EXPECT_NEAR(four.Positions()[1].x, mid + 10, 0.5f);
  EXPECT_NEAR(centreY(four.Positions()[1]), h / 2 - 30, 0.5f);
  EXPECT_NEAR(four.Positions()[2].x + four.Positions()[2].width, mid - 10, 0.5f);
  EXPECT_NEAR(centreY(four.Positions()[3]), h / 2 + 30, 0.5f);

  // Other counts, which panels are not written for, still get a place: one centred line.
  for (const char* text : {"Thanks", "Made by a small team"}) {
    SCOPED_TRACE(text);
    CreditsEntry e(text, 0, {}, style, nullptr, false, w, h);
    const auto& p = e.Positions();
    ASSERT_EQ(p.size(), e.Words().size());
    EXPECT_NEAR((p.front().x + p.back().x + p.back().width) / 2, mid, 0.5f);
    for (const engine::Rect& r : p) EXPECT_NEAR(centreY(r), h / 2, 0.5f);
  }
}

TEST_F(CreditsLayout, WordsWithoutAColourAreWhiteAndAnEmptyTextHasNoWords) {
  CreditsEntry e("Sound Greta Wilde", 0, {Color(0, 1, 0, 1)}, style, nullptr, false, 1280, 720);
  ASSERT_EQ(e.Colors().size(), 3u);
  EXPECT_EQ(e.Colors()[0], Color(0, 1, 0, 1));
  EXPECT_EQ(e.Colors()[1], Color::White());
  EXPECT_EQ(e.Colors()[2], Color::White());
  CreditsEntry empty("", 0, {}, style, nullptr, false, 1280, 720);
  EXPECT_TRUE(empty.Words().empty());
  EXPECT_TRUE(empty.Positions().empty());
}

TEST_F(CreditsLayout, EveryLetterThatReachesTheScreenIsDrawnAsTheStripCrossesIt) {
  // The panel as drawn on a 1280 x 720 screen, against the same panel drawn where no screen
  // size is known (every word laid out): the same letters reach the screen at every step of
  // the crossing, also while a word stands across either edge.
  const auto onScreen = [](const engine::DrawList& list) {
    std::vector<engine::Rect> out;
    for (const engine::DrawItem& item : list.Items())
      for (const engine::DrawQuad& q : item.quads)
        if (q.rect.x < 1280 && q.rect.x + q.rect.width > 0) out.push_back(q.rect);
    return out;
  };
  CreditsEntry e("Mira Tallis Ben Arkwood", 0, {}, style, nullptr, false, 1280, 720);
  size_t seen = 0;
  for (int i = 0; i <= 400; ++i) {
    const float pos = static_cast<float>(i) / 400.0f;
    engine::Gui::BeginFrame(1280, 720);
    e.Render(pos);
    const std::vector<engine::Rect> drawn = onScreen(engine::Gui::EndFrame());
    engine::Gui::BeginFrame(0, 0);
    e.Render(pos);
    const std::vector<engine::Rect> all = onScreen(engine::Gui::EndFrame());
    ASSERT_EQ(drawn.size(), all.size()) << pos;
    for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(drawn[k].x, all[k].x) << pos;
    seen += all.size();
  }
  EXPECT_GT(seen, 0u);
  engine::Gui::SetScreenSize(1280, 720);
}

TEST_F(CreditsLayout, AListSharesOnePanelBetweenABackgroundBeforeAndAfterIt) {
  engine::Gui::SetScreenSize(1280, 720);
  auto bg = std::make_shared<engine::TextureAsset>(std::make_shared<Texture>(256, 256));
  CameraScene scene;
  scene._listCredits = true;
  scene._containers = {{bg, "", {}},
                       {bg, "Testing", {}},
                       {bg, "Rhea Castell", {}},
                       {bg, "Tom Ferreby", {}},
                       {bg, "", {}}};
  engine::Node camera("Camera");
  scene.StartScene(camera);
  const auto& c = scene.Credits();
  ASSERT_EQ(c.size(), 5u);
  // Numbers: the empty first text is a panel of its own, the texts share the next, and the empty
  // last text is the one after it.
  const int numbers[] = {0, 1, 1, 1, 2};
  const bool backgrounds[] = {true, true, false, false, true};
  for (size_t i = 0; i < c.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c[i].Number(), numbers[i]);
    EXPECT_EQ(c[i].RenderBackground(), backgrounds[i]);
  }
  // Three texts among the first four containers, an odd count of containers: the block is
  // shifted up by (3 + 2) / 2 lines; each text is one line lower than the one before.
  const float top = 360 + 35 - 5 * 17.5f;
  EXPECT_NEAR(c[1].Positions()[0].y, top, 1e-3f);
  EXPECT_NEAR(c[2].Positions()[0].y, top + 35, 1e-3f);
  EXPECT_NEAR(c[3].Positions()[0].y, top + 70, 1e-3f);
  // One line: 10 pixels between the two words, centred on the panel.
  const auto& p = c[2].Positions();
  EXPECT_NEAR(p[1].x - (p[0].x + p[0].width), 10.0f, 1e-3f);
  EXPECT_NEAR((p[0].x + p[1].x + p[1].width) / 2, 360.0f, 0.5f) << "the middle of a 720 wide panel";
}

using CameraScenes = CameraFixture;

TEST_F(CameraScenes, AMoveOfNoLengthStandsAtItsEndAndASceneWithoutEntriesCarriesNothing) {
  engine::Node* p1 = tw->world.CreateNode("P1");
  engine::Node* p2 = tw->world.CreateNode("P2");
  p2->SetPosition({4, 5, 6});
  CameraScene scene;
  scene._point1 = p1;
  scene._point2 = p2;
  scene._time = 0;
  scene.StartScene(*camNode);
  scene.Update(0.02f);
  EXPECT_EQ(camNode->Position(), engine::Vector3(4, 5, 6));
  EXPECT_TRUE(scene.SceneFinished());
  CameraScene still;
  still._point1 = p1;
  still.StartScene(*camNode);
  EXPECT_EQ(still.GetExtraPos(), 0.0f);
  EXPECT_TRUE(still.Finished()) << "a still shot without credits is done at once";
}

TEST_F(CameraScenes, CubsWithoutStartsStayAndCubsWithoutAStartFaceFromWhereTheyStand) {
  std::vector<int> placed;
  std::vector<bool> fromStart;
  CameraHooks::cubCount = [] { return 2; };
  CameraHooks::placeCub = [&](int i, const engine::Node&) { placed.push_back(i); };
  CameraHooks::sendCub = [&](int, const engine::Node* from, const engine::Node&, float speed) {
    fromStart.push_back(from != nullptr);
    EXPECT_GE(speed, 0.4f);
    EXPECT_LE(speed, 0.6f);
  };
  struct Clear {
    ~Clear() {
      CameraHooks::cubCount = nullptr, CameraHooks::placeCub = nullptr,
      CameraHooks::sendCub = nullptr;
    }
  } clear;
  engine::Node* a = tw->world.CreateNode("A");
  engine::Node* b = tw->world.CreateNode("B");
  CameraScene scene;
  scene._point1 = a;
  scene._point2 = b;
  scene._cubStarts = {a};  // fewer starts than cubs
  scene._cubEnds = {a, b};
  scene.StartScene(*camNode);
  EXPECT_TRUE(placed.empty()) << "the cubs stay where they are";
  EXPECT_EQ(fromStart, (std::vector<bool>{true, false}));
}

TEST_F(CameraScenes, TwoPanelScenesInARowFormOneUnbrokenStrip) {
  auto bg = std::make_shared<engine::TextureAsset>(std::make_shared<Texture>(256, 256));
  engine::Gui::SetScreenSize(1280, 720);
  auto a = std::make_shared<CameraScene>(), b = std::make_shared<CameraScene>();
  a->_containers = {{bg, "", {}}, {bg, "", {}}};
  b->_containers = {{bg, "", {}}};
  cam->AddScene(a);
  cam->AddScene(b);
  while (cam->CurrentScene() == 0 && a->_timer < 60) Steps(1);
  ASSERT_EQ(cam->CurrentScene(), 1);
  ASSERT_EQ(b->Credits().size(), 1u);
  // b's panel enters exactly behind a's last one, and both keep scrolling together.
  for (int i = 0; i < 3; ++i) {
    const CreditsEntry& last = a->Credits().back();
    EXPECT_NEAR(b->Credits()[0].X(b->_timer / 14), last.X(a->_timer / 14) + last.Width(), 1.0f);
    Steps(20);
  }
}

}  // namespace
}  // namespace game::testing

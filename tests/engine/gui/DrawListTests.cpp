/*
 * Checks what GUI calls leave in a frame's draw list and how that list is turned into plain quads.
 * Drawing counts only between BeginFrame and EndFrame, which share process-wide state: the current
 * colour and depth apply to the calls that follow. BeginFrame resets the colour to white,
 * BeginComponent resets the depth to 0, and EndFrame returns the items from the highest depth to
 * the lowest. Flatten then cuts clipped quads to their visible part; its test builds a list by
 * hand and needs no frame.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"

namespace engine {
namespace {

void ExpectColor(const Color& c, const Color& e) {
  EXPECT_FLOAT_EQ(c.r, e.r);
  EXPECT_FLOAT_EQ(c.g, e.g);
  EXPECT_FLOAT_EQ(c.b, e.b);
  EXPECT_FLOAT_EQ(c.a, e.a);
}

TEST_F(GuiTest, TextureIsTintedAndTextIsStyleColourTimesGuiColour) {
  Texture white(4, 4, "white");
  Gui::BeginFrame(800, 600);
  EXPECT_EQ(Gui::ScreenWidth(), 800);
  EXPECT_EQ(Gui::ScreenHeight(), 600);
  ExpectColor(Gui::GetColor(), Color::White());
  Gui::SetColor(Color(1, 0.5f, 0.25f, 0.5f));
  Gui::DrawTexture(Rect(0, 0, 800, 600), &white);
  GuiStyle style = Style(48);
  // The text colour multiplies with the GUI colour channel by channel, alpha included: 1 * 0.5,
  // 0.5 * 0.5, 0.25 * 1 and 0.5 * 0.8 give (0.5, 0.25, 0.25, 0.4).
  style.textColor = Color(0.5f, 0.5f, 1, 0.8f);
  Gui::Label(Rect(10, 20, 300, 60), "Menu", style);
  DrawList list = Gui::EndFrame();

  ASSERT_EQ(list.Items().size(), 2u);
  const DrawItem& tex = list.Items()[0];
  EXPECT_EQ(tex.kind, DrawItem::Kind::TEXTURE);
  ASSERT_EQ(tex.quads.size(), 1u);
  // The quad holds a pointer to the caller's texture, so the texture has to outlive the list.
  EXPECT_EQ(tex.quads[0].texture, &white);
  EXPECT_EQ(tex.quads[0].rect, Rect(0, 0, 800, 600));
  EXPECT_EQ(tex.quads[0].uv, Rect(0, 0, 1, 1));
  ExpectColor(tex.quads[0].color, Color(1, 0.5f, 0.25f, 0.5f));

  const DrawItem& text = list.Items()[1];
  EXPECT_EQ(text.kind, DrawItem::Kind::TEXT);
  EXPECT_EQ(text.text, "Menu");
  ExpectColor(text.color, Color(0.5f, 0.25f, 0.25f, 0.4f));
  // The checks below index the quads, so a wrong count has to stop the test here.
  ASSERT_EQ(text.quads.size(), 4u);  // one per letter
  for (const auto& q : text.quads) {
    EXPECT_EQ(q.texture, _font->Atlas().Page(0));
    ExpectColor(q.color, text.color);
    EXPECT_GT(q.uv.width, 0);
  }
  // Letters run left to right from the rectangle's left edge.
  EXPECT_NEAR(text.quads[0].rect.x, 10, 5);
  for (size_t i = 1; i < text.quads.size(); ++i) {
    EXPECT_GT(text.quads[i].rect.x, text.quads[i - 1].rect.x);
  }

  // The next frame starts with opaque white again.
  Gui::BeginFrame(800, 600);
  ExpectColor(Gui::GetColor(), Color::White());
  Gui::DrawTexture(Rect(0, 0, 1, 1), &white);
  ExpectColor(Gui::EndFrame().Items()[0].color, Color::White());
}

TEST_F(GuiTest, LowerDepthDrawsLaterAndEqualDepthsKeepCallOrder) {
  Texture t(1, 1);
  // The id is stored as the rectangle's x, so each item can be recognised after sorting.
  auto draw = [&](float id) { Gui::DrawTexture(Rect(id, 0, 1, 1), &t); };
  Gui::BeginFrame(100, 100);
  Gui::BeginComponent();
  draw(0);  // depth 0
  Gui::BeginComponent();
  Gui::SetDepth(-1);  // on top of everything
  draw(1);
  draw(2);
  // Depth does not carry over from one component to the next, or a single SetDepth would move
  // everything drawn after it.
  Gui::BeginComponent();  // depth back to 0
  EXPECT_EQ(Gui::Depth(), 0);
  draw(3);
  Gui::BeginComponent();
  Gui::SetDepth(5);  // behind everything
  draw(4);
  Gui::BeginComponent();
  draw(5);
  std::vector<float> order;
  DrawList list = Gui::EndFrame();
  for (const auto& item : list.Items()) order.push_back(item.rect.x);
  // Item 4 at depth 5 comes first, then 0, 3 and 5 at depth 0 in call order, and last 1 and 2 at
  // depth -1, which end up on top.
  EXPECT_EQ(order, (std::vector<float>{4, 0, 3, 5, 1, 2}));
}

TEST_F(GuiTest, CallsOutsideAFrameDrawNothing) {
  Texture t(1, 1);
  Gui::DrawTexture(Rect(0, 0, 1, 1), &t);
  Gui::Label(Rect(0, 0, 100, 100), "lost");
  // Ending a frame that was never begun is allowed and gives an empty list.
  EXPECT_TRUE(Gui::EndFrame().Empty());
  Gui::BeginFrame(10, 10);
  Gui::DrawTexture(Rect(0, 0, 1, 1), nullptr);  // no texture: nothing
  EXPECT_TRUE(Gui::EndFrame().Empty());
}

TEST(DrawListTest, FlattenCutsClippedQuadsAndTheirUv) {
  Texture t(8, 8);
  DrawList list;
  DrawItem item;
  auto quad = [&](Rect r, Rect clip) {
    DrawQuad q;
    q.rect = r;
    q.texture = &t;
    q.uv = Rect(0, 0, 1, 1);
    q.clipped = true;
    q.clip = clip;
    return q;
  };
  // Of the 10 x 10 quad, x from 5 to 10 and y from 0 to 8 remain, so the texture part starts at u
  // 0.5 and is 0.5 wide and 0.8 high.
  item.quads.push_back(quad(Rect(0, 0, 10, 10), Rect(5, 0, 100, 8)));  // cut right half, bottom
  item.quads.push_back(quad(Rect(0, 0, 10, 10), Rect(20, 20, 5, 5)));  // wholly outside
  item.quads.push_back(quad(Rect(2, 2, 4, 4), Rect(0, 0, 10, 10)));    // wholly inside
  list.MutableItems().push_back(item);
  auto flat = list.Flatten();
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[0].rect, Rect(5, 0, 5, 8));
  EXPECT_FLOAT_EQ(flat[0].uv.x, 0.5f);
  EXPECT_FLOAT_EQ(flat[0].uv.width, 0.5f);
  EXPECT_FLOAT_EQ(flat[0].uv.height, 0.8f);
  // The cut is already in the rectangle, so the flag is cleared and nothing needs to clip the quad
  // again.
  EXPECT_FALSE(flat[0].clipped);
  EXPECT_EQ(flat[1].rect, Rect(2, 2, 4, 4));
  EXPECT_EQ(flat[1].uv, Rect(0, 0, 1, 1));
}

}  // namespace
}  // namespace engine

// The window's frame-time readout: what it says after each half second, and what it draws.
#include <gtest/gtest.h>

#include "app/frontend/FrameReadout.h"
#include "engine/gui/FontLibrary.h"

TEST(FrameReadout, SaysTheRateMeanP99AndWorstOfEachHalfSecond) {
  app::FrameReadout r;
  EXPECT_FALSE(r.On());
  r.Toggle();
  EXPECT_TRUE(r.On());
  // 24 frames of 20 ms work shown for 20 ms (0.48 s): the period has not ended.
  for (int i = 0; i < 24; ++i) r.Add(0.020, 0.020);
  EXPECT_EQ(r.Text(), "");
  r.Add(0.040, 0.040);  // 0.52 s: the period ends with one slow frame
  EXPECT_EQ(r.Text(), "48 fps  work 20.8 ms  p99 40.0  worst 40.0");
  // The next period starts afresh: a slow frame of the last one is forgotten.
  for (int i = 0; i < 31; ++i) r.Add(0.010, 1.0 / 60);
  EXPECT_EQ(r.Text(), "60 fps  work 10.0 ms  p99 10.0  worst 10.0");
  // Bad times are left out and do not end a period.
  r.Add(-1, -1);
  EXPECT_EQ(r.Text(), "60 fps  work 10.0 ms  p99 10.0  worst 10.0");
}

TEST(FrameReadout, OverlayKeepsTheGuiAndDrawsAPanelWithTheTextOnTop) {
  engine::FontLibrary::Load(BRANNOK_CONTENT_DIR);
  app::FrameReadout r;
  for (int i = 0; i < 40; ++i) r.Add(0.015, 0.015);
  engine::DrawList gui;
  engine::DrawItem game;
  game.text = "the game's own";
  gui.MutableItems().push_back(game);
  engine::DrawList out = r.Overlay(gui);
  ASSERT_GE(out.Items().size(), 2u);
  EXPECT_EQ(out.Items()[0].text, "the game's own");
  const engine::DrawItem& panel = out.Items()[1];
  ASSERT_EQ(panel.quads.size(), 1u);
  EXPECT_NE(panel.quads[0].texture, nullptr);
  EXPECT_LT(panel.color.a, 1.0f);
  if (!engine::FontLibrary::Default()) GTEST_SKIP() << "no font in content/fonts.txt";
  ASSERT_EQ(out.Items().size(), 3u);
  const engine::DrawItem& text = out.Items()[2];
  EXPECT_EQ(text.text, r.Text());
  EXPECT_FALSE(text.quads.empty());
  for (const engine::DrawQuad& q : text.quads) {  // every glyph inside the panel
    EXPECT_GE(q.rect.x, panel.rect.x);
    EXPECT_LE(q.rect.XMax(), panel.rect.XMax() + 1);
    EXPECT_GE(q.rect.y, panel.rect.y);
    EXPECT_LE(q.rect.YMax(), panel.rect.YMax() + 1);
  }
}

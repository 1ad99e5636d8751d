/*
 * Gathers frame times over periods of half a second and turns each finished period into one line
 * of text, which Overlay draws over a copy of the GUI. Frames are counted whether or not the panel
 * is shown, and the text changes only when a period ends.
 */
#include "app/frontend/FrameReadout.h"

#include <cstdio>

#include "engine/gui/FontLibrary.h"
#include "engine/gui/TextLayout.h"

namespace app {

namespace {
constexpr int FONT_SIZE = 16;
constexpr float MARGIN = 8, PADDING = 6;
}  // namespace

FrameReadout::FrameReadout() : _panel(1, 1, "FrameReadoutPanel") {
  _panel.SetPixel(0, 0, engine::Color::White());
  _panel.Apply();
}

void FrameReadout::Add(double workSeconds, double shownSeconds) {
  _work.Add(workSeconds);
  _shown.Add(shownSeconds);
  // Negative times add nothing to the period. At 60 fps some 30 frames of 16.7 ms fill the half
  // second, and the mean gives 1000 / 16.7, about 60 fps.
  _periodSeconds += shownSeconds > 0 ? shownSeconds : 0;
  if (_periodSeconds < PERIOD_SECONDS || _shown.Count() == 0) return;
  const double shownMean = _shown.MeanMs();
  char line[160];
  std::snprintf(line, sizeof line, "%.0f fps  work %.1f ms  p99 %.1f  worst %.1f",
                shownMean > 0 ? 1000.0 / shownMean : 0.0, _work.MeanMs(), _work.Percentile(99),
                _work.WorstMs());
  _text = line;
  _work = FrameTimes{};
  _shown = FrameTimes{};
  _periodSeconds = 0;
}

engine::DrawList FrameReadout::Overlay(const engine::DrawList& gui) const {
  engine::DrawList out = gui;
  const std::string text = _text.empty() ? std::string("measuring frame times...") : _text;
  engine::Font* font = engine::FontLibrary::Default();
  engine::TextBlock block;
  if (font && font->FaceCount() > 0) block = engine::LayoutText(*font, FONT_SIZE, text, 0);
  // Without a font the panel falls back to 320 by 20, so 332 by 32 with the padding.
  const float w = static_cast<float>(block.width > 0 ? block.width : 320);
  const float h = static_cast<float>(block.height > 0 ? block.height : FONT_SIZE + 4);

  engine::DrawItem panel;
  panel.rect = {MARGIN, MARGIN, w + 2 * PADDING, h + 2 * PADDING};
  panel.color = {0, 0, 0, 0.6f};
  // The list holds a pointer to this member, so the readout must outlive it.
  panel.texture = &_panel;
  engine::DrawQuad q;
  q.rect = panel.rect;
  q.texture = &_panel;
  q.color = panel.color;
  panel.quads.push_back(q);
  out.MutableItems().push_back(std::move(panel));

  if (font && font->FaceCount() > 0) {
    engine::DrawItem label;
    label.kind = engine::DrawItem::Kind::TEXT;
    label.rect = {MARGIN + PADDING, MARGIN + PADDING, w, h};
    label.color = engine::Color::White();
    label.text = text;
    label.fontSize = FONT_SIZE;
    label.quads = engine::PlaceGlyphs(*font, FONT_SIZE, block, label.rect,
                                      engine::GuiStyle::Alignment::UPPER_LEFT, label.color);
    out.MutableItems().push_back(std::move(label));
  }
  return out;
}

}  // namespace app

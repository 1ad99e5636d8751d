#pragma once
// FrameReadout: the frame-time readout a player can switch on in the window (F3; on from the
// start with --frame-times). Over each half second of frames it shows the frame rate, the mean
// work of a frame (game, drawing and swap), its 99th percentile and the worst frame, in a small
// dark panel in the upper left corner, drawn over the game's GUI.

#include <string>

#include "app/runner/FrameTimes.h"
#include "engine/gui/DrawList.h"
#include "engine/render/Texture.h"

namespace app {

class FrameReadout {
 public:
  static constexpr double PERIOD_SECONDS = 0.5;

  FrameReadout();
  bool On() const { return _on; }
  void SetOn(bool on) { _on = on; }
  void Toggle() { _on = !_on; }

  // One frame: the work it took and the time from its start to the next frame's (with the wait
  // for the frame rate cap). Kept whether or not the readout is shown.
  void Add(double workSeconds, double shownSeconds);
  // The line of the last finished period ("" before the first one ends), e.g.
  // "60 fps  work 12.3 ms  p99 15.1  worst 16.0".
  const std::string& Text() const { return _text; }

  // `gui` with the readout's panel and text on top (the text only where a font is loaded).
  engine::DrawList Overlay(const engine::DrawList& gui) const;

 private:
  bool _on = false;
  FrameTimes _work, _shown;
  double _periodSeconds = 0;
  std::string _text;
  engine::Texture _panel;  // one white pixel, tinted dark
};

}  // namespace app

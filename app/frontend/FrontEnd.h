#pragma once
// The front-end: a run of the game in a window (SDL2, OpenGL 3.3, sound device, desktop and touch
// input, input journal) or offscreen through SDL's EGL driver for headless pictures.
//
//   brannok [flags]                        a window where a display exists
//   brannok --headless ... --screenshot F  renders offscreen and writes F (PNG)
//   --screenshot F [--at S]                 the picture of the first frame at or after game time
//                                          S (default: the run's last frame)
// In a window, F3 switches the frame-time readout on and off (FrameReadout); --frame-times shows
// it from the start and prints the run's percentiles at the end.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend/GlRenderer.h"
#include "app/frontend/GlWindow.h"
#include "app/runner/RunOptions.h"

namespace app {

// True when a display answers (a DISPLAY naming no running X server gives false).
bool DisplayReachable();
// Runs the game in a window until it closes (the close button, SIGTERM, or the game's quit).
// Nothing when no window could be opened (the caller then runs headless); otherwise the process
// exit code.
std::optional<int> RunWindow(const RunOptions& options, std::ostream& out, std::ostream& err);
// A headless run that renders offscreen and writes options.screenshot; the exit code.
int RunOffscreenScreenshot(const RunOptions& options, std::ostream& out, std::ostream& err);

// An offscreen GL context with a renderer (headless pictures, render tests, the benchmark).
class OffscreenView {
 public:
  // False with `error` when no offscreen GL (EGL) context can be made here.
  bool Open(int width, int height, std::string& error);
  // Draws a frame and returns its pixels, RGBA, top row first.
  std::vector<uint8_t> Render(const engine::RenderList& list, const engine::DrawList* gui);
  // Draws without reading back (benchmarks); glFinish makes the time honest.
  void Draw(const engine::RenderList& list, const engine::DrawList* gui, bool finish);
  GlRenderer& Renderer() { return _renderer; }
  const std::string& Description() const { return _window.Renderer(); }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  GlWindow _window;
  GlRenderer _renderer;
  int _width = 0, _height = 0;
};

}  // namespace app

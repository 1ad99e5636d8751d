/*
 * Runs the game in a window or renders it offscreen for one picture. Both runs set up a Session
 * and its world, then step it frame by frame; the window loop also feeds input, draws, swaps,
 * measures the time and hands that time to the next frame as its delta. The GL context must exist
 * before the renderer starts, and a picture is read back after drawing and before the swap. Window
 * runs that the player drives are journaled; a script or the autoplay turns this off.
 */
#include "app/frontend/FrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <ostream>

#include "app/frontend/AudioDevice.h"
#include "app/frontend/FrameReadout.h"
#include "app/frontend/Journal.h"
#include "app/frontend/Png.h"
#include "app/frontend/SdlInput.h"
#include "app/runner/FrameTimes.h"
#include "app/runner/Session.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Files.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

namespace {

bool CaptureDue(const RunOptions& o, engine::World& w, bool lastFrame) {
  if (o.screenshot.empty()) return false;
  // The small tolerance lets a clock summed from many deltas count as having arrived: 1.9999999999
  // passes for 2.
  if (o.screenshotAt) return w.GetTime().frameClock + 1e-9 >= *o.screenshotAt;
  return lastFrame;
}

bool WriteShot(const RunOptions& o, GlRenderer& r, int w, int h, std::ostream& out,
               std::ostream& err) {
  std::string error;
  if (!WritePng(o.screenshot, w, h, r.ReadPixels(w, h), error)) {
    err << "brannok: " << error << '\n';
    return false;
  }
  out << "# screenshot " << o.screenshot << " (" << w << "x" << h << ")\n";
  return true;
}

}  // namespace

// ---------------------------------------------------------------- offscreen

bool OffscreenView::Open(int width, int height, std::string& error) {
  WindowSettings s;
  s.width = width;
  s.height = height;
  s.offscreen = true;
  s.vsync = false;
  if (!_window.Open(s, error)) return false;
  _width = width;
  _height = height;
  // Closing the window here leaves no half-open view behind when the renderer fails.
  if (!_renderer.Init(error)) {
    _window.Close();
    return false;
  }
  return true;
}

void OffscreenView::Draw(const engine::RenderList& list, const engine::DrawList* gui, bool finish) {
  _renderer.DrawFrame(list, gui, _width, _height);
  if (finish) glFinish();
}

std::vector<uint8_t> OffscreenView::Render(const engine::RenderList& list,
                                           const engine::DrawList* gui) {
  _renderer.DrawFrame(list, gui, _width, _height);
  return _renderer.ReadPixels(_width, _height);
}

int RunOffscreenScreenshot(const RunOptions& options, std::ostream& out, std::ostream& err) {
  Session s(out, err);
  if (!s.Begin(options)) return 1;
  engine::World& world = s.World();
  engine::RenderSystem* render = engine::InstallRender(world);
  engine::GuiSystem* gui = engine::InstallGui(world);
  OffscreenView view;
  std::string error;
  if (!view.Open(options.width, options.height, error)) {
    err << "brannok: cannot render offscreen (no EGL/OpenGL 3.3 here): " << error << '\n';
    return 1;
  }
  bool shot = false;
  // A capture time alone also ends the run; with a length given, the game plays on to it after the
  // picture.
  bool stopAfterShot = options.screenshotAt && !options.seconds && !options.frames;
  while (!s.Finished()) {
    s.Frame(s.NextDelta());
    if (!shot && CaptureDue(options, world, s.Finished())) {
      // Frames are simulated without drawing; just the one wanted is rendered.
      view.Draw(render->LastFrame(), &gui->LastDrawList(), false);
      if (!WriteShot(options, view.Renderer(), options.width, options.height, out, err)) return 1;
      shot = true;
      if (stopAfterShot) break;
    }
  }
  // Reached if the run ended before the capture time: with a time of 5 and a run of 3 seconds the
  // last frame is taken.
  if (!shot) {
    view.Draw(render->LastFrame(), &gui->LastDrawList(), false);
    if (!WriteShot(options, view.Renderer(), options.width, options.height, out, err)) return 1;
  }
  s.End();
  return 0;
}

// ---------------------------------------------------------------- window

bool DisplayReachable() {
  return GlWindow::DisplayReachable();
}

std::optional<int> RunWindow(const RunOptions& options, std::ostream& out, std::ostream& err) {
  GlWindow window;
  WindowSettings ws;
  ws.width = options.width;
  ws.height = options.height;
  ws.fullScreen = engine::Screen::FullScreen();
  std::string error;
  if (!window.Open(ws, error)) {
    err << "brannok: " << error << '\n';
    return std::nullopt;
  }
  // Declared after the window, so it is destroyed first, while the GL context its destructor needs
  // still exists.
  GlRenderer renderer;
  if (!renderer.Init(error)) {
    err << "brannok: the renderer cannot start: " << error << '\n';
    return std::nullopt;
  }

  Session s(out, err);
  int winW = options.width, winH = options.height;
  // The window may have come out at another size than asked for, and the session must start with
  // the real one.
  window.Size(winW, winH);
  RunOptions o = options;
  o.width = winW;
  o.height = winH;
  if (!s.Begin(o)) return 1;
  engine::World& world = s.World();
  engine::RenderSystem* render = engine::InstallRender(world);
  engine::GuiSystem* gui = engine::InstallGui(world);
  engine::SystemInfo::SetGraphicsShaderLevel(30);
  // Every program the loaded scenes draw with is built now and whenever another scene has
  // loaded (behind its loading screen), not in the frame that first shows it.
  auto warmUp = [&] {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    renderer.WarmUp(render->GatherEveryKind(), w, h);
  };
  std::vector<engine::Scene*> scenes = world.Scenes();
  warmUp();

  // A script, a journal or the autoplay drives the game; otherwise the player does (journaled).
  bool live = options.inputFile.empty() && !options.autoplay;
  SdlInput input(winW, winH);
  Journal journal;
  if (live) {
    s.SetLiveInput(&input);
    if (journal.Open(engine::Files::GameFolder(), s.Options().seed, winW, winH, error)) {
      world.onInputFrame = [&journal](double t, const std::vector<engine::InputEvent>& events) {
        journal.Events(t, events);
      };
      err << "brannok: journal " << journal.Path().string() << '\n';
    } else {
      err << "brannok: " << error << " (playing without a journal)\n";
    }
  }

  AudioDevice audio;
  std::string audioInfo;
  bool heard = audio.Open(world.GetSystem<engine::AudioSystem>(), audioInfo);
  if (heard && !audio.Silent())
    err << "brannok: sound through " << audioInfo << '\n';
  else
    err << "brannok: sound is off (" << audioInfo << ")\n";

  bool cursorShown = true;
  bool shot = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // No frame has been timed yet, so the first delta is the fixed step.
  float dt = static_cast<float>(s.FixedDelta());
  double lastFrameStart = 0;
  // --frame-times: the work of each frame (game, drawing, swap) and the time from one frame's
  // start to the next (what the player sees, with the wait for the frame rate cap).
  FrameTimes work, shown;
  world.Profile().Enable(options.frameTimes);
  FrameReadout readout;
  readout.SetOn(options.frameTimes);
  engine::DrawList overlay;
  while (!s.Finished()) {
    // A replayed script supplies the game's input; the window's own events are still taken so
    // that its close button and SIGTERM end the run.
    bool toggled = false;
    if (!live && DrainWindowEvents(toggled)) break;
    lastFrameStart = world.GetTime().realtimeSinceStartup;
    // Written before the frame runs, with the same delta the frame is about to get.
    if (live) journal.FrameDelta(lastFrameStart, dt);
    s.Frame(live ? dt : s.NextDelta());
    if (live) toggled = input.TakeReadoutToggle();
    // Compares the lists of scene pointers; any difference builds the new scenes' programs before
    // the frame is drawn.
    if (std::vector<engine::Scene*> now = world.Scenes(); now != scenes) {
      scenes = std::move(now);
      world.Profile().Time("draw", warmUp);
    }
    if (toggled) readout.Toggle();

    // Window state the game asked for.
    if (auto req = engine::Screen::TakeRequest())
      window.SetSize(req->width, req->height, req->fullScreen);
    // Reported after the request is applied, so the game sees what the window really did.
    engine::Screen::ReportFullScreen(window.FullScreen());
    if (engine::Cursor::Visible() != cursorShown) {
      cursorShown = engine::Cursor::Visible();
      SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
    }

    int dw = 0, dh = 0, sw = 0, sh = 0;
    window.DrawableSize(dw, dh);
    window.Size(sw, sh);
    // The GUI is laid out in window units, the picture in pixels: on a display with a scale of 2,
    // a window of 1280 by 720 has 2560 by 1440 pixels.
    renderer.SetGuiSpace(sw, sh);
    const engine::DrawList* guiList = &gui->LastDrawList();
    if (readout.On()) {
      // overlay lives outside the loop, so guiList stays valid through the draw.
      overlay = readout.Overlay(*guiList);
      guiList = &overlay;
    }
    world.Profile().Time("draw", [&] { renderer.DrawFrame(render->LastFrame(), guiList, dw, dh); });
    // Read back before the swap, after which the back buffer's contents are undefined.
    if (!shot && CaptureDue(options, world, s.Finished())) {
      shot = WriteShot(options, renderer, dw, dh, out, err);
      if (!shot) break;
    }
    world.Profile().Time("draw", [&] { window.Swap(); });

    // The next frame's delta is the real time this one took (vsync paces it), within bounds;
    // without vsync the engine's target frame rate limits it.
    Uint64 now = SDL_GetPerformanceCounter();
    double real = static_cast<double>(now - last) / freq;
    if (options.frameTimes) work.Add(real);
    const double workSeconds = real;
    int target = world.GetTime().targetFrameRate;
    if (target > 0 && real < 1.0 / target) {
      // With a target of 60 and 10 ms used, 6.67 ms remain and are cut to 6. The clock is read
      // again, because SDL_Delay may sleep longer than asked.
      SDL_Delay(static_cast<Uint32>((1.0 / target - real) * 1000.0));
      now = SDL_GetPerformanceCounter();
      real = static_cast<double>(now - last) / freq;
    }
    // Taken after the wait, so the wait counts towards the next delta.
    last = now;
    if (options.frameTimes) shown.Add(real);
    // Fed even while hidden, so that a readout switched on mid-run has numbers to show at once.
    readout.Add(workSeconds, real);
    // The bounds keep a long stall, such as a scene load, from reaching the game as one huge step.
    dt = static_cast<float>(
        std::clamp(real, double{engine::MIN_FRAME_DELTA}, double{engine::MAX_FRAME_DELTA}));
  }
  // The callback thread pulls from the world's mixer, so it is stopped before the session ends.
  audio.Close();
  journal.Finish(lastFrameStart);
  journal.Close();
  s.End();
  if (options.frameTimes)
    out << work.Report("work") << '\n'
        << shown.Report("shown") << '\n'
        << "# frame shares: " << world.Profile().Shares() << '\n';
  return 0;
}

}  // namespace app

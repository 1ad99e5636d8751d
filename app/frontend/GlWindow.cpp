/*
 * Opens and closes an SDL window together with its OpenGL context, on a display or through the
 * offscreen driver. Open first closes what was open, then goes through hints, video start, GL
 * attributes, window and context in that order, as each step depends on the ones before. Close
 * undoes this in reverse and can be called at any time. Without a window, Swap and SetSize do
 * nothing, and the size queries return the stored numbers.
 */
#include "app/frontend/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace app {

namespace {
// A window needs a real display: SDL's offscreen and dummy drivers would "open" a window nobody
// sees, so only the display drivers are tried (SDL_VIDEODRIVER in the environment still wins).
void UseDisplayDrivers() {
  // An empty variable counts as unset. Wayland, when present, is tried first with X11 as the
  // fallback.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
}
}  // namespace

bool GlWindow::DisplayReachable() {
  // With video already running, starting it again would only raise SDL's count and not choose a
  // driver, so the current driver is judged by name.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
  }
  UseDisplayDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Gives back the reference taken by the probe, so that a later Open can start video with its own
  // hint.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

GlWindow::~GlWindow() {
  Close();
}

bool GlWindow::Open(const WindowSettings& s, std::string& error) {
  // SDL picks the driver when video starts, so the old window's reference must go before the hints
  // below can count.
  Close();
  _offscreen = s.offscreen;
  // Touches stay touches and mice stay mice: the engine translates once (DesktopInput).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (s.offscreen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    UseDisplayDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // SDL reads these when the window and context are created, so they must be set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!s.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullScreen && !s.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             s.width, s.height, flags);
  if (!_window) {
    error = std::string("no window: ") + SDL_GetError();
    // Close drops the video reference only when there is a window, so it has to be dropped by hand
    // here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  // Offscreen pictures have no display to wait for, so they run unthrottled.
  if (s.vsync && !s.offscreen)
    SDL_GL_SetSwapInterval(1);
  else
    SDL_GL_SetSwapInterval(0);
  _offscreenW = s.width;
  _offscreenH = s.height;
  const GLubyte* r = glGetString(GL_RENDERER);
  const GLubyte* v = glGetString(GL_VERSION);
  _renderer = std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
              (v ? reinterpret_cast<const char*>(v) : "?");
  return true;
}

void GlWindow::Close() {
  // The context goes before the window it was made for.
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  _context = nullptr;
  if (_window) {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  _window = nullptr;
}

void GlWindow::Swap() {
  if (_window) SDL_GL_SwapWindow(_window);
}

void GlWindow::Size(int& w, int& h) const {
  w = _offscreenW, h = _offscreenH;
  if (_window) SDL_GetWindowSize(_window, &w, &h);
}

void GlWindow::DrawableSize(int& w, int& h) const {
  w = _offscreenW, h = _offscreenH;
  if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
}

void GlWindow::SetSize(int w, int h, bool fullScreen) {
  if (!_window) return;
  SDL_SetWindowFullscreen(_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Desktop full screen keeps the desktop's resolution, so the size applies to windowed mode only.
  if (!fullScreen) SDL_SetWindowSize(_window, w, h);
  _offscreenW = w;
  _offscreenH = h;
}

bool GlWindow::FullScreen() const {
  // The desktop full screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers both
  // kinds.
  return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace app

#pragma once
// GlWindow: the SDL window with its OpenGL 3.3 core context (vsync on), or the same through SDL's
// offscreen video driver (EGL, no display needed) for headless pictures and render tests.

#include <string>

struct SDL_Window;

namespace app {

struct WindowSettings {
  int width = 1280, height = 720;
  bool fullScreen = false;
  bool offscreen = false;
  bool vsync = true;
  std::string title = "Brannok";
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // True when a display (X11 or Wayland) answers; false where a window would show nothing.
  static bool DisplayReachable();
  // False with `error` when no window or no GL 3.3 context can be had.
  bool Open(const WindowSettings& s, std::string& error);
  void Close();
  void Swap();
  bool IsOpen() const { return _window != nullptr; }
  SDL_Window* Handle() const { return _window; }
  // Window size (the screen size the game sees) and the GL drawable's size in pixels.
  void Size(int& w, int& h) const;
  void DrawableSize(int& w, int& h) const;
  void SetSize(int w, int h, bool fullScreen);
  bool FullScreen() const;
  const std::string& Renderer() const { return _renderer; }

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _offscreen = false;
  int _offscreenW = 0, _offscreenH = 0;
  std::string _renderer;
};

}  // namespace app

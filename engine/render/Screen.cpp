/*
 * Holds the screen settings the game asks for until the code that owns the window collects them.
 * SetResolution() changes no window itself: it stores a request, which TakeRequest() hands out
 * once. The size comes from Input, and all other state sits in one static that Reset() replaces.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
struct ScreenState {
  bool fullScreen = false;
  std::optional<Screen::Request> pending;
  std::optional<Screen::Resolution> asked;
  std::vector<Screen::Resolution> list;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
std::vector<Screen::Resolution> DefaultList() {
  return {{800, 600, 60},  {1024, 768, 60}, {1280, 720, 60},
          {1366, 768, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}
}  // namespace

int Screen::Width() {
  return Input::ScreenWidth();
}
int Screen::Height() {
  return Input::ScreenHeight();
}
bool Screen::FullScreen() {
  return S().fullScreen;
}

void Screen::SetFullScreen(bool on) {
  Resolution r = CurrentResolution();
  SetResolution(r.width, r.height, on);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width < 1 || height < 1) {
    Log::Warning("Screen: ignored resolution ", width, " x ", height);
    return;
  }
  // A second call before TakeRequest() replaces the first, so only the latest request is handed
  // out.
  S().pending = Request{width, height, fullScreen};
  S().asked = Resolution{width, height, 60};
  S().fullScreen = fullScreen;
}

Screen::Resolution Screen::CurrentResolution() {
  // The size asked for outlives TakeRequest(), so this can differ from Width() and Height() until
  // Reset().
  if (S().asked) return *S().asked;
  return {Width(), Height(), 60};
}

const std::vector<Screen::Resolution>& Screen::Resolutions() {
  if (S().list.empty()) S().list = DefaultList();
  return S().list;
}

void Screen::SetResolutions(std::vector<Resolution> list) {
  // An empty list brings the default one back at the next Resolutions().
  S().list = std::move(list);
}

std::optional<Screen::Request> Screen::TakeRequest() {
  auto r = S().pending;
  S().pending.reset();
  return r;
}

void Screen::ReportFullScreen(bool on) {
  S().fullScreen = on;
}

void Screen::Reset() {
  S() = ScreenState{};
}

}  // namespace engine

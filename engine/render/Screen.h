#pragma once
// The screen: its current size in pixels (the size the input reports, so journals and headless
// runs see the same numbers), the full-screen flag, the resolutions offered, and resolution
// changes the game asks for. The front-end applies a request and reports the new size through
// the input; a headless run keeps its size and only records the request.

#include <optional>
#include <vector>

namespace engine {

class Screen {
 public:
  struct Resolution {
    int width = 0, height = 0;
    int refreshRate = 60;
    bool operator==(const Resolution&) const = default;
  };
  struct Request {
    int width = 0, height = 0;
    bool fullScreen = false;
  };

  static int Width();
  static int Height();
  static bool FullScreen();
  // Asks for full screen or a window at the current size.
  static void SetFullScreen(bool on);
  // Asks for a new size; widths or heights below 1 are ignored with a log line.
  static void SetResolution(int width, int height, bool fullScreen);
  // The size last asked for (or the starting size): what the settings menu shows.
  static Resolution CurrentResolution();
  // The resolutions offered (the front-end fills them from the display; a fixed list otherwise).
  static const std::vector<Resolution>& Resolutions();
  static void SetResolutions(std::vector<Resolution> list);

  // Front-end side: takes the pending request, if any, and reports the window state.
  static std::optional<Request> TakeRequest();
  static void ReportFullScreen(bool on);
  // Forgets requests and the offered list (tests).
  static void Reset();
};

}  // namespace engine

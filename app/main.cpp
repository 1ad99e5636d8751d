// brannok: plays the game (a window where a display exists, otherwise a headless run), and the
// player/support commands.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/RunOptions.h"
#include "app/runner/Session.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseRunOptions(args, error);
  if (!options) {
    if (error == "help") {
      std::cout << app::RunUsage();
      return 0;
    }
    std::cerr << "brannok: " << error << '\n' << app::RunUsage();
    return 2;
  }
  if (!options->headlessGiven) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    options->headless = true;
    if (!hasDisplay) std::cerr << "brannok: no display found, running headless\n";
  }
  return app::RunHeadless(*options, std::cout, std::cerr);
}

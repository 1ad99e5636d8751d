// brannok: plays the game (a window where a display exists, otherwise a headless run), and the
// player/support commands.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/RunOptions.h"
#include "app/runner/Session.h"
#ifdef BRANNOK_HAS_FRONTEND
#include "app/frontend/FrontEnd.h"
#endif
#include "app/runner/GameSetup.h"
#include "engine/core/Files.h"
#include "game/persistence/SaveCommands.h"
#include "game/world/NavBake.h"

#ifndef BRANNOK_CONTENT_DIR
#define BRANNOK_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Player and support commands: brannok save ..., brannok json ...
  if (!args.empty() && (args[0] == "save" || args[0] == "json")) {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // --data-dir DIR may come anywhere after the command word.
    for (size_t i = 0; i + 1 < rest.size(); ++i)
      if (rest[i] == "--data-dir") {
        engine::Files::SetDataRoot(rest[i + 1]);
        rest.erase(rest.begin() + i, rest.begin() + i + 2);
        break;
      }
    if (args[0] == "save") return game::RunSaveCommand(rest, std::cin, std::cout, std::cerr);
    return game::RunJsonCommand(rest, std::cout, std::cerr);
  }
  // Content tools: brannok nav bake <scene file> [--content DIR] [--check]
  if (!args.empty() && args[0] == "nav") {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (!rest.empty() && rest[0] == "bake") {
      std::string content = BRANNOK_CONTENT_DIR;
      for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == "--content") content = rest[i + 1];
      app::RegisterAllTypes();
      app::RegisterAssets(content);
    }
    return game::RunNavCommand(rest, std::cout, std::cerr);
  }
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
    options->headless = !hasDisplay;
    if (!hasDisplay) {
      std::cerr << "brannok: no display found, running headless\n";
      options->narrate = options->trace.empty();
    }
  }
#ifdef BRANNOK_HAS_FRONTEND
  if (!options->headless) {
    if (auto code = app::RunWindow(*options, std::cout, std::cerr)) return *code;
    std::cerr << "brannok: no window could be opened, running headless\n";
    options->headless = true;
    options->narrate = options->trace.empty();
  }
  // A headless picture renders offscreen (SDL's EGL driver, no display needed).
  if (!options->screenshot.empty())
    return app::RunOffscreenScreenshot(*options, std::cout, std::cerr);
#else
  if (!options->headless) std::cerr << "brannok: built without the front-end, running headless\n";
  options->headless = true;
  if (!options->screenshot.empty()) {
    std::cerr << "brannok: --screenshot needs the front-end, which this build does not have\n";
    return 2;
  }
#endif
  return app::RunHeadless(*options, std::cout, std::cerr);
}

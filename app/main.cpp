// brannok: plays the game (a window where a display exists, otherwise a headless run), and the
// player/support commands.
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/RunOptions.h"
#include "app/runner/Session.h"
#ifdef BRANNOK_HAS_FRONTEND
#include "app/frontend/FrontEnd.h"
#endif
#include "app/runner/ContentCheck.h"
#include "app/runner/GameSetup.h"
#include "engine/core/Files.h"
#include "game/persistence/SaveCommands.h"
#include "game/world/NavBake.h"

#ifndef BRANNOK_CONTENT_DIR
#define BRANNOK_CONTENT_DIR "content"
#endif

namespace {

// Takes `flag VALUE` out of `args` (the last one given wins); the value, or "" when absent.
std::string TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  std::string value;
  for (size_t i = 0; i + 1 < args.size();)
    if (args[i] == flag) {
      value = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else {
      ++i;
    }
  return value;
}

// The player and support commands; nothing when `args` is not one.
std::optional<int> RunCommand(std::vector<std::string> args) {
  if (!app::CommandFirst(args)) return std::nullopt;
  const std::string command = args[0];
  args.erase(args.begin());
  if (std::string dataDir = TakeFlag(args, "--data-dir"); !dataDir.empty())
    engine::Files::SetDataRoot(dataDir);
  if (command == "save") return game::RunSaveCommand(args, std::cin, std::cout, std::cerr);
  if (command == "json") return game::RunJsonCommand(args, std::cout, std::cerr);
  const std::string given = TakeFlag(args, "--content");
  const std::string content = given.empty() ? BRANNOK_CONTENT_DIR : given;
  if (command == "content") return app::RunContentCommand(args, content, std::cout, std::cerr);
  // brannok nav bake <scene file> [--content DIR] [--check]
  if (!args.empty() && args[0] == "bake") {
    if (!given.empty()) {
      args.push_back("--content");
      args.push_back(given);
    }
    app::RegisterAllTypes();
    app::RegisterAssets(content);
  }
  return game::RunNavCommand(args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = RunCommand(args)) return *code;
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
#ifdef BRANNOK_HAS_FRONTEND
    // A DISPLAY naming no running display server counts as none.
    hasDisplay = hasDisplay && app::DisplayReachable();
#endif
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

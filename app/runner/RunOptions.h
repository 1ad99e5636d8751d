#pragma once
// The command line of `brannok` when it plays: the flags of a headless run (and of a window run,
// which accepts the same ones). These flags are a public interface: keep them stable.
//
//   --headless            no window, fixed frame time (the default when there is no display)
//   --scene NAME          the scene to start in
//   --seconds S | --frames N   how long to run (headless default: 10 seconds, or until the
//                         input's quit line when it has one)
//   --fps F               frames per second of the fixed frame time (default 60)
//   --seed N              the random seed (default 1)
//   --size WxH            screen size in pixels (default 1280x720)
//   --input FILE          replay an input script or journal
//   --data-dir DIR        folder for the save, settings and journals (instead of the per-user one)
//   --content DIR         the content folder (default: the one the build was made from)
//   --trace PATH[,PATH]   print a CSV row per frame for each node path (frame,time,path,x,y,z)
//   --dump PATH           at the end, print the node's components (and those of the nodes below
//                         it) with their fields and run-time state as JSON
//   --quiet               no per-frame log echo
//   --check               fail the run at the first broken creature, stuck task or logged error

#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
  bool headless = false;
  bool headlessGiven = false;
  std::string scene;
  std::optional<double> seconds;
  std::optional<long long> frames;
  double fps = 60.0;
  unsigned long long seed = 1;
  bool seedGiven = false;
  int width = 1280, height = 720;
  std::string inputFile;
  std::string dataDir;
  std::string contentDir;
  std::vector<std::string> trace;
  std::string dump;
  // Front-end additions.
  std::string screenshot;
  std::optional<double> screenshotAt;
  std::vector<std::string> extra;  // flags the runner does not know (the front-end reads them)
  // Set when the game fell back to a headless run for want of a display: once a second it says
  // where the mother and the camera are.
  bool narrate = false;

  // A checked run: the run fails (exit code 3, the frame and the node named) at the first
  // non-finite creature, creature below the ground, overlong task wait or error-level log line.
  bool check = false;
};

// Parses the arguments after the program name; on an error returns nothing and sets `error`.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error);
std::string RunUsage();

}  // namespace app

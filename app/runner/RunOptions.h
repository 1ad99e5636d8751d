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
//   --size WxH            screen size in pixels (default 1280x720, at most 16384 a side)
//   --input FILE          replay an input script or journal
//   --data-dir DIR        folder for the save, settings and journals (instead of the per-user one)
//   --content DIR         the content folder (default: the one the build was made from)
//   --trace PATH[,PATH]   print a CSV row per frame for each node path (frame,time,path,x,y,z)
//   --dump PATH           at the end, print the node's components (and those of the nodes below
//                         it) with their fields and run-time state as JSON
//   --screenshot F.png [--at S]  write a picture of the frame at game time S (or of the last)
//   --quality N           the graphics quality level (0 lowest .. 5 highest) for this run
//   --autoplay            play by itself (new game from the menu, then level after level)
//   --levels N            with --autoplay: stop after N levels
//   --journal FILE        with --autoplay: write its input as a journal for --input
//   --check               fail the run at the first broken creature, stuck task or logged error

#include <optional>
#include <string>
#include <vector>

namespace app {

// Limits of the flags: a run of at most a year of game time (the frame count stays far inside a
// 64-bit integer at any frame rate), at most 1000 frames per second and 16384 pixels a side.
constexpr long long MAX_SECONDS = 365LL * 24 * 3600;
constexpr long long MAX_FRAMES = MAX_SECONDS * 1000;
constexpr int MAX_SIZE = 16384;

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
  std::optional<int> quality;
  // Front-end additions.
  std::string screenshot;
  std::optional<double> screenshotAt;
  std::vector<std::string> extra;  // flags the runner does not know (the front-end reads them)
  // Set when the game fell back to a headless run for want of a display: once a second it says
  // where the mother and the camera are.
  bool narrate = false;

  // Autoplay (Autoplay.h): --autoplay plays the game by itself, --levels N stops it after N
  // levels, --journal FILE writes its input as a journal.
  bool autoplay = false;
  int autoplayLevels = 0;
  std::string journal;

  // A checked run: the run fails (exit code 3, the frame and the node named) at the first
  // non-finite creature, creature below the ground, overlong task wait or error-level log line.
  bool check = false;

  // --frame-times: at the end, the percentiles of the frames' wall-clock times (FrameTimes).
  bool frameTimes = false;
};

// Parses the arguments after the program name; on an error returns nothing and sets `error`.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error);
std::string RunUsage();
// The autoplay's flags: 1 when args[i] was one (i then at its last word), 0 when it is not,
// -1 on an error (set in `error`).
int ParseAutoplayFlag(const std::vector<std::string>& args, size_t& i, RunOptions& o,
                      std::string& error);

// When `args` hold a command (save, json, nav, content), moves its word to the front and returns
// true: the global flags --data-dir DIR and --content DIR may stand before it
// (`brannok --data-dir X save show`) as well as after it. False for a run of the game.
bool CommandFirst(std::vector<std::string>& args);

}  // namespace app

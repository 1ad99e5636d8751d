#pragma once
// Session: one run of the game, shared by the headless runner and the window front-end: the
// world with its systems, the content, the starting scene, scripted input, the trace and the
// closing summary.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/runner/RunOptions.h"

namespace engine {
class World;
class ContentLibrary;
class ScriptInputSource;
class InputSource;
}  // namespace engine

namespace app {

class Autoplay;
class RunCheck;

class Session {
 public:
  Session(std::ostream& out, std::ostream& err);
  ~Session();

  // Sets up everything; false (with the error written) when the content cannot be loaded.
  bool Begin(const RunOptions& options);
  // Runs one frame of `dt` seconds (a journal's recorded delta wins when replaying).
  void Frame(float dt);
  // True once the requested frames or seconds have run, or the game asked to quit. A headless
  // run counts --seconds in frames of the fixed frame time; a window run in game time.
  bool Finished() const;
  // Prints the dump (if asked) and the summary line.
  void End();

  engine::World& World() { return *_world; }
  // The frame delta for the next frame at the fixed frame rate (or from the journal).
  float NextDelta() const;
  double FixedDelta() const { return 1.0 / _options.fps; }
  long long FrameCount() const { return _frames; }
  const RunOptions& Options() const { return _options; }
  // The exit code of the run: 0, or the autoplay's code when it got stuck.
  int ExitCode() const;
  // The failure of a checked run (`--check`), or empty.
  std::string CheckFailure() const;
  // Replaces the scripted input (the front-end feeds live input).
  void SetLiveInput(engine::InputSource* source);

 private:
  // The narration's note on the litter: how many cubs the mother has and how far the farthest is.
  void NarrateLitter();
  std::ostream& _out;
  std::ostream& _err;
  RunOptions _options;
  std::unique_ptr<engine::ContentLibrary> _content;
  std::unique_ptr<engine::World> _world;
  std::unique_ptr<engine::ScriptInputSource> _script;
  std::unique_ptr<Autoplay> _autoplay;
  long long _frames = 0;
  long long _frameLimit = 0;
  double _timeLimit = -1;  // a window run's --seconds, in game time
  bool _scriptQuits = false;
  std::string _startScene;
  // The data folder of a demo autoplay (removed at the end), or empty.
  std::filesystem::path _demoData;
  RunCheck* _check = nullptr;
};

// Runs headless to the end; the process exit code.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app

#pragma once
// Journal: the input of a run as the game saw it (after the desktop translation), written as an
// input script beside the save so that `brannok --input <journal>` replays the run frame for
// frame: the seed and screen size first, then for every frame its delta time and its events,
// stamped with the frame's start time. Lines are flushed each frame, so a crash keeps the
// journal up to its last frame. Only the newest few journals are kept.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace app {

class Journal {
 public:
  static constexpr int KEEP = 5;

  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Starts a new journal file in `folder` (made if missing) and removes the oldest beyond KEEP.
  bool Open(const std::filesystem::path& folder, uint64_t seed, int width, int height,
            std::string& error);
  void FrameDelta(double frameStart, float dt);
  void Events(double frameStart, const std::vector<engine::InputEvent>& events);
  // Ends the journal with a quit stamped at the last frame's start (unless the run's own quit was
  // recorded), so a replay stops after the same number of frames.
  void Finish(double lastFrameStart);
  void Close();
  const std::filesystem::path& Path() const { return _path; }

  // One event as a journal line: FormatInputEvent with the time written exactly.
  static std::string Line(const engine::InputEvent& e, double time);
  // Journal files in `folder`, oldest first.
  static std::vector<std::filesystem::path> List(const std::filesystem::path& folder);

 private:
  std::FILE* _file = nullptr;
  bool _quitWritten = false;
  std::filesystem::path _path;
};

}  // namespace app

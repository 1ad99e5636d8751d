#pragma once
// Input scripts and journals: time-stamped input events, one per line, '#' starts a comment.
// Times are seconds since the run began; an event applies in the first frame whose start time is
// at or after it. Pixel coordinates have their origin at the bottom left of the screen.
//
//   <t> touch <finger> <began|moved|stationary|ended|cancelled> <x> <y>
//   <t> key <code|name> <down|up>    (a key name in any case, with or without '_': w, LeftShift)
//   <t> mouse <x> <y>
//   <t> button <0|1|2> <down|up>
//   <t> scroll <dy>
//   <t> size <w> <h>
//   <t> quit
// Journal lines (written by the front-end, accepted everywhere):
//   <t> seed <n>          the run's random seed
//   <t> dt <seconds>      the delta time of the frame starting at t

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct InputScript {
  std::vector<InputEvent> events;  // in time order (stable for equal times)
  std::optional<uint64_t> seed;
  bool HasFrameDeltas() const;
};

// Parses a script; on an error returns nothing and sets `error` to "line N: what".
std::optional<InputScript> ParseInputScript(std::string_view text, std::string& error);
// Writes one event as a script line (no newline).
std::string FormatInputEvent(const InputEvent& e);

// Replays a script's events frame by frame.
class ScriptInputSource : public InputSource {
 public:
  explicit ScriptInputSource(InputScript script);
  void Poll(double frameStartTime, std::vector<InputEvent>& out) override;
  // The frame delta a journal recorded for the frame starting at `frameStartTime`, if any.
  std::optional<float> FrameDeltaAt(double frameStartTime) const;
  bool Finished() const { return _next >= _script.events.size(); }

 private:
  InputScript _script;
  size_t _next = 0;
  std::vector<std::pair<double, float>> _deltas;  // (time, frame delta) of the dt lines, in order
};

}  // namespace engine

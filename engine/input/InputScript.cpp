/*
 * Converts between input events and a text of one event per line, "<seconds> <type> <arguments>",
 * and plays such a script back. ParseInputScript checks each line and sorts the events by time.
 * ScriptInputSource relies on that order: Poll walks the events with a cursor, and FrameDeltaAt
 * searches a separate list of the dt entries. FormatInputEvent writes lines in the syntax the
 * parser reads.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {
// Tolerance for comparing script times with frame start times accumulated in doubles.
constexpr double TIME_EPS = 1e-9;
// The longest frame delta a journal may record (a stall longer than this is a broken journal).
constexpr double MAX_JOURNAL_DELTA = 10.0;

// The whole word must be a number: "1.5x" stops at 'x' and is refused.
bool ParseDouble(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Positions and deltas become floats: refuse what a float cannot hold.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && Mathf::FitsFloat(v);
}
// Trailing characters and values outside the range of int both fail.
bool ParseInt(const std::string& s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// Accepts both spellings of cancelled; TouchPhaseName writes the one with two l's.
bool ParsePhase(const std::string& s, TouchPhase& p) {
  if (s == "began")
    p = TouchPhase::BEGAN;
  else if (s == "moved")
    p = TouchPhase::MOVED;
  else if (s == "stationary")
    p = TouchPhase::STATIONARY;
  else if (s == "ended")
    p = TouchPhase::ENDED;
  else if (s == "cancelled" || s == "canceled")
    p = TouchPhase::CANCELED;
  else
    return false;
  return true;
}
bool ParseUpDown(const std::string& s, bool& down) {
  if (s == "down")
    down = true;
  else if (s == "up")
    down = false;
  else
    return false;
  return true;
}
}  // namespace

bool InputScript::HasFrameDeltas() const {
  return std::any_of(events.begin(), events.end(),
                     [](const InputEvent& e) { return e.type == InputEvent::Type::FRAME_DELTA; });
}

// Stops at the first bad line, returning nullopt with the reason in error. On success error is
// left as it was.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string& error) {
  InputScript script;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the text.
    ++lineNo;
    // A '#' starts a comment anywhere in the line, even inside a word.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return std::nullopt;
    };
    InputEvent e;
    if (!ParseDouble(w[0], e.time) || e.time < 0)
      return fail("bad time '" + Utf8Excerpt(w[0]) + "'");
    if (w.size() < 2) return fail("missing event type");
    const std::string& type = w[1];
    // The count includes the time and the type, so touch with its four arguments needs 6. Surplus
    // words are an error as well.
    auto need = [&](size_t n) { return w.size() == n; };
    double a = 0, b = 0;
    if (type == "touch") {
      if (!need(6)) return fail("touch needs: <t> touch <finger> <phase> <x> <y>");
      e.type = InputEvent::Type::TOUCH;
      if (!ParseInt(w[2], e.id)) return fail("bad finger id '" + Utf8Excerpt(w[2]) + "'");
      if (!ParsePhase(w[3], e.phase)) return fail("bad touch phase '" + Utf8Excerpt(w[3]) + "'");
      if (!ParseDouble(w[4], a) || !ParseDouble(w[5], b)) return fail("bad touch position");
      e.x = static_cast<float>(a);
      e.y = static_cast<float>(b);
    } else if (type == "key") {
      if (!need(4)) return fail("key needs: <t> key <code|name> <down|up>");
      e.type = InputEvent::Type::KEY;
      // A number is tried before a name, so the word "1" means key code 1 and is never looked up
      // by KeyFromName.
      if (!ParseInt(w[2], e.id)) {
        e.id = KeyFromName(w[2]);
        if (e.id < 0) return fail("unknown key '" + Utf8Excerpt(w[2]) + "'");
      }
      if (!ParseUpDown(w[3], e.down))
        return fail("expected down or up, got '" + Utf8Excerpt(w[3]) + "'");
    } else if (type == "mouse") {
      if (!need(4)) return fail("mouse needs: <t> mouse <x> <y>");
      e.type = InputEvent::Type::MOUSE_MOVE;
      if (!ParseDouble(w[2], a) || !ParseDouble(w[3], b)) return fail("bad mouse position");
      e.x = static_cast<float>(a);
      e.y = static_cast<float>(b);
    } else if (type == "button") {
      if (!need(4)) return fail("button needs: <t> button <0|1|2> <down|up>");
      e.type = InputEvent::Type::BUTTON;
      if (!ParseInt(w[2], e.id) || e.id < 0 || e.id > 2)
        return fail("bad mouse button '" + Utf8Excerpt(w[2]) + "'");
      if (!ParseUpDown(w[3], e.down))
        return fail("expected down or up, got '" + Utf8Excerpt(w[3]) + "'");
    } else if (type == "scroll") {
      if (!need(3)) return fail("scroll needs: <t> scroll <dy>");
      e.type = InputEvent::Type::SCROLL;
      if (!ParseDouble(w[2], a)) return fail("bad scroll delta");
      e.y = static_cast<float>(a);
    } else if (type == "size") {
      if (!need(4)) return fail("size needs: <t> size <w> <h>");
      e.type = InputEvent::Type::SIZE;
      int sw = 0, sh = 0;
      // Sizes are whole numbers from 1 to 16384, which a float holds exactly, so storing them in x
      // and y loses nothing.
      if (!ParseInt(w[2], sw) || !ParseInt(w[3], sh) || sw <= 0 || sh <= 0 || sw > 16384 ||
          sh > 16384)
        return fail("bad screen size");
      e.x = static_cast<float>(sw);
      e.y = static_cast<float>(sh);
    } else if (type == "quit") {
      if (!need(2)) return fail("quit takes no arguments");
      e.type = InputEvent::Type::QUIT;
    } else if (type == "seed") {
      if (!need(3)) return fail("seed needs: <t> seed <n>");
      e.type = InputEvent::Type::SEED;
      // Read straight into 64 unsigned bits, because passing through a double would lose digits
      // above 2^53. A minus sign is refused.
      auto r = std::from_chars(w[2].data(), w[2].data() + w[2].size(), e.seed);
      if (r.ec != std::errc() || r.ptr != w[2].data() + w[2].size()) return fail("bad seed");
      // With several seed lines the last one in the text wins, whatever their times, because this
      // runs before the sort.
      script.seed = e.seed;
    } else if (type == "dt") {
      if (!need(3)) return fail("dt needs: <t> dt <seconds>");
      // The negated >= below also refuses NaN, for which a plain < would be false.
      e.type = InputEvent::Type::FRAME_DELTA;
      // Compared as the float the clock uses, so that a journal's own dt lines read back.
      if (!ParseDouble(w[2], a) || !(static_cast<float>(a) >= MIN_FRAME_DELTA) ||
          a > MAX_JOURNAL_DELTA)
        return fail("bad frame delta '" + Utf8Excerpt(w[2]) + "' (seconds from 0.0001 to 10)");
      e.x = static_cast<float>(a);
    } else {
      return fail("unknown event '" + Utf8Excerpt(type) + "'");
    }
    script.events.push_back(e);
  }
  // A stable sort keeps the text's order for equal times, so a down and an up written at the same
  // time are not swapped.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const InputEvent& x, const InputEvent& y) { return x.time < y.time; });
  return script;
}

std::string FormatInputEvent(const InputEvent& e) {
  // The time is written as the shortest text that reads back as exactly the same double, so a
  // replayed event lands in the same frame; positions are floats, exact with 9 digits.
  char t[64];
  auto r = std::to_chars(t, t + sizeof t, e.time);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  std::string out(t, r.ptr);
  char buf[160];
  switch (e.type) {
    case InputEvent::Type::TOUCH:
      std::snprintf(buf, sizeof buf, " touch %d %s %.9g %.9g", e.id, TouchPhaseName(e.phase), e.x,
                    e.y);
      break;
    case InputEvent::Type::KEY:
      // The key is written as its code, which ParseInt reads back without needing a name.
      std::snprintf(buf, sizeof buf, " key %d %s", e.id, e.down ? "down" : "up");
      break;
    case InputEvent::Type::MOUSE_MOVE:
      std::snprintf(buf, sizeof buf, " mouse %.9g %.9g", e.x, e.y);
      break;
    case InputEvent::Type::BUTTON:
      std::snprintf(buf, sizeof buf, " button %d %s", e.id, e.down ? "down" : "up");
      break;
    case InputEvent::Type::SCROLL:
      std::snprintf(buf, sizeof buf, " scroll %.9g", e.y);
      break;
    case InputEvent::Type::SIZE:
      // Written as integers because the parser accepts no fraction in a size.
      std::snprintf(buf, sizeof buf, " size %d %d", static_cast<int>(e.x), static_cast<int>(e.y));
      break;
    case InputEvent::Type::QUIT:
      std::snprintf(buf, sizeof buf, " quit");
      break;
    case InputEvent::Type::SEED:
      // The cast matches %llu on platforms where uint64_t is a different type, such as unsigned
      // long.
      std::snprintf(buf, sizeof buf, " seed %llu", static_cast<unsigned long long>(e.seed));
      break;
    case InputEvent::Type::FRAME_DELTA:
      std::snprintf(buf, sizeof buf, " dt %.9g", e.x);
      break;
  }
  return out + buf;
}

// The events are already in time order, so _deltas comes out sorted, as the binary search needs.
// The dt events also stay in the script, and Poll delivers them with the rest.
ScriptInputSource::ScriptInputSource(InputScript script) : _script(std::move(script)) {
  for (const InputEvent& e : _script.events)
    if (e.type == InputEvent::Type::FRAME_DELTA) _deltas.emplace_back(e.time, e.x);
}

void ScriptInputSource::Poll(double frameStartTime, std::vector<InputEvent>& out) {
  // The cursor hands out each event once, in the first polled frame that starts at or after its
  // time. Ten frames of 0.1 add up to 0.9999999999999999, so without the tolerance an event at 1
  // would arrive a frame late.
  while (_next < _script.events.size() && _script.events[_next].time <= frameStartTime + TIME_EPS)
    out.push_back(_script.events[_next++]);
}

// Keeps no cursor, so times may be asked for in any order. A delta stays in force until the next
// dt entry: with entries at 0 and 1, a frame starting at 0.5 gets the one at 0. Of several at the
// same time, the last applies.
std::optional<float> ScriptInputSource::FrameDeltaAt(double frameStartTime) const {
  // The last dt line at or before this frame's start.
  auto it =
      std::upper_bound(_deltas.begin(), _deltas.end(), frameStartTime + TIME_EPS,
                       [](double t, const std::pair<double, float>& d) { return t < d.first; });
  // No dt entry has taken effect yet, or there are none, so the caller gets no delta from the
  // script.
  if (it == _deltas.begin()) return std::nullopt;
  return std::prev(it)->second;
}

}  // namespace engine

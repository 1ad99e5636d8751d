/*
 * Rewrites raw events so that mouse and touch each also appear as the other. The held mouse
 * finger, the real fingers and the pointer's device persist between Translate calls, while the
 * move indexes describe only the current output. Translate sends what it produces through Emit,
 * which merges moves; CancelAll appends releases directly and then clears the held state.
 */
#include "engine/input/DesktopInput.h"

#include <set>

namespace engine {

namespace {
InputEvent MakeTouch(double t, int id, TouchPhase phase, float x, float y) {
  InputEvent e;
  e.time = t;
  e.type = InputEvent::Type::TOUCH;
  e.id = id;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}
InputEvent MakeMouse(double t, float x, float y) {
  InputEvent e;
  e.time = t;
  e.type = InputEvent::Type::MOUSE_MOVE;
  e.x = x;
  e.y = y;
  return e;
}
InputEvent MakeButton(double t, int button, bool down) {
  InputEvent e;
  e.time = t;
  e.type = InputEvent::Type::BUTTON;
  e.id = button;
  e.down = down;
  return e;
}
}  // namespace

DesktopInput::DesktopInput(int screenWidth, int screenHeight)
    : _width(screenWidth > 0 ? screenWidth : 1280),
      _height(screenHeight > 0 ? screenHeight : 720) {}

// Mouse and real touches share one id space. A free preferred id wins, otherwise the lowest free
// one: if a real finger holds 0, a mouse press on the left half gets 1. A negative value means no
// preference.
int DesktopInput::FreeFinger(int preferred) const {
  std::set<int> used;
  for (const auto& [device, f] : _realFingers) used.insert(f.id);
  if (_mouseFinger) used.insert(*_mouseFinger);
  if (preferred >= 0 && !used.count(preferred)) return preferred;
  int id = 0;
  while (used.count(id)) ++id;
  return id;
}

void DesktopInput::Emit(std::vector<InputEvent>& out, const InputEvent& e) {
  // Moves of a finger (or of the pointer) with nothing but moves between them read as the last:
  // the earlier one is overwritten in place.
  bool touchMove = e.type == InputEvent::Type::TOUCH && e.phase == TouchPhase::MOVED;
  if (touchMove || e.type == InputEvent::Type::MOUSE_MOVE) {
    // Finger ids from FreeFinger are never negative, so -1 cannot collide with one.
    int key = touchMove ? e.id : -1;
    auto it = _lastMoveIndex.find(key);
    // A move is merged only if no other kind of event was written after the earlier one. In move,
    // button, move both moves stay, because overwriting the first would change where the press
    // happened. Moves of different fingers do not block each other.
    if (it != _lastMoveIndex.end() && (!_lastOtherIndex || it->second > *_lastOtherIndex)) {
      out[it->second] = e;
      return;
    }
    out.push_back(e);
    _lastMoveIndex[key] = out.size() - 1;
    return;
  }
  out.push_back(e);
  _lastOtherIndex = out.size() - 1;
}

void DesktopInput::Translate(const std::vector<InputEvent>& raw, std::vector<InputEvent>& out) {
  // The indexes point into the previous call's output and would overwrite unrelated entries if
  // kept.
  _lastMoveIndex.clear();
  _lastOtherIndex.reset();
  for (const InputEvent& e : raw) {
    switch (e.type) {
      case InputEvent::Type::MOUSE_MOVE:
        _mouse = {e.x, e.y};
        Emit(out, e);
        if (_mouseFinger) Emit(out, MakeTouch(e.time, *_mouseFinger, TouchPhase::MOVED, e.x, e.y));
        break;
      case InputEvent::Type::BUTTON:
        Emit(out, e);
        if (e.id != 0) break;
        // A second press without a release starts no second touch.
        if (e.down && !_mouseFinger) {
          // At width 1280 the split is 640: x = 639 prefers finger 0 and x = 640 prefers finger 1.
          int preferred = _mouse.x < static_cast<float>(_width) * 0.5f ? 0 : 1;
          _mouseFinger = FreeFinger(preferred);
          Emit(out, MakeTouch(e.time, *_mouseFinger, TouchPhase::BEGAN, _mouse.x, _mouse.y));
        } else if (!e.down && _mouseFinger) {
          Emit(out, MakeTouch(e.time, *_mouseFinger, TouchPhase::ENDED, _mouse.x, _mouse.y));
          _mouseFinger.reset();
        }
        break;
      case InputEvent::Type::TOUCH: {
        auto it = _realFingers.find(e.id);
        if (e.phase == TouchPhase::BEGAN) {
          if (it != _realFingers.end()) break;  // already down: a second began means nothing
          int id = FreeFinger(-1);
          _realFingers[e.id] = {id, {e.x, e.y}};
          Emit(out, MakeTouch(e.time, id, TouchPhase::BEGAN, e.x, e.y));
          // The pointer moves before the button goes down, so the press lands under the finger.
          // Later fingers leave the pointer alone while this one is held.
          if (!_pointerDevice) {
            _pointerDevice = e.id;
            Emit(out, MakeMouse(e.time, e.x, e.y));
            Emit(out, MakeButton(e.time, 0, true));
          }
          break;
        }
        if (it == _realFingers.end()) break;  // never began: dropped
        // Copied now because the map entry is erased below, when the touch ends.
        int id = it->second.id;
        it->second.position = {e.x, e.y};
        Emit(out, MakeTouch(e.time, id, e.phase, e.x, e.y));
        bool pointer = _pointerDevice && *_pointerDevice == e.id;
        if (pointer && (e.phase == TouchPhase::MOVED || e.phase == TouchPhase::STATIONARY))
          Emit(out, MakeMouse(e.time, e.x, e.y));
        if (e.phase == TouchPhase::ENDED || e.phase == TouchPhase::CANCELED) {
          _realFingers.erase(it);
          // The button is released at the lift position. Fingers still down do not inherit the
          // pointer; the next one to begin takes it.
          if (pointer) {
            Emit(out, MakeMouse(e.time, e.x, e.y));
            Emit(out, MakeButton(e.time, 0, false));
            _pointerDevice.reset();
          }
        }
        break;
      }
      case InputEvent::Type::SIZE:
        // A size that is not positive keeps the old one for the left/right split.
        if (e.x > 0) _width = static_cast<int>(e.x);
        if (e.y > 0) _height = static_cast<int>(e.y);
        Emit(out, e);
        break;
      default:
        Emit(out, e);
        break;
    }
  }
}

// Both kinds of held touch share one button release. Since the state is cleared, a late mouse
// release produces no second touch end, and a late end of a real touch is dropped.
void DesktopInput::CancelAll(double time, std::vector<InputEvent>& out) {
  bool buttonHeld = _mouseFinger.has_value() || _pointerDevice.has_value();
  if (_mouseFinger)
    out.push_back(MakeTouch(time, *_mouseFinger, TouchPhase::CANCELED, _mouse.x, _mouse.y));
  for (const auto& [device, f] : _realFingers)
    out.push_back(MakeTouch(time, f.id, TouchPhase::CANCELED, f.position.x, f.position.y));
  if (buttonHeld) out.push_back(MakeButton(time, 0, false));
  _mouseFinger.reset();
  _realFingers.clear();
  _pointerDevice.reset();
}

}  // namespace engine

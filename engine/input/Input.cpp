/*
 * Keeps two views of the same input, one per frame and one per physics step, and picks between
 * them with Time::InPhysicsStep(). BeginFrame applies the events and builds the frame view;
 * EndPhysicsStep consumes what one step has read; EndFrame drops the step's key changes if a step
 * ran. A lifted finger stays in _fingers until steps have drained its queue of phase changes.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

const char* TouchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::BEGAN:
      return "began";
    case TouchPhase::MOVED:
      return "moved";
    case TouchPhase::STATIONARY:
      return "stationary";
    case TouchPhase::ENDED:
      return "ended";
    case TouchPhase::CANCELED:
      return "cancelled";
  }
  return "?";
}

InputState::InputState() = default;

void InputState::SetScreenSize(int w, int h) {
  if (w > 0) _width = w;
  if (h > 0) _height = h;
}

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
  _downFrame.clear();
  _upFrame.clear();
  _scroll = 0;
  for (Finger& f : _fingers) {
    // Frame deltas are measured from here, and the queue length marks which changes are left over
    // from earlier frames.
    f.framePosition = f.position;
    f.moved = false;
    f.changesBefore = static_cast<int>(f.changes.size());
  }
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::TOUCH: {
        auto found = _downFingers.find(e.id);
        Vector2 p{e.x, e.y};
        if (e.phase == TouchPhase::BEGAN) {
          if (found != _downFingers.end()) break;  // already down: ignore a second began
          // An ended finger with the same id may still be waiting for steps, so a new touch gets
          // its own entry. Two quick taps in one frame therefore make two entries, and
          // _downFingers refers only to the one that is down.
          Finger f;
          f.id = e.id;
          f.position = f.framePosition = f.stepPosition = p;
          f.down = true;
          f.changes.push_back(TouchPhase::BEGAN);
          _downFingers.emplace(e.id, _fingers.size());
          _fingers.push_back(f);
        } else if (found != _downFingers.end()) {
          Finger& f = _fingers[found->second];
          if (e.phase == TouchPhase::ENDED || e.phase == TouchPhase::CANCELED) {
            f.down = false;
            f.changes.push_back(e.phase);
            _downFingers.erase(found);
          } else if (e.phase == TouchPhase::MOVED) {
            // Must run before the position is overwritten. The flag stays set for the frame even
            // if the finger returns to its starting point.
            f.moved = f.moved || !(f.position == p);
          }
          f.position = p;
        }
        break;
      }
      case InputEvent::Type::KEY:
      case InputEvent::Type::BUTTON: {
        // Buttons share the key sets: button 1 is stored as MOUSE0 + 1.
        int code =
            e.type == InputEvent::Type::BUTTON ? static_cast<int>(KeyCode::MOUSE0) + e.id : e.id;
        if (e.down) {
          // Only a change from up to down counts, so repeated down events while a key is held do
          // not report a new press. A press and release in one frame set both the down and up
          // sets.
          if (!_held.count(code)) _downFrame.insert(code);
          _held.insert(code);
        } else {
          if (_held.count(code)) _upFrame.insert(code);
          _held.erase(code);
        }
        break;
      }
      case InputEvent::Type::MOUSE_MOVE:
        _mouse = {e.x, e.y};
        break;
      case InputEvent::Type::SCROLL:
        // Two sums are needed because they reset at different times: _scroll every frame,
        // _stepScroll after each step.
        _scroll += e.y;
        _stepScroll += e.y;
        break;
      case InputEvent::Type::SIZE:
        SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
        break;
      case InputEvent::Type::QUIT:
        _quit = true;
        break;
      case InputEvent::Type::SEED:
      case InputEvent::Type::FRAME_DELTA:
        break;
    }
  }
  // Inserting rather than assigning keeps presses from earlier frames that ran no step.
  _downStep.insert(_downFrame.begin(), _downFrame.end());
  _upStep.insert(_upFrame.begin(), _upFrame.end());
  // The frame view: each finger's first change of this frame, or its movement.
  _frameView.clear();
  for (const Finger& f : _fingers) {
    // With BEGAN left from an earlier frame and ENDED arriving now, changesBefore is 1, the size
    // is 2, and index 1 gives ENDED. Steps still see BEGAN first.
    bool newChange = static_cast<int>(f.changes.size()) > f.changesBefore;
    if (!f.down && !newChange) continue;  // it ended in an earlier frame
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.framePosition;
    if (newChange)
      t.phase = f.changes[static_cast<size_t>(f.changesBefore)];
    else
      t.phase = f.moved ? TouchPhase::MOVED : TouchPhase::STATIONARY;
    _frameView.push_back(t);
  }
}

std::vector<Touch> InputState::View(bool step) const {
  std::vector<Touch> out;
  out.reserve(_fingers.size());
  for (const Finger& f : _fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - (step ? f.stepPosition : f.framePosition);
    // The front is read without being removed, so repeated reads within one step agree.
    if (!f.changes.empty())
      t.phase = f.changes.front();
    else
      t.phase = f.moved ? TouchPhase::MOVED : TouchPhase::STATIONARY;
    out.push_back(t);
  }
  return out;
}

// Call after each step. For a tap queued as BEGAN, ENDED, the first call removes BEGAN, and the
// second removes ENDED and then the finger itself.
void InputState::EndPhysicsStep() {
  for (Finger& f : _fingers) {
    if (!f.changes.empty()) f.changes.pop_front();
    f.stepPosition = f.position;
  }
  _stepScroll = 0;
  auto gone = std::remove_if(_fingers.begin(), _fingers.end(),
                             [](const Finger& f) { return !f.down && f.changes.empty(); });
  if (gone == _fingers.end()) return;
  _fingers.erase(gone, _fingers.end());
  // Erasing shifts later entries, so the stored indexes must be rebuilt.
  IndexFingers();
}

void InputState::IndexFingers() {
  _downFingers.clear();
  for (size_t i = 0; i < _fingers.size(); ++i)
    if (_fingers[i].down) _downFingers[_fingers[i].id] = i;
}

float InputState::ScrollDelta() const {
  return Time::InPhysicsStep() ? _stepScroll : _scroll;
}

void InputState::EndFrame(bool ranAnyStep) {
  // Without a step nobody has read these sets in the step view, so they carry over to the next
  // frame.
  if (ranAnyStep) {
    _downStep.clear();
    _upStep.clear();
  }
}

std::vector<Touch> InputState::Touches() const {
  return Time::InPhysicsStep() ? View(true) : _frameView;
}

bool InputState::GetKeyDown(int code) const {
  return Time::InPhysicsStep() ? _downStep.count(code) > 0 : _downFrame.count(code) > 0;
}

bool InputState::GetKeyUp(int code) const {
  return Time::InPhysicsStep() ? _upStep.count(code) > 0 : _upFrame.count(code) > 0;
}

}  // namespace engine

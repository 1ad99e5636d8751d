#pragma once
// Input as the game reads it: touches, keys (mouse buttons are keys too), mouse, scroll wheel,
// screen size. The World feeds one frame of events at a time from an InputSource.
//
// What a reader sees depends on where it reads:
// - In a physics step: every finger's phase changes (began, ended, cancelled) queue, and each step
//   consumes one change per finger, so a touch that begins and ends within one frame delivers its
//   began to one step and its ended to the next; a frame that runs no step keeps the queue. A key
//   that went down this frame reads as down in every step of the frame, and in the next step if
//   the frame ran none.
// - Elsewhere (frame hooks, GUI): the state as it was at the start of the frame; a phase change
//   shows in the frame it arrived only, even while it still waits for a physics step.
// Touch positions are pixels with y from the bottom. Delta is the movement since the previous frame
// for frame readers, and since the previous physics step for physics-step readers, so that a
// drag is neither lost in a frame that runs no step nor counted twice in a frame that runs two.
// The scroll wheel follows the same rule: ScrollDelta is the scrolling since the previous frame
// for frame readers and since the previous physics step for physics-step readers.

#include <deque>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };
const char* TouchPhaseName(TouchPhase p);

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::STATIONARY;
  Vector2 position;
  Vector2 deltaPosition;
};

struct InputEvent {
  enum class Type { TOUCH, KEY, MOUSE_MOVE, BUTTON, SCROLL, SIZE, QUIT, SEED, FRAME_DELTA };
  double time = 0;
  Type type = Type::TOUCH;
  int id = 0;  // finger id, key code or mouse button
  TouchPhase phase = TouchPhase::BEGAN;
  bool down = false;
  float x = 0, y = 0;  // position, scroll delta (y), screen size, frame delta (x)
  uint64_t seed = 0;
};

// Where a frame's events come from: the front-end, a script or a journal.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events that apply to the frame starting at `frameStartTime` (seconds of real
  // time since the run began).
  virtual void Poll(double frameStartTime, std::vector<InputEvent>& out) = 0;
};

class InputState {
 public:
  InputState();
  void BeginFrame(const std::vector<InputEvent>& events);
  void EndPhysicsStep();
  void EndFrame(bool ranAnyStep);

  std::vector<Touch> Touches() const;
  int TouchCount() const { return static_cast<int>(Touches().size()); }
  bool GetKey(int code) const { return _held.count(code) > 0; }
  bool GetKeyDown(int code) const;
  bool GetKeyUp(int code) const;
  Vector2 MousePosition() const { return _mouse; }
  bool GetMouseButton(int b) const { return GetKey(static_cast<int>(KeyCode::MOUSE0) + b); }
  bool GetMouseButtonDown(int b) const { return GetKeyDown(static_cast<int>(KeyCode::MOUSE0) + b); }
  bool GetMouseButtonUp(int b) const { return GetKeyUp(static_cast<int>(KeyCode::MOUSE0) + b); }
  float ScrollDelta() const;
  int ScreenWidth() const { return _width; }
  int ScreenHeight() const { return _height; }
  void SetScreenSize(int w, int h);
  const std::string& SystemLanguage() const { return _language; }
  void SetSystemLanguage(std::string lang) { _language = std::move(lang); }
  bool QuitRequested() const { return _quit; }
  void RequestQuit() { _quit = true; }

 private:
  struct Finger {
    int id = 0;
    Vector2 position, framePosition, stepPosition;
    std::deque<TouchPhase> changes;
    bool down = false;
    bool moved = false;
    int changesBefore = 0;  // queued changes that arrived in earlier frames
  };
  std::vector<Touch> View(bool step) const;
  void IndexFingers();
  std::vector<Finger> _fingers;
  std::unordered_map<int, size_t> _downFingers;  // finger id -> index in _fingers while down
  std::vector<Touch> _frameView;
  std::set<int> _held, _downFrame, _upFrame, _downStep, _upStep;
  Vector2 _mouse;
  float _scroll = 0, _stepScroll = 0;
  int _width = 1280, _height = 720;
  std::string _language = "English";
  bool _quit = false;
};

// Static access to the current World's input.
class Input {
 public:
  static std::vector<Touch> Touches() { return S().Touches(); }
  static int TouchCount() { return S().TouchCount(); }
  static bool GetKey(int code) { return S().GetKey(code); }
  static bool GetKeyDown(int code) { return S().GetKeyDown(code); }
  static bool GetKeyUp(int code) { return S().GetKeyUp(code); }
  static bool GetKey(KeyCode k) { return S().GetKey(static_cast<int>(k)); }
  static bool GetKeyDown(KeyCode k) { return S().GetKeyDown(static_cast<int>(k)); }
  static bool GetKeyUp(KeyCode k) { return S().GetKeyUp(static_cast<int>(k)); }
  static Vector2 MousePosition() { return S().MousePosition(); }
  static bool GetMouseButton(int b) { return S().GetMouseButton(b); }
  static bool GetMouseButtonDown(int b) { return S().GetMouseButtonDown(b); }
  static bool GetMouseButtonUp(int b) { return S().GetMouseButtonUp(b); }
  static float ScrollDelta() { return S().ScrollDelta(); }
  static int ScreenWidth() { return S().ScreenWidth(); }
  static int ScreenHeight() { return S().ScreenHeight(); }
  static const std::string& SystemLanguage() { return S().SystemLanguage(); }
  static void Quit() { S().RequestQuit(); }

  static InputState& S() { return *Current(); }
  static void SetCurrent(InputState* s) { Current() = s ? s : &Fallback(); }

 private:
  static InputState*& Current() {
    static InputState* current = &Fallback();
    return current;
  }
  static InputState& Fallback() {
    static InputState fallback;
    return fallback;
  }
};

}  // namespace engine

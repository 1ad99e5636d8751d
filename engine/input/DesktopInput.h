#pragma once
// DesktopInput: turns one frame of raw desktop events (mouse, wheel, keys, window size, real
// touches) into what the game reads, so that a mouse plays like a finger and a touch screen
// works menus like a mouse:
//  - the left mouse button is a touch: pressed on the left half of the screen it is finger 0
//    (the steering finger), on the right half (or exactly the middle) finger 1 (the camera
//    finger); moving while held moves it; releasing ends it. A short click is therefore a short
//    touch, which the game counts as a tap wherever it lands;
//  - real touches keep their phases and pixels; their device finger numbers become small finger
//    ids (the lowest free); the first real finger down also drives the mouse pointer and the left
//    button, because menus read only the pointer;
//  - keys, mouse position and buttons, the wheel, size and quit pass through unchanged.
// Each input reaches the game once: the mouse touch is made here only from mouse events and the
// pointer only from real touches (the front-end tells SDL not to synthesise either).
// Positions are pixels with y from the bottom, as everywhere in engine input.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class DesktopInput {
 public:
  DesktopInput(int screenWidth = 1280, int screenHeight = 720);

  void Translate(const std::vector<InputEvent>& raw, std::vector<InputEvent>& out);
  // Ends every touch held (as cancelled) and releases the mouse touch, e.g. when the window
  // loses focus in the middle of a drag.
  void CancelAll(double time, std::vector<InputEvent>& out);

  int ScreenWidth() const { return _width; }
  bool MouseTouchActive() const { return _mouseFinger.has_value(); }

 private:
  int FreeFinger(int preferred) const;
  void Emit(std::vector<InputEvent>& out, const InputEvent& e);

  int _width, _height;
  Vector2 _mouse;
  std::optional<int> _mouseFinger;  // finger id of the held left button
  struct RealFinger {
    int id = 0;
    Vector2 position;
  };
  std::map<int, RealFinger> _realFingers;  // by device finger number
  std::optional<int> _pointerDevice;       // the real finger that drives the pointer
  std::map<int, size_t> _lastMoveIndex;    // finger id (-1: pointer) -> index of its last move
  std::optional<size_t> _lastOtherIndex;   // index of the last event that is not a move
};

}  // namespace engine

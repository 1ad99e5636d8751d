#pragma once
// SdlInput: the window's input source. It turns SDL events into raw engine input events (y from
// the bottom, SDL key codes to engine key codes) and hands them through DesktopInput, which makes
// the touches and pointer the game reads.

#include <vector>

#include "engine/input/DesktopInput.h"
#include "engine/input/Input.h"

union SDL_Event;

namespace app {

class SdlInput : public engine::InputSource {
 public:
  SdlInput(int width, int height);
  void Poll(double frameStartTime, std::vector<engine::InputEvent>& out) override;
  // One SDL event as raw engine events (public for tests of the mapping).
  void Convert(const SDL_Event& e, double time, std::vector<engine::InputEvent>& raw);
  bool Resized() const { return _resized; }
  // Whether the readout key (F3) was pressed an odd number of times since the last call. The
  // window takes that key for its frame-time readout; the game never sees it.
  bool TakeReadoutToggle();

 private:
  engine::DesktopInput _desktop;
  int _width, _height;
  bool _resized = false;
  bool _focusLost = false;
  bool _readoutToggled = false;
};

// Whether `e` is a press of the key that switches the frame-time readout (F3, no repeats).
bool IsReadoutKey(const SDL_Event& e);

// Takes every pending window event without turning it into game input (a window run that
// replays a script); true when the window was asked to close (its close button, SIGTERM, SIGINT).
// `readoutToggled` flips with each press of the readout key.
bool DrainWindowEvents(bool& readoutToggled);

// The engine key code of an SDL key code, or -1.
int EngineKeyCode(int sdlKey);

}  // namespace app

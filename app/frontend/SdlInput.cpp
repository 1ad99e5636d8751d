/*
 * Empties SDL's event queue once a frame and turns it into the input the game reads. Poll collects
 * raw events through Convert and hands the whole batch to DesktopInput, which fills the caller's
 * list. Convert also keeps the state between events: the window size that scales and flips
 * positions, and the flags for a resize and a lost focus. The readout key is taken out before
 * conversion, and its toggle waits until TakeReadoutToggle fetches it. DrainWindowEvents reads the
 * same queue, so an event it takes does not reach Poll.
 */
#include "app/frontend/SdlInput.h"

#include <SDL.h>

#include "engine/input/KeyCode.h"

namespace app {

using engine::InputEvent;
using engine::KeyCode;

int EngineKeyCode(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return k;  // both spell letters in lower-case ASCII
  if (k >= SDLK_0 && k <= SDLK_9) return k;
  // Counts on F1 to F12 being consecutive in both sets of codes: F3 becomes KeyCode::F1 + 2.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<int>(KeyCode::F1) + (k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE:
      return static_cast<int>(KeyCode::BACKSPACE);
    case SDLK_TAB:
      return static_cast<int>(KeyCode::TAB);
    case SDLK_RETURN:
      return static_cast<int>(KeyCode::RETURN);
    case SDLK_ESCAPE:
      return static_cast<int>(KeyCode::ESCAPE);
    case SDLK_SPACE:
      return static_cast<int>(KeyCode::SPACE);
    case SDLK_DELETE:
      return static_cast<int>(KeyCode::DELETE);
    case SDLK_UP:
      return static_cast<int>(KeyCode::UP_ARROW);
    case SDLK_DOWN:
      return static_cast<int>(KeyCode::DOWN_ARROW);
    case SDLK_RIGHT:
      return static_cast<int>(KeyCode::RIGHT_ARROW);
    case SDLK_LEFT:
      return static_cast<int>(KeyCode::LEFT_ARROW);
    case SDLK_RSHIFT:
      return static_cast<int>(KeyCode::RIGHT_SHIFT);
    case SDLK_LSHIFT:
      return static_cast<int>(KeyCode::LEFT_SHIFT);
    case SDLK_RCTRL:
      return static_cast<int>(KeyCode::RIGHT_CONTROL);
    case SDLK_LCTRL:
      return static_cast<int>(KeyCode::LEFT_CONTROL);
    case SDLK_RALT:
      return static_cast<int>(KeyCode::RIGHT_ALT);
    case SDLK_LALT:
      return static_cast<int>(KeyCode::LEFT_ALT);
    default:
      // Convert drops a key that has no engine code.
      return -1;
  }
}

SdlInput::SdlInput(int width, int height)
    : _desktop(width, height), _width(width), _height(height) {}

void SdlInput::Convert(const SDL_Event& e, double time, std::vector<InputEvent>& raw) {
  InputEvent ev;
  ev.time = time;
  // Mouse rows count from the top, engine rows from the bottom: in a window 600 high, row 0
  // becomes 599 and row 599 becomes 0.
  auto flipY = [&](float y) { return static_cast<float>(_height - 1) - y; };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id. The finger cases below handle the
      // touch itself, so letting these through would count it twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      ev.type = InputEvent::Type::MOUSE_MOVE;
      ev.x = static_cast<float>(e.motion.x);
      ev.y = flipY(static_cast<float>(e.motion.y));
      raw.push_back(ev);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return;
      // The press happens where the button is, even if no motion was reported before it.
      InputEvent at = ev;
      at.type = InputEvent::Type::MOUSE_MOVE;
      at.x = static_cast<float>(e.button.x);
      at.y = flipY(static_cast<float>(e.button.y));
      raw.push_back(at);
      ev.type = InputEvent::Type::BUTTON;
      ev.id = b;
      ev.down = e.type == SDL_MOUSEBUTTONDOWN;
      raw.push_back(ev);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      ev.type = InputEvent::Type::SCROLL;
      ev.y = e.wheel.preciseY;
      raw.push_back(ev);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL sends further key-downs while a key is held; only the first press counts.
      if (e.key.repeat) return;
      int code = EngineKeyCode(e.key.keysym.sym);
      if (code < 0) return;
      ev.type = InputEvent::Type::KEY;
      ev.id = code;
      ev.down = e.type == SDL_KEYDOWN;
      raw.push_back(ev);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev.type = InputEvent::Type::TOUCH;
      ev.id = static_cast<int>(e.tfinger.fingerId);
      ev.phase = e.type == SDL_FINGERDOWN ? engine::TouchPhase::BEGAN
                 : e.type == SDL_FINGERUP ? engine::TouchPhase::ENDED
                                          : engine::TouchPhase::MOVED;
      // Finger positions come as fractions of the window, not pixels: with a height of 600, a y of
      // 0.25 from the top becomes 450 from the bottom.
      ev.x = e.tfinger.x * static_cast<float>(_width);
      ev.y = (1.0f - e.tfinger.y) * static_cast<float>(_height);
      raw.push_back(ev);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The new size applies at once, so later events of the same batch are already flipped and
        // scaled by it.
        _width = e.window.data1;
        _height = e.window.data2;
        _resized = true;
        ev.type = InputEvent::Type::SIZE;
        ev.x = static_cast<float>(_width);
        ev.y = static_cast<float>(_height);
        raw.push_back(ev);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Only noted here, since the batch has yet to be translated; Poll acts on it afterwards.
        _focusLost = true;
      }
      return;
    case SDL_QUIT:
      ev.type = InputEvent::Type::QUIT;
      raw.push_back(ev);
      return;
    default:
      return;
  }
}

bool IsReadoutKey(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat;
}

bool SdlInput::TakeReadoutToggle() {
  // Reading clears the toggle, so a second call without a new press gives false.
  bool t = _readoutToggled;
  _readoutToggled = false;
  return t;
}

bool DrainWindowEvents(bool& readoutToggled) {
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The loop goes on after a quit request, so the queue ends up empty and presses of the readout
    // key behind it still count.
    quit |= e.type == SDL_QUIT;
    if (IsReadoutKey(e)) readoutToggled = !readoutToggled;
  }
  return quit;
}

void SdlInput::Poll(double frameStartTime, std::vector<InputEvent>& out) {
  // Resized() therefore speaks only for the latest Poll.
  _resized = false;
  std::vector<InputEvent> raw;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (IsReadoutKey(e)) {
      _readoutToggled = !_readoutToggled;
      continue;
    }
    // The release goes the same way as the press, or the game would see a key go up that never
    // went down. Held repeats reach Convert, which drops them.
    if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_F3) continue;
    Convert(e, frameStartTime, raw);
  }
  _desktop.Translate(raw, out);
  // Runs after Translate, so that presses from this same batch are known to DesktopInput before
  // they are cancelled.
  if (_focusLost) {
    _desktop.CancelAll(frameStartTime, out);
    _focusLost = false;
  }
}

}  // namespace app

#pragma once
// Whether the mouse pointer is shown; the front-end applies the flag each frame.

namespace engine {

class Cursor {
 public:
  static void SetVisible(bool visible);
  static bool Visible();
};

}  // namespace engine

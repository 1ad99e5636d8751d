#pragma once
// CameraHooks: what the orbit camera asks of the level flow above it (the screen fade and the
// level loader). The flow fills them when its types are registered; while they are empty the
// camera fades nothing and loads the menu scene directly.

#include <functional>
#include <string_view>

namespace game {

struct CameraHooks {
  // Fades the screen towards white over `seconds` (camera scenes, the end of the game).
  static inline std::function<void(float seconds)> fadeToWhite;
  // Loads the scene at once through the scene's level loader; false when the scene has none.
  static inline std::function<bool(std::string_view scene)> loadImmediate;
};

}  // namespace game

#pragma once
// CameraHooks: what the orbit camera and its camera scenes ask of the rooms above them: the
// screen fades and the level loader (filled by the level flow), and the litter and the bird of
// the closing scenes (filled by the hazards). While a hook is empty the camera does without it:
// it fades nothing, loads the menu scene directly and leaves the cubs and the bird alone.

#include <functional>
#include <string_view>

namespace engine {
class Node;
}

namespace game {

struct CameraHooks {
  // Fades the screen towards white over `seconds` (camera scenes, the end of the game).
  static inline std::function<void(float seconds)> fadeToWhite;
  // Fades the white screen back to the picture over `seconds`.
  static inline std::function<void(float seconds)> fadeFromWhite;
  // Loads the scene at once through the scene's level loader; false when the scene has none.
  static inline std::function<bool(std::string_view scene)> loadImmediate;

  // The number of the mother's live cubs.
  static inline std::function<int()> cubCount;
  // Puts cub `i` at `at`, on the ground, without a run target, frozen for the scene.
  static inline std::function<void(int i, const engine::Node& at)> placeCub;
  // Cub `i` faces from `from` (from where it stands when null) towards `to` and walks there,
  // never running, at the speed factor `speed`.
  static inline std::function<void(int i, const engine::Node* from, const engine::Node& to,
                                   float speed)>
      sendCub;
  // The last scene of the game plays: the bird flies off with the mother, the cubs are hidden.
  static inline std::function<void()> endGame;
};

}  // namespace game

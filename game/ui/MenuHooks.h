#pragma once
// MenuHooks: what the menus ask of rooms above them (the level loader, the orbit camera). Those
// rooms fill the hooks when their types are registered; an empty hook has the plain behaviour
// named below.

#include <functional>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {
class Node;
}

namespace game {

struct MenuHooks {
  // Whether a level or menu scene of that name can be loaded. Stand-in: the current World's
  // scene source has it.
  static inline std::function<bool(std::string_view scene)> sceneExists;
  // Leaves for a level or menu scene by name (new game, continue, exit to the main menu); the
  // level flow fills it with its loader. Empty: time runs again and the current World loads the
  // scene by name at the end of the frame. Only called for a scene that exists.
  static inline std::function<void(std::string_view scene)> loadLevel;
  // Forgets all progress before a new game (the level flow fills it; empty: a warning).
  static inline std::function<void()> resetSave;
  // Sets the colour of the screen fade and of the loading screen (a new game fades through
  // black). Empty: nothing.
  static inline std::function<void(const engine::Color& c)> fadeColors;
  // Gives the orbit camera on `node` its input back (true: pointer hidden) or takes it away
  // (false: pointer shown). Returns false when the node has no camera.
  static inline std::function<bool(engine::Node& node, bool enabled)> cameraControl;
  // Tells the camera that the mouse inversion setting changed.
  static inline std::function<void(bool inverted)> mouseInverted;

  // The calls the menus make (each checks its hook).
  static bool SceneExists(std::string_view scene);
  // False (with a log line, nothing else done) when the scene does not exist.
  static bool LoadLevel(std::string_view scene);
  static void ResetSave();
  static void FadeColors(const engine::Color& c);
  static bool CameraControl(engine::Node& node, bool enabled);
  static void MouseInverted(bool inverted);
};

}  // namespace game

/*
 * Forwards each menu request to its hook when one is installed and otherwise falls back to the
 * current World, a warning or nothing. LoadLevel asks SceneExists first, so a missing scene
 * changes nothing.
 */
#include "game/ui/MenuHooks.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace game {

bool MenuHooks::SceneExists(std::string_view scene) {
  if (sceneExists) return sceneExists(scene);
  engine::World* w = engine::World::Current();
  return w && w->SceneExists(scene);
}

bool MenuHooks::LoadLevel(std::string_view scene) {
  if (!SceneExists(scene)) {
    engine::Log::Warning("No scene to load: ", scene);
    return false;
  }
  if (loadLevel) {
    loadLevel(scene);
    return true;
  }
  // A pausing menu may have set the scale to 0, and the next scene would start frozen.
  engine::Time::SetTimeScale(1.0f);
  engine::World::Current()->LoadScene(scene);
  return true;
}

void MenuHooks::ResetSave() {
  if (resetSave)
    resetSave();
  else
    engine::Log::Warning("No progress store to reset.");
}

void MenuHooks::FadeColors(const engine::Color& c) {
  if (fadeColors) fadeColors(c);
}

bool MenuHooks::CameraControl(engine::Node& node, bool enabled) {
  // An empty hook gives false, just like a node without a camera.
  return cameraControl && cameraControl(node, enabled);
}

void MenuHooks::MouseInverted(bool inverted) {
  if (mouseInverted) mouseInverted(inverted);
}

}  // namespace game

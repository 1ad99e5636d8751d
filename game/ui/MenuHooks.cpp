#include "game/ui/MenuHooks.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/persistence/BrannokPlayerPrefs.h"

#include <string>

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
  engine::Time::SetTimeScale(1.0f);
  engine::World::Current()->LoadScene(scene);
  return true;
}

void MenuHooks::ResetSave() {
  if (resetSave) {
    resetSave();
    return;
  }
  BrannokPlayerPrefs& p = BrannokPlayerPrefs::Get();
  for (int n = 0; n < 5; ++n) {
    const std::string num = std::to_string(n);
    p.DeleteFloat("childsize_" + num);
    p.DeleteFloat("childhunger_" + num);
    p.DeleteInt("child_" + num);
  }
  p.DeleteString("currentlevel");
  p.DeleteFloat("version");
  p.Save();
}

bool MenuHooks::CameraControl(engine::Node& node, bool enabled) {
  return cameraControl && cameraControl(node, enabled);
}

void MenuHooks::MouseInverted(bool inverted) {
  if (mouseInverted) mouseInverted(inverted);
}

}  // namespace game

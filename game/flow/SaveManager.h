#pragma once
// SaveManager: the level loader of the running scene, reached through Get(). A placeholder until
// the fades and the saving and restoring of progress exist: its immediate load replaces the
// loaded scenes with the named one at the end of the frame.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"

namespace game {

class SaveManager : public engine::Component {
 public:
  // The live instance (none once it is gone); the latest one made wins.
  static engine::Ref<SaveManager> Get() { return engine::SceneSingleton<SaveManager>::Get(); }

  void LoadImmediate(std::string_view scene) { GetWorld().LoadScene(scene); }

  void OnCreate() override { engine::SceneSingleton<SaveManager>::Replace(this); }
};

}  // namespace game

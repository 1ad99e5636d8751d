#pragma once
// AudioListener: the ears of the game, on the main camera's node. The mixer hears from the first
// active listener (none: from the origin, facing +z). The listener volume is process-wide: it
// scales everything the game plays, whichever scene is loaded, until it is set again.

#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;
class TypeRegistry;

class AudioListener : public Component {
 public:
  static void Register(TypeRegistry& r);

  // 0..1 (values outside are clamped, non-numbers ignored).
  static void SetVolume(float v);
  static float Volume();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* _system = nullptr;
};

}  // namespace engine

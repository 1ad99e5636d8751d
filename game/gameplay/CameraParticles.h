#pragma once
// CameraParticles: the ambient motes drifting around the camera. Stand-in until the render
// helpers are built: the per-scene singleton and its on/off switch, which only records the state.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CameraParticles : public engine::Component {
 public:
  // The live instance of this scene, or null.
  static CameraParticles* Get() { return _instance.Get(); }
  void SetActive(bool a) { _active = a; }
  bool Active() const { return _active; }

  void OnCreate() override;

 private:
  static engine::Ref<CameraParticles> _instance;
  bool _active = true;
};

}  // namespace game

#pragma once
// CameraParticles: the ambient motes drifting around the camera; one per scene, reached through
// Get() (a second one removes its own node at creation). SetActive switches the emission of
// every particle system on its node and below; home areas switch it off while the mother is
// inside.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"

namespace engine {
class ParticleSystem;
class TypeRegistry;
}  // namespace engine

namespace game {

class CameraParticles : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  // The live instance (none once it is gone).
  static engine::Ref<CameraParticles> Get() {
    return engine::SceneSingleton<CameraParticles>::Get();
  }
  void SetActive(bool a);

  void OnCreate() override;
  void OnStart() override;

 private:
  std::vector<engine::Ref<engine::ParticleSystem>> _particles;
};

}  // namespace game

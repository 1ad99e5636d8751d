#include "game/gameplay/CameraParticles.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace game {

engine::Ref<CameraParticles> CameraParticles::_instance;

void CameraParticles::OnCreate() {
  if (_instance && _instance.Get() != this) {
    GetWorld().Destroy(&GetNode());
    return;
  }
  _instance = this;
}

}  // namespace game

#pragma once
// ParticleTrigger: a trigger volume that switches the camera's ambient particles off while the
// "Player" is inside and on again when it leaves.

#include "engine/scene/Component.h"

namespace engine {
class Collider;
class TypeRegistry;
}  // namespace engine

namespace game {

class ParticleTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game

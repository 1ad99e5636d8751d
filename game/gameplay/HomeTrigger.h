#pragma once
// HomeTrigger: a home area. While a cub is inside its hunger stops growing; while the mother is
// inside she cannot sprint and the camera's ambient particles are off. Leaving gives each back.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class HomeTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  static void Apply(engine::Collider& other, bool outside);
};

}  // namespace game

#pragma once
// ShakeTrigger: a trigger volume that shakes the mother's camera once, when she walks in; it then
// destroys its whole node. Anything else entering (a cub, prey) leaves it in place.

#include "engine/scene/Component.h"
#include "game/camera/Shake.h"

namespace engine {
class Collider;
class TypeRegistry;
}  // namespace engine

namespace game {

class ShakeTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  void OnTriggerEnter(engine::Collider& other) override;

  Shake::ShakeType _shakeType = Shake::ShakeType::TREE;
};

}  // namespace game

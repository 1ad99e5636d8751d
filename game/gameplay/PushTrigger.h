#pragma once
// PushTrigger: a push zone. The mother inside is driven out along the volume's forward axis at
// sprint speed, without catching fire.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PushTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game

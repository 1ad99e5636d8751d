#pragma once
// SafeTrigger: moves its own node to the layer "Hide" at start, so that the volume counts as
// hiding cover for the creatures' cover probes.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SafeTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnStart() override;
};

}  // namespace game

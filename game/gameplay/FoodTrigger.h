#pragma once
// FoodTrigger: a volume that switches a cub's own food search: a cub leaving it looks for food
// near itself afterwards when `_search` is set, and no longer does when it is not.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FoodTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerExit(engine::Collider& other) override;

  bool _search = true;
};

}  // namespace game

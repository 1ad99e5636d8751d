#pragma once
// FireTrigger: a one-shot trigger volume that lights its fire areas when the family walks in.
// With `_onlyChildren` the mother alone sets it off only once every cub of hers is starving.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FireArea;

class FireTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  // Content fields.
  std::vector<engine::Ref<FireArea>> _triggerAreas;
  bool _onlyChildren = false;
};

}  // namespace game

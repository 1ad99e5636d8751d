#pragma once
// BirdTrigger: a trigger volume that steers the bird of prey when a cub (or the mother, once she
// has no cubs left) walks in: it can switch the bird on or off, hand it a new spline and a speed
// factor, and force one dive that misses.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class BirdTrigger : public engine::Component {
 public:
  enum class TriggerType : int32_t { REGULAR = 0, ACTIVATE = 1, DEACTIVATE = 2, HUNT_PLAYER = 3 };

  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  // Content fields.
  engine::Ref<engine::Node> _activateSpline;
  float _speedMod = 1.0f;
  TriggerType _type = TriggerType::REGULAR;
  bool _dive = false;
};

}  // namespace game

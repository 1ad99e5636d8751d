#pragma once
// Trigger volumes that switch a cub's flags as it leaves them (HungerTrigger: how fast its
// hunger grows; IdleTrigger: whether it may graze and turn on the spot; BoostTrigger: whether it
// may catch up at full sprint), and StarvingChildrenTrigger, which drives the mother back along
// its forward axis while any cub of hers lies starving.

#include "engine/scene/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class HungerTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerExit(engine::Collider& other) override;
  float _hungerMod = 1.0f;
};

class IdleTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerExit(engine::Collider& other) override;
  bool _canIdle = true;
};

class BoostTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerExit(engine::Collider& other) override;
  bool _canBoost = true;
};

class StarvingChildrenTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game

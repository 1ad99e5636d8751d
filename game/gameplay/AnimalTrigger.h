#pragma once
// AnimalTrigger: a trigger volume that wakes prey placed inactive. When the mother enters it,
// its animal and its frog (those set) become active, and the trigger's node is destroyed.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Animal;
class Frog;

class AnimalTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Ref<Animal> _animal;
  engine::Ref<Frog> _frog;
};

}  // namespace game

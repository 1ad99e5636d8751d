/*
 * Switches on the _active flag that keeps waiting prey still, on the first entry of an object
 * tagged "Player".
 */
#include "game/gameplay/AnimalTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/Frog.h"

namespace game {

void AnimalTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<AnimalTrigger, engine::Component>("AnimalTrigger")
      .Field("_animal", &AnimalTrigger::_animal)
      .Field("_frog", &AnimalTrigger::_frog);
}

void AnimalTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetNode().CompareTag("Player")) return;
  // Either reference may be unset; the trigger is used up all the same.
  if (Animal* a = _animal.Get()) a->_active = true;
  if (Frog* f = _frog.Get()) f->_active = true;
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

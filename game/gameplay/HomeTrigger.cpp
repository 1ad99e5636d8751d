/*
 * Switches settings on "Player" nodes as they stay in or leave the volume. The trigger keeps no
 * state: each stay call sets the inside values again, and the exit call restores the outside ones.
 */
#include "game/gameplay/HomeTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/CameraParticles.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void HomeTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<HomeTrigger, engine::Component>("HomeTrigger");
}

void HomeTrigger::Apply(engine::Collider& other, bool outside) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  if (PlayerChild* cub = node.GetComponent<PlayerChild>()) cub->_doesDesaturate = outside;
  // The particles follow the mother alone; a cub entering or leaving does not touch them.
  if (PlayerPhysics* mother = node.GetComponent<PlayerPhysics>()) {
    mother->SetCanSprint(outside);
    if (CameraParticles* p = CameraParticles::Get()) p->SetActive(outside);
  }
}

void HomeTrigger::OnTriggerStay(engine::Collider& other) {
  Apply(other, false);
}

void HomeTrigger::OnTriggerExit(engine::Collider& other) {
  Apply(other, true);
}

}  // namespace game

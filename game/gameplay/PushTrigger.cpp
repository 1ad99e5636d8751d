/*
 * Pushes the mother along the volume's forward axis for as long as she stays inside, by renewing
 * SetBurning on every stay callback with its second argument false.
 */
#include "game/gameplay/PushTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void PushTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<PushTrigger, engine::Component>("PushTrigger");
}

void PushTrigger::OnTriggerStay(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  if (PlayerPhysics* mother = node.GetComponent<PlayerPhysics>())
    mother->SetBurning(GetNode().Forward(), false);
}

}  // namespace game

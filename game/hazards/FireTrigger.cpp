/*
 * Lights the listed fire areas when a collider tagged "Player" enters, then destroys its own node
 * so that it fires once.
 */
#include "game/hazards/FireTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/FireArea.h"

namespace game {

void FireTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<FireTrigger, engine::Component>("FireTrigger")
      .Field("_triggerAreas", &FireTrigger::_triggerAreas)
      .Field("_onlyChildren", &FireTrigger::_onlyChildren);
}

void FireTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  if (_onlyChildren && !node.GetComponent<PlayerChild>()) {
    PlayerPhysics* mother = node.GetComponent<PlayerPhysics>();
    // With three cubs of which two starve, 2 < 3 keeps the fire unlit; with no cubs at all 0 < 0
    // is false and the mother lights it alone.
    if (mother && mother->StarvingChildren().size() < mother->Children().size()) return;
  }
  for (const auto& ref : _triggerAreas)
    if (FireArea* area = ref.Get()) area->Activate();
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

/*
 * Writes its content flag into a cub that leaves the volume; the cub keeps it until something sets
 * it again.
 */
#include "game/gameplay/FoodTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerChild.h"

namespace game {

void FoodTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<FoodTrigger, engine::Component>("FoodTrigger")
      .Field("_search", &FoodTrigger::_search);
}

void FoodTrigger::OnTriggerExit(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  // A tagged node without a PlayerChild is left unchanged.
  if (PlayerChild* cub = node.GetComponent<PlayerChild>()) cub->_searchesForFood = _search;
}

}  // namespace game

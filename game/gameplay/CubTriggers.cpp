/*
 * Passes settings from trigger volumes to the badgers that touch them. The exit triggers copy
 * their content value into the cub, which keeps it after leaving, until something sets it again.
 * The stay trigger instead acts on the mother, at each stay call, and reads her own list of
 * starving cubs.
 */
#include "game/gameplay/CubTriggers.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

namespace {

// Tag and component are both looked up on the collider's own node, not on its parents. The type
// `T` then tells cub from mother, so a trigger ignores the tagged badgers it is not meant for.
template <class T>
T* Tagged(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  return node.CompareTag("Player") ? node.GetComponent<T>() : nullptr;
}

}  // namespace

void HungerTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<HungerTrigger, engine::Component>("HungerTrigger")
      .Field("_hungerMod", &HungerTrigger::_hungerMod);
}

void HungerTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerChild* cub = Tagged<PlayerChild>(other)) cub->SetHungerMod(_hungerMod);
}

void IdleTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<IdleTrigger, engine::Component>("IdleTrigger")
      .Field("_canIdle", &IdleTrigger::_canIdle);
}

void IdleTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerChild* cub = Tagged<PlayerChild>(other)) cub->SetCanIdle(_canIdle);
}

void BoostTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<BoostTrigger, engine::Component>("BoostTrigger")
      .Field("_canBoost", &BoostTrigger::_canBoost);
}

void BoostTrigger::OnTriggerExit(engine::Collider& other) {
  if (PlayerChild* cub = Tagged<PlayerChild>(other)) cub->SetCanBoost(_canBoost);
}

void StarvingChildrenTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<StarvingChildrenTrigger, engine::Component>("StarvingChildrenTrigger");
}

void StarvingChildrenTrigger::OnTriggerStay(engine::Collider& other) {
  PlayerPhysics* mother = Tagged<PlayerPhysics>(other);
  if (!mother) return;
  const auto& starving = mother->StarvingChildren();
  // Entries can read as none, so a list that is not empty proves nothing; one live cub is enough.
  if (std::any_of(starving.begin(), starving.end(), [](const auto& c) { return bool(c); }))
    mother->SetBurning(GetNode().Forward(), false);
}

}  // namespace game

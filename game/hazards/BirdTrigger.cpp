/*
 * Turns a "Player" collider entering the volume into orders for the bird. A chain of early returns
 * drops entries that must not count; what passes sets the spline, if one is given, and the speed
 * factor, and then the type picks the action.
 */
#include "game/hazards/BirdTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/Bird.h"

namespace game {

void BirdTrigger::Register(engine::TypeRegistry& r) {
  using TT = TriggerType;
  r.AddEnum<TT>("BirdTriggerType", {{"REGULAR", TT::REGULAR},
                                    {"ACTIVATE", TT::ACTIVATE},
                                    {"DEACTIVATE", TT::DEACTIVATE},
                                    {"HUNT_PLAYER", TT::HUNT_PLAYER}});
  r.AddComponent<BirdTrigger, engine::Component>("BirdTrigger")
      .Field("_activateSpline", &BirdTrigger::_activateSpline)
      .Field("_speedMod", &BirdTrigger::_speedMod)
      .Field("_type", &BirdTrigger::_type)
      .Field("_dive", &BirdTrigger::_dive);
}

void BirdTrigger::OnTriggerEnter(engine::Collider& other) {
  PlayerPhysics* mother = PlayerPhysics::Get();
  Bird* bird = Bird::Get();
  if (!bird || (mother && mother->IsPinned())) return;
  engine::Node& node = other.GetNode();
  if (!node.CompareTag("Player")) return;
  const bool cub = node.GetComponent<PlayerChild>() != nullptr;
  const bool noCubs = !mother || mother->Children().empty();
  // The mother alone sets off a volume only if it hunts her, still has a dive to force, or she has
  // no cubs.
  if (!cub && _type != TriggerType::HUNT_PLAYER && !noCubs && !_dive) return;
  if (bird->HuntingPlayer()) return;
  // Returning here also keeps the spline and speed unchanged when the bird is already in the
  // wanted state.
  if (_type == TriggerType::ACTIVATE && bird->IsActive()) return;
  if (_type == TriggerType::DEACTIVATE && !bird->IsActive()) return;
  if (_activateSpline) bird->SetSpline(_activateSpline.Get());
  bird->SetSpeedMod(_speedMod);
  switch (_type) {
    case TriggerType::ACTIVATE:
      bird->SetActive(true, true, true);
      if (_activateSpline && !_dive) bird->ResetPosition();
      if (_dive) {
        bird->Dive();
        // The dive is spent on first use; afterwards this volume resets the bird's position
        // instead, if it has a spline.
        _dive = false;
      }
      break;
    case TriggerType::DEACTIVATE:
      bird->SetActive(false, true, true);
      break;
    case TriggerType::HUNT_PLAYER:
      // The attack on the mother: active, its state and music untouched.
      bird->SetActive(true, false, false);
      bird->KillPlayer();
      break;
    case TriggerType::REGULAR:
      break;
  }
}

}  // namespace game

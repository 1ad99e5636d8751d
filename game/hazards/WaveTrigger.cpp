/*
 * Registers the two components and handles the trigger's one event: a player-tagged collider
 * switches the wave group on, then the trigger's node is destroyed.
 */
#include "game/hazards/WaveTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/hazards/RiverWave.h"

namespace game {

void WaveTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<WaveTrigger, engine::Component>("WaveTrigger")
      .Field("_wavesParent", &WaveTrigger::_wavesParent);
}

void WaveTrigger::OnTriggerEnter(engine::Collider& other) {
  // Other colliders leave the trigger in place, still waiting for the player.
  if (!other.GetNode().CompareTag("Player")) return;
  RiverWave::SetGroupActive(_wavesParent.Get(), true);
  GetWorld().Destroy(&GetNode());
}

void WaveSplineDebug::Register(engine::TypeRegistry& r) {
  r.AddComponent<WaveSplineDebug, engine::Component>("WaveSplineDebug");
}

}  // namespace game

/*
 * Fires once, when an object tagged "Player" that carries a PlayerPhysics enters: it hands over
 * the tutorial, plays the sound and destroys its own node. An entry that fails a check changes
 * nothing, so a later one can still fire it.
 */
#include "game/flow/TutorialTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/flow/TutorialManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void TutorialTrigger::OnTriggerEnter(engine::Collider& other) {
  if (_activated || !other.GetNode().CompareTag("Player")) return;
  PlayerPhysics* mother = other.GetNode().GetComponent<PlayerPhysics>();
  if (!mother) return;
  if (_checkStarving) {
    // Only a non-null entry counts as a starving cub; a list of empty references does not hold the
    // trigger back.
    for (const engine::Ref<PlayerChild>& c : mother->StarvingChildren())
      if (c) return;
  }
  _activated = true;
  if (TutorialManager* tm = TutorialManager::Get()) tm->AddTutorial(_tutorial);
  if (_sound)
    if (engine::Ref<AudioManager> am = AudioManager::Get())
      am->PlaySound(_sound, GetNode().Position());
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

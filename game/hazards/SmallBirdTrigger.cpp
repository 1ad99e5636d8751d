/*
 * Releases the listed bird flocks when a collider tagged "Player" enters, with an optional sound
 * played before they start.
 */
#include "game/hazards/SmallBirdTrigger.h"

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/hazards/SplineBird.h"

namespace game {

void SmallBirdTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<SmallBirdTrigger, engine::Component>("SmallBirdTrigger")
      .Field("_birds", &SmallBirdTrigger::_birds)
      .Field("_soundClip", &SmallBirdTrigger::_soundClip);
}

void SmallBirdTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetNode().CompareTag("Player")) return;
  if (_soundClip)
    if (AudioManager* audio = AudioManager::Get().Get()) {
      // The trigger's own position is the fallback; the search stops at the first flock whose
      // reference still resolves.
      engine::Vector3 at = GetNode().Position();
      for (const engine::Ref<SplineBird>& b : _birds)
        if (const SplineBird* bird = b.Get()) {
          at = bird->GetNode().Position();
          break;
        }
      audio->PlaySound(_soundClip, at, 10.0f, 60.0f);
    }
  // The release does not depend on the clip or the audio manager, and flocks that are gone are
  // skipped.
  for (const engine::Ref<SplineBird>& b : _birds)
    if (SplineBird* bird = b.Get()) bird->Activate();
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

/*
 * Passes animation callbacks on to the ZiraMovement in _soundSource, which plays the sounds and
 * carries out the actions. The callbacks are registered by name and hold no state of their own.
 */
#include "game/gameplay/BadgerAnimationCallbackRelay.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/ZiraMovement.h"

namespace game {

using Family = SoundFamily::FamilyType;

void BadgerAnimationCallbackRelay::Register(engine::TypeRegistry& r) {
  r.AddComponent<BadgerAnimationCallbackRelay, engine::Component>("BadgerAnimationCallbackRelay")
      .Field("_soundSource", &BadgerAnimationCallbackRelay::_soundSource)
      .Method("WalkFront", &BadgerAnimationCallbackRelay::WalkFront)
      .Method("WalkBack", &BadgerAnimationCallbackRelay::WalkBack)
      .Method("RunFront", &BadgerAnimationCallbackRelay::RunFront)
      .Method("RunBack", &BadgerAnimationCallbackRelay::RunBack)
      .Method("Sneak", &BadgerAnimationCallbackRelay::Sneak)
      .Method("Bash", &BadgerAnimationCallbackRelay::Bash)
      .Method("PickUp", &BadgerAnimationCallbackRelay::PickUp);
}

// Without a target the relay has nothing to do and removes itself. The callbacks still check the
// reference each time, as it may be empty when they are called.
void BadgerAnimationCallbackRelay::OnStart() {
  if (!_soundSource) GetWorld().Destroy(this);
}

void BadgerAnimationCallbackRelay::WalkFront() {
  if (ZiraMovement* z = _soundSource.Get()) z->PlaySound(Family::WALKFRONT);
}

void BadgerAnimationCallbackRelay::WalkBack() {
  if (ZiraMovement* z = _soundSource.Get()) z->PlaySound(Family::WALKBACK);
}

// Running steps add a foot effect to the sound, number 0 for the front and 3 for the back; walking
// and sneaking are sound only.
void BadgerAnimationCallbackRelay::RunFront() {
  if (ZiraMovement* z = _soundSource.Get()) {
    z->PlaySound(Family::RUNFRONT);
    z->PlayFootEffect(0);
  }
}

void BadgerAnimationCallbackRelay::RunBack() {
  if (ZiraMovement* z = _soundSource.Get()) {
    z->PlaySound(Family::RUNBACK);
    z->PlayFootEffect(3);
  }
}

void BadgerAnimationCallbackRelay::Sneak() {
  if (ZiraMovement* z = _soundSource.Get()) z->PlaySound(Family::SNEAK);
}

// The one callback that both acts on the world and makes a sound, in that order.
void BadgerAnimationCallbackRelay::Bash() {
  if (ZiraMovement* z = _soundSource.Get()) {
    z->BashTree();
    z->PlaySound(Family::BASH);
  }
}

// Ties the pick-up to the moment in the clip that calls it; no sound is requested here.
void BadgerAnimationCallbackRelay::PickUp() {
  if (ZiraMovement* z = _soundSource.Get()) z->PickUpCurrentFood();
}

}  // namespace game

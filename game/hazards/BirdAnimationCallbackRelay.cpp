/*
 * Passes a clip's grab event on to the bird through the `_bird` reference and does nothing while
 * that reference is empty. `GrabPrey` is registered by name, which must match the event's name.
 */
#include "game/hazards/BirdAnimationCallbackRelay.h"

#include "engine/scene/TypeRegistry.h"
#include "game/hazards/Bird.h"

namespace game {

void BirdAnimationCallbackRelay::Register(engine::TypeRegistry& r) {
  r.AddComponent<BirdAnimationCallbackRelay, engine::Component>("BirdAnimationCallbackRelay")
      .Field("_bird", &BirdAnimationCallbackRelay::_bird)
      .Method("GrabPrey", &BirdAnimationCallbackRelay::GrabPrey);
}

void BirdAnimationCallbackRelay::GrabPrey() {
  if (Bird* bird = _bird.Get()) bird->GrabPrey();
}

void BirdSplineDebug::Register(engine::TypeRegistry& r) {
  r.AddComponent<BirdSplineDebug, engine::Component>("BirdSplineDebug");
}

}  // namespace game

/*
 * Freezes a default clip by setting its speed to 0 and releases it by setting the speed to 1. The
 * trigger volume's OnTriggerEnter calls Trigger on the animation it refers to; Trigger is also
 * registered as a method, so it can be started by name.
 */
#include "game/world/TriggeredAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"

namespace game {

namespace {
engine::AnimationState* DefaultState(const engine::Node& n) {
  auto* a = n.GetComponent<engine::Animation>();
  // Null when the node has no Animation or the clip has no state; callers check for it.
  return a ? a->GetState(a->DefaultClip()) : nullptr;
}
}  // namespace

void TriggeredAnimation::Register(engine::TypeRegistry& r) {
  r.AddComponent<TriggeredAnimation, engine::Component>("TriggeredAnimation")
      .Field("_clip", &TriggeredAnimation::_clip)
      .Field("_minDistance", &TriggeredAnimation::_minDistance)
      .Field("_maxDistance", &TriggeredAnimation::_maxDistance)
      .Method("Trigger", &TriggeredAnimation::Trigger);
}

void TriggeredAnimation::OnCreate() {
  if (engine::AnimationState* s = DefaultState(GetNode())) s->SetSpeed(0);
}

void TriggeredAnimation::OnStart() {
  // Trigger may have run before this hook, and freezing the clip again would undo it.
  if (_triggered) return;
  if (engine::AnimationState* s = DefaultState(GetNode())) s->SetSpeed(0);
}

void TriggeredAnimation::Trigger() {
  _triggered = true;
  if (engine::AnimationState* s = DefaultState(GetNode())) s->SetSpeed(1);
  // The sound is optional and needs a live AudioManager; the animation runs without either.
  if (_clip)
    if (engine::Ref<AudioManager> audio = AudioManager::Get())
      audio->PlaySound(_clip, GetNode().Position(), _minDistance, _maxDistance);
}

void TriggerAnimation::Register(engine::TypeRegistry& r) {
  r.AddComponent<TriggerAnimation, engine::Component>("TriggerAnimation")
      .Field("_tAnimation", &TriggerAnimation::_tAnimation);
}

void TriggerAnimation::OnTriggerEnter(engine::Collider& other) {
  if (_fired || !other.GetNode().CompareTag("Player")) return;
  // Set before anything else, so a further enter event on this volume cannot trigger twice.
  _fired = true;
  if (_tAnimation) _tAnimation->Trigger();
  // Removes the whole node, with whatever else it carries.
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

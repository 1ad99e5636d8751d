/*
 * Plays a fright sound when the player's group enters a sphere, then scares the nearby cubs after
 * a delay. OnTriggerEnter sets _triggered and OnFrame counts the delay down and calls Activate.
 * The component therefore has to outlive its collider, which is destroyed as soon as it has
 * triggered.
 */
#include "game/hazards/ScaryTrigger.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"
#include "game/world/NavNode.h"

namespace game {

void ScaryTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<ScaryTrigger, engine::Component>("ScaryTrigger")
      .Field("_clips", &ScaryTrigger::_clips)
      .Field("_node", &ScaryTrigger::_node)
      .Field("_deactivateTriggers", &ScaryTrigger::_deactivateTriggers)
      .Field("_triggerDelay", &ScaryTrigger::_triggerDelay);
}

void ScaryTrigger::OnStart() {
  _collider = GetComponent<engine::SphereCollider>();
  // The radius is kept here because Activate still needs it after the collider is gone.
  if (engine::SphereCollider* c = _collider.Get()) _radius = c->Radius();
}

void ScaryTrigger::OnTriggerEnter(engine::Collider& other) {
  if (_triggered || !other.GetNode().CompareTag("Player")) return;
  const PlayerPhysics* mother = PlayerPhysics::Get();
  // An entry during another scare leaves _triggered unset, so a later entry can still set this
  // point off.
  if (mother && mother->IsScared()) return;

  const engine::SphereCollider* own = _collider.Get();
  const float radius = own ? own->Radius() : _radius;
  if (!_clips.empty())
    if (AudioManager* audio = AudioManager::Get().Get())
      audio->PlaySound(_clips[engine::Random::Range(0, static_cast<int>(_clips.size()))],
                       GetNode().Position(), MIN_MOD * radius, BUFFER_MOD * radius, true);

  _triggered = true;
  if (engine::SphereCollider* c = _collider.Get()) GetWorld().Destroy(c);
  // The point skips itself if it is in its own list; otherwise it would be destroyed before its
  // delay ran out.
  for (const engine::Ref<ScaryTrigger>& r : _deactivateTriggers)
    if (ScaryTrigger* t = r.Get(); t && t != this) t->RemoveForGood();
}

void ScaryTrigger::RemoveForGood() {
  // A point that has not started yet has not looked up its collider.
  engine::SphereCollider* c = _collider ? _collider.Get() : GetComponent<engine::SphereCollider>();
  if (c) GetWorld().Destroy(c);
  GetWorld().Destroy(this);
}

void ScaryTrigger::OnFrame() {
  // The countdown stops during a pause, and once it has reached zero this check blocks later
  // frames, so OnFrame calls Activate once.
  if (!_triggered || _triggerDelay <= 0.0f || MenuBase::Paused()) return;
  _triggerDelay -= engine::Time::DeltaTime();
  if (_triggerDelay <= 0.0f) Activate();
}

void ScaryTrigger::Activate() {
  NavNode* node = _node.Get();
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!node || !mother) return;
  const engine::Vector3 at = GetNode().Position();
  // With a radius of 4 the reach is 12 units from the trigger's centre, and a cub at exactly 12 is
  // scared. Distances are taken now, so cubs that ran out of reach during the delay are spared.
  const float reach = BUFFER_MOD * _radius;
  // Scaring may change the roster's order of work: walk a copy.
  const std::vector<engine::Ref<PlayerChild>> cubs = mother->Children();
  for (const engine::Ref<PlayerChild>& r : cubs)
    if (PlayerChild* cub = r.Get())
      if (engine::Vector3::Distance(cub->GetNode().Position(), at) <= reach) cub->Scare(node);
}

}  // namespace game

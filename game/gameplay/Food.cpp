/*
 * Carries an item from waiting, through being free and held, to being eaten. One countdown,
 * `_timer`, drives both ways of eating: a small item shrinks in the mouth during its last part, a
 * large carcass sinks into the ground. Pickup must come before Eat, because it sets the parent,
 * the local pose and the full scale that Eat shrinks from. A small item has one claimer in
 * `_currentChild`, while a large carcass gathers its eaters in `_taggedChildren`. Sounds and
 * particles hang on references that may go empty at any time, so they are tested before use.
 */
#include "game/gameplay/Food.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/ParticleDestroyer.h"
#include "game/gameplay/PlayerChild.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The full eating time of a large carcass.
constexpr float LARGE_EAT_TIME = Food::EAT_TIME * Food::LARGE_FACTOR;
// The type name of the large prey whose behaviour ends when its carcass is eaten.
constexpr const char* LARGE_PREY_TYPE = "Fox";

// Gives none without a clip or an audio manager, so callers must test the result before using it.
engine::Ref<AudioObject> PlayAt(const std::shared_ptr<engine::AudioClip>& clip, Vector3 at) {
  if (!clip) return nullptr;
  AudioManager* audio = AudioManager::Get().Get();
  return audio ? audio->PlaySound(clip, at) : nullptr;
}

// Removes live entries equal to `child` and every entry that reads as none.
void Prune(std::vector<engine::Ref<PlayerChild>>& list, const PlayerChild* child) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const engine::Ref<PlayerChild>& c) { return !c || c == child; }),
             list.end());
}

// Spent effects remove themselves once their particles are gone.
void GiveDestroyer(engine::Node& n) {
  if (!n.GetComponent<ParticleDestroyer>()) n.AddComponent<ParticleDestroyer>();
}

}  // namespace

void Food::Register(engine::TypeRegistry& r) {
  r.AddEnum<FoodType>("FoodType", {{"HANGING", FoodType::HANGING},
                                   {"BURRIED", FoodType::BURRIED},
                                   {"ALIVE", FoodType::ALIVE},
                                   {"ALIVE_LARGE", FoodType::ALIVE_LARGE}});
  r.AddComponent<Food, engine::Component>("Food")
      .Field("_startAmount", &Food::_startAmount)
      .Field("_type", &Food::_type)
      .Field("_startActive", &Food::_startActive)
      .Field("_biteClips", &Food::_biteClips)
      .Field("_collisionSound", &Food::_collisionSound)
      .Field("_releaseSound", &Food::_releaseSound)
      .Field("_eatSound", &Food::_eatSound)
      .Field("_eatParticlePrefab", &Food::_eatParticlePrefab)
      .Field("_finishParticlePrefab", &Food::_finishParticlePrefab)
      .Field("_pullParticlePrefab", &Food::_pullParticlePrefab)
      .Field("_fallPrefab", &Food::_fallPrefab)
      .Field("_offset", &Food::_offset)
      .Field("_rotation", &Food::_rotation);
}

void Food::OnCreate() {
  FixRigidbody();
  _scale = GetNode().LocalScale();
}

void Food::OnStart() {
  switch (_type) {
    case FoodType::ALIVE_LARGE:
      _taggedChildren.clear();
      // 3 s times 5 makes 15 s, the same as LARGE_EAT_TIME, to which RemoveChild resets the timer.
      _timer = LARGE_FACTOR * _timer;
      [[fallthrough]];
    case FoodType::ALIVE:
      // A living prey: enabled when it is killed.
      SetEnabled(false);
      break;
    case FoodType::HANGING:
    case FoodType::BURRIED:
      if (!_startActive) {
        // Kinematic, so that gravity does not pull the waiting item out of its place; DropFromTree
        // and Drop undo both settings.
        _active = false;
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
      }
      break;
  }
  // An item that starts free was never in the ground, so its first pick-up shows no pull
  // particles.
  if (_startActive) _pulled = true;
}

void Food::FixRigidbody() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetAngularDrag(10);
}

Food* Food::SetChild(PlayerChild* child) {
  if (_type != FoodType::ALIVE_LARGE) _currentChild = child;
  return this;
}

void Food::AddChild(PlayerChild* child) {
  if (!child) return;
  // A cub listed twice would count twice towards `childCount` in EatLarge and be fed two shares.
  for (const auto& c : _taggedChildren)
    if (c == child) return;
  _taggedChildren.emplace_back(child);
}

void Food::RemoveChild(PlayerChild* child) {
  // The claim is released first, because a small item's cub is not in the list and the search
  // below then returns.
  if (child && _currentChild == child) _currentChild = nullptr;
  if (!child ||
      std::find(_taggedChildren.begin(), _taggedChildren.end(), child) == _taggedChildren.end())
    return;
  Prune(_taggedChildren, child);
  if (!_taggedChildren.empty()) return;
  // Every cub has left: the carcass starts over.
  StopParticles();
  // `_startPos` is only set once eating has begun; before that, the carcass has not sunk and stays
  // where it is.
  if (_eatingBegun) GetNode().SetPosition(_startPos);
  _timer = LARGE_EAT_TIME;
  _eatingBegun = false;
}

void Food::Pickup(bool eat, engine::Node* parent) {
  if (IsScaling() || !parent) return;
  engine::Node& node = GetNode();
  // The body is taken out of the simulation before the item is parented, so that physics does not
  // move it away from the mouth.
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetDetectCollisions(false);
    body->SetUseGravity(false);
    body->SetKinematic(true);
    body->Sleep();
  }
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
  node.SetParent(parent, false);
  // Set after the parent, since the pose is relative to the mouth.
  node.SetLocalPose(_offset, Quaternion::Euler(_rotation));

  if (eat) {
    StartParticles(true);
    PlayEatSound();
  } else {
    // The mother carries it: a partly eaten item is whole again and its claimer lets it go.
    StopParticles();
    _timer = EAT_TIME;
    if (PlayerChild* child = _currentChild.Get()) {
      // Cleared before the call, so the item already reads as unclaimed while the cub resets.
      _currentChild = nullptr;
      child->FoodReset();
    }
  }
  if (_type == FoodType::BURRIED && !_pulled) {
    if (_pullParticlePrefab)
      GetWorld().Instantiate(_pullParticlePrefab, node.Position(),
                             _pullParticlePrefab.Get()->LocalRotation());
    _pulled = true;
  }
  _active = false;
  if (!_biteClips.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(_biteClips.size()));
    PlayAt(_biteClips[i], node.Position());
  }
  // Happens once per item: scale 1 becomes 0.75 and stays so when the item is dropped and taken
  // again.
  if (!_hasShrunk) {
    node.SetLocalScale(node.LocalScale() * PICKUP_SHRINK);
    _hasShrunk = true;
  }
  // Read after the shrink, because Eat compares with this scale and scales down from it.
  _scale = node.LocalScale();
}

// Reverses the physics changes of Pickup. The timer is kept, so a partly eaten item goes on from
// there if a cub takes it again.
void Food::Drop() {
  StopParticles();
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetUseGravity(true);
    body->SetDetectCollisions(true);
    body->SetKinematic(false);
  }
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(true);
  _active = true;
}

void Food::DropFromTree() {
  engine::Node& node = GetNode();
  node.SetParent(nullptr, true);
  _active = true;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
  PlayAt(_releaseSound, node.Position());
}

void Food::OnCollisionEnter(const engine::Collision& c) {
  // While the last collision sound still exists, further hits are ignored, so a bouncing item does
  // not stack sounds.
  if (!_collisionSound || _collideObject) return;
  const float speed = c.relativeVelocity.Magnitude();
  if (speed < MIN_COLLISION_SPEED) return;
  const Vector3 at = GetNode().Position();
  _collideObject = PlayAt(_collisionSound, at);
  // A hit at 6 m/s plays at 6 / 9, about 0.67 of full volume; from 9 m/s on it stays at 1.
  if (AudioObject* ao = _collideObject.Get()) ao->SetVolume(std::min(speed / LOUD_COLLISION, 1.0f));
  if (_fallPrefab) GetWorld().Instantiate(_fallPrefab, at, Quaternion::Identity());
}

bool Food::Eat(float dt, float& size) {
  engine::Node& node = GetNode();
  _timer -= dt;
  if (_timer <= SCALE_TIME) {
    // The scale equals `_scale` only until the shrink below changes it, so this marks the start of
    // the shrinking.
    if (node.LocalScale() == _scale) SpawnParticles(true);
    // With 0.375 s left `t` is 0.5: half the scale, and half the offset along z.
    const float t = engine::Mathf::Clamp01(_timer / SCALE_TIME);
    node.SetLocalScale(_scale * t);
    node.SetLocalPosition(Vector3(_offset.x, _offset.y, _offset.z * t));
  }
  if (_timer > 0) return false;
  StopParticles();
  // The whole amount is credited at the end; a meal broken off earlier adds nothing.
  size += _startAmount;
  GetWorld().Destroy(&node);
  return true;
}

bool Food::EatLarge(int childCount) {
  // Cubs that died, were destroyed or were carried off no longer count as gathered.
  Prune(_taggedChildren, nullptr);
  // The timer stands still while too few cubs are here, also when one is lost after eating has
  // begun.
  if (static_cast<int>(_taggedChildren.size()) < childCount) return false;
  engine::Node& node = GetNode();
  if (!_eatingBegun) {
    PlayEatSound();
    StartParticles(false);
    _startPos = node.Position();
    _eatingBegun = true;
    // Without its body the carcass is moved by SetPosition alone, with no gravity or collisions
    // working against the sinking.
    if (auto* body = GetComponent<engine::Rigidbody>()) GetWorld().Destroy(body);
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
      engine::Component* c = node.ComponentAt(i);
      if (!c || !c->IsAlive()) continue;
      const engine::TypeInfo* t = engine::TypeRegistry::Get().TypeOf(*c);
      if (t && t->name == LARGE_PREY_TYPE) GetWorld().Destroy(c);
    }
  }
  // Each call takes off the frame time: if three eaters call this every frame, 15 s of eating pass
  // in 5 s.
  _timer -= engine::Time::DeltaTime();
  // `t` stays 1 until the last 3 s; with 1.5 s left it is 0.5 and the carcass has sunk 0.25 m.
  const float t = engine::Mathf::Clamp01(_timer / EAT_TIME);
  const Vector3 sunk = _startPos - Vector3::Up() * SINK;
  node.SetPosition(sunk + (_startPos - sunk) * t);
  if (_timer > 0) return false;

  // Finished: the carcass goes, and each gathered cub gets an equal share.
  const std::vector<engine::Ref<PlayerChild>> eaters = _taggedChildren;
  // An amount of 1 among four cubs gives 0.25 each; the minimum of 1 avoids a division by zero
  // when nobody has gathered.
  const float share = _startAmount / static_cast<float>(std::max<size_t>(1, eaters.size()));
  GetWorld().Destroy(&node);
  for (const auto& c : eaters) {
    if (PlayerChild* child = c.Get()) {
      child->Feed(share);
      child->RecalculatePath();
    }
  }
  return true;
}

engine::Data Food::DebugState() const {
  engine::Data d = engine::Data::Object();
  d.Set("timer", engine::Data::Number(_timer));
  d.Set("active", engine::Data::Bool(_active));
  d.Set("pulled", engine::Data::Bool(_pulled));
  d.Set("claimedBy",
        _currentChild ? engine::Data::String(_currentChild->GetNode().Name()) : engine::Data());
  engine::Data tagged = engine::Data::Array();
  for (const auto& c : _taggedChildren)
    if (c) tagged.Push(engine::Data::String(c->GetNode().Name()));
  d.Set("taggedChildren", std::move(tagged));
  d.Set("eatingBegun", engine::Data::Bool(_eatingBegun));
  return d;
}

engine::Node* Food::Copy(const engine::TemplateRef& t, Vector3 at, engine::Node* parent) {
  if (!t) return nullptr;
  return GetWorld().Instantiate(t, at, Quaternion::Identity(), parent);
}

void Food::StartParticles(bool mouth) {
  if (!_eatParticlePrefab) return;
  // Ends the running effect first, since `_eatParticles` can only keep track of one.
  StopParticles();
  engine::Node& node = GetNode();
  engine::Node* at = (mouth && node.Parent()) ? node.Parent() : &node;
  if (engine::Node* fx = Copy(_eatParticlePrefab, at->Position(), at))
    _eatParticles = fx->GetComponentInChildren<engine::ParticleSystem>(true);
}

void Food::StopParticles() {
  engine::ParticleSystem* p = _eatParticles.Get();
  _eatParticles = nullptr;
  if (!p) return;
  // The effect is not cut off: looping ends and the last particles play out before the node goes.
  p->SetLoop(false);
  GiveDestroyer(p->GetNode());
}

void Food::SpawnParticles(bool mouth) {
  if (!_finishParticlePrefab) return;
  engine::Node& node = GetNode();
  // Under the holder the effect does not shrink along with the item.
  engine::Node* at = (mouth && node.Parent()) ? node.Parent() : &node;
  if (engine::Node* fx = Copy(_finishParticlePrefab, at->Position(), at)) {
    engine::ParticleSystem* p = fx->GetComponentInChildren<engine::ParticleSystem>(true);
    GiveDestroyer(p ? p->GetNode() : *fx);
  }
}

void Food::PlayEatSound() {
  if (!_eatSound) return;
  // The earlier eating sound is stopped, so that taking the item again does not play two at once.
  if (AudioObject* old = _eatObject.Get())
    if (engine::AudioSource* s = old->Source()) s->Stop();
  _eatObject = PlayAt(_eatSound, GetNode().Position());
}

}  // namespace game

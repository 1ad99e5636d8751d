// The cub's needs and feeding as far as they exist now. The flag setters, the calming
// operations, the voice sets, the starving test and the feed and pick-up entry points are real;
// fright of a scare point and its countdown are real too; hunger growth, darkness, the grazing
// drift, idling and bark replies, look-arounds, the colour, spotting, claiming and eating food
// are hooks that do nothing yet: a cub never grows hungry, stands in its current idle clip and
// never finds food. This file is replaced as those behaviours arrive.

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/world/NavNode.h"

namespace game {

bool PlayerChild::IsStarving() const {
  if (_currentState == ChildState::STARVING) return true;
  const float s = engine::Mathf::Clamp01(GetSizeMod());
  const float h = HUNGER_TIME_MIN + s * (HUNGER_TIME_MAX - HUNGER_TIME_MIN);
  return _timeSinceFed >= h;
}

void PlayerChild::Calm() {
  _scaredTimer = 0;
  _hiding = true;
  _movementMod = 1;
  _scaredNode = nullptr;
  RecalculatePath();
}

void PlayerChild::ResetScared() {
  _scaredTimer = 0;
  _movementMod = 1;
  _scaredNode = nullptr;
  RecalculatePath();
}

void PlayerChild::SetInLight(bool l) {
  _inLight = l;
  _footstepsActive = l;
  if (l) {
    _darknessTimer = 0;
    _hiding = false;
  }
}

void PlayerChild::SetSoundsActive(SoundType type, bool active) {
  for (ChildSoundContainer& c : _childSounds)
    if (c._type == type) c.SetPlaying(active);
}

void PlayerChild::PlayChildSound(SoundType type) {
  engine::Node* at = _mouth ? _mouth.Get() : &GetNode();
  for (ChildSoundContainer& c : _childSounds)
    if (c._type == type) c.PlaySound(*at);
}

void PlayerChild::Bark() {
  if (_idleState == IdleState::TURNING) return;
  _barkDelay = BARK_DELAY + engine::Random::Range(-RANDOM_BARK_OFFSET, RANDOM_BARK_OFFSET);
}

// The cub drops what it holds and flees towards `node`, faster than it walks, for a fear
// duration of 11 s (newborn) down to 7 s (grown).
void PlayerChild::Scare(NavNode* node) {
  DropFood();
  _movementMod = 1.5f;
  _scaredTimer =
      MAX_SCARE_TIME - engine::Mathf::Clamp01(GetSizeMod()) * (MAX_SCARE_TIME - MIN_SCARE_TIME);
  _scaredNode = node;
  RecalculatePath();
  if (PlayerPhysics* mother = Mother())
    mother->PlayPlayerSound(PlayerPhysics::SoundType::CUBS_SCARED);
}

// Look-arounds are not built.
void PlayerChild::PlayRandomLook() {}

// Idle changes are not built: the cub keeps its current idle clip.
void PlayerChild::StartIdling() {}

void PlayerChild::FoodReset() {
  if (engine::Animation* anim = _animation.Get()) anim->Stop("pick_up_apple");
  SetState(IsStarving() ? ChildState::STARVING : ChildState::NORMAL);
}

void PlayerChild::Feed(float a) {
  _size = std::min(_size + a, MAX_SIZE);
  UpdateScale();
  _currentFood = nullptr;
  _timeSinceFed = 0;
  SetState(ChildState::NORMAL);
}

void PlayerChild::BeginPickup() {
  if (engine::Animation* anim = _animation.Get()) anim->CrossFade("pick_up_apple");
  SetState(ChildState::BITING);
}

// Takes an item the mother dropped within 1 m of the mouth and starts biting it.
bool PlayerChild::CheckDroppedFood(Food* f) {
  if (!f) return false;
  const engine::Vector3 mouth = _mouth ? _mouth->Position() : GetNode().Position();
  if (engine::Vector3::Distance(mouth, f->GetNode().Position()) > 1.0f) return false;
  _currentFood = f;
  f->SetChild(this);
  BeginPickup();
  return true;
}

// No food is ever held yet.
void PlayerChild::DropFood() {}

void PlayerChild::PickUpCurrentFood() {}

// The voice sets, the grazing check and the darkness check of the frame hook.
void PlayerChild::UpdateNeedsBeforeMove(float dt) {
  engine::Node* at = _mouth ? _mouth.Get() : &GetNode();
  for (ChildSoundContainer& c : _childSounds) c.Update(dt, *at);
}

// The fear countdown (twice as fast in light; in the dark and without cover it never reaches 0)
// and the grazing anchor drift (not built).
void PlayerChild::UpdateFear(float dt) {
  const bool was = IsScared();
  _scaredTimer -= dt * (_inLight ? 2.0f : 1.0f);
  const float floor = (_inLight || _hiding) ? 0.0f : engine::Mathf::EPSILON;
  _scaredTimer = std::max(_scaredTimer, floor);
  if (was && !IsScared()) ResetScared();
}

// Claiming food.
void PlayerChild::CheckForFood() {}

// Spotting food: finds none.
Food* PlayerChild::CloseFood(engine::Vector3& /*point*/) {
  return nullptr;
}

// Food items have no type yet, so none is a large carcass.
bool PlayerChild::CurrentFoodIsLarge() const {
  return false;
}

engine::Vector3 PlayerChild::CarcassPlace() const {
  return GetNode().Position();
}

// Per-state work of NORMAL (look-arounds, bark reply, idle changes) and of the food states.
void PlayerChild::StateFrame(float /*dt*/) {}

// Hunger, starving and the material colour.
void PlayerChild::UpdateHunger(float /*dt*/) {}

}  // namespace game

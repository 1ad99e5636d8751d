// The cub's needs: its voice sets, hunger and starving, growth, darkness and light, fear,
// idling (grazing, standing, turning on the spot, look-arounds), bark replies and the colour of
// its fur.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/world/NavNode.h"

namespace game {

using engine::Vector3;

namespace {

// Below this speed the mother counts as resting, and within this distance of its goal a cub
// may graze.
constexpr float MOTHER_REST_SPEED = 0.5f;
constexpr float GRAZE_GOAL_DISTANCE = 4.0f;
// Degrees per second a grazing cub's place turns about the mother (scaled by its size factor).
constexpr float GRAZE_TURN = 35.0f;
// The share of cubs that graze when they come to rest.
constexpr float GRAZE_CHANCE = 0.35f;
// The hunger tint fades at this rate per second after feeding.
constexpr float DESATURATION_FADE = 0.5f;
constexpr float SCARED_SPEED = 1.5f;

const char* const KID_JUMP = "kid_jump";

// The fur colour right after a splash, drying to white as the shake clip goes on.
float Dried(float wet, float normalizedTime) {
  return wet + (1.0f - wet) * engine::Mathf::Clamp01(normalizedTime);
}

}  // namespace

float PlayerChild::HungerTime(float size) {
  const float s = engine::Mathf::Clamp01(size / MAX_SIZE);
  return HUNGER_TIME_MIN + s * (HUNGER_TIME_MAX - HUNGER_TIME_MIN);
}

float PlayerChild::FearDuration(float size) {
  const float s = engine::Mathf::Clamp01(size / MAX_SIZE);
  return MAX_SCARE_TIME - s * (MAX_SCARE_TIME - MIN_SCARE_TIME);
}

bool PlayerChild::IsStarving() const {
  return _currentState == ChildState::STARVING || _timeSinceFed >= HungerTime(_size);
}

void PlayerChild::SetChildValues(float size, float hunger) {
  // Values from a damaged file: what is not a number keeps the cub's own start value, the rest
  // is held to the ranges a cub can have.
  if (std::isfinite(size)) _size = engine::Mathf::Clamp(size, 0.0f, MAX_SIZE);
  if (std::isfinite(hunger)) _timeSinceFed = hunger;
  _timeSinceFed = engine::Mathf::Clamp(_timeSinceFed, 0.0f, HungerTime(_size));
  UpdateScale();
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
  if (IsTurning()) return;
  _barkDelay = BARK_DELAY + engine::Random::Range(-RANDOM_BARK_OFFSET, RANDOM_BARK_OFFSET);
}

void PlayerChild::Scare(NavNode* node) {
  DropFood();
  _movementMod = SCARED_SPEED;
  _scaredTimer = FearDuration(_size);
  _scaredNode = node;
  RecalculatePath();
  if (PlayerPhysics* mother = Mother())
    mother->PlayPlayerSound(PlayerPhysics::SoundType::CUBS_SCARED);
}

void PlayerChild::PlayRandomLook() {
  const int i = engine::Random::Range(0, static_cast<int>(LOOK_ANIMATIONS.size()));
  const std::string& clip = LOOK_ANIMATIONS[i];
  const bool up = clip == "look_up_01" || clip == "look_up_02";
  PlayChildSound(up ? SoundType::LOOK_UP : SoundType::SNIFF);
  float length = 0;
  if (engine::Animation* anim = _animation.Get()) {
    anim->CrossFade(clip);
    if (const engine::AnimationState* s = anim->GetState(clip)) length = s->Length();
  }
  RandomizeLookDelay(length);
}

bool PlayerChild::IsTurning() const {
  const engine::Animation* anim = _animation.Get();
  return anim && (_turnLeft.IsPlaying(*anim) || _turnRight.IsPlaying(*anim));
}

bool PlayerChild::CanTurn() const {
  return _idleState == IdleState::STANDING_STILL && _canIdle && _currentIdle != KID_JUMP &&
         !IsSneaking();
}

void PlayerChild::StartTurn() {
  _idleState = IdleState::TURNING;
  if (engine::Animation* anim = _animation.Get())
    anim->CrossFade(engine::Random::Value() > 0.5f ? _turnLeft.Name() : _turnRight.Name());
  PlayChildSound(SoundType::TURN);
}

void PlayerChild::StartIdling() {
  const PlayerPhysics* mother = Mother();
  if (mother && mother->IsSneaking()) {
    _idleState = IdleState::STANDING_STILL;
    _currentIdle = "sneak_idle";
    return;
  }
  if (_currentState == ChildState::EATING && CurrentFoodIsLarge()) return;
  if ((MotherHasFood() || _closeFood) && !_limitFoodHack) {
    _idleState = IdleState::STANDING_STILL;
    _currentIdle = KID_JUMP;
  } else {
    _idleState = (_canIdle && engine::Random::Value() <= GRAZE_CHANCE) ? IdleState::GRAZING
                                                                       : IdleState::STANDING_STILL;
    _currentIdle = "idle_0" + std::to_string(engine::Random::Range(1, IDLE_NUMBER + 1));
    if (_idleState == IdleState::GRAZING)
      _grazeDirection = engine::Random::Value() < 0.5f ? -1.0f : 1.0f;
  }
  if (CanTurn())
    _idleTimer = engine::Random::Range(MIN_TURN_DELAY, MAX_TURN_DELAY);
  else if (_idleState == IdleState::GRAZING)
    _idleTimer = engine::Random::Range(MIN_GRAZE_TIME, MAX_GRAZE_TIME);
}

void PlayerChild::UpdateNeedsBeforeMove(float dt) {
  UpdateVoices(dt);
  CheckGrazing(dt);
  CheckDarkness(dt);
}

void PlayerChild::UpdateVoices(float dt) {
  PlayerPhysics* mother = Mother();
  const bool heard = mother && mother->Enabled();
  SetSoundsActive(SoundType::HAPPY_YELPING, heard && mother->HasFood() && !_limitFoodHack);
  SetSoundsActive(SoundType::FOOD_YELPING, heard && (_currentFood || _closeFood));
  SetSoundsActive(SoundType::DISTANCE_WHIMPER, heard && (!_inLight || _farFromMother));
  SetSoundsActive(SoundType::FOOD_WHIMPER, heard && _currentState == ChildState::STARVING);
  // The ticking darkness sound keeps going while a cub is out of the light.
  if (mother && !_inLight && mother->LevelDeaths() <= 1) {
    mother->StopFadeOutPlayerSound(PlayerPhysics::SoundType::DARKNESS_TIMER);
    mother->PlayPlayerSound(PlayerPhysics::SoundType::DARKNESS_TIMER);
  }
  engine::Node* at = _mouth ? _mouth.Get() : &GetNode();
  for (ChildSoundContainer& c : _childSounds) c.Update(dt, *at);
}

void PlayerChild::CheckGrazing(float dt) {
  const PlayerPhysics* mother = Mother();
  const bool calm = _currentState == ChildState::NORMAL && mother && !mother->IsSneaking() &&
                    !IsScared() && mother->Velocity().Magnitude() < MOTHER_REST_SPEED &&
                    Vector3::Distance(GetNode().Position(), GetGoal()) < GRAZE_GOAL_DISTANCE;
  _grazingTimer = calm ? _grazingTimer + dt : 0.0f;
}

void PlayerChild::CheckDarkness(float dt) {
  if (_inLight || ImmuneDarkness()) {
    _lightnessTimer = engine::Mathf::MoveTowards(_lightnessTimer, 1.0f, dt / FADE_IN_TIME);
    _darknessTimer = 0;
    return;
  }
  _darknessTimer += dt;
  _lightnessTimer = engine::Mathf::MoveTowards(_lightnessTimer, 0.0f, dt / FADE_OUT_TIME);
  if (_darknessTimer < DARKNESS_DEATH || _hiding) return;
  // The cry first, while the cub is still there; the others calm down once it has left the
  // roster. The frame hook ends here.
  PlayChildSound(SoundType::DEATH_BY_NIGHT);
  PlayerPhysics* mother = Mother();
  Kill();
  if (mother) mother->CalmDown();
}

void PlayerChild::UpdateFear(float dt) {
  const bool was = IsScared();
  _scaredTimer -= dt * (_inLight ? 2.0f : 1.0f);
  // Out of the light and without cover fear never quite ends.
  const float floor = (_inLight || _hiding) ? 0.0f : std::numeric_limits<float>::min();
  _scaredTimer = std::max(_scaredTimer, floor);
  if (was && !IsScared()) ResetScared();

  if (IsGrazing() && !_closeFood) {
    const float s = engine::Mathf::Clamp01(GetSizeMod());
    const float factor =
        MIN_ROT + s * (MAX_ROT - MIN_ROT) - 0.125f * static_cast<float>(_childNumber);
    const float degrees = _grazeDirection * dt * GRAZE_TURN * factor;
    _anchorPosition = engine::Quaternion::AngleAxis(degrees, Vector3::Up()) * _anchorPosition;
  }
}

void PlayerChild::IdleFrame(float dt) {
  const bool turning = IsTurning();
  if (!IsSprinting() && !turning) {
    _randomLookTimer -= dt;
    if (_randomLookTimer <= 0) PlayRandomLook();
  }
  if (_barkDelay > 0) {
    _barkDelay -= dt;
    if (_barkDelay <= 0) {
      if (engine::Animation* anim = _animation.Get()) anim->CrossFade("bark");
      PlayChildSound(_farFromMother ? SoundType::DISTANCE_WHIMPER : SoundType::HAPPY_YELPING);
    }
  }
  if (!IsGrazing() && _currentMagnitude >= IDLE_LIMIT) return;
  if (!turning && CanTurn()) {
    _idleTimer -= dt;
    if (_idleTimer <= 0) StartTurn();
  } else if (_idleState == IdleState::TURNING) {
    if (!turning) StartIdling();
  } else if (_idleState == IdleState::GRAZING) {
    _idleTimer -= dt;
    if (_idleTimer <= 0) StartIdling();
  }
}

void PlayerChild::UpdateHunger(float dt) {
  if (_doesDesaturate) _timeSinceFed += _hungerMod * dt;
  const float f = engine::Mathf::Clamp01(_timeSinceFed / HungerTime(_size));
  _currentDesaturation = std::max(_currentDesaturation - DESATURATION_FADE * dt, f);
  if (engine::Material* m = _childMaterial.get()) m->SetFloat("_Lerp", _currentDesaturation);

  // A cub in the bird's claws never falls asleep there: it would leave them.
  const bool busy = _currentState == ChildState::BITING || _currentState == ChildState::EATING ||
                    _currentState == ChildState::STARVING || _currentState == ChildState::PINNED;
  if (f >= 1.0f && !busy && !_hiding) SetState(ChildState::STARVING);

  if (_limitFoodHack)
    if (const PlayerPhysics* mother = Mother(); mother && mother->TurnOffFoodHack())
      _limitFoodHack = false;
}

void PlayerChild::UpdateColour() {
  engine::Material* m = _childMaterial.get();
  if (!m) return;
  engine::Color c(1, 1, 1, 1);
  c.a = std::min(1.0f - 0.5f * _teleportFade, _lightnessTimer);
  if (const engine::Animation* anim = _animation.Get()) {
    AnimationStateRef* shake = _shake.IsPlaying(*anim)       ? &_shake
                               : _shakeHead.IsPlaying(*anim) ? &_shakeHead
                                                             : nullptr;
    if (shake) {
      const float t = shake->NormalizedTime(*anim);
      c.r = Dried(_wetColor.r, t);
      c.g = Dried(_wetColor.g, t);
      c.b = Dried(_wetColor.b, t);
    }
  }
  m->SetMainColor(c);
}

}  // namespace game

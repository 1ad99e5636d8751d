// The cub's lifecycle, state machine, registration with the mother, removal, and the operations
// hazards call (waves, fire, forced run-to targets).

#include "game/gameplay/PlayerChild.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/gameplay/AnimationGroup.h"
#include "game/gameplay/CreatureEffects.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/MainCamera.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"
#include "game/world/NavNode.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
using WrapMode = engine::AnimationClip::WrapMode;

void PlayerChild::Register(engine::TypeRegistry& r) {
  using CS = ChildState;
  r.AddEnum<CS>("ChildState", {{"NORMAL", CS::NORMAL},
                               {"FOOD", CS::FOOD},
                               {"BITING", CS::BITING},
                               {"EATING", CS::EATING},
                               {"PINNED", CS::PINNED},
                               {"HIT", CS::HIT},
                               {"STARVING", CS::STARVING},
                               {"FREEZE", CS::FREEZE}});
  r.AddComponent<PlayerChild, ZiraMovement>("PlayerChild")
      .Field("_childSounds", &PlayerChild::_childSounds)
      .Field("_player", &PlayerChild::_player)
      .Field("_waveEffect", &PlayerChild::_waveEffect)
      .Field("_fireEffect", &PlayerChild::_fireEffect)
      .Field("_wetColor", &PlayerChild::_wetColor)
      .Field("_sizeMod", &PlayerChild::_sizeMod)
      .Field("_startHunger", &PlayerChild::_startHunger)
      .Field("_limitFoodHack", &PlayerChild::_limitFoodHack)
      .Field("_doesDesaturate", &PlayerChild::_doesDesaturate)
      .Field("_searchesForFood", &PlayerChild::_searchesForFood)
      .Field("_canRun", &PlayerChild::_canRun);
}

PlayerChild::PlayerChild() = default;
PlayerChild::~PlayerChild() = default;

PlayerPhysics* PlayerChild::Mother() const {
  return _player.Get();
}

Food* PlayerChild::CurrentFood() const {
  return _currentFood.Get();
}

// While grazing, the place in the formation moves along its own direction from the mother by a
// distance that depends on the cub's number, so the cubs spread out. Otherwise the plain offset is
// used.
Vector3 PlayerChild::AnchorPosition() const {
  if (!IsGrazing()) return _anchorPosition;
  return _anchorPosition + _anchorPosition.Normalized() *
                               (MIN_DIST + DISTANCE_MOD * static_cast<float>(_childNumber));
}

bool PlayerChild::IsGrazing() const {
  return _grazingTimer >= GRAZING_DELAY && _idleState == IdleState::GRAZING;
}

bool PlayerChild::IsIdling() const {
  return IsGrazing() || _currentMagnitude < IDLE_LIMIT;
}

// Once the mother's LevelDeaths reaches DARKNESS_IMMUNITY the timer no longer counts as fear.
// Without a mother the timer alone decides, and ImmuneDarkness is false.
bool PlayerChild::IsScared() const {
  const PlayerPhysics* m = Mother();
  return _scaredTimer > 0 && (!m || m->LevelDeaths() < DARKNESS_IMMUNITY);
}

bool PlayerChild::ImmuneDarkness() const {
  const PlayerPhysics* m = Mother();
  return m && m->LevelDeaths() >= DARKNESS_IMMUNITY;
}

// Without a mother the cub's own position stands in, so an offset measured from it is zero and the
// cub has nowhere to go.
Vector3 PlayerChild::MotherPosition() const {
  const PlayerPhysics* m = Mother();
  return m ? m->GetPlayerPositionAbsolute() : GetNode().Position();
}

bool PlayerChild::MotherHasFood() const {
  const PlayerPhysics* m = Mother();
  return m && m->HasFood();
}

float PlayerChild::GetRadius() const {
  return ZiraMovement::GetRadius() * GetNode().LossyScale().x;
}

// Grows as the cub gets smaller: scale 0.6 gives 0.2, and scale 1 or more gives 0. The result
// stays within 0 and 0.5.
float PlayerChild::RayMod() const {
  return engine::Mathf::Clamp01(1.0f - GetNode().LossyScale().x) * 0.5f;
}

void PlayerChild::OnStart() {
  ZiraMovement::OnStart();
  engine::Node& node = GetNode();
  if (!_player) _player = PlayerPhysics::Get();
  PlayerPhysics* mother = Mother();
  if (!mother)
    engine::Log::Error("Cub \"", node.Name(), "\" finds no mother; it stands where it is.");

  _mouth = node.Find(PlayerPhysics::MOUTH_PATH);
  if (mother) mother->RegisterChild(this);
  SetupAnimation();
  // Taken before UpdateScale changes the node, because all later growth is measured from this
  // scale.
  _startScale = node.LocalScale();
  // The cub keeps the place it was given in the level, as an offset from the mother, until
  // she moves and the formation renews it.
  const Vector3 m = MotherPosition();
  const Vector3 p = node.Position();
  _anchorPosition = Vector3(p.x - m.x, 0, p.z - m.z);
  SetSprintMod(0.5f + 0.5f * GetSizeMod());
  // _sizeMod is a share of MAX_SIZE added to the size. This is settled before the scale and the
  // starting hunger are worked out below.
  _size = engine::Mathf::Clamp(_size + _sizeMod * MAX_SIZE, 0.0f, MAX_SIZE);
  UpdateScale();
  const float s = engine::Mathf::Clamp01(GetSizeMod());
  // _startHunger is a fraction of a time interpolated between the two hunger limits by size: 0.5
  // starts the cub at half of that time, and 0 starts it freshly fed.
  _timeSinceFed = _startHunger * (HUNGER_TIME_MIN + s * (HUNGER_TIME_MAX - HUNGER_TIME_MIN));
  for (ChildSoundContainer& c : _childSounds) c.Setup();
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetMass(0.5f);
}

// Interpolates from the starting scale to END_SIZE, so a size share of 0.5 lies halfway. Each call
// starts again from _startScale, so repeated calls do not add up.
void PlayerChild::UpdateScale() {
  const float s = engine::Mathf::Clamp01(GetSizeMod());
  const Vector3 end(END_SIZE, END_SIZE, END_SIZE);
  GetNode().SetLocalScale(_startScale + (end - _startScale) * s);
}

void PlayerChild::SetupAnimation() {
  engine::Node* node = _graphics ? _graphics->Find("_animation") : nullptr;
  engine::Animation* anim = node ? node->GetComponent<engine::Animation>() : nullptr;
  _animation = anim;
  if (!anim) return;
  // A state that the model lacks is skipped, and a null wrap leaves the clip's own mode alone.
  // Layer 0 takes the body clips, layer 1 barks, turns and looks, and layer 2 the head shake.
  auto setup = [anim](const std::string& name, const WrapMode* wrap, int layer) {
    engine::AnimationState* s = anim->GetState(name);
    if (!s) return;
    if (wrap) s->SetWrapMode(*wrap);
    s->SetLayer(layer);
  };
  const WrapMode loop = WrapMode::LOOP;
  const WrapMode clamp = WrapMode::CLAMP_FOREVER;
  for (const char* n : {"idle_01", "idle_02", "idle_03", "idle_04", "sleep_01", "sleep_02",
                        "sleep_03", "kid_jump", "eat_apple", "birdy_nam_nam"})
    setup(n, &loop, 0);
  setup("pick_up_apple", &clamp, 0);
  setup("water_shake_head", nullptr, 2);
  for (const char* n : {"bark", "turn180_left", "turn180_right"}) setup(n, nullptr, 1);
  for (const std::string& n : LOOK_ANIMATIONS) setup(n, nullptr, 1);

  AnimationGroup::BuildGaits(anim, _walkGroup, _runGroup, _sneakGroup);
}

// The number is stored even when no material can be given, since AnchorPosition uses it too. A
// number outside the mother's material list leaves the renderer as it was.
void PlayerChild::SetChildNumber(int n) {
  _childNumber = n;
  PlayerPhysics* mother = Mother();
  engine::Node* renderer = _graphics ? _graphics->Find(PlayerPhysics::RENDERER_PATH) : nullptr;
  if (!mother || !renderer || n < 0 || n >= static_cast<int>(mother->_childMaterials.size()))
    return;
  // The returned material is the renderer's own copy, so colouring it changes this cub alone.
  _childMaterial = AssignRendererMaterial(renderer, mother->_childMaterials[n]);
}

// Movement and needs come first, then fear, food, the state's own step, hunger and colour. A
// paused game skips the whole sequence, timers included.
void PlayerChild::OnFrame() {
  if (MenuBase::Paused()) return;
  ZiraMovement::OnFrame();
  const float dt = engine::Time::DeltaTime();
  UpdateNeedsBeforeMove(dt);
  // Darkness may have killed the cub: its node is going, nothing more happens to it.
  if (_killed) return;
  // A cub left far behind may use the full sprint to catch up. Otherwise the factor follows size:
  // a size share of 0.4 gives 0.7.
  if (_farFromMother && _canBoost)
    SetSprintMod(1.0f);
  else
    SetSprintMod(0.5f + 0.5f * GetSizeMod());
  UpdateFear(dt);
  _teleportFade = std::max(_teleportFade - dt, 0.0f);
  CheckForFood();
  StateFrame(dt);
  UpdateHunger(dt);
  UpdateColour();
}

// PINNED, STARVING and FREEZE have no step of their own here and last until SetState is called
// from elsewhere.
void PlayerChild::StateFrame(float dt) {
  switch (_currentState) {
    case ChildState::NORMAL:
      IdleFrame(dt);
      break;
    case ChildState::FOOD:
      FoodFrame();
      break;
    case ChildState::BITING:
      BitingFrame(dt);
      break;
    case ChildState::EATING:
      EatingFrame(dt);
      break;
    case ChildState::HIT: {
      const engine::Animation* anim = _animation.Get();
      // HIT lasts as long as the shake clip plays; without an animation it ends on the next step,
      // so the cub cannot get stuck in it.
      if (!anim || !anim->IsPlaying("water_shake")) SetState(ChildState::NORMAL);
      break;
    }
    default:
      break;
  }
}

engine::Data PlayerChild::DebugState() const {
  using engine::Data;
  // Indexed by the enum's value, so the names must stay in the order of ChildState, and those
  // below in the order of IdleState. A new state needs an entry here.
  static const char* const STATES[] = {"NORMAL", "FOOD", "BITING",   "EATING",
                                       "PINNED", "HIT",  "STARVING", "FREEZE"};
  static const char* const IDLES[] = {"GRAZING", "STANDING_STILL", "TURNING"};
  Data d = Data::Object();
  d.Set("state", Data::String(STATES[static_cast<int>(_currentState)]));
  d.Set("childNumber", Data::Number(_childNumber));
  d.Set("size", Data::Number(_size));
  d.Set("timeSinceFed", Data::Number(_timeSinceFed));
  d.Set("hungerTime", Data::Number(HungerTime(_size)));
  d.Set("starving", Data::Bool(IsStarving()));
  d.Set("scale", Data::Number(GetNode().LocalScale().x));
  d.Set("desaturation", Data::Number(_currentDesaturation));
  d.Set("scaredTimer", Data::Number(_scaredTimer));
  d.Set("darknessTimer", Data::Number(_darknessTimer));
  d.Set("inLight", Data::Bool(_inLight));
  d.Set("hiding", Data::Bool(_hiding));
  d.Set("idleState", Data::String(IDLES[static_cast<int>(_idleState)]));
  d.Set("currentIdle", Data::String(_currentIdle));
  d.Set("currentFood", _currentFood ? Data::String(_currentFood->GetNode().Name()) : Data());
  return d;
}

// Every change of state goes through the shared steps, which keep the body's constraints and the
// mother's starving list in line with the state. The switch then adds what a single state needs.
void PlayerChild::SetState(ChildState state) {
  _currentState = state;
  engine::Rigidbody* body = _rigidbody.Get();
  engine::Animation* anim = _animation.Get();
  PlayerPhysics* mother = Mother();
  if (state == ChildState::STARVING) {
    // A starving cub is frozen in place. The early return matters, because the lines after this
    // block loosen the body and take the cub off the starving list again.
    if (body) body->SetConstraints(engine::Rigidbody::FREEZE_ALL);
    if (mother) mother->AddToStarving(this);
    // The upper bound is exclusive, so this picks one of sleep_01 to sleep_03.
    if (anim) anim->CrossFade("sleep_0" + std::to_string(engine::Random::Range(1, 4)), 0.5f);
    return;
  }
  if (body) body->SetConstraints(engine::Rigidbody::FREEZE_ROTATION);
  if (mother) mother->RemoveFromStarving(this);
  switch (state) {
    case ChildState::PINNED:
      // Food in the claws' way is let go, and a carcass no longer waits for this cub.
      ReleaseClaim();
      // A carried cub leaves the mother's register but keeps its node, unlike in
      // PlayerChild::DeregisterChild, which also destroys it.
      if (mother) mother->DeregisterChild(this);
      BecomeCarried(anim);
      break;
    case ChildState::HIT:
      ReleaseClaim();
      if (anim) anim->CrossFade("water_shake", 0.15f);
      break;
    case ChildState::FREEZE:
      if (anim) anim->Play(_currentIdle);
      break;
    default:
      break;
  }
}

// The path is worked out again at once, so the cub does not go on along the route to its former
// target.
void PlayerChild::SetRunTo(engine::Node* node) {
  _runTo = node;
  RecalculatePath();
}

void PlayerChild::HitByWave(Vector3 v) {
  // When TakeWave returns true the cub only makes the shake sound and keeps its state; otherwise
  // it goes to HIT, which also releases its claim on food.
  if (TakeWave(*this, _waveEffect, v, _safe, _animation.Get()))
    PlayChildSound(SoundType::SHAKE);
  else
    SetState(ChildState::HIT);
}

void PlayerChild::SetBurning(Vector3 dir, bool burn) {
  ZiraMovement::SetBurning(dir, burn);
  if (burn) {
    PlayChildSound(SoundType::BURN);
    AttachFlames(_fireEffect, GetNode());
  }
  Food* food = _currentFood.Get();
  engine::Node* mouth = _mouth.Get();
  // Only food hanging under the mouth node is dropped; food the cub has merely chosen stays its
  // target. The tag is cleared before the drop, while the food is still at hand.
  if (food && mouth && food->GetNode().IsChildOf(mouth)) {
    food->GetNode().SetTag("Untagged");
    DropFood();
  }
}

// The _killed flag is shared with DeregisterChild, so whichever runs first wins and the mother is
// told once. The food is told to forget the cub before the node is destroyed, and OnFrame stops at
// the flag.
void PlayerChild::Kill() {
  if (_killed) return;
  _killed = true;
  if (Food* food = _currentFood.Get()) food->RemoveChild(this);
  _currentFood = nullptr;
  if (PlayerPhysics* mother = Mother()) mother->KillChild(this);
  GetWorld().Destroy(&GetNode());
}

// Same removal as Kill, except that the mother is told through DeregisterChild instead of
// KillChild.
void PlayerChild::DeregisterChild() {
  if (_killed) return;
  _killed = true;
  if (Food* food = _currentFood.Get()) food->RemoveChild(this);
  _currentFood = nullptr;
  if (PlayerPhysics* mother = Mother()) mother->DeregisterChild(this);
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

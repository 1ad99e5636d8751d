// The mother's leap at prey: a tap with an empty mouth looks for a fox, a mole or a resting frog
// in front of her mouth, and she leaps at it along a raised two-segment Bezier arc that follows
// the prey as it moves, the kill clip running in step with the leap. At the end the prey dies
// and becomes food: a frog or a mole goes into her mouth, a fox is knocked aside for the litter.

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "game/camera/BaseCamera.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/Fox.h"
#include "game/gameplay/Frog.h"
#include "game/gameplay/Mole.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

using engine::Vector3;

namespace {

// Below this length a leap is over at once (the landing point is where she stands).
constexpr float MIN_LEAP_LENGTH = 1e-4f;
constexpr float LIFT = 0.35f;
constexpr float SHORT_OF_PREY = 1.4f;

void SetKillClipSpeeds(engine::Animation* anim, float speed) {
  if (!anim) return;
  for (const char* n : {"kill_fox", "kill_frog"})
    if (engine::AnimationState* s = anim->GetState(n)) s->SetSpeed(speed);
}

void Ignore(engine::Collider* a, engine::Collider* b) {
  if (a && b && a != b) engine::Physics::IgnoreCollision(a, b);
}

}  // namespace

void PlayerPhysics::CheckForAnimal() {
  _largeAnimal = false;
  const Vector3 here = GetNode().Position();
  const Vector3 mouth = _mouth ? _mouth->Position() : here;
  for (engine::Collider* c : engine::Physics::OverlapSphere(mouth, PREY_REACH)) {
    if (!c) continue;
    engine::Node& node = c->GetNode();
    if (!node.CompareTag("Animal")) continue;
    if (Vector3::Angle(_direction, node.Position() - here) > PREY_ANGLE) continue;
    if (Animal* animal = node.GetComponent<Animal>()) {
      if (animal->Dead()) continue;
      animal->SetCantEscape();
      if (Fox* fox = dynamic_cast<Fox*>(animal)) {
        _largeAnimal = true;
        _currentFox = fox;
      }
      _prey = &node;
      BeginAttack();
      return;
    }
    if (Frog* frog = node.GetComponent<Frog>(); frog && !frog->Jumping() && !frog->Dead()) {
      _prey = &node;
      frog->Grab();
      BeginAttack();
      return;
    }
  }
}

void PlayerPhysics::BeginAttack() {
  engine::Animation* anim = _animation.Get();
  SetKillClipSpeeds(anim, 0);
  SetState(PlayerState::ATTACKING);
  _attack = 0;
  _attackStart = GetNode().Position();
  if (engine::Rigidbody* body = _rigidbody.Get())
    body->SetConstraints(engine::Rigidbody::FREEZE_POSITION | engine::Rigidbody::FREEZE_ROTATION);
  PlayPlayerSound(SoundType::ATTACK);
  if (engine::Node* prey = _prey.Get()) {
    engine::Collider* preyCollider = prey->GetComponent<engine::Collider>();
    Ignore(_collider.Get(), preyCollider);
    Ignore(_kinematicCollider.Get(), preyCollider);
  }
  if (anim) anim->CrossFade(_largeAnimal ? "kill_fox" : "kill_frog", CROSS_FADE_STATE);
  CalculateJump();
}

void PlayerPhysics::CalculateJump() {
  engine::Node* prey = _prey.Get();
  if (!prey) return;
  const Vector3 p = prey->Position();
  const Vector3 d = Vector3(_attackStart.x - p.x, 0, _attackStart.z - p.z).Normalized();
  Vector3 e;
  if (Fox* fox = _currentFox.Get(); _largeAnimal && fox) {
    e = p + d * 0.35f + fox->GetDirection() + Vector3::Up() * 0.5f;
  } else {
    const Vector3 q = p + d * SHORT_OF_PREY;
    const float r = GetRadius();
    engine::RaycastHit hit;
    e = q;
    if (engine::Physics::LineCast(q + Vector3::Up() * r, q - Vector3::Up() * 2.0f, hit,
                                  BaseCamera::TERRAIN_MASKS))
      e = hit.point + Vector3::Up() * r;
  }
  _attackLength = Vector3::Distance(_attackStart, e);
  const Vector3 D = e - _attackStart;
  const Vector3 lift = Vector3::Up() * (_attackLength * LIFT);
  _attackCurve = QuadraticBezierCurve();
  _attackCurve.AddSegment(_attackStart, _attackStart + D * 0.25f + lift,
                          _attackStart + D * 0.5f + lift);
  _attackCurve.AddSegment(_attackStart + D * 0.5f + lift, _attackStart + D * 0.75f + lift, e);
  Vector3 point, tangent;
  _attackCurve.Evaluate(_attack, point, tangent);
  GetNode().SetPosition(point);
  if (_playerState == PlayerState::ATTACKING) TurnTowards(Vector3(D.x, 0, D.z).Normalized(), 5.0f);
}

void PlayerPhysics::LeapStep() {
  // The prey can vanish mid-leap (another hazard took it): the leap ends where she is.
  if (!_prey) {
    AbortAttack();
    return;
  }
  const float dt = engine::Time::DeltaTime();
  if (!(_attackLength >= MIN_LEAP_LENGTH))
    _attack = 1;
  else
    _attack = engine::Mathf::Clamp01(_attack + dt / _attackLength * JUMP_SPEED);
  CalculateJump();
  if (engine::Animation* anim = _animation.Get()) {
    const char* clip = _largeAnimal ? "kill_fox" : "kill_frog";
    if (engine::AnimationState* s = anim->GetState(clip))
      s->SetNormalizedTime(_attack * (_largeAnimal ? JUMP_FOX_TIME : JUMP_TIME));
  }
  SetOnGround(true, dt);
  if (_attack >= 1) EndAttack();
}

void PlayerPhysics::AbortAttack() {
  SetKillClipSpeeds(_animation.Get(), 1);
  if (engine::Rigidbody* body = _rigidbody.Get())
    body->SetConstraints(engine::Rigidbody::FREEZE_ROTATION);
  _currentFood = nullptr;
  _currentFox = nullptr;
  SetState(PlayerState::NORMAL);
}

void PlayerPhysics::EndAttack() {
  Push(_direction * 5.0f);
  SetKillClipSpeeds(_animation.Get(), 1);
  if (engine::Rigidbody* body = _rigidbody.Get())
    body->SetConstraints(engine::Rigidbody::FREEZE_ROTATION);
  engine::Node* prey = _prey.Get();
  if (!prey) {
    AbortAttack();
    return;
  }
  MouseCamera* cam = _camera.Get();
  Food* food = prey->GetComponent<Food>();
  if (Animal* animal = prey->GetComponent<Animal>()) {
    if (dynamic_cast<Mole*>(animal)) {
      animal->Kill();  // the mole's component is gone after this
      if (cam) cam->AddShake(Shake::ShakeType::ATTACKED_SMALL);
      _currentFood = food;
      PickUpCurrentFood();
      SetState(PlayerState::BITING);
      if (food) food->SpawnParticles();
    } else {
      animal->Kill();
      if (cam) cam->AddShake(Shake::ShakeType::ATTACKED_LARGE);
      animal->Push(Vector3(_direction.x, 0, _direction.z).Normalized() * 10.0f);
      SetState(PlayerState::BITING);
      if (food) food->SpawnParticles(false);
    }
  } else if (Frog* frog = prey->GetComponent<Frog>()) {
    if (cam) cam->AddShake(Shake::ShakeType::ATTACKED_SMALL);
    frog->Kill();
    _currentFood = food;
    PickUpCurrentFood();
    SetState(PlayerState::BITING);
  } else {
    AbortAttack();
    return;
  }
  // The cubs pass through the catch from now on. This is done after the kill: a mole's kill
  // replaces its collider, and a pair ignored for the old one would not hold for the new one
  // (the cubs would push the carcass along instead of eating it).
  if (engine::Node* caught = _prey.Get())
    for (engine::Collider* preyCollider : caught->GetComponents<engine::Collider>())
      for (const auto& child : _children)
        if (child) Ignore(preyCollider, child->GetNode().GetComponent<engine::Collider>());
}

}  // namespace game

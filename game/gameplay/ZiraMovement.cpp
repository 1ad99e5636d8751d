/*
 * Moves a creature by keeping its own velocity, gravity and push apart and writing their sum to
 * the rigid body, so that the speed limit touches only the first. Movement works from the ground
 * state left by the step before, then has CheckGround refresh it. OnCreate and OnStart must run
 * first, since Movement returns at once without a body. OnFrame reads the resulting normal and
 * direction to turn the graphics child.
 */
#include "game/gameplay/ZiraMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/GroundTheme.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

const std::array<std::string, 10> ZiraMovement::LOOK_ANIMATIONS = {
    "look_r_01", "look_r_02", "look_r_03", "look_r_04",  "look_l_01",
    "look_l_02", "look_l_03", "look_l_04", "look_up_01", "look_up_02"};

bool ZiraMovement::OnGround() const {
  return engine::Time::GameTime() - _lastGroundedTimestamp < AIR_MOVEMENT_LIMITATION;
}

void ZiraMovement::TurnTowards(Vector3 dir, float s) {
  // A zero target leaves the facing as it is.
  if (dir.SqrMagnitude() < 1e-10f) return;
  _direction = Vector3::Slerp(_direction, dir, engine::Time::DeltaTime() * _turnSpeed * s);
}

// Keeps the falling timer between 0 and FALLING_DELAY. The stamp of -1 ends the 0.3 s grace at
// once, because OnGround then sees a contact at least a second old.
void ZiraMovement::SetOnGround(bool b, float dt) {
  if (b) {
    _lastGroundedTimestamp = engine::Time::GameTime();
    _fallingTimer = std::max(_fallingTimer - dt, 0.0f);
  } else {
    _lastGroundedTimestamp = -1;
    _fallingTimer = std::min(_fallingTimer + dt, FALLING_DELAY);
  }
}

void ZiraMovement::SetInAir() {
  _lastGroundedTimestamp = -1;
  _fallingTimer = FALLING_DELAY;
}

const std::vector<engine::Ref<engine::Collider>>& ZiraMovement::NodeColliders() const {
  const engine::Node& node = GetNode();
  // Rebuilt only when the node's component version has changed; the starting version of all ones
  // makes the first call fill the list.
  if (_nodeCollidersVersion != node.ComponentsVersion()) {
    _nodeColliders.clear();
    for (engine::Collider* c : node.GetComponents<engine::Collider>())
      _nodeColliders.emplace_back(c);
    _nodeCollidersVersion = node.ComponentsVersion();
  }
  return _nodeColliders;
}

float ZiraMovement::GetRadius() const {
  engine::SphereCollider* c = _collider.Get();
  return c ? c->Radius() : 0.0f;
}

void ZiraMovement::SetBurning(Vector3 dir, bool /*burn*/) {
  _burnDir = dir;
  _burningTimer = 0.5f;
}

void ZiraMovement::RandomizeLookDelay(float b) {
  _randomLookTimer = engine::Random::Range(b + MIN_LOOK_DELAY, b + MAX_LOOK_DELAY);
}

void ZiraMovement::OnCreate() {
  ComputeLayerMasks();
  engine::Node& node = GetNode();
  // The facing must be read before the rotation is reset; afterwards _direction carries it and
  // OnFrame applies it to the graphics child.
  _direction = node.Forward();
  node.SetRotation(Quaternion::Identity());
  _graphics = node.Find("_graphics");
}

void ZiraMovement::OnStart() {
  engine::Node& node = GetNode();
  engine::Rigidbody* body = node.GetComponent<engine::Rigidbody>();
  if (!body) body = node.AddComponent<engine::Rigidbody>();
  body->SetDrag(0);
  body->SetContinuousCollision(true);
  body->SetUseGravity(false);
  body->SetConstraints(engine::Rigidbody::FREEZE_ROTATION);
  _rigidbody = body;
  _collider = node.GetComponent<engine::SphereCollider>();
  // Needs _collider set above, as the standing height comes from its radius.
  RayToGround();
  for (SoundFamily& f : _soundFamilies) f.Setup(_pitch, _volume);
}

void ZiraMovement::RayToGround() {
  engine::Node& node = GetNode();
  const Vector3 p = node.Position();
  engine::RaycastHit hit;
  if (!engine::Physics::LineCast(p + Vector3::Up() * 2.0f, p + Vector3::Down() * 10.0f, hit,
                                 RAY_MASKS))
    return;
  _groundNormal = hit.normal;
  node.SetPosition(hit.point + Vector3::Up() * GetRadius() * node.LossyScale().x);
  _lastGroundedTimestamp = engine::Time::GameTime();
  _fallingTimer = std::max(_fallingTimer, 0.0f);
}

// Burning lifts even a sneaking creature to the sprint limit. _sprintMod counts only there, while
// _movementMod scales every case: walking at 0.75 gives 2.8 * 0.75 = 2.1.
float ZiraMovement::GetCurrentLock() const {
  if (_moveType == MovementType::SPRINTING || _burningTimer > 0)
    return _sprintMod * MAX_VELOCITY_SPRINT * _movementMod;
  if (_moveType == MovementType::SNEAKING) return MAX_VELOCITY_SNEAK * _movementMod;
  return MAX_VELOCITY * _movementMod;
}

void ZiraMovement::Movement(Vector3 force, float dt) {
  engine::Rigidbody* body = _rigidbody.Get();
  if (!body || body->IsKinematic()) return;

  const bool grounded = OnGround();
  const bool noInput = force.SqrMagnitude() < 1e-10f;
  // With a unit force and dt 0.02 this adds 1 to the speed, or 0.2 in the air. The braking below
  // takes at most 0.8 in such a step and no more than the speed left, so it cannot reverse the
  // motion.
  force = force * dt * ACCELERATION * (grounded ? 1.0f : ACCELERATION_AIR_MOD);

  // Braking, only once every push has died away.
  if (force.SqrMagnitude() < 1e-10f && grounded && _push.Magnitude() == 0.0f)
    force = -_velocity.Normalized() * std::min(dt * DRAG, _velocity.Magnitude());

  // Gravity keeps growing until the falling timer has run out as well, so a first touch of the
  // ground does not clear it yet.
  if (!grounded || _fallingTimer > 0)
    _gravity += engine::Physics::Gravity() * 3.0f * dt;
  else
    _gravity = Vector3::Zero();

  _velocity += force;

  if (_burningTimer > 0) {
    _burningTimer = std::max(_burningTimer - dt, 0.0f);
    _velocity += _burnDir * 50.0f;
  }

  // A higher limit holds at once, a lower one is approached: from sprint 7.5 to walk 2.8 at dt
  // 0.02, 7.5 - 5 = 2.5 is already below 2.8, so one step is enough.
  _maxVelocity = std::max(GetCurrentLock(), _maxVelocity - dt * VELOCITY_SHIFT_CHANGE);
  if (_velocity.Magnitude() > _maxVelocity) _velocity = _velocity.Normalized() * _maxVelocity;

  // MoveTowards ends exactly on zero, which the exact comparisons for braking and resting rely on.
  // A push of 3 is gone after 0.2 s.
  _push = Vector3::MoveTowards(_push, Vector3::Zero(), dt * PUSH_DECAY);

  // Standing still on the ground: no input, no speed left, nothing pushing or burning.
  const bool resting = noInput && grounded && _fallingTimer <= 0 && _burningTimer <= 0 &&
                       _push == Vector3::Zero() &&
                       _velocity.SqrMagnitude() < REST_SPEED * REST_SPEED;
  if (resting) _velocity = Vector3::Zero();

  body->SetVelocity(_velocity + _gravity + _push);

  CheckGround(dt, resting);

  const Vector3 moved = body->Velocity();
  if (moved.Magnitude() > 0.25f)
    _direction = Vector3::Slerp(_direction, moved.Normalized(), _turnSpeed * dt);
}

void ZiraMovement::BecomeCarried(engine::Animation* anim) {
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->SetDetectCollisions(false);
    body->SetKinematic(true);
  }
  if (engine::SphereCollider* c = _collider.Get()) c->SetEnabled(false);
  if (anim) anim->CrossFade("birdy_nam_nam");
  _groundNormal = Vector3::Up();
}

// With r 0.5, a 0.5 and RayMod 1, a sphere of radius 0.25 is cast down over 0.25 + 0.2 + 1 = 1.45.
// A miss leaves the timers alone, so OnGround lapses 0.3 s after the last hit, and the normal
// eases back to up.
void ZiraMovement::CheckGround(float dt, bool resting) {
  engine::Node& node = GetNode();
  const float r = GetRadius();
  const float a = RadiusAmount();
  Vector3 normal = Vector3::Up();
  engine::RaycastHit hit;
  if (engine::Physics::SphereCast(node.Position(), r * a, Vector3::Down(), hit,
                                  r * (1.0f - a) + 0.2f + RayMod(), RAY_MASKS, _collider.Get())) {
    normal = hit.normal;
    // While the falling timer runs the creature is not pulled down, though each hit works the
    // timer off, so the hold returns after a short contact.
    if (_fallingTimer <= 0) {
      engine::Node* ground = hit.GetNode();
      if (ground && ground->Layer() == TERRAIN_LAYER)
        _activeTheme = ground->GetComponent<GroundTheme>();
      // Moving, the sphere is held where the cast's smaller sphere touches (on a slope that is a
      // little inside the surface). Resting on walkable ground, it sits exactly on the surface
      // instead, so that the contact solver has nothing to push out and it stays where it is.
      const float lift =
          resting && normal.y >= MIN_REST_NORMAL_Y ? r * (1.0f - a) / normal.y : r * a;
      // On flat ground with r 0.5 and a 0.5, a centre 0.6 up gives distance 0.35 and lift 0.25, so
      // the node drops by 0.1.
      node.SetPosition(node.Position() + Vector3::Down() * (hit.distance - lift));
    }
    _lastGroundedTimestamp = engine::Time::GameTime();
    _fallingTimer = std::max(_fallingTimer - dt, 0.0f);
  }
  _groundNormal = Vector3::Slerp(_groundNormal, normal, dt * 3.0f);
}

void ZiraMovement::OnCollisionStay(const engine::Collision& c) {
  if (!c.collider || c.contacts.empty()) return;
  engine::Node& other = c.collider->GetNode();
  if (other.GetComponent<TreeHangingFruit>()) return;
  if (other.CompareTag("Player") || other.CompareTag("Animal")) return;
  const Vector3 n = c.contacts.front().normal;
  if (std::fabs(n.x) + std::fabs(n.z) < WALL_THRESHOLD) return;
  if (n.SqrMagnitude() < engine::Mathf::EPSILON) return;
  // Dividing by the squared length makes this a projection for a normal of whatever length: only
  // the relative velocity along the normal is added, and motion along the wall is kept.
  _velocity += n * (Vector3::Dot(c.relativeVelocity, n) / n.SqrMagnitude());
}

void ZiraMovement::OnFrame() {
  if (MenuBase::Paused()) return;
  engine::Node* g = _graphics.Get();
  if (!g) return;
  // Raising y to 0.99 limits the tilt: (0.6, 0.8, 0) becomes (0.6, 0.99, 0), about 31 degrees
  // instead of 37.
  Vector3 n(_groundNormal.x, std::max(_groundNormal.y, 0.99f), _groundNormal.z);
  n = n.Normalized();
  g->SetRotation(Quaternion::LookRotation(-n, _direction));
}

void ZiraMovement::PlayFootEffect(int foot) {
  GroundTheme* theme = _activeTheme.Get();
  if (!theme || !_footstepsActive || foot < 0 || foot >= static_cast<int>(_feetTransforms.size()) ||
      !OnGround())
    return;
  engine::Node* f = _feetTransforms[foot].Get();
  if (!f || !theme->_effectPrefab) return;
  GetWorld().Instantiate(theme->_effectPrefab, f->Position(), Quaternion::Identity(), nullptr);
}

// Only the first family of the type plays; StopSound searches the same way and so reaches the same
// one.
void ZiraMovement::PlaySound(SoundFamily::FamilyType type) {
  for (SoundFamily& f : _soundFamilies) {
    if (f._type == type) {
      f.PlaySound(GetNode().Position());
      return;
    }
  }
}

void ZiraMovement::StopSound(SoundFamily::FamilyType type) {
  for (SoundFamily& f : _soundFamilies) {
    if (f._type == type) {
      f.StopSound();
      return;
    }
  }
}

}  // namespace game

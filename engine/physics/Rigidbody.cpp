/*
 * Keeps a body's settings in its own fields and mirrors them into a Bullet body while it has a
 * slot. OnEnable finds the world's physics system and asks it to add the body. Setters that push a
 * value store it first, then go through Apply or straight to the Bullet body, while velocity and
 * pose are read back from Bullet. Without a slot, the same calls work on the stored fields or the
 * node alone. OnDisable and the destructor both ask for the body's removal.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {
// The y and z bits must directly follow xBit. With xBit 16, a constraints value of 32 matches 16
// << 1 and clears only y.
Vector3 Frozen(Vector3 v, int constraints, int xBit) {
  if (constraints & xBit) v.x = 0;
  if (constraints & (xBit << 1)) v.y = 0;
  if (constraints & (xBit << 2)) v.z = 0;
  return v;
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (_slot && _system) _system->Impl().RemoveBody(this);
}

void Rigidbody::Apply() {
  if (_slot && _system) _system->Impl().BodyChanged(this);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN, which fails every comparison, is rejected along with
  // zero and negatives.
  if (!(mass > 0) || !std::isfinite(mass)) {
    Log::Error("Rigidbody on \"", GetNode().Path(), "\": mass ", mass, " is not positive; keeping ",
               _mass);
    return;
  }
  _mass = mass;
  Apply();
}

void Rigidbody::SetDrag(float drag) {
  _drag = drag < 0 ? 0 : drag;
}
void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = drag < 0 ? 0 : drag;
}

void Rigidbody::SetUseGravity(bool on) {
  _useGravity = on;
  if (_slot && _system) {
    _system->Impl().ApplyGravity(*_slot);
    _slot->body->activate(true);
  }
}

void Rigidbody::SetKinematic(bool on) {
  if (_isKinematic == on) {
    // Setting the same value again still wakes the body.
    WakeUp();
    return;
  }
  _isKinematic = on;
  if (_slot && _system) {
    // The new flag is already stored here, so both calls see the body in its new mode.
    _system->Impl().BodyMoved(this);
    Apply();
    // A body turning dynamic starts at rest from its present pose, with no velocity or
    // interpolation pose left over from being kinematic.
    if (!on) {
      _slot->body->setInterpolationWorldTransform(_slot->body->getWorldTransform());
      _slot->body->setLinearVelocity(btVector3(0, 0, 0));
      _slot->body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  WakeUp();
}

void Rigidbody::SetDetectCollisions(bool on) {
  if (_detectCollisions == on) return;
  _detectCollisions = on;
  if (!_slot || !_system) return;
  // Pairs are judged when they are made: re-making the body's objects applies the new rule.
  Apply();
  // Triggers are told one by one, over a copy of the list, so the loop stays valid if
  // ColliderChanged edits the original.
  for (physics_detail::ColliderSlot* s :
       std::vector<physics_detail::ColliderSlot*>(_slot->triggers))
    _system->Impl().ColliderChanged(s->owner);
}

void Rigidbody::SetContinuousCollision(bool on) {
  _continuousCollision = on;
  Apply();
}

void Rigidbody::SetConstraints(int constraints) {
  // Bits outside the six axis flags are dropped: 129 & 126 gives 0.
  _constraints = constraints & FREEZE_ALL;
  Apply();
  if (_slot) {
    // Writing the current velocities back through the setters zeroes the axes that have just been
    // frozen.
    SetVelocity(Velocity());
    SetAngularVelocity(AngularVelocity());
  }
}

void Rigidbody::SetFreezeRotation(bool on) {
  // Position bits survive: 2 becomes 114 when on, and 114 goes back to 2 when off.
  SetConstraints(on ? (_constraints | FREEZE_ROTATION) : (_constraints & ~FREEZE_ROTATION));
}

Vector3 Rigidbody::Velocity() const {
  if (_slot) return ToVec(_slot->body->getLinearVelocity());
  return _velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
  v = Frozen(v, _constraints, FREEZE_POSITION_X);
  _velocity = v;
  if (_slot) {
    _slot->body->setLinearVelocity(ToBt(v));
    _slot->body->activate(true);
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  if (_slot) return ToVec(_slot->body->getAngularVelocity());
  return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  w = Frozen(w, _constraints, FREEZE_ROTATION_X);
  _angularVelocity = w;
  if (_slot) {
    _slot->body->setAngularVelocity(ToBt(w));
    _slot->body->activate(true);
  }
}

void Rigidbody::Sleep() {
  // The stored velocities are cleared even when there is no body to put to sleep.
  _velocity = _angularVelocity = Vector3::Zero();
  if (!_slot || _isKinematic) return;
  _slot->body->setLinearVelocity(btVector3(0, 0, 0));
  _slot->body->setAngularVelocity(btVector3(0, 0, 0));
  _slot->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (_slot) _slot->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return _slot && !_isKinematic && _slot->body->getActivationState() == ISLAND_SLEEPING;
}

Vector3 Rigidbody::Position() const {
  if (_slot) return ToVec(_slot->body->getWorldTransform().getOrigin());
  return GetNode().Position();
}

Quaternion Rigidbody::Rotation() const {
  if (_slot) return physics_detail::ToQuat(_slot->body->getWorldTransform().getRotation());
  return GetNode().Rotation();
}

void Rigidbody::OnEnable() {
  // A body that already has a slot is not added again.
  if (_slot) return;
  _system = GetWorld().GetSystem<PhysicsSystem>();
  if (_system) _system->Impl().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (_slot && _system) _system->Impl().RemoveBody(this);
}

void Rigidbody::OnTransformChanged() {
  if (_slot && _system) _system->Impl().BodyMoved(this);
}

void Rigidbody::Register(TypeRegistry& r) {
  r.AddComponent<Rigidbody, Component>("Rigidbody")
      .Field("_mass", &Rigidbody::_mass)
      .Field("_drag", &Rigidbody::_drag)
      .Field("_angularDrag", &Rigidbody::_angularDrag)
      .Field("_useGravity", &Rigidbody::_useGravity)
      .Field("_isKinematic", &Rigidbody::_isKinematic)
      .Field("_detectCollisions", &Rigidbody::_detectCollisions)
      .Field("_continuousCollision", &Rigidbody::_continuousCollision)
      .Field("_constraints", &Rigidbody::_constraints);
}

}  // namespace engine

/*
 * Ties a collider's life cycle to the physics system. OnEnable finds the system and adds the
 * collider, OnDisable takes it out again, and OnDestroy has its uid forgotten. In between, a
 * non-null slot is the sign of being in physics: changes of shape, movement and bounds queries
 * reach the system only while it is set.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Counts up from 1 in order of construction, so 0 is not handed out.
uint64_t NextColliderUid() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Rigidbody* RaycastHit::Body() const {
  return collider ? collider->AttachedRigidbody() : nullptr;
}
Node* RaycastHit::GetNode() const {
  return collider ? &collider->GetNode() : nullptr;
}
Node* Collision::GetNode() const {
  return collider ? &collider->GetNode() : nullptr;
}
Node* ControllerHit::GetNode() const {
  return collider ? &collider->GetNode() : nullptr;
}

bool Bounds::Contains(Vector3 p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
         p.z <= max.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
  // std::clamp needs min <= max on every axis. A point inside the box comes back unchanged.
  return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y),
          std::clamp(p.z, min.z, max.z)};
}

Collider::Collider() : _uid(NextColliderUid()) {}

Collider::~Collider() {
  // Catches a collider that is freed while still registered, so that physics keeps no pointer to
  // it.
  if (_slot && _system) _system->Impl().RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
  // Unlike SetTrigger, this does not compare first, so setting an equal material still notifies
  // physics.
  _material = m;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  // The body is reached through the slot, so the answer is null while the collider is disabled,
  // even with a Rigidbody on its node.
  if (_slot && _slot->body) return _slot->body->owner;
  return nullptr;
}

Bounds Collider::GetBounds() const {
  if (_slot && _system) return _system->Impl().GetBounds(*_slot);
  Vector3 p = GetNode().Position();
  return {p, p};
}

void Collider::ShapeChanged() {
  if (_slot && _system) _system->Impl().ColliderChanged(this);
}

void Collider::OnEnable() {
  if (_slot) return;
  _system = GetWorld().GetSystem<PhysicsSystem>();
  if (_system) _system->Impl().AddCollider(this);
}

void Collider::OnDisable() {
  if (_slot && _system) _system->Impl().RemoveCollider(this);
}

void Collider::OnDestroy() {
  // Asks only for the system, not the slot, because OnDisable may already have unregistered the
  // collider. One that was never enabled has no system and is skipped.
  if (_system) _system->Impl().ForgetCollider(_uid);
}

void Collider::OnTransformChanged() {
  if (_slot && _system) _system->Impl().ColliderMoved(this);
}

void Collider::Register(TypeRegistry& r) {
  r.AddRecord<PhysicsMaterial>("PhysicsMaterial")
      .Field("_friction", &PhysicsMaterial::_friction)
      .Field("_bounciness", &PhysicsMaterial::_bounciness);
  r.AddComponent<Collider, Component>("Collider")
      .Field("_isTrigger", &Collider::_isTrigger)
      .Field("_material", &Collider::_material);
}

}  // namespace engine

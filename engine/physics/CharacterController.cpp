/*
 * Moves a capsule through the physics world on request and tells the components of its node what
 * it touched. Move leaves the sweep to MoveController, which fills the hit list and the grounded
 * flag, then works out the velocity and sends the callbacks. The shape setters end in
 * ShapeChanged, which informs physics while the collider is registered.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void CharacterController::SetRadius(float r) {
  _radius = r;
  ShapeChanged();
}

void CharacterController::SetHeight(float h) {
  _height = h;
  ShapeChanged();
}

void CharacterController::SetCenter(Vector3 c) {
  _center = c;
  ShapeChanged();
}

void CharacterController::SetDetectCollisions(bool on) {
  if (_detectCollisions == on) return;
  _detectCollisions = on;
  ShapeChanged();  // pairs are judged when they are made
}

ShapeDesc CharacterController::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::CAPSULE;
  d.center = _center;
  d.radius = _radius;
  d.height = _height;
  d.direction = 1;
  return d;
}

int CharacterController::Move(Vector3 motion) {
  std::vector<physics_detail::ControllerMoveHit> hits;
  int flags = NONE;
  Vector3 before = GetNode().Position();
  PhysicsSystem* system = GetWorld().GetSystem<PhysicsSystem>();
  if (system && Slot()) {
    flags = system->Impl().MoveController(*this, motion, hits, _grounded);
  } else {
    // Outside physics nothing can block the move: the node takes the full motion and the result
    // stays NONE.
    GetNode().SetPosition(before + motion);
    _grounded = false;
  }
  float dt = Time::DeltaTime();
  // Velocity comes from the distance really covered, not the one asked for: 0.1 m in 0.02 s gives
  // 5 m/s even if `motion` was longer. A zero frame time gives zero instead of a division by zero.
  _lastVelocity = dt > 0 ? (GetNode().Position() - before) / dt : Vector3::Zero();
  Ref<CharacterController> self(this);
  float length = motion.Magnitude();
  Vector3 direction = length > 0 ? motion / length : Vector3::Zero();
  for (const auto& h : hits) {
    ControllerHit hit;
    hit.controller = this;
    hit.collider = h.collider;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = direction;
    hit.moveLength = length;
    Node& node = GetNode();
    std::vector<Ref<Component>> receivers;
    // The receivers are gathered first because a callback may add or remove components, which
    // would upset a walk by index.
    for (size_t i = 0; i < node.ComponentCount(); ++i) receivers.emplace_back(node.ComponentAt(i));
    for (const Ref<Component>& r : receivers) {
      // Tested before each call, since an earlier callback may have destroyed or disabled this
      // controller; the remaining hits are then dropped.
      if (!self || !self->IsActiveAndEnabled()) return flags;
      Component* c = r.Get();
      if (c && c->IsActiveAndEnabled() && h.collider->IsAlive()) c->OnControllerHit(hit);
    }
  }
  return flags;
}

void CharacterController::Register(TypeRegistry& r) {
  r.AddComponent<CharacterController, Collider>("CharacterController")
      .Field("_center", &CharacterController::_center)
      .Field("_radius", &CharacterController::_radius)
      .Field("_height", &CharacterController::_height)
      .Field("_slopeLimit", &CharacterController::_slopeLimit)
      .Field("_skinWidth", &CharacterController::_skinWidth)
      .Field("_detectCollisions", &CharacterController::_detectCollisions);
}

}  // namespace engine

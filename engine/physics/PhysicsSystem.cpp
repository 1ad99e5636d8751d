/*
 * Passes the physics steps and gravity on to the WorldImpl it owns; simulation and dispatch are
 * separate calls, with dispatch following the step.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : _impl(std::make_unique<physics_detail::WorldImpl>()) {}

// Defined here because unique_ptr needs the complete WorldImpl type to delete it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::StepPhysics(float h) {
  _impl->Step(h);
}

void PhysicsSystem::AfterPhysicsStep(float) {
  _impl->Dispatch();
}

Vector3 PhysicsSystem::Gravity() const {
  return _impl->Gravity();
}

void PhysicsSystem::SetGravity(Vector3 g) {
  _impl->SetGravity(g);
}

}  // namespace engine

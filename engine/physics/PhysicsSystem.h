#pragma once
// PhysicsSystem: the World's rigid-body simulation. Each physics step it places kinematic
// bodies at their nodes, advances the simulation by exactly one fixed step, writes dynamic
// bodies' poses back to their nodes, and then calls the trigger and collision hooks:
// enter on the first step two colliders touch, stay on each later step while they still touch,
// exit on the first step they no longer do. Pairs are handled in a fixed order (by the order the
// colliders were made); for each pair the first collider's side hears first. A collider that is
// disabled or destroyed produces no further events, even ones already found in the same step,
// and no exit. Events reach the components of the collider's node and, when different, of its
// body's node. Pairs that produce events: a trigger with a collider that has a body (dynamic or
// kinematic) or is a controller; two solid colliders when at least one has a dynamic body.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/World.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
}

class PhysicsSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "physics"; }
  PhysicsSystem();
  ~PhysicsSystem() override;

  void StepPhysics(float h) override;
  void AfterPhysicsStep(float h) override;

  Vector3 Gravity() const;
  void SetGravity(Vector3 g);

  // Engine internals: components and the Physics facade reach the simulation here.
  physics_detail::WorldImpl& Impl() { return *_impl; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> _impl;
};

}  // namespace engine

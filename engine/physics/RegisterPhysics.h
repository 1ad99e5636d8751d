#pragma once
// Registry entries for the physics components, and the physics system of a World.

namespace engine {

class TypeRegistry;
class World;
class PhysicsSystem;

void RegisterPhysicsTypes(TypeRegistry& r);
// Adds the physics system to `world` (once; returns the existing one if there is one).
PhysicsSystem* InstallPhysics(World& world);

}  // namespace engine

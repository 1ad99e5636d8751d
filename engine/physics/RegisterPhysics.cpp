/*
 * Lists the physics component types in the type registry and gives a World its one physics system.
 * The two functions do not call each other, and installing also brings in components that were
 * enabled earlier.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
  Rigidbody::Register(r);
  // Collider goes in before the shape types that name it as their base.
  Collider::Register(r);
  SphereCollider::Register(r);
  BoxCollider::Register(r);
  CapsuleCollider::Register(r);
  TerrainCollider::Register(r);
  MeshCollider::Register(r);
  CharacterController::Register(r);
}

PhysicsSystem* InstallPhysics(World& world) {
  // A repeated call ends here, so existing components are not adopted a second time.
  if (PhysicsSystem* s = world.GetSystem<PhysicsSystem>()) return s;
  PhysicsSystem* s = world.AddSystem(std::make_unique<PhysicsSystem>());
  // Components already enabled before the system existed join now.
  s->Impl().AdoptExisting(world.Components());
  return s;
}

}  // namespace engine

#pragma once
// Physics: queries and settings of the current World's physics (World::Current()).
//
// Rules every query keeps:
// - Only colliders that are active and enabled exist; a layer `mask` bit per collider layer.
// - Casts and overlaps also find trigger colliders; content puts trigger volumes on the
//   "Ignore Raycast" layer unless probes are meant to find them.
// - LineCast: the nearest hit on the segment a..b. A zero-length segment hits nothing. A
//   collider that contains the start point is not reported (nor is a terrain hit from below).
// - SphereCast: the nearest hit of a sphere moved from `origin` along `direction` (normalised
//   here; a zero direction finds nothing) over `maxDistance` (capped at 100 km). Colliders that
//   already overlap the sphere at its start are not reported; `ignore` names the caster's own
//   collider so that the sweep skips it cheaply. `distance` is the travel of the centre.
// - SphereCastAll: every hit of that sweep (same rules), nearest first.
// - OverlapSphere: each collider that really overlaps the sphere (touching counts, near misses
//   do not), once, in a fixed order (the order colliders were made).
// Without a PhysicsSystem in the current world the queries find nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Layers.h"

namespace engine {

class PhysicsSystem;

class Physics {
 public:
  static bool LineCast(Vector3 a, Vector3 b, RaycastHit& hit,
                       uint32_t mask = Layers::DefaultRaycastMask());
  static bool LineCast(Vector3 a, Vector3 b, uint32_t mask = Layers::DefaultRaycastMask());
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t mask = Layers::DefaultRaycastMask(),
                         const Collider* ignore = nullptr);
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance,
                                               uint32_t mask = Layers::DefaultRaycastMask(),
                                               const Collider* ignore = nullptr);
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius,
                                              uint32_t mask = Layers::ALL);

  // Persistent per pair of colliders, until undone or one of them is destroyed; a collider made
  // later is not covered. Bullet keeps a whole body apart from the other collider when any of
  // its parts is ignored against it (bodies with one solid collider are unaffected).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool IsCollisionIgnored(const Collider* a, const Collider* b);

  static Vector3 Gravity();
  static void SetGravity(Vector3 g);

  // The current world's physics system, or null.
  static PhysicsSystem* System();
};

}  // namespace engine

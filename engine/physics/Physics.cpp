/*
 * Forwards static calls to the physics of the current world. System is asked afresh on each call,
 * so a change of world takes effect at once and no pointer is kept. With no world or no system,
 * queries answer false or an empty list and changes are dropped.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/World.h"

namespace engine {

PhysicsSystem* Physics::System() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

bool Physics::LineCast(Vector3 a, Vector3 b, RaycastHit& hit, uint32_t mask) {
  PhysicsSystem* s = System();
  return s && s->Impl().LineCast(a, b, hit, mask);
}

bool Physics::LineCast(Vector3 a, Vector3 b, uint32_t mask) {
  PhysicsSystem* s = System();
  // This overload needs only a yes or no, so it asks LineBlocked and fills in no hit.
  return s && s->Impl().LineBlocked(a, b, mask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t mask, const Collider* ignore) {
  PhysicsSystem* s = System();
  if (!s) return false;
  // The final `false` sets this apart from SphereCastAll, which passes `true`. Only the front
  // entry is used, so it has to be the nearest.
  auto hits = s->Impl().SphereCast(origin, radius, direction, maxDistance, mask, ignore, false);
  // On a miss `hit` keeps whatever the caller had in it.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, uint32_t mask,
                                               const Collider* ignore) {
  PhysicsSystem* s = System();
  if (!s) return {};
  return s->Impl().SphereCast(origin, radius, direction, maxDistance, mask, ignore, true);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, uint32_t mask) {
  PhysicsSystem* s = System();
  if (!s) return {};
  return s->Impl().OverlapSphere(centre, radius, mask);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (PhysicsSystem* s = System()) s->Impl().IgnoreCollision(a, b, ignore);
}

bool Physics::IsCollisionIgnored(const Collider* a, const Collider* b) {
  PhysicsSystem* s = System();
  // Pairs are looked up by uid; a null on either side counts as not ignored.
  return s && a && b && s->Impl().IsIgnored(a->Uid(), b->Uid());
}

Vector3 Physics::Gravity() {
  PhysicsSystem* s = System();
  // Without a system this reads the project setting, which SetGravity does not change.
  return s ? s->Gravity() : ProjectSettings::Get().gravity;
}

void Physics::SetGravity(Vector3 g) {
  if (PhysicsSystem* s = System()) s->SetGravity(g);
}

}  // namespace engine

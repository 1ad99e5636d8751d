#include "engine/physics/internal/StepWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include "engine/physics/internal/Bits.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_detail {

namespace {

int RevisionOf(const btCollisionShape* shape) {
  return shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE
             ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision()
             : 0;
}

// Whether the box update would leave `proxy` where it is: the object's box inputs are those noted
// with the proxy's present box, the proxy is in the broadphase's moving set, and its leaf holds
// that box (so that Bullet's update would find nothing to move).
// The box inputs of an object the world places itself (a collider without a body: static, trigger
// or controller) are taken as they stand while its box is noted: the world drops the note when it
// gives the object another pose or shape, and Bullet never moves such an object.
bool Unchanged(const NotedBox& n, const Entry& e, const btCollisionObject& o,
               const btDbvtProxy& proxy, bool swept) {
  if (n.proxy != &proxy) return false;
  if (e.kind == EntryKind::BODY) {
    if (n.shape != o.getCollisionShape() || n.revision != RevisionOf(o.getCollisionShape()))
      return false;
    if (!SameBits(n.pose, o.getWorldTransform())) return false;
    if (n.swept != swept) return false;
    if (swept && !SameBits(n.motion, o.getInterpolationWorldTransform())) return false;
  }
  if (!SameBits(n.lo, proxy.m_aabbMin) || !SameBits(n.hi, proxy.m_aabbMax)) return false;
  if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !proxy.leaf) return false;
  const btDbvtVolume box = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
  return Intersect(proxy.leaf->volume, box) && proxy.leaf->volume.Contain(box);
}

// The broadphase's bookkeeping for a proxy whose box did not change: counted as an update and
// moved to the front of the current stage's list.
void Restage(btDbvtBroadphase& bp, btDbvtProxy& p) {
  ++bp.m_updates_call;
  if (p.links[0])
    p.links[0]->links[1] = p.links[1];
  else
    bp.m_stageRoots[p.stage] = p.links[1];
  if (p.links[1]) p.links[1]->links[0] = p.links[0];
  p.stage = bp.m_stageCurrent;
  p.links[0] = nullptr;
  p.links[1] = bp.m_stageRoots[bp.m_stageCurrent];
  if (p.links[1]) p.links[1]->links[0] = &p;
  bp.m_stageRoots[bp.m_stageCurrent] = &p;
}

}  // namespace

void StepWorld::updateAabbs() {
  auto& bp = *static_cast<btDbvtBroadphase*>(getBroadphase());
  const bool continuous = getDispatchInfo().m_useContinuous;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    auto* e = static_cast<Entry*>(o->getUserPointer());
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    // A dynamic body's box also holds its pose before the step.
    const bool swept = continuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                       !o->isStaticOrKinematicObject();
    if (keepUnchangedBoxes && e && proxy && o->getActivationState() != DISABLE_SIMULATION &&
        Unchanged(e->box, *e, *o, *proxy, swept)) {
      Restage(bp, *proxy);
      ++keptBoxes;
      continue;
    }
    updateSingleAabb(o);
    if (!e) continue;
    e->box.proxy = nullptr;
    // An object taken out of the simulation for an oversized box kept its old box: not noted.
    if (!proxy || o->getActivationState() == DISABLE_SIMULATION) continue;
    e->box.proxy = proxy;
    e->box.shape = o->getCollisionShape();
    e->box.revision = RevisionOf(o->getCollisionShape());
    e->box.swept = swept;
    e->box.pose = o->getWorldTransform();
    if (swept) e->box.motion = o->getInterpolationWorldTransform();
    e->box.lo = proxy->m_aabbMin;
    e->box.hi = proxy->m_aabbMax;
  }
}

}  // namespace engine::physics_detail

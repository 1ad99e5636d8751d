#include "engine/physics/internal/GroundContacts.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/physics/internal/Bits.h"

namespace engine::physics_detail {

namespace {

bool SameFloat(btScalar a, btScalar b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// A contact result that notes every point added through it. It stands in for the dispatcher's
// plain result and adds each point exactly as that result would.
class Recorder : public btManifoldResult {
 public:
  struct Point {
    btVector3 normal, point;
    btScalar depth;
    int ids[4];
  };

  Recorder(const btManifoldResult& out, std::vector<Point>& points)
      : btManifoldResult(out), _points(points) {}

  void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override {
    Point p{normal, point, depth, {}};
    Ids(*this, p.ids);
    _points.push_back(p);
    btManifoldResult::addContactPoint(normal, point, depth);
  }

  // The part and index of either side that a result gives the points added through it.
  static void Ids(const btManifoldResult& r, int ids[4]) {
    ids[0] = r.*kPart0;
    ids[1] = r.*kIndex0;
    ids[2] = r.*kPart1;
    ids[3] = r.*kIndex1;
  }
  static void SetIds(btManifoldResult& r, const int ids[4]) {
    r.*kPart0 = ids[0];
    r.*kIndex0 = ids[1];
    r.*kPart1 = ids[2];
    r.*kIndex1 = ids[3];
  }

 private:
  static constexpr int btManifoldResult::*kPart0 = &Recorder::m_partId0;
  static constexpr int btManifoldResult::*kIndex0 = &Recorder::m_index0;
  static constexpr int btManifoldResult::*kPart1 = &Recorder::m_partId1;
  static constexpr int btManifoldResult::*kIndex1 = &Recorder::m_index1;
  std::vector<Point>& _points;
};

// What a run's points follow from.
struct Inputs {
  const btCollisionObject* objects[2];  // the convex object, the height field's
  const btCollisionShape* shapes[2];
  btTransform poses[4];  // the convex part's, its object's, the field's part's, the field's
  btVector3 sizes[3];    // the convex shape's dimensions and scaling, the field's scaling
  btScalar margins[2];
  btScalar thresholds[3];  // the manifold's breaking threshold, the result's, the distance util's
  const btPersistentManifold* manifold;
  const btCollisionObject* resultBody0;
  int ids[4];
  bool flags[2];  // the dispatch's SAT and distance-util switches

  bool operator==(const Inputs& o) const {
    for (int i = 0; i < 2; ++i)
      if (objects[i] != o.objects[i] || shapes[i] != o.shapes[i] ||
          !SameFloat(margins[i], o.margins[i]) || flags[i] != o.flags[i])
        return false;
    for (int i = 0; i < 4; ++i)
      if (!SameBits(poses[i], o.poses[i]) || ids[i] != o.ids[i]) return false;
    for (int i = 0; i < 3; ++i)
      if (!SameBits(sizes[i], o.sizes[i]) || !SameFloat(thresholds[i], o.thresholds[i]))
        return false;
    return manifold == o.manifold && resultBody0 == o.resultBody0;
  }
};

struct Memo {
  bool valid = false;
  Inputs inputs{};
  std::vector<Recorder::Point> points;
  int idsAfter[4] = {};
};

// Shapes whose contact points follow from their dimensions, margin and scaling alone.
bool Plain(const btCollisionShape* s) {
  const int t = s->getShapeType();
  return t == SPHERE_SHAPE_PROXYTYPE || t == BOX_SHAPE_PROXYTYPE || t == CAPSULE_SHAPE_PROXYTYPE;
}

class KeptGroundAlgorithm : public btConvexConcaveCollisionAlgorithm {
 public:
  KeptGroundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      bool swapped, GroundContactCount& count)
      : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped),
        _swapped(swapped),
        _count(count) {}

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* out) override {
    const btCollisionObjectWrapper* convex = _swapped ? body1 : body0;
    const btCollisionObjectWrapper* field = _swapped ? body0 : body1;
    // Only the step's own plain result, with nothing drawn, and shapes the memo can compare.
    if (!_count.keep || typeid(*out) != typeid(btManifoldResult) || info.m_debugDraw ||
        !Plain(convex->getCollisionShape()) ||
        field->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) {
      btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, out);
      return;
    }
    // The pair's manifold (the list is kept so that asking allocates nothing).
    _manifolds.resize(0);
    getAllContactManifolds(_manifolds);
    if (_manifolds.size() != 1) {
      btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, out);
      return;
    }
    btPersistentManifold* manifold = _manifolds[0];
    const auto* shape = static_cast<const btConvexInternalShape*>(convex->getCollisionShape());
    const btCollisionShape* fieldShape = field->getCollisionShape();
    Inputs in{};
    in.objects[0] = convex->getCollisionObject();
    in.objects[1] = field->getCollisionObject();
    in.shapes[0] = shape;
    in.shapes[1] = fieldShape;
    in.poses[0] = convex->getWorldTransform();
    in.poses[1] = convex->getCollisionObject()->getWorldTransform();
    in.poses[2] = field->getWorldTransform();
    in.poses[3] = field->getCollisionObject()->getWorldTransform();
    in.sizes[0] = shape->getImplicitShapeDimensions();
    in.sizes[1] = shape->getLocalScaling();
    in.sizes[2] = fieldShape->getLocalScaling();
    in.margins[0] = shape->getMargin();
    in.margins[1] = fieldShape->getMargin();
    in.thresholds[0] = manifold->getContactBreakingThreshold();
    in.thresholds[1] = out->m_closestPointDistanceThreshold;
    in.thresholds[2] = info.m_convexConservativeDistanceThreshold;
    in.manifold = manifold;
    in.resultBody0 = out->getBody0Internal();
    Recorder::Ids(*out, in.ids);
    in.flags[0] = info.m_enableSatConvex;
    in.flags[1] = info.m_useConvexConservativeDistanceUtil;

    if (!_memo) _memo = std::make_unique<Memo>();
    Memo& m = *_memo;
    if (m.valid && m.inputs == in) {
      // What Bullet's run does around the triangle walk, with the walk's points added again.
      out->setPersistentManifold(manifold);
      manifold->setBodies(in.objects[0], in.objects[1]);
      for (const Recorder::Point& p : m.points) {
        Recorder::SetIds(*out, p.ids);
        out->addContactPoint(p.normal, p.point, p.depth);
      }
      out->refreshContactPoints();
      Recorder::SetIds(*out, m.idsAfter);
      ++_count.kept;
      return;
    }
    m.valid = false;
    m.points.clear();
    Recorder rec(*out, m.points);
    btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, &rec);
    static_cast<btManifoldResult&>(*out) = rec;
    Recorder::Ids(rec, m.idsAfter);
    m.inputs = in;
    m.valid = true;
  }

 private:
  bool _swapped;
  GroundContactCount& _count;
  btManifoldArray _manifolds;
  std::unique_ptr<Memo> _memo;
};

}  // namespace

btCollisionAlgorithm* GroundContacts::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(KeptGroundAlgorithm));
  return new (mem) KeptGroundAlgorithm(ci, body0, body1, swapped, *count);
}

int GroundContacts::AlgorithmSize() {
  return static_cast<int>(sizeof(KeptGroundAlgorithm));
}

void GroundContacts::Register(btCollisionDispatcher& dispatcher, GroundContacts& convexFirst,
                              GroundContacts& fieldFirst) {
  for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
    dispatcher.registerCollisionCreateFunc(type, TERRAIN_SHAPE_PROXYTYPE, &convexFirst);
    dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, type, &fieldFirst);
  }
}

}  // namespace engine::physics_detail

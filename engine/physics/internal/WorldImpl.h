#pragma once
// Internal to engine/physics (and the physics benchmark and tests): the Bullet world behind a
// PhysicsSystem and the records it keeps per collider and per body. Nothing outside
// engine/physics includes this header except bench/physics and tests/engine/physics.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/internal/GroundContacts.h"
#include "engine/physics/internal/Memo.h"
#include "engine/physics/internal/RayBroadphase.h"
#include "engine/physics/internal/RowMaxima.h"
#include "engine/physics/internal/StepWorld.h"
#include "engine/physics/internal/TerrainLine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Rigidbody;
class CharacterController;
class Node;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion ToQuat(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
btTransform NodePose(const Node& n);

enum class EntryKind { STATIC, BODY, TRIGGER, CONTROLLER };
struct BodySlot;
struct ColliderSlot;

// What a collision object's broadphase box was last worked out from in a step: the box inputs
// (poses, shape) and the box itself, for the proxy it was noted for (none when null).
struct NotedBox {
  const btBroadphaseProxy* proxy = nullptr;
  const btCollisionShape* shape = nullptr;
  int revision = 0;    // of a compound shape
  bool swept = false;  // a dynamic body's box, which also holds its pose before the step
  btTransform pose = btTransform::getIdentity(), motion = btTransform::getIdentity();
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
};

// A compound object's shape box (without the broadphase's margins) as last worked out, with the
// pose and compound revision it was worked out for (none noted when `shape` is null).
struct ShapeBox {
  const btCollisionShape* shape = nullptr;
  int revision = 0;
  btTransform pose = btTransform::getIdentity();
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
};

// One collision object in the Bullet world; its user pointer points here.
struct Entry {
  EntryKind kind = EntryKind::STATIC;
  ColliderSlot* collider = nullptr;  // of a STATIC, TRIGGER or CONTROLLER entry
  BodySlot* body = nullptr;          // of a BODY entry, or the body a TRIGGER follows
  btCollisionObject* object = nullptr;
  int layer = 0;
  bool inWorld = false;
  NotedBox box;
  mutable ShapeBox shapeBox;  // for the overlap probes
};

// What a sphere swept at one height field reported to the sweep's results, in order (a sweep
// with more hits than these is not kept).
struct SweepOutcome {
  struct Hit {
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar fraction = 0;
    int part = 0, triangle = 0;
  };
  int count = 0;
  std::array<Hit, 4> hits{};
};
// A height field's sweeps, keyed by the sphere's radius and margin, the field's margin, the
// sweep's limits, both sweep poses and the field's pose.
using SweepMemo = Memo<41, SweepOutcome>;
// A height field's answers for lines probed over it from its samples, keyed by the field's pose
// and scale, the line's ends and whether a crossing is looked for.
using LineMemo = Memo<22, uint8_t, 1024>;

struct ColliderSlot {
  Collider* owner = nullptr;
  bool controller = false;  // the owner is a CharacterController
  ShapeDesc::Kind kind = ShapeDesc::Kind::NONE;
  bool trigger = false;
  BodySlot* body = nullptr;  // the body it moves with
  int part = -1;             // child index in the body's compound (solid parts only)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::vector<float> heights;                      // terrain samples; must outlive the shape
  std::unique_ptr<LineMemo> lines;                 // of a height field, for its samples
  std::unique_ptr<SweepMemo> sweeps;               // of a height field, for its triangles
  std::unique_ptr<RowMaxima> rows;                 // of a height field, for its line probes
  btTransform local = btTransform::getIdentity();  // shape pose in the collider node's frame
  Vector3 builtScale{1, 1, 1};
  std::unique_ptr<btCollisionObject> object;  // own object when not a solid body part
  Entry entry;
};

struct BodySlot {
  Rigidbody* owner = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  Entry entry;
  std::vector<ColliderSlot*> parts;     // solid parts in compound child order
  std::vector<ColliderSlot*> triggers;  // trigger colliders that follow the body
  btVector3 preStepVelocity{0, 0, 0};
};

// A hit a sweep reported, before the hits are sorted.
struct SweepCandidate {
  ColliderSlot* slot;
  float fraction;
  Vector3 point, normal;
};

struct ControllerMoveHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
};

class WorldImpl {
 public:
  WorldImpl();
  ~WorldImpl();

  // Membership.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);  // shape, trigger flag or material
  void ColliderMoved(Collider* c);
  void ForgetCollider(uint64_t uid);  // destroyed: drop its ignored pairs
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyChanged(Rigidbody* rb);  // mass, kinematic, constraints, detect, continuous
  void BodyMoved(Rigidbody* rb);
  void ApplyGravity(BodySlot& b);
  void AdoptExisting(const std::vector<Component*>& components);

  // The step.
  void Step(float h);
  void Dispatch();

  // Queries.
  bool LineCast(Vector3 a, Vector3 b, RaycastHit& hit, uint32_t mask);
  // Whether LineCast would hit anything (stops at the first hit it finds).
  bool LineBlocked(Vector3 a, Vector3 b, uint32_t mask);
  std::vector<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 dir, float maxDistance,
                                     uint32_t mask, const Collider* ignore, bool all);
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, uint32_t mask);
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool IsIgnored(uint64_t a, uint64_t b) const;
  Bounds GetBounds(const ColliderSlot& s) const;
  // Whether `p` lies inside the collider's shape (under the surface, for a height field).
  bool Contains(const ColliderSlot& s, Vector3 p) const;
  btTransform ShapeWorldPose(const ColliderSlot& s) const;

  // The controller's sweep-and-slide; returns the flags and the hits.
  int MoveController(CharacterController& cc, Vector3 motion, std::vector<ControllerMoveHit>& hits,
                     bool& grounded);

  Vector3 Gravity() const { return _gravity; }
  void SetGravity(Vector3 g);

  // Rules used by the broadphase filter.
  bool PairWanted(const Entry& a, const Entry& b) const;
  ColliderSlot* Resolve(const Entry* e, int index) const;

  // Lists the queries fill and empty again (queries do not nest), kept between queries to spare
  // their allocations.
  struct Scratch {
    std::vector<SweepCandidate> sweepHits;
    std::vector<const btCollisionObject*> sweepTerrains;
    std::vector<uint64_t> sweepSeen;
    std::vector<std::pair<const btCollisionObject*, TerrainLine>> lineProbed;
  };

  StepWorld& BulletWorld() { return *_world; }
  // The step's convex-against-height-field contacts: whether a pair with unchanged inputs adds
  // its last points again, and how many pair runs did.
  GroundContactCount groundContacts;
  RayBroadphase& Broadphase() { return *_broadphase; }

  // Sphere casts take height fields with their own triangle range (the same hits as Bullet's
  // sweep, fewer triangles cast); off, Bullet sweeps them itself (the tests compare the two).
  bool sweepTerrainOwn = true;
  // Line casts settle height fields from their samples where the answer is certain (a line
  // well clear above, or one that plainly goes into the ground); off, Bullet ray-tests them.
  bool probeTerrainLines = true;
  // Overlap probes whose layers hold few objects go through those objects alone (kept in a list
  // per mask until an object comes or goes or a node changes layer) instead of the broadphase;
  // off, every probe asks the broadphase.
  bool overlapFromLayerLists = true;
  // Overlap probes settle an object from its box where that is certain (deep inside the probe,
  // or clear of it); off, each object gets Bullet's contact run.
  bool settleOverlapsFromBoxes = true;
  // Spheres swept at height fields and lines probed over them whose inputs repeat bit for bit
  // take the outcome the same computation gave before; off, each is computed.
  bool memoTerrainSweeps = true;
  bool memoTerrainLines = true;
  // Line probes over height fields pass rows they cross well above the rows' highest corners
  // whole; off, every cell of the line's track is looked at.
  bool passHighRows = true;
  // How many terrain sweeps and terrain lines the memos answered.
  uint64_t TerrainSweepsRemembered() const;
  uint64_t TerrainLinesRemembered() const;
  // How many height-field triangles sphere sweeps straight up or down left out because the
  // sphere passed them well off to the side.
  uint64_t TerrainTrianglesApart() const { return _trianglesApart; }

 private:
  struct PairKey {
    uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  struct RawContact {
    Vector3 pointOnA, pointOnB;
    Vector3 normalOnA;  // points away from B
    float distance;
  };
  struct PairData {
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    bool trigger = false;
    std::vector<RawContact> contacts;
  };
  enum class Phase { ENTER, STAY, EXIT };
  struct Event {
    Phase phase;
    bool trigger;
    PairKey key;
    Ref<Collider> a, b;
    Vector3 velocityA, velocityB;
    std::vector<RawContact> contacts;
  };

  void BuildShape(ColliderSlot& s);
  void Attach(ColliderSlot& s);
  void Detach(ColliderSlot& s);
  BodySlot* FindBody(const Collider& c) const;
  void RebuildBody(BodySlot& b);
  void ApplyBodyProps(BodySlot& b);
  void AddEntry(Entry& e);
  void RemoveEntry(Entry& e);
  void Readd(Entry& e);
  void ReattachAll();
  btTransform PartTransform(const ColliderSlot& s, const BodySlot& b) const;
  void PlaceOwnObject(ColliderSlot& s);
  void DropPairsOf(uint64_t uid);
  int CurrentLayer(const Entry& e) const;
  Vector3 VelocityOf(const ColliderSlot& s) const;
  bool OverlapsSphere(const ColliderSlot& s, Vector3 centre, float radius);
  void Deliver(Collider* self, Collider* other, const Event& ev, bool sideA);

  GroundContacts _convexOnGround{false, groundContacts};
  GroundContacts _groundUnderConvex{true, groundContacts};
  std::unique_ptr<btDefaultCollisionConfiguration> _config;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<RayBroadphase> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<StepWorld> _world;
  std::unique_ptr<btOverlapFilterCallback> _filter;
  std::map<uint64_t, std::unique_ptr<ColliderSlot>> _colliders;  // by uid: the fixed order
  std::vector<std::unique_ptr<BodySlot>> _bodies;
  std::vector<ColliderSlot*> _terrains;  // static height fields in the world
  // The objects with a part on one of a mask's layers, as of the counts noted.
  struct MaskedObjects {
    uint32_t mask = 0;
    bool built = false;
    uint64_t entries = 0, layers = 0;
    std::vector<btCollisionObject*> objects;
  };
  const std::vector<btCollisionObject*>& ObjectsMatching(uint32_t mask);
  std::vector<MaskedObjects> _masked;
  uint64_t _entryChanges = 0;           // objects added to or removed from the Bullet world
  uint64_t _layersSeen = ~uint64_t{0};  // Node::LayerChanges() when layers were last compared
  std::set<std::pair<uint64_t, uint64_t>> _ignored;
  std::map<PairKey, PairData> _touching;
  std::vector<Event> _pending;
  std::vector<std::pair<uint64_t, ColliderSlot*>> _overlapFound;  // overlap probes' scratch
  Scratch _scratch;
  Vector3 _gravity;
  float _lastStep = 0.02f;
  uint64_t _trianglesApart = 0;
};

}  // namespace physics_detail
}  // namespace engine

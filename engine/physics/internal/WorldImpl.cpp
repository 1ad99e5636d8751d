/*
 * Mirrors scene nodes, colliders and rigidbodies in a Bullet world, steps it, and answers casts,
 * overlaps and controller moves. A collider becomes either a child shape of its body's compound or
 * a collision object of its own. World objects point at an Entry, from which the pair filter,
 * contact reading and queries get back to the collider slot through Resolve. A change of shape or
 * body takes the object out of the world and puts it back. Step simulates, writes poses to the
 * nodes and queues events by comparing touching pairs with the step before; Dispatch then calls
 * the component hooks. Queries share scratch lists kept by the world, so a list must be done with
 * before the same kind of query runs again.
 */
#include "engine/physics/internal/WorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/internal/Bits.h"
#include "engine/physics/internal/TerrainLine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"

namespace engine::physics_detail {

namespace {

// Contacts of solid pairs count as touching up to this separation (Bullet keeps points a little
// beyond it); trigger overlaps must be real (<= 0).
constexpr float TOUCH_DISTANCE = 0.01f;
// SphereCast clamps its distance to this, which keeps the end point finite when the caller passes
// infinity. Hit distances are the hit fraction times the clamped distance.
constexpr float MAX_CAST_DISTANCE = 100000.0f;

// Shape sizes must be positive, so a mirrored scale such as (-2, 1, 1) becomes (2, 1, 1) here.
// Collider centres use the signed scale instead, because mirroring has to move them to the other
// side.
Vector3 AbsScale(const Node& n) {
  Vector3 s = n.LossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// For a body, `index` is the child index in its compound, which equals the position in `parts`. An
// index out of range, such as -1, falls back to the first part. The result is null when the object
// has no entry or its body has no parts.
const PhysicsMaterial* MaterialOf(const btCollisionObject* o, int index) {
  auto* e = static_cast<Entry*>(o->getUserPointer());
  if (!e) return nullptr;
  ColliderSlot* s = nullptr;
  if (e->kind == EntryKind::BODY) {
    const auto& parts = e->body->parts;
    if (index >= 0 && index < static_cast<int>(parts.size()))
      s = parts[index];
    else if (!parts.empty())
      s = parts[0];
  } else {
    s = e->collider;
  }
  return s ? &s->owner->Material() : nullptr;
}

// Per-part materials: friction multiplies, bounciness takes the larger.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  const PhysicsMaterial* m0 = MaterialOf(w0->getCollisionObject(), index0);
  const PhysicsMaterial* m1 = MaterialOf(w1->getCollisionObject(), index1);
  // Bullet has already filled in friction and restitution from the two objects before it calls
  // this, so leaving early keeps those values.
  if (!m0 || !m1) return false;
  // Friction 0.5 against 0.4 gives 0.2, and bounciness 0.2 against 0.8 gives 0.8. The products are
  // taken per part, so two parts of one body can slide differently on the same floor.
  cp.m_combinedFriction = m0->_friction * m1->_friction;
  cp.m_combinedRestitution = std::max(m0->_bounciness, m1->_bounciness);
  return true;
}

// Takes the place of Bullet's group and mask test. The pair cache asks when it is about to add a
// pair, so a later change of rule does not reach pairs that already exist; Readd makes them again.
class Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(WorldImpl& w) : _w(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* e0 = static_cast<Entry*>(o0->getUserPointer());
    auto* e1 = static_cast<Entry*>(o1->getUserPointer());
    if (!e0 || !e1) return false;
    return _w.PairWanted(*e0, *e1);
  }

 private:
  WorldImpl& _w;
};

// A kinematic body does not count as dynamic, because its node drives it and contacts do not push
// it.
bool IsDynamic(const Entry& e) {
  return e.kind == EntryKind::BODY && !e.body->owner->IsKinematic();
}
// A trigger counts as mobile only when it hangs on a body. A static collider and a trigger without
// a body do not, so those two are not paired with each other.
bool IsMobile(const Entry& e) {
  return e.kind == EntryKind::BODY || e.kind == EntryKind::CONTROLLER ||
         (e.kind == EntryKind::TRIGGER && e.body);
}
// The body is looked at first because a trigger attached to a body also carries that body in its
// entry, so one switch on the rigidbody governs its solid parts and its triggers alike.
bool DetectsCollisions(const Entry& e) {
  if (e.body) return e.body->owner->DetectCollisions();
  if (e.kind == EntryKind::CONTROLLER)
    return static_cast<const CharacterController*>(e.collider->owner)->DetectCollisions();
  return true;
}

// Reads the node's layer as it is now, not the layer noted in the entry. The shift needs a layer
// from 0 to 31.
bool LayerInMask(const ColliderSlot& s, uint32_t mask) {
  int layer = s.owner->GetNode().Layer();
  return (mask >> layer) & 1u;
}

// A coarse test for the whole object: a body passes when one of its parts is on a wanted layer.
// With parts on layers 0 and 3 and a mask of 8 the body passes, so the callbacks must test the
// part that was really hit with LayerInMask again.
bool EntryMayMatch(const Entry& e, uint32_t mask) {
  if (e.kind != EntryKind::BODY) return LayerInMask(*e.collider, mask);
  for (const ColliderSlot* p : e.body->parts)
    if (LayerInMask(*p, mask)) return true;
  return false;
}

}  // namespace

// Leaves the node's scale out, since Bullet poses are rigid. BuildShape works the scale into the
// shapes instead, which is why ColliderMoved has to compare scales.
btTransform NodePose(const Node& n) {
  return btTransform(ToBt(n.Rotation()), ToBt(n.Position()));
}

// The Bullet pieces are made in the order they depend on each other: configuration, dispatcher,
// broadphase and solver, then the world that takes raw pointers to them.
WorldImpl::WorldImpl() {
  // Contact and pair pools of 1024 each, not Bullet's 4096: setting those up took milliseconds for
  // every world. Past a full pool Bullet allocates from the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  // Bullet takes collision algorithms from a pool of equal blocks, so the blocks must be large
  // enough for the algorithm that GroundContacts registers below.
  info.m_customCollisionAlgorithmMaxElementSize = GroundContacts::AlgorithmSize();
  _config = std::make_unique<btDefaultCollisionConfiguration>(info);
  _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
  GroundContacts::Register(*_dispatcher, _convexOnGround, _groundUnderConvex);
  _broadphase = std::make_unique<RayBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world = std::make_unique<StepWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                       _config.get());
  _filter = std::make_unique<Filter>(*this);
  _world->getPairCache()->setOverlapFilterCallback(_filter.get());
  // This callback is one global of Bullet, shared by the worlds of the process. It is called only
  // for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which Attach and AddBody set.
  gContactAddedCallback = CombineMaterials;
  SetGravity(ProjectSettings::Get().gravity);
}

// Owners lose their slot pointers and the objects leave the Bullet world before a slot is freed.
// The Bullet world holds raw pointers to the objects, and the compounds hold raw pointers to the
// colliders' shapes, so freeing first would leave both dangling.
WorldImpl::~WorldImpl() {
  for (auto& [uid, s] : _colliders) {
    if (s->owner) s->owner->SetSlot(nullptr);
    RemoveEntry(s->entry);
  }
  for (auto& b : _bodies) {
    b->owner->SetSlot(nullptr);
    RemoveEntry(b->entry);
  }
  _colliders.clear();
  _bodies.clear();
}

// Bodies carry BT_DISABLE_WORLD_GRAVITY, so setting the world's value does not reach them; each
// gets its gravity through ApplyGravity.
void WorldImpl::SetGravity(Vector3 g) {
  _gravity = g;
  _world->setGravity(ToBt(g));
  for (auto& b : _bodies) ApplyGravity(*b);
}

// With world gravity turned off per body, this is the place that gives a body its pull. One that
// does not use gravity gets zero instead of keeping an older value.
void WorldImpl::ApplyGravity(BodySlot& b) {
  b.body->setGravity(b.owner->UseGravity() ? ToBt(_gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------- filtering

bool WorldImpl::IsIgnored(uint64_t a, uint64_t b) const {
  // Ignored pairs are stored with the smaller uid first, as IgnoreCollision inserts them, so the
  // question has one answer whichever way round it is asked.
  if (a > b) std::swap(a, b);
  return _ignored.count({a, b}) != 0;
}

// Cheap tests come first and the ignored pairs last. A solid pair needs at least one dynamic body,
// so kinematic against static or controller against static makes no pair. A pair with a trigger
// only needs one mobile side. The layers compared are those noted when the entries joined the
// world, so a node that changes layer must be added again, as Step does.
bool WorldImpl::PairWanted(const Entry& a, const Entry& b) const {
  if (a.body && a.body == b.body) return false;  // a body's own trigger and parts
  if (!DetectsCollisions(a) || !DetectsCollisions(b)) return false;
  bool trigger = a.kind == EntryKind::TRIGGER || b.kind == EntryKind::TRIGGER;
  if (trigger) {
    if (!IsMobile(a) && !IsMobile(b)) return false;
  } else if (!IsDynamic(a) && !IsDynamic(b)) {
    return false;
  }
  if (!ProjectSettings::Get().LayersCollide(a.layer, b.layer)) return false;
  if (!_ignored.empty()) {
    auto each = [](const Entry& e, auto&& f) {
      if (e.kind == EntryKind::BODY) {
        for (const ColliderSlot* p : e.body->parts) f(p->owner->Uid());
      } else {
        f(e.collider->owner->Uid());
      }
    };
    // Bullet pairs whole objects, so the answer covers the whole pair. If a body has parts A and B
    // and only A against C is ignored, the pair of the body and C is dropped.
    bool ignored = false;
    each(a, [&](uint64_t ua) {
      each(b, [&](uint64_t ub) { ignored = ignored || IsIgnored(ua, ub); });
    });
    if (ignored) return false;
  }
  return true;
}

// Turns what Bullet reports, an object and a child index, into a collider slot. For an object of
// its own the index is not used. For a body an index out of range gives the first part, and a body
// without parts gives null.
ColliderSlot* WorldImpl::Resolve(const Entry* e, int index) const {
  if (!e) return nullptr;
  if (e->kind != EntryKind::BODY) return e->collider;
  const auto& parts = e->body->parts;
  if (index >= 0 && index < static_cast<int>(parts.size())) return parts[index];
  return parts.empty() ? nullptr : parts[0];
}

// ---------------------------------------------------------------- entries

int WorldImpl::CurrentLayer(const Entry& e) const {
  // A body takes the layer of the rigidbody's node for pair filtering, even when its parts sit on
  // child nodes of other layers. Queries go by each collider's own node instead, through
  // LayerInMask.
  if (e.kind == EntryKind::BODY) return e.body->owner->GetNode().Layer();
  return e.collider->owner->GetNode().Layer();
}

void WorldImpl::AddEntry(Entry& e) {
  // Repeated calls are harmless, and a slot without an object stays out of the world.
  if (e.inWorld || !e.object) return;
  // Boxes noted during an earlier stay in the world may belong to another pose or shape, so the
  // entry starts with empty ones.
  e.box = NotedBox{};
  e.shapeBox = ShapeBox{};
  e.layer = CurrentLayer(e);
  if (e.kind == EntryKind::BODY) {
    btRigidBody* rb = e.body->body.get();
    _world->addRigidBody(rb);
    // A kinematic body is kept from falling asleep, so that a move of its node is still seen by
    // the bodies resting on it.
    if (e.body->owner->IsKinematic()) rb->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(*e.body);
  } else {
    _world->addCollisionObject(e.object);
  }
  e.inWorld = true;
  // ObjectsMatching compares this counter with the one it noted, so each entry that joins or
  // leaves makes its lists stale.
  ++_entryChanges;
}

// Taking an object out also drops its broadphase pairs. This must happen before the object or its
// shape is freed, because Bullet keeps raw pointers to both.
void WorldImpl::RemoveEntry(Entry& e) {
  if (!e.inWorld) return;
  if (e.kind == EntryKind::BODY)
    _world->removeRigidBody(e.body->body.get());
  else
    _world->removeCollisionObject(e.object);
  e.inWorld = false;
  ++_entryChanges;
}

// Leaving and joining makes the broadphase ask the filter again for each neighbour and notes the
// current layer. An entry that is not in the world is left out, so this cannot add one by
// accident.
void WorldImpl::Readd(Entry& e) {
  if (!e.inWorld) return;
  RemoveEntry(e);
  AddEntry(e);
}

// ---------------------------------------------------------------- shapes

void WorldImpl::BuildShape(ColliderSlot& s) {
  // Builds the shape from the owner's description. The slot must be detached first, because
  // resetting the shape frees what a collision object or compound may still point at. When nothing
  // usable is described `shape` stays null, and Attach then makes no object.
  ShapeDesc d = s.owner->Describe();
  const Node& node = s.owner->GetNode();
  Vector3 sc = AbsScale(node);
  // ColliderMoved compares this with the node's scale to tell a plain move from one that needs the
  // shape built again.
  s.builtScale = node.LossyScale();
  s.kind = d.kind;
  // The shape goes before `mesh` and `heights`, since a triangle mesh or height field shape points
  // into them without owning them.
  s.shape.reset();
  s.mesh.reset();
  s.heights.clear();
  // The remembered lines and sweeps and the row maxima were worked out from the old heights. They
  // are not keyed by the heights, so they have to go whenever the shape is rebuilt.
  s.lines.reset();
  s.sweeps.reset();
  s.rows.reset();
  s.local.setIdentity();
  // Uses the signed scale: a centre of (1, 0, 0) under a scale of (-2, 1, 1) lands at (-2, 0, 0).
  s.local.setOrigin(ToBt(Vector3::Scale(d.center, node.LossyScale())));
  switch (d.kind) {
    case ShapeDesc::Kind::SPHERE: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under a scale of (1,
      // 3, 2) becomes 1.5. The lower limit below keeps a zero radius or scale from giving an empty
      // shape.
      float r = std::fabs(d.radius) * std::max({sc.x, sc.y, sc.z});
      s.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case ShapeDesc::Kind::BOX: {
      Vector3 h = Vector3::Scale(d.size, sc) * 0.5f;
      h = {std::max(std::fabs(h.x), 1e-4f), std::max(std::fabs(h.y), 1e-4f),
           std::max(std::fabs(h.z), 1e-4f)};
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The margin lies inside the box, so it may not exceed the smallest half extent. Half
      // extents of (1, 0.01, 1) get a margin of 0.01, and the outer size stays as it was set.
      box->setMargin(std::min({h.x, h.y, h.z, 0.04f}));
      s.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::CAPSULE: {
      int axis = std::clamp(d.direction, 0, 2);
      float axisScale = sc[axis];
      // The two axes across the capsule share one radius, so the larger of their scales is taken;
      // the modulo picks the axes other than `axis`.
      float sideScale = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      float r = std::max(std::fabs(d.radius) * sideScale, 1e-4f);
      // The height includes both round ends, while Bullet wants only the straight part. Height 2
      // with radius 0.5 leaves 1 between the cap centres. A height under twice the radius is
      // clamped to 0, which leaves a sphere.
      float cyl = std::max(std::fabs(d.height) * axisScale - 2 * r, 0.0f);
      if (axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeDesc::Kind::TERRAIN: {
      auto* t = static_cast<const TerrainCollider*>(s.owner);
      if (!t->Valid(true)) break;
      // Bullet's height field keeps a pointer to the samples instead of copying them, so the slot
      // holds its own copy. That vector must not be resized or replaced while the shape is alive.
      s.heights = *d.heights;
      auto [lo, hi] = std::minmax_element(s.heights.begin(), s.heights.end());
      float minH = *lo, maxH = *hi;
      auto hf = std::make_unique<btHeightfieldTerrainShape>(d.samplesX, d.samplesZ,
                                                            s.heights.data(), minH, maxH, 1, false);
      // A row of n samples spans n - 1 cells: 129 samples over a width of 256 give cells 2 wide.
      // Heights are stored in full units, so the vertical scaling stays 1.
      hf->setLocalScaling(btVector3(d.width / static_cast<float>(d.samplesX - 1), 1.0f,
                                    d.length / static_cast<float>(d.samplesZ - 1)));
      // The accelerator holds height ranges taken from the samples as they are now, so a change of
      // heights needs a new shape and not an edit in place.
      hf->buildAccelerator();
      s.shape = std::move(hf);
      // Bullet centres a height field on its bounds: move it so that the grid starts at the origin.
      s.local.setOrigin(btVector3(d.width * 0.5f, (minH + maxH) * 0.5f, d.length * 0.5f));
      break;
    }
    case ShapeDesc::Kind::MESH: {
      const auto& v = *d.vertices;
      const auto& tri = *d.triangles;
      auto mesh = std::make_unique<btTriangleMesh>();
      int dropped = 0;
      // The bound i + 2 stops before an incomplete last triangle: seven indices give two
      // triangles, and the spare one is reported below.
      for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        int a = tri[i], b = tri[i + 1], c = tri[i + 2];
        int n = static_cast<int>(v.size());
        // One bad index costs only its own triangle. The count is logged once after the loop, so a
        // broken mesh does not write a line per triangle.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
          ++dropped;
          continue;
        }
        Vector3 s3 = node.LossyScale();
        mesh->addTriangle(ToBt(Vector3::Scale(v[a], s3)), ToBt(Vector3::Scale(v[b], s3)),
                          ToBt(Vector3::Scale(v[c], s3)));
      }
      if (dropped > 0)
        Log::Error("MeshCollider on \"", node.Path(), "\": ", dropped,
                   " triangles have a vertex index out of range");
      if (tri.size() % 3 != 0)
        Log::Error("MeshCollider on \"", node.Path(),
                   "\": the triangle list is not a multiple of three");
      if (mesh->getNumTriangles() == 0) {
        // A mesh with neither vertices nor triangles is simply empty and stays silent; only one
        // that holds data yet yields no triangle is an error. In both cases the shape stays null.
        if (!tri.empty() || !v.empty())
          Log::Error("MeshCollider on \"", node.Path(), "\" has no usable triangle");
        break;
      }
      // The shape refers to the triangle mesh without owning it. Moving the unique_ptr into the
      // slot next does not change the address, so the shape's pointer stays good.
      s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      s.mesh = std::move(mesh);
      // Vertices were scaled one by one and a mesh has no centre offset, so the shape sits exactly
      // at the node.
      s.local.setIdentity();
      break;
    }
    case ShapeDesc::Kind::NONE:
      break;
  }
}

// Gives the part's pose in the body's frame. Without rotation, a body at (10, 0, 0) and a part's
// node at (12, 0, 0) with no centre offset give (2, 0, 0).
btTransform WorldImpl::PartTransform(const ColliderSlot& s, const BodySlot& b) const {
  btTransform body = NodePose(b.owner->GetNode());
  btTransform node = NodePose(s.owner->GetNode());
  return body.inverse() * node * s.local;
}

// A body's part follows Bullet's pose of the body and a separate object follows its own, so
// queries see what the simulation sees. Only a shape with no object in use falls back to the node.
btTransform WorldImpl::ShapeWorldPose(const ColliderSlot& s) const {
  if (s.part >= 0 && s.body)
    return s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.part);
  if (s.object) return s.object->getWorldTransform();
  return NodePose(s.owner->GetNode()) * s.local;
}

void WorldImpl::PlaceOwnObject(ColliderSlot& s) {
  if (!s.object) return;
  const btTransform pose = NodePose(s.owner->GetNode()) * s.local;
  // The step's box update takes this object's noted box as it stands: a new pose drops it.
  if (!SameBits(pose, s.object->getWorldTransform())) s.entry.box = NotedBox{};
  s.object->setWorldTransform(pose);
  // Setting the interpolation pose as well keeps Bullet from reading the jump as motion.
  s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
  // Without this the broadphase would keep the old box until the next step, and queries in between
  // would miss the object at its new place.
  if (s.entry.inWorld) _world->updateSingleAabb(s.object.get());
}

// ---------------------------------------------------------------- colliders

BodySlot* WorldImpl::FindBody(const Collider& c) const {
  const ShapeDesc::Kind kind = c.Describe().kind;
  // Height fields and triangle meshes do not join a body; they stay objects of their own.
  if (kind == ShapeDesc::Kind::TERRAIN || kind == ShapeDesc::Kind::MESH) return nullptr;
  if (c.Slot() ? c.Slot()->controller : dynamic_cast<const CharacterController*>(&c) != nullptr)
    return nullptr;
  // Walks from the collider's node upwards, so the nearest rigidbody wins. Only bodies already in
  // `_bodies` are found, which is why AddBody lists the new body before it reattaches, and
  // RemoveBody erases the old one before it attaches the members again.
  for (const Node* n = &c.GetNode(); n; n = n->Parent()) {
    // The first live rigidbody of the node that has a slot: a rigidbody has one exactly while it
    // is one of the world's bodies, so a node with one such body needs no look at its components.
    BodySlot* found = nullptr;
    int count = 0;
    for (const auto& b : _bodies)
      if (&b->owner->GetNode() == n && b->owner->IsAlive()) {
        found = b.get();
        ++count;
      }
    if (count == 1) return found;
    if (count > 1)
      for (Rigidbody* rb : n->GetComponents<Rigidbody>())
        if (rb->Slot()) return rb->Slot();
  }
  return nullptr;
}

// Puts a detached collider into the world in one of two ways: a solid collider under a rigidbody
// joins that body's compound, and any other gets an object of its own. The shape must be built
// already. The slot must not be attached, or it would be listed twice in the body's parts or
// triggers.
void WorldImpl::Attach(ColliderSlot& s) {
  s.trigger = s.owner->IsTrigger();
  s.body = nullptr;
  if (!s.shape) return;  // nothing to collide with (logged where it was built)
  s.body = FindBody(*s.owner);
  // A trigger under a body stays a separate object, because the flag that turns contact response
  // off holds for a whole object and not for one child of a compound.
  if (s.body && !s.trigger) {
    s.body->parts.push_back(&s);
    RebuildBody(*s.body);
    return;
  }
  // An object of its own.
  s.entry = Entry{};
  s.entry.collider = &s;
  s.entry.body = s.body;
  s.entry.kind =
      s.trigger ? EntryKind::TRIGGER : (s.controller ? EntryKind::CONTROLLER : EntryKind::STATIC);
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  s.object->setUserPointer(&s.entry);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Contacts are still found, which Step needs to report the trigger's pairs, but the solver
  // pushes nothing apart.
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Controllers and triggers are flagged kinematic because their poses are set from the nodes
  // while the world runs; only a plain collider is static.
  if (s.entry.kind == EntryKind::STATIC)
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  s.object->setCollisionFlags(flags);
  s.object->setFriction(s.owner->Material()._friction);
  s.object->setRestitution(s.owner->Material()._bounciness);
  if (s.entry.kind != EntryKind::STATIC || s.trigger)
    s.object->forceActivationState(DISABLE_DEACTIVATION);
  // AddEntry does nothing for an entry without an object, so this has to be set before it is
  // called.
  s.entry.object = s.object.get();
  if (s.body) s.body->triggers.push_back(&s);
  // The pose is set before the object enters the world, so its first broadphase box is already in
  // the right place.
  PlaceOwnObject(s);
  AddEntry(s.entry);
  if (s.entry.kind != EntryKind::STATIC || s.trigger)
    s.object->forceActivationState(DISABLE_DEACTIVATION);
  if (s.entry.kind == EntryKind::STATIC && s.kind == ShapeDesc::Kind::TERRAIN &&
      std::find(_terrains.begin(), _terrains.end(), &s) == _terrains.end())
    _terrains.push_back(&s);
}

// Undoes Attach but keeps the built shape, so Attach may follow directly, as in ReattachAll. A
// part is taken out of its body's list before the body is rebuilt from what remains; a separate
// object leaves the world before it is freed.
void WorldImpl::Detach(ColliderSlot& s) {
  if (s.part >= 0 && s.body) {
    BodySlot* b = s.body;
    std::erase(b->parts, &s);
    s.part = -1;
    s.body = nullptr;
    RebuildBody(*b);
  } else {
    std::erase(_terrains, &s);
    RemoveEntry(s.entry);
    if (s.body) std::erase(s.body->triggers, &s);
    s.object.reset();
    s.entry = Entry{};
    s.body = nullptr;
  }
}

void WorldImpl::AddCollider(Collider* c) {
  if (c->Slot()) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->owner = c;
  slot->controller = dynamic_cast<CharacterController*>(c) != nullptr;
  ColliderSlot& s = *slot;
  _colliders[c->Uid()] = std::move(slot);
  // The slot is linked before Attach because FindBody reads the controller flag from it. The slot
  // is held by unique_ptr, so its address stays the same when the container changes.
  c->SetSlot(&s);
  BuildShape(s);
  Attach(s);
}

// The touching pairs must go together with the slot: they hold pointers to it, which the next Step
// would follow to build an EXIT event. A removed collider therefore gets no EXIT event. Ignored
// pairs stay, so they hold again if the collider comes back.
void WorldImpl::RemoveCollider(Collider* c) {
  ColliderSlot* s = c->Slot();
  if (!s) return;
  Detach(*s);
  DropPairsOf(c->Uid());
  c->SetSlot(nullptr);
  _colliders.erase(c->Uid());
}

// Detaching comes first because the old object still points at the shape that BuildShape frees.
// The slot itself stays, so pairs in `_touching` remain valid and go on as STAY if the new shape
// still touches.
void WorldImpl::ColliderChanged(Collider* c) {
  ColliderSlot* s = c->Slot();
  if (!s) return;
  Detach(*s);
  BuildShape(*s);
  Attach(*s);
}

void WorldImpl::ColliderMoved(Collider* c) {
  ColliderSlot* s = c->Slot();
  if (!s) return;
  const Node& node = c->GetNode();
  bool trigger = c->IsTrigger();
  // A new body, a switch between trigger and solid, or another scale cannot be handled by moving
  // the object, so the collider is rebuilt. Otherwise only a pose changes.
  if (FindBody(*c) != s->body || trigger != s->trigger || !(node.LossyScale() == s->builtScale)) {
    ColliderChanged(c);
    return;
  }
  if (s->part >= 0 && s->body) {
    btTransform t = PartTransform(*s, *s->body);
    btCompoundShape& cs = *s->body->compound;
    const btTransform& old = cs.getChildTransform(s->part);
    // A part that did not move relative to its body leaves the compound alone, which spares the
    // recalculation of its box.
    if (!(old.getOrigin() == t.getOrigin()) || !(old.getBasis() == t.getBasis())) {
      cs.updateChildTransform(s->part, t, true);
      // The compound's box changed with its pose unchanged.
      s->body->entry.box = NotedBox{};
      s->body->entry.shapeBox = ShapeBox{};
      if (s->body->entry.inWorld) _world->updateSingleAabb(s->body->body.get());
    }
  } else {
    PlaceOwnObject(*s);
  }
}

// Ends the ignored pairs of a collider for good. RemoveCollider does not do this, so the rules
// outlive a collider that only leaves the world for a while.
void WorldImpl::ForgetCollider(uint64_t uid) {
  for (auto it = _ignored.begin(); it != _ignored.end();)
    if (it->first == uid || it->second == uid)
      it = _ignored.erase(it);
    else
      ++it;
}

// `erase` returns the next iterator, so the loop steps forward by hand only when it keeps a pair.
void WorldImpl::DropPairsOf(uint64_t uid) {
  for (auto it = _touching.begin(); it != _touching.end();)
    if (it->first.a == uid || it->first.b == uid)
      it = _touching.erase(it);
    else
      ++it;
}

// Moves only colliders whose nearest body has changed, with their shapes as built. Detach and
// Attach do not add or erase slots, so the loop over `_colliders` stays valid.
void WorldImpl::ReattachAll() {
  for (auto& [uid, s] : _colliders)
    if (FindBody(*s->owner) != s->body) {
      Detach(*s);
      Attach(*s);
    }
}

// ---------------------------------------------------------------- bodies

void WorldImpl::AddBody(Rigidbody* rb) {
  // Starts the body with an empty compound; its parts arrive through ReattachAll, which now finds
  // this body above their nodes.
  if (rb->Slot()) return;
  auto slot = std::make_unique<BodySlot>();
  BodySlot& b = *slot;
  b.owner = rb;
  b.compound = std::make_unique<btCompoundShape>();
  b.motion = std::make_unique<btDefaultMotionState>(NodePose(rb->GetNode()));
  btRigidBody::btRigidBodyConstructionInfo info(rb->Mass(), b.motion.get(), b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setWorldTransform(NodePose(rb->GetNode()));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  // Otherwise Bullet would overwrite the body's own gravity when it is added to the world or when
  // the world's gravity changes.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->setCollisionFlags(b.body->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  b.entry.kind = EntryKind::BODY;
  b.entry.body = &b;
  b.entry.object = b.body.get();
  // The entry lives inside the slot, and the slot is held by unique_ptr, so this pointer survives
  // growth of `_bodies`.
  b.body->setUserPointer(&b.entry);
  _bodies.push_back(std::move(slot));
  rb->SetSlot(&b);
  ApplyBodyProps(b);
  // These are the velocities kept in the rigidbody while it had no slot; RemoveBody stores them
  // there, so a body that leaves and comes back goes on moving.
  b.body->setLinearVelocity(ToBt(rb->_velocity));
  b.body->setAngularVelocity(ToBt(rb->_angularVelocity));
  ReattachAll();
  // Each part that joined has already rebuilt the body, so only a body that found none needs it
  // here.
  if (b.parts.empty()) RebuildBody(b);
}

// The members are copied first because the body's lists are cleared. Their links are cut by hand
// instead of through Detach, which would rebuild the compound once per part just before it is
// freed. Only when the body is gone from `_bodies` are they attached again, so they find a body
// further up or become objects of their own.
void WorldImpl::RemoveBody(Rigidbody* rb) {
  BodySlot* b = rb->Slot();
  if (!b) return;
  rb->_velocity = ToVec(b->body->getLinearVelocity());
  rb->_angularVelocity = ToVec(b->body->getAngularVelocity());
  RemoveEntry(b->entry);
  std::vector<ColliderSlot*> members = b->parts;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderSlot* s : members) {
    if (s->part >= 0) {
      s->part = -1;
      s->body = nullptr;
    } else {
      RemoveEntry(s->entry);
      s->object.reset();
      s->entry = Entry{};
      s->body = nullptr;
    }
  }
  b->parts.clear();
  b->triggers.clear();
  rb->SetSlot(nullptr);
  std::erase_if(_bodies, [b](const auto& p) { return p.get() == b; });
  for (ColliderSlot* s : members) Attach(*s);
}

// Restores the rule that compound child i is `parts[i]` and that this part's `part` is i. Resolve,
// MaterialOf and ShapeWorldPose depend on it. Sorting by uid makes the order independent of the
// order in which the parts were attached.
void WorldImpl::RebuildBody(BodySlot& b) {
  bool was = b.entry.inWorld;
  RemoveEntry(b.entry);
  std::sort(b.parts.begin(), b.parts.end(), [](const ColliderSlot* x, const ColliderSlot* y) {
    return x->owner->Uid() < y->owner->Uid();
  });
  // Children are removed from the end because Bullet fills a gap with the last child, which would
  // reorder the rest.
  while (b.compound->getNumChildShapes() > 0)
    b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  for (size_t i = 0; i < b.parts.size(); ++i) {
    b.parts[i]->part = static_cast<int>(i);
    b.compound->addChildShape(PartTransform(*b.parts[i], b), b.parts[i]->shape.get());
  }
  b.body->setCollisionShape(b.compound.get());
  // The mass properties depend on the child shapes, so they are worked out again here; this also
  // puts the body back into the world.
  ApplyBodyProps(b);
  (void)was;
}

void WorldImpl::ApplyBodyProps(BodySlot& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  // Bullet sorts an object into static or moving when it is added, so the flags and mass are
  // changed while the body is out of the world.
  RemoveEntry(b.entry);
  int flags = body.getCollisionFlags();
  if (rb.IsKinematic()) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // `flags` was read before the mass was set to zero, so writing it back drops the static flag
    // that Bullet sets for a massless body; the body has to count as kinematic instead.
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.motion->setWorldTransform(NodePose(rb.GetNode()));
  } else {
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0)
      b.compound->calculateLocalInertia(rb.Mass(), inertia);
    else
      inertia = btVector3(1, 1, 1) * (rb.Mass() * 0.1f);
    body.setCollisionFlags(
        flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body.setMassProps(rb.Mass(), inertia);
    // A body that was kinematic carries this state over, and it would keep the body from ever
    // sleeping. The forced call is needed because the ordinary setter refuses to leave it.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  int c = rb.GetConstraints();
  body.setLinearFactor(btVector3((c & Rigidbody::FREEZE_POSITION_X) ? 0 : 1,
                                 (c & Rigidbody::FREEZE_POSITION_Y) ? 0 : 1,
                                 (c & Rigidbody::FREEZE_POSITION_Z) ? 0 : 1));
  body.setAngularFactor(btVector3((c & Rigidbody::FREEZE_ROTATION_X) ? 0 : 1,
                                  (c & Rigidbody::FREEZE_ROTATION_Y) ? 0 : 1,
                                  (c & Rigidbody::FREEZE_ROTATION_Z) ? 0 : 1));
  // The world-space inverse inertia follows from the mass properties just set and must be brought
  // up to date before the body is used.
  body.updateInertiaTensor();
  if (rb.ContinuousCollision() && b.compound->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // The thinnest half extent of the whole compound sets the scale for continuous collision. Half
    // extents of (1, 0.5, 2) give a motion threshold of 0.25 and a swept sphere of 0.4. A
    // threshold of 0 turns the sweep off.
    float r = std::min({half.x(), half.y(), half.z()});
    body.setCcdMotionThreshold(r * 0.5f);
    body.setCcdSweptSphereRadius(r * 0.8f);
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
  if (rb.IsActiveAndEnabled() || rb.Slot()) AddEntry(b.entry);
  body.activate(true);
}

void WorldImpl::BodyChanged(Rigidbody* rb) {
  if (BodySlot* b = rb->Slot()) ApplyBodyProps(*b);
}

// Takes over a pose that was set on the node. For a kinematic body the interpolation pose is left
// behind on purpose: Step divides the distance from it by the step length to get the body's
// velocity. A dynamic body has jumped, so both poses move and it is woken.
void WorldImpl::BodyMoved(Rigidbody* rb) {
  BodySlot* b = rb->Slot();
  if (!b) return;
  btTransform t = NodePose(rb->GetNode());
  b->body->setWorldTransform(t);
  b->motion->setWorldTransform(t);
  if (!rb->IsKinematic()) {
    b->body->setInterpolationWorldTransform(t);
    b->body->activate(true);
  }
  if (b->entry.inWorld) _world->updateSingleAabb(b->body.get());
}

// Rigidbodies are enabled in a first pass, so that colliders attach to their bodies directly
// instead of becoming separate objects that have to be moved over.
void WorldImpl::AdoptExisting(const std::vector<Component*>& components) {
  for (Component* c : components)
    if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->IsActiveAndEnabled() && !rb->Slot())
      rb->OnEnable();
  for (Component* c : components)
    if (auto* col = dynamic_cast<Collider*>(c); col && col->IsActiveAndEnabled() && !col->Slot())
      col->OnEnable();
}

// ---------------------------------------------------------------- step

Vector3 WorldImpl::VelocityOf(const ColliderSlot& s) const {
  // The velocity from before the step is used because the solver has already changed the current
  // one by the time events are built. A collider without body or controller counts as standing
  // still.
  if (s.body) return ToVec(s.body->preStepVelocity);
  if (s.controller) return static_cast<const CharacterController*>(s.owner)->Velocity();
  return Vector3::Zero();
}

namespace {
int Depth(const Node& n) {
  int d = 0;
  for (const Node* p = n.Parent(); p; p = p->Parent()) ++d;
  return d;
}
}  // namespace

// Runs one step in a fixed order: renew entries whose layer changed, prepare the bodies, simulate,
// write the poses back, place the triggers, gather the touching pairs, and queue events. The hooks
// are not called here, so nodes and colliders do not change under it; Dispatch does that
// afterwards.
void WorldImpl::Step(float h) {
  // Written this way round so that a NaN is refused along with zero and negative steps.
  if (!(h > 0)) return;
  _lastStep = h;
  // Objects whose node changed layer leave their old pairs (an object takes its node's layer
  // when it enters the world, so none can differ while no node has changed layer).
  if (_layersSeen != Node::LayerChanges()) {
    for (auto& b : _bodies)
      if (b->entry.inWorld && b->entry.layer != CurrentLayer(b->entry)) Readd(b->entry);
    for (auto& [uid, s] : _colliders)
      if (s->entry.inWorld && s->entry.layer != CurrentLayer(s->entry)) Readd(s->entry);
    _layersSeen = Node::LayerChanges();
  }

  for (auto& bp : _bodies) {
    BodySlot& b = *bp;
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    if (rb.IsKinematic()) {
      btTransform t = NodePose(rb.GetNode());
      // Kinematic bodies have no simulated velocity of their own, so it is taken from the move:
      // 0.1 units in a step of 0.02 s is 5 units per second.
      b.preStepVelocity = (t.getOrigin() - body.getInterpolationWorldTransform().getOrigin()) / h;
      b.motion->setWorldTransform(t);
      continue;
    }
    // Drag as a factor 1 / (1 + drag h) per step, through Bullet's (1 - d)^h damping.
    auto damping = [h](float drag) {
      // Zero, negative and NaN drag all mean no damping. With drag 1 and a step of 0.02, the
      // formula below gives about 0.628, and (1 - 0.628) to the power 0.02 is again 1 / 1.02.
      if (!(drag > 0)) return 0.0f;
      return 1.0f - std::pow(1.0f / (1.0f + drag * h), 1.0f / h);
    };
    body.setDamping(damping(rb.Drag()), damping(rb.AngularDrag()));
    int c = rb.GetConstraints();
    if (c != Rigidbody::NONE) {
      // The factors hold back forces and impulses but not a velocity that is already there, so the
      // frozen axes are cleared before each step; otherwise a velocity set from outside would keep
      // the body drifting.
      btVector3 v = body.getLinearVelocity() * body.getLinearFactor();
      btVector3 w = body.getAngularVelocity() * body.getAngularFactor();
      body.setLinearVelocity(v);
      body.setAngularVelocity(w);
    }
    b.preStepVelocity = body.getLinearVelocity();
  }

  // One substep of exactly `h`: the caller owns the time step, and Bullet neither divides it nor
  // interpolates.
  _world->stepSimulation(h, 1, h);

  // Write back, parents before children so that a child's pose is not moved by its parent's.
  std::vector<BodySlot*> order;
  // Kinematic bodies are left out because their nodes lead and Bullet follows.
  for (auto& b : _bodies)
    if (!b->owner->IsKinematic()) order.push_back(b.get());
  std::stable_sort(order.begin(), order.end(), [](const BodySlot* x, const BodySlot* y) {
    return Depth(x->owner->GetNode()) < Depth(y->owner->GetNode());
  });
  for (BodySlot* b : order) {
    const btTransform& t = b->body->getWorldTransform();
    b->owner->GetNode().SetWorldPoseFromPhysics(ToVec(t.getOrigin()), ToQuat(t.getRotation()));
  }
  // Triggers on a body are separate objects, so they have to be carried along once the nodes have
  // their new poses.
  for (auto& b : _bodies)
    for (ColliderSlot* s : b->triggers) PlaceOwnObject(*s);

  // Touching pairs after this step.
  std::map<PairKey, PairData> now;
  // Gathers contact points into pairs of colliders. One pair of bodies can give several collider
  // pairs, and several manifolds can add points to the same one.
  int manifolds = _dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    auto* e0 = static_cast<Entry*>(m->getBody0()->getUserPointer());
    auto* e1 = static_cast<Entry*>(m->getBody1()->getUserPointer());
    if (!e0 || !e1) continue;
    bool trigger = e0->kind == EntryKind::TRIGGER || e1->kind == EntryKind::TRIGGER;
    float limit = trigger ? 0.0f : TOUCH_DISTANCE;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > limit) continue;
      ColliderSlot* c0 = Resolve(e0, e0->kind == EntryKind::BODY ? pt.m_index0 : -1);
      ColliderSlot* c1 = Resolve(e1, e1->kind == EntryKind::BODY ? pt.m_index1 : -1);
      if (!c0 || !c1 || c0 == c1) continue;
      // normalWorldOnB points from body1 towards body0: away from body1.
      RawContact rc{ToVec(pt.m_positionWorldOnA), ToVec(pt.m_positionWorldOnB),
                    ToVec(pt.m_normalWorldOnB), pt.getDistance()};
      // The collider with the smaller uid becomes `a`, so a pair has one key whichever side Bullet
      // put it on. Points and normal are turned with it, and `normalOnA` goes on pointing away
      // from the other collider.
      if (c0->owner->Uid() > c1->owner->Uid()) {
        std::swap(c0, c1);
        std::swap(rc.pointOnA, rc.pointOnB);
        rc.normalOnA = -rc.normalOnA;
      }
      PairData& d = now[PairKey{c0->owner->Uid(), c1->owner->Uid()}];
      d.a = c0;
      d.b = c1;
      d.trigger = trigger;
      d.contacts.push_back(rc);
    }
  }

  // Events not yet dispatched are dropped here, so Dispatch has to run between two steps for the
  // hooks to hear of both.
  _pending.clear();
  // The pairs touching now give their contacts to their events (they keep none past the step).
  auto make = [&](Phase phase, const PairKey& k, PairData& d) {
    Event ev;
    ev.phase = phase;
    ev.trigger = d.trigger;
    ev.key = k;
    ev.a = d.a->owner;
    ev.b = d.b->owner;
    ev.velocityA = VelocityOf(*d.a);
    ev.velocityB = VelocityOf(*d.b);
    if (phase != Phase::EXIT) ev.contacts = std::move(d.contacts);
    _pending.push_back(std::move(ev));
  };
  // Both maps are sorted by key, so one pass side by side sorts out the phases. With old pairs 1-2
  // and 1-4 and new pairs 1-3 and 1-4 it queues EXIT for 1-2, ENTER for 1-3 and STAY for 1-4.
  auto oldIt = _touching.begin();
  for (auto& [k, d] : now) {
    while (oldIt != _touching.end() && oldIt->first < k) {
      make(Phase::EXIT, oldIt->first, oldIt->second);
      ++oldIt;
    }
    if (oldIt != _touching.end() && !(k < oldIt->first)) {
      // A collider turned from trigger to solid (or back) while touching: the old kind of
      // contact ends and the new one begins.
      if (oldIt->second.trigger == d.trigger) {
        make(Phase::STAY, k, d);
      } else {
        make(Phase::EXIT, oldIt->first, oldIt->second);
        make(Phase::ENTER, k, d);
      }
      ++oldIt;
    } else {
      make(Phase::ENTER, k, d);
    }
  }
  for (; oldIt != _touching.end(); ++oldIt) make(Phase::EXIT, oldIt->first, oldIt->second);
  for (auto& [k, d] : now) d.contacts.clear();
  _touching = std::move(now);
}

// Calls the hooks on one side of an event: `self` is the collider whose components hear of it, and
// `sideA` tells whether it is the event's `a`. Dispatch calls it once for each side.
void WorldImpl::Deliver(Collider* self, Collider* other, const Event& ev, bool sideA) {
  auto detecting = [](const Collider* c) {
    if (const Rigidbody* rb = c->AttachedRigidbody()) return rb->DetectCollisions();
    // Asked only of colliders in the world (with a slot).
    if (c->Slot()->controller)
      return static_cast<const CharacterController*>(c)->DetectCollisions();
    return true;
  };
  auto stillValid = [&] {
    return self->IsAlive() && other->IsAlive() && self->Slot() && other->Slot() &&
           self->IsActiveAndEnabled() && other->IsActiveAndEnabled() && detecting(self) &&
           detecting(other);
  };
  if (!stillValid()) return;
  // The components of the collider's node and of its body's node as they are now; those whose
  // type has no trigger or collision hook are left out (they would be called for nothing).
  std::vector<Ref<Component>> receivers;
  Node& own = self->GetNode();
  Rigidbody* rb = self->AttachedRigidbody();
  // Stays null when the rigidbody sits on the collider's own node, so that its components are not
  // called twice.
  Node* bodyNode = rb && &rb->GetNode() != &own ? &rb->GetNode() : nullptr;
  auto hears = [](const Component* c) {
    return c && (c->OverriddenHooks() & Component::CONTACT_HOOK);
  };
  // Counting first lets the common case of no listener return without allocating.
  size_t count = 0;
  for (Node* n : {&own, bodyNode})
    for (size_t i = 0; n && i < n->ComponentCount(); ++i) count += hears(n->ComponentAt(i));
  if (count == 0) return;
  receivers.reserve(count);
  for (Node* n : {&own, bodyNode})
    for (size_t i = 0; n && i < n->ComponentCount(); ++i)
      if (Component* c = n->ComponentAt(i); hears(c)) receivers.emplace_back(c);

  Collision col;
  if (!ev.trigger) {
    col.collider = other;
    col.rigidbody = other->AttachedRigidbody();
    col.thisCollider = self;
    // The other collider's velocity seen from this one: moving at 3 along x towards something that
    // stands still gives -3.
    col.relativeVelocity = sideA ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
    col.contacts.reserve(ev.contacts.size());
    for (const RawContact& rc : ev.contacts) {
      ContactPoint cp;
      // Each side is given the point on the other collider and a normal that points towards
      // itself, hence the swap and the change of sign.
      cp.point = sideA ? rc.pointOnB : rc.pointOnA;
      cp.normal = sideA ? rc.normalOnA : -rc.normalOnA;
      cp.separation = rc.distance;
      cp.thisCollider = self;
      cp.otherCollider = other;
      col.contacts.push_back(cp);
    }
  }
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    // The list was made before any hook ran, so a component may have died or been disabled by an
    // earlier one. A dead one gives null here.
    if (!c || !c->Started() || !c->IsActiveAndEnabled()) continue;
    // A hook may remove or disable one of the two colliders, and the remaining receivers must not
    // hear of a contact that has ended.
    if (!stillValid()) return;
    if (ev.trigger) {
      if (ev.phase == Phase::ENTER)
        c->OnTriggerEnter(*other);
      else if (ev.phase == Phase::STAY)
        c->OnTriggerStay(*other);
      else
        c->OnTriggerExit(*other);
    } else {
      if (ev.phase == Phase::ENTER)
        c->OnCollisionEnter(col);
      else if (ev.phase == Phase::STAY)
        c->OnCollisionStay(col);
      else
        c->OnCollisionExit(col);
    }
  }
}

void WorldImpl::Dispatch() {
  // The queue is moved out first, so a hook that leads to another step can refill `_pending`
  // without disturbing this loop.
  std::vector<Event> events = std::move(_pending);
  _pending.clear();
  for (const Event& ev : events) {
    Collider* a = ev.a.Get();
    Collider* b = ev.b.Get();
    if (!a || !b) continue;
    Deliver(a, b, ev, true);
    // The hooks of the first side may have destroyed either collider, so both are looked up again
    // before the second side is told.
    a = ev.a.Get();
    b = ev.b.Get();
    if (!a || !b) continue;
    Deliver(b, a, ev, false);
  }
}

// ---------------------------------------------------------------- queries

bool WorldImpl::Contains(const ColliderSlot& s, Vector3 p) const {
  if (!s.shape) return false;
  btTransform t = ShapeWorldPose(s);
  btVector3 l = t.inverse() * ToBt(p);
  switch (s.shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<btSphereShape*>(s.shape.get())->getRadius();
      return l.length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // With the margin these are the outer half extents, so the test covers the whole box.
      btVector3 h = static_cast<btBoxShape*>(s.shape.get())->getHalfExtentsWithMargin();
      return std::fabs(l.x()) <= h.x() && std::fabs(l.y()) <= h.y() && std::fabs(l.z()) <= h.z();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<btCapsuleShape*>(s.shape.get());
      int axis = c->getUpAxis();
      float half = c->getHalfHeight();
      // The nearest point of the capsule's core segment.
      btVector3 q(0, 0, 0);
      // Clamping to the straight part turns the test into one against a sphere. With a half height
      // of 1 and radius 0.5, the point (0, 1.3, 0) is 0.3 from (0, 1, 0) and so inside.
      q[axis] = std::clamp(static_cast<float>(l[axis]), -half, half);
      float r = c->getRadius();
      return (l - q).length2() <= r * r;
    }
    case TERRAIN_SHAPE_PROXYTYPE: {
      // Below the surface counts as inside: a cast from under the ground does not hit it.
      auto* t2 = static_cast<const TerrainCollider*>(s.owner);
      Vector3 local = s.owner->GetNode().InverseTransformPoint(p);
      // Beside the grid there is no ground to be under, so the point is outside however low it
      // lies.
      if (local.x < 0 || local.z < 0 || local.x > t2->Width() || local.z > t2->Length())
        return false;
      return local.y < t2->SampleHeight(local.x, local.z);
    }
    default:
      // A shape such as a triangle mesh is treated as a surface without an inside.
      return false;
  }
}

namespace {

// A height field's row maxima, made when first asked for (none when `on` is off or the field's
// samples do not fill its grid).
const RowMaxima* RowsOf(ColliderSlot& s, bool on) {
  if (!on || s.kind != ShapeDesc::Kind::TERRAIN || !s.shape) return nullptr;
  if (!s.rows) {
    const auto* t = static_cast<const TerrainCollider*>(s.owner);
    const int nx = t->SamplesX(), nz = t->SamplesZ();
    if (nx < 2 || nz < 2 || s.heights.size() != static_cast<size_t>(nx) * static_cast<size_t>(nz))
      return nullptr;
    // Made once and kept with the collider; BuildShape drops it together with the heights it was
    // made from.
    s.rows = std::make_unique<RowMaxima>(s.heights, nx, nz);
  }
  return s.rows.get();
}

// ProbeTerrainLine through the height field's memo of lines (computed when `memo` is off), with
// its row maxima when `rows` is on.
TerrainLine ProbeTerrainLineKept(ColliderSlot& s, const btCollisionObject& o, btVector3 from,
                                 btVector3 to, bool crossing, bool memo, bool rows) {
  if (!memo || s.kind != ShapeDesc::Kind::TERRAIN)
    return ProbeTerrainLine(s, o, from, to, crossing, RowsOf(s, rows));
  LineMemo::KeyWriter key;
  auto putVector = [&key](const btVector3& v) {
    for (int i = 0; i < 3; ++i) key.Put(v[i]);
  };
  const btTransform& pose = o.getWorldTransform();
  // The key holds the field's pose and scale, both ends of the line and the question asked. The
  // heights are left out because BuildShape throws the whole memo away when they may change.
  for (int i = 0; i < 3; ++i) putVector(pose.getBasis()[i]);
  putVector(pose.getOrigin());
  const Vector3 scale = s.owner->GetNode().LossyScale();
  putVector(ToBt(scale));
  putVector(from);
  putVector(to);
  key.Word(crossing ? 1u : 0u);
  if (!s.lines) s.lines = std::make_unique<LineMemo>();
  if (const uint8_t* known = s.lines->Find(key.Done())) return static_cast<TerrainLine>(*known);
  const TerrainLine line = ProbeTerrainLine(s, o, from, to, crossing, RowsOf(s, rows));
  s.lines->Keep(key.Done(), static_cast<uint8_t>(line));
  return line;
}

// True when a sphere stays clear above a height field: farther above the plane of every
// triangle it could reach than its radius, the height field's margin and a slack, so that it
// touches none of them.
bool SphereClearAboveTerrain(const ColliderSlot& s, const btCollisionObject& o, btVector3 centre,
                             double radius) {
  // Extra distance on top of radius and margin, so that rounding cannot turn a touch into a clear
  // answer. A false result only means unsure, and the caller then runs the real test.
  constexpr double SLACK = 0.02;
  if (s.kind != ShapeDesc::Kind::TERRAIN || !s.shape) return false;
  const auto* t = static_cast<const TerrainCollider*>(s.owner);
  const int nx = t->SamplesX(), nz = t->SamplesZ();
  if (nx < 2 || nz < 2 || s.heights.size() != static_cast<size_t>(nx) * static_cast<size_t>(nz))
    return false;
  const btVector3 cell = s.shape->getLocalScaling();
  const double cx = cell.x(), cz = cell.z();
  if (!(cx > 0) || !(cz > 0)) return false;
  // Bullet's height field is centred on its bounds; adding the local origin that BuildShape set
  // moves the point into the frame where the grid starts at zero. For a field 100 by 100, the
  // object's own centre becomes x 50, z 50.
  const btVector3 c = o.getWorldTransform().inverse() * centre + s.local.getOrigin();
  const double reach = radius + s.shape->getMargin() + SLACK;
  const double px = c.x(), py = c.y(), pz = c.z();
  // Values that are not finite must not reach the conversions to int below.
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz) || !(reach < 1e6))
    return false;
  // Only cells within reach are looked at. With cells 2 wide, x at 5 and a reach of 1.5, these are
  // cells 1 to 3. Beside the grid the range is empty and the answer is clear.
  const int i0 = std::max(static_cast<int>(std::floor((px - reach) / cx)), 0);
  const int i1 = std::min(static_cast<int>(std::floor((px + reach) / cx)), nx - 2);
  const int j0 = std::max(static_cast<int>(std::floor((pz - reach) / cz)), 0);
  const int j1 = std::min(static_cast<int>(std::floor((pz + reach) / cz)), nz - 2);
  auto h = [&](int i, int j) {
    return static_cast<double>(s.heights[static_cast<size_t>(j) * nx + i]);
  };
  // Height of the centre over a plane through corner (x, y, z) with upward normal (a, b, c).
  auto over = [&](double x, double y, double z, double a, double b, double n) {
    // The distance to a triangle's plane is at most the distance to the triangle itself, so a
    // centre this far above the plane is at least as far from the triangle.
    return (a * (px - x) + b * (py - y) + n * (pz - z)) / std::sqrt(a * a + b * b + n * n);
  };
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const double x0 = i * cx, x1 = (i + 1) * cx, z0 = j * cz, z1 = (j + 1) * cz;
      const double h00 = h(i, j), h10 = h(i + 1, j), h01 = h(i, j + 1), h11 = h(i + 1, j + 1);
      // The near triangle (x, z), (x + 1, z), (x, z + 1) and the far one (x + 1, z + 1).
      if (!(over(x0, h00, z0, -cz * (h10 - h00), cx * cz, -cx * (h01 - h00)) > reach)) return false;
      // The normal comes from the slopes along the two edges that meet at the far corner,
      // multiplied through by the cell area so that nothing is divided. The negated comparison
      // makes a NaN count as unsure.
      if (!(over(x1, h11, z1, cz * (h01 - h11), cx * cz, cx * (h10 - h11)) > reach)) return false;
    }
  return true;
}

// Collects the nearest hit of a line, or just whether there is one. Height fields may be answered
// in the filter stage already, so `found` can be set without a result having been added.
struct LineCallback : btCollisionWorld::RayResultCallback {
  WorldImpl& w;
  uint32_t mask;
  btVector3 from, to;
  RaycastHit best;
  bool found = false;
  // Only whether anything is hit matters: the first hit ends the test.
  bool anyHit = false;
  // Height fields are probed from their samples first (ProbeTerrainLine); the answers already
  // found for some of them.
  bool probeTerrain = false;
  std::vector<std::pair<const btCollisionObject*, TerrainLine>>& probed;  // emptied here
  Vector3 start;  // a hit on a collider holding the line's start does not count
  LineCallback(WorldImpl& world, uint32_t m, btVector3 f, btVector3 t,
               std::vector<std::pair<const btCollisionObject*, TerrainLine>>& scratch)
      : w(world), mask(m), from(f), to(t), probed(scratch) {
    probed.clear();
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e || !EntryMayMatch(*e, mask)) return false;
    if (probeTerrain && e->kind == EntryKind::STATIC && e->collider &&
        e->collider->kind == ShapeDesc::Kind::TERRAIN) {
      auto known =
          std::find_if(probed.begin(), probed.end(), [o](const auto& p) { return p.first == o; });
      const TerrainLine line = known != probed.end()
                                   ? known->second
                                   : ProbeTerrainLineKept(*e->collider, *o, from, to, anyHit,
                                                          w.memoTerrainLines, w.passHighRows);
      // Certain to miss, so Bullet's walk through the field's triangles is spared.
      if (line == TerrainLine::CLEAR) return false;
      // A crossing is enough only for a yes-or-no question. A cast for the nearest hit still needs
      // the point and normal, so the field goes on to the ray test.
      if (line == TerrainLine::CROSSES && anyHit) {
        // Hit: nothing else needs testing (a fraction of 0 ends the broadphase walk).
        auto* self = const_cast<LineCallback*>(this);
        self->found = true;
        self->m_closestHitFraction = 0;
        return false;
      }
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* e = static_cast<Entry*>(r.m_collisionObject->getUserPointer());
    // For a compound, Bullet reports the child index in the triangle index field. Other objects
    // hold one collider, so -1 will do.
    int idx = (e && e->kind == EntryKind::BODY && r.m_localShapeInfo)
                  ? r.m_localShapeInfo->m_triangleIndex
                  : -1;
    ColliderSlot* s = w.Resolve(e, idx);
    // The filter let the body through as a whole, so the part that was hit is tested here.
    // Returning the old fraction makes Bullet carry on as if the hit had not happened.
    if (!s || !LayerInMask(*s, mask) || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;
    if (w.Contains(*s, start)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    best.normal = ToVec(n.normalized());
    best.point = ToVec(from.lerp(to, r.m_hitFraction));
    best.distance = (to - from).length() * r.m_hitFraction;
    best.collider = s->owner;
    found = true;
    if (anyHit) m_closestHitFraction = 0;  // the answer is known: no further test
    return m_closestHitFraction;
  }
};

// Gathers the hits of a swept shape instead of only the nearest. It returns the closest fraction
// unchanged, so a hit does not shorten the sweep for what comes later; sorting and choosing is
// left to SphereCast and MoveController.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  WorldImpl& w;
  uint32_t mask;
  const Collider* ignore;
  const btCollisionObject* ignoreObject =
      nullptr;  // skipped whole when the caster is its only part
  bool skipTriggers = false;
  const btCollisionObject* self = nullptr;
  std::vector<SweepCandidate>& hits;  // emptied here
  std::function<bool(const Entry&)> wanted;
  // Height fields the sweep reaches are set aside here instead of being swept by Bullet, for
  // TerrainSweep to take (only the triangles the swept shape can come near).
  bool setTerrainAside = false;
  std::vector<const btCollisionObject*>& terrains;  // emptied here
  SweepCallback(WorldImpl& world, uint32_t m, const Collider* ig, WorldImpl::Scratch& scratch)
      : w(world), mask(m), ignore(ig), hits(scratch.sweepHits), terrains(scratch.sweepTerrains) {
    hits.clear();
    terrains.clear();
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o == ignoreObject || o == self) return false;
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e || !EntryMayMatch(*e, mask)) return false;
    if (skipTriggers && e->kind == EntryKind::TRIGGER) return false;
    if (wanted && !wanted(*e)) return false;
    // Comes after the other tests, so only fields that this sweep wants are set aside.
    if (setTerrainAside && o->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
      terrains.push_back(o);
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    auto* e = static_cast<Entry*>(r.m_hitCollisionObject->getUserPointer());
    int idx = (e && e->kind == EntryKind::BODY && r.m_localShapeInfo)
                  ? r.m_localShapeInfo->m_triangleIndex
                  : -1;
    ColliderSlot* s = w.Resolve(e, idx);
    // The ignored collider may be one part of a body with others, so it is filtered per hit here
    // and not only per object above.
    if (!s || s->owner == ignore || !LayerInMask(*s, mask)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, the hit point of a convex sweep is already in world space, so only the
    // normal may need turning.
    hits.push_back(
        {s, static_cast<float>(r.m_hitFraction), ToVec(r.m_hitPointLocal), ToVec(n.normalized())});
    return m_closestHitFraction;
  }
};

// A sphere's sweep against one height field, as Bullet's own sweep of a concave shape does it
// (the same triangles, each cast by Bullet's triangle cast, hits reported in the same order),
// except that a triangle whose box stays farther from the swept box than the shapes' margins and
// a slack, or which a sweep straight up or down passes that far off to the side, is left out:
// the cast could not touch it. Bullet pads the triangle range by a whole cell on each side, so most
// of the triangles it would cast lie out of reach.
struct TerrainSweep : btTriangleConvexcastCallback {
  // Beyond the cast's own tolerance: a triangle this much farther than the margins is not hit.
  static constexpr btScalar SLACK = 0.05f;
  btCollisionWorld::ConvexResultCallback& result;
  const btCollisionObject* object;
  btVector3 reachMin, reachMax;  // the swept box in the height field's frame, widened
  btVector3 start, end;          // the sphere's centre at both ends, in that frame
  double reach = 0;              // the sphere's radius, the field's margin and the slack
  uint64_t* apart = nullptr;     // counts the triangles left out as off to the side

  // While set, the hits reported are noted here (`overflow` when there are too many).
  SweepOutcome* noting = nullptr;
  bool overflow = false;

  // Works in the height field's frame: the box is that of the shape at both ends of the sweep
  // joined together. From (0, 5, 0) to (0, 1, 0) with radius 0.5 it spans y from 0.5 to 5.5. The
  // shape cast must be a sphere, as the reach is read from its radius.
  TerrainSweep(const btConvexShape* cast, const btTransform& from, const btTransform& to,
               const btCollisionObject* o, btCollisionWorld::ConvexResultCallback& r,
               btScalar allowedPenetration)
      : btTriangleConvexcastCallback(
            cast, from, to, o->getWorldTransform(),
            static_cast<const btConcaveShape*>(o->getCollisionShape())->getMargin()),
        result(r),
        object(o) {
    m_hitFraction = r.m_closestHitFraction;
    m_allowedPenetration = allowedPenetration;
    const btTransform toLocal = o->getWorldTransform().inverse();
    const btVector3 fromLocal = toLocal * from.getOrigin();
    const btVector3 toLocalPoint = toLocal * to.getOrigin();
    const btTransform rotation(toLocal.getBasis() * to.getBasis());
    btVector3 boxMin, boxMax;
    cast->getAabb(rotation, boxMin, boxMax);
    reachMin = fromLocal;
    reachMin.setMin(toLocalPoint);
    reachMax = fromLocal;
    reachMax.setMax(toLocalPoint);
    reachMin += boxMin;
    reachMax += boxMax;
    start = fromLocal;
    end = toLocalPoint;
    reach = static_cast<const btSphereShape*>(cast)->getRadius() + m_triangleCollisionMargin +
            static_cast<double>(SLACK);
  }

  // Whether the point (x, z) lies within `reach` of the triangle seen from above.
  static bool Within(const btVector3* t, double x, double z, double reach) {
    // The point is inside when it lies on the same side of all three edges; otherwise the nearest
    // edge decides. For the triangle (0, 0), (4, 0), (0, 4) and the point (-1, 1) the sides
    // differ, but the nearest edge is 1 away, which is within a reach of 1.5. A triangle seen
    // edge-on has no sides and may count as inside, which only means that it is cast.
    bool inside = true;
    int side = 0;
    double nearest2 = reach * reach + 1;
    for (int e = 0; e < 3; ++e) {
      const double ax = t[e].x(), az = t[e].z();
      const double ex = t[(e + 1) % 3].x() - ax, ez = t[(e + 1) % 3].z() - az;
      const double across = ex * (z - az) - ez * (x - ax);
      const int s = across > 0 ? 1 : across < 0 ? -1 : 0;
      if (s != 0 && side != 0 && s != side) inside = false;
      if (s != 0) side = s;
      const double length2 = ex * ex + ez * ez;
      const double u =
          length2 > 0 ? std::clamp(((x - ax) * ex + (z - az) * ez) / length2, 0.0, 1.0) : 0.0;
      const double qx = ax + ex * u - x, qz = az + ez * u - z;
      nearest2 = std::min(nearest2, qx * qx + qz * qz);
    }
    return inside || nearest2 <= reach * reach;
  }

  // Bullet's range of triangles for the sweep (its own box, padded inside the height field).
  void Run() {
    const auto* field = static_cast<const btConcaveShape*>(object->getCollisionShape());
    // The unwidened box is kept for Bullet, which must walk its usual range, while the widened one
    // serves processTriangle. The members are widened in place, so a sweep object is meant for one
    // run.
    const btVector3 lo = reachMin, hi = reachMax;
    const btScalar widen = m_triangleCollisionMargin + SLACK;
    reachMin -= btVector3(widen, widen, widen);
    reachMax += btVector3(widen, widen, widen);
    field->processAllTriangles(this, lo, hi);
  }

  void processTriangle(btVector3* t, int partId, int triangleIndex) override {
    for (int i = 0; i < 3; ++i) {
      // First the plain box test: apart along one axis is enough to leave the triangle out.
      const btScalar lo = std::min({t[0][i], t[1][i], t[2][i]});
      const btScalar hi = std::max({t[0][i], t[1][i], t[2][i]});
      if (hi < reachMin[i] || lo > reachMax[i]) return;
    }
    // Seen from above, an edge of the triangle may also keep the reach on its far side.
    const btScalar cx = (reachMin.x() + reachMax.x()) * 0.5f;
    const btScalar cz = (reachMin.z() + reachMax.z()) * 0.5f;
    const btScalar hx = (reachMax.x() - reachMin.x()) * 0.5f;
    const btScalar hz = (reachMax.z() - reachMin.z()) * 0.5f;
    for (int e = 0; e < 3; ++e) {
      const btVector3& p = t[e];
      const btVector3& q = t[(e + 1) % 3];
      // A direction across the edge, seen from above; triangle and box are both projected onto it.
      // For the edge (4, 0) to (0, 4) it is (-4, -4), and the triangle with corner (0, 0) covers
      // -16 to 0. A box around (5, 5) with half size 1 covers -48 to -32, so the two are apart.
      const btScalar nx = p.z() - q.z(), nz = q.x() - p.x();
      btScalar lo = t[0].x() * nx + t[0].z() * nz, hi = lo;
      for (int k = 1; k < 3; ++k) {
        const btScalar d = t[k].x() * nx + t[k].z() * nz;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
      const btScalar centre = cx * nx + cz * nz;
      const btScalar half = hx * std::fabs(nx) + hz * std::fabs(nz);
      if (hi < centre - half || lo > centre + half) return;
    }
    // A sweep straight up or down (in the field's frame) whose line passes the triangle, seen
    // from above, farther off than the reach.
    if (start.x() == end.x() && start.z() == end.z() && !Within(t, start.x(), start.z(), reach)) {
      if (apart) ++*apart;
      return;
    }
    btTriangleConvexcastCallback::processTriangle(t, partId, triangleIndex);
  }

  // Everything a sphere's sweep at the height field depends on (the field's own shape aside).
  SweepMemo::Key KeyOf() const {
    // The mask and the ignored collider are not part of the key, because they are applied to the
    // reported hits and not to the cast itself.
    SweepMemo::KeyWriter key;
    auto putPose = [&key](const btTransform& p) {
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) key.Put(p.getBasis()[i][k]);
      for (int k = 0; k < 3; ++k) key.Put(p.getOrigin()[k]);
    };
    key.Put(static_cast<const btSphereShape*>(m_convexShape)->getRadius());
    key.Put(m_convexShape->getMargin());
    key.Put(m_triangleCollisionMargin);
    key.Put(m_allowedPenetration);
    key.Put(m_hitFraction);
    putPose(m_convexShapeFrom);
    putPose(m_convexShapeTo);
    putPose(m_triangleToWorld);
    return key.Done();
  }

  // Reports the hits a sweep with the same key reported, in the same order.
  void Replay(const SweepOutcome& known) {
    for (int i = 0; i < known.count; ++i) {
      const SweepOutcome::Hit& h = known.hits[static_cast<size_t>(i)];
      // Goes through the same path as a fresh hit, so the callback's filters apply to the cast now
      // being made.
      reportHit(h.normal, h.point, h.fraction, h.part, h.triangle);
    }
  }

  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    // Noted before the result callback sees the hit, so that the memo holds what the field gave
    // and not what one caller's filters left of it. With too many hits the outcome is not kept,
    // but the hits still go on to the result.
    if (noting) {
      if (noting->count < static_cast<int>(noting->hits.size()))
        noting->hits[static_cast<size_t>(noting->count++)] = {normal, point, fraction, partId,
                                                              triangleIndex};
      else
        overflow = true;
    }
    if (fraction > result.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalConvexResult r(object, &info, normal, point, fraction);
    // Bullet's triangle cast gives the normal in world space, hence `true`.
    return result.addSingleResult(r, true);
  }
};

// Finds the Bullet object that can be skipped whole when a collider is ignored. A body with
// several parts gives null, since its other parts may still be hit.
const btCollisionObject* OwnObjectOf(const Collider* c) {
  if (!c || !c->Slot()) return nullptr;
  ColliderSlot* s = c->Slot();
  if (s->part < 0) return s->object.get();
  if (s->body && s->body->parts.size() == 1) return s->body->body.get();
  return nullptr;
}

// True when a broadphase box lies deep inside a sphere (every corner well within the radius).
bool BoxDeepInSphere(const btVector3& lo, const btVector3& hi, const btVector3& c, double radius) {
  double far2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double a = std::fabs(static_cast<double>(lo[i]) - c[i]);
    const double b = std::fabs(static_cast<double>(hi[i]) - c[i]);
    // Takes the farther side on each axis, which adds up to the farthest corner. For a box from -1
    // to 1 around the centre this is 3. Radius 2 leaves about 3.95 after the slack and counts as
    // deep; radius 1.7 leaves about 2.85 and does not.
    far2 += std::max(a, b) * std::max(a, b);
  }
  const double within = radius * 0.999 - 0.01;
  return within > 0 && far2 < within * within;
}

// True when a box stays clear of a sphere (its nearest point a centimetre and more outside).
bool BoxClearOfSphere(const btVector3& lo, const btVector3& hi, const btVector3& c, double radius) {
  double near2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double below = static_cast<double>(lo[i]) - c[i];
    const double above = static_cast<double>(c[i]) - hi[i];
    // The gap is 0 on an axis where the centre lies between the two faces, so the sum is the
    // squared distance to the nearest point of the box.
    const double gap = std::max({below, above, 0.0});
    near2 += gap * gap;
  }
  const double clear = radius + 0.01;
  return near2 > clear * clear;
}

bool SphereOrBox(const btCollisionShape* s) {
  return s &&
         (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE || s->getShapeType() == BOX_SHAPE_PROXYTYPE);
}

// Gathers the colliders a probe touches. Entries come from Bullet's contact points and, for a
// sphere probe, straight from Settled. The list can hold a collider several times until Sorted is
// called.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  WorldImpl& w;
  const btCollisionObject* probe;
  uint32_t mask;
  // By uid once Sorted(); the world's scratch list, emptied here (probes do not nest).
  std::vector<std::pair<uint64_t, ColliderSlot*>>& found;
  // A sphere probe of this centre and radius: an object of spheres and boxes whose box lies deep
  // inside it touches it with every part, so its parts are taken without Bullet's contact run.
  bool sphereProbe = false;
  btVector3 centre{0, 0, 0};
  double radius = 0;
  OverlapCallback(WorldImpl& world, const btCollisionObject* p, uint32_t m,
                  std::vector<std::pair<uint64_t, ColliderSlot*>>& scratch)
      : w(world), probe(p), mask(m), found(scratch) {
    found.clear();
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e || !EntryMayMatch(*e, mask)) return false;
    // A settled object is turned away from the contact run; if it touches the probe, its parts are
    // already in `found`.
    return !sphereProbe || !Settled(*o, *e);
  }
  // Settles an object without Bullet's contact run where its box (as it stands now, where the
  // contact run would see it) tells: one deep inside the probe has every part taken, one whose
  // box stays clear of the probe touches it nowhere. False for any other (nothing taken).
  bool Settled(const btCollisionObject& o, const Entry& e) const {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape) return false;
    btVector3 lo, hi;
    BoxAt(o, e, lo, hi);
    if (BoxClearOfSphere(lo, hi, centre, radius)) return true;
    const bool deep = BoxDeepInSphere(lo, hi, centre, radius);
    if (SphereOrBox(shape)) {
      const int side = deep ? 1 : Against(*shape, o.getWorldTransform());
      // Too close to call, so Bullet's contact run decides.
      if (side == 0) return false;
      if (side > 0) Take(w.Resolve(&e, -1));
      return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    for (int i = 0; i < n; ++i)
      if (!SphereOrBox(compound->getChildShape(i))) return false;
    std::array<int, 8> sides{};
    if (!deep) {
      // Parts are weighed one by one only up to the size of the array; a larger compound goes to
      // Bullet unless it lies deep inside.
      if (n > static_cast<int>(sides.size())) return false;
      for (int i = 0; i < n; ++i) {
        sides[static_cast<size_t>(i)] = Against(
            *compound->getChildShape(i), o.getWorldTransform() * compound->getChildTransform(i));
        // One doubtful part leaves the whole object to Bullet. Nothing has been taken yet at this
        // point, so no part is counted on a guess.
        if (sides[static_cast<size_t>(i)] == 0) return false;
      }
    }
    for (int i = 0; i < n; ++i)
      if (deep || sides[static_cast<size_t>(i)] > 0)
        Take(w.Resolve(&e, e.kind == EntryKind::BODY ? i : -1));
    return true;
  }
  // The object's shape box at its pose; a compound's is kept while its pose and parts stay (it
  // is worked out from every part).
  static void BoxAt(const btCollisionObject& o, const Entry& e, btVector3& lo, btVector3& hi) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
      shape->getAabb(o.getWorldTransform(), lo, hi);
      return;
    }
    // The revision changes when a child is added, removed or moved, so the kept box holds only
    // while shape, revision and pose are all the same.
    const int revision = static_cast<const btCompoundShape*>(shape)->getUpdateRevision();
    ShapeBox& kept = e.shapeBox;
    if (kept.shape == shape && kept.revision == revision &&
        SameBits(kept.pose, o.getWorldTransform())) {
      lo = kept.lo;
      hi = kept.hi;
      return;
    }
    shape->getAabb(o.getWorldTransform(), lo, hi);
    kept = {shape, revision, o.getWorldTransform(), lo, hi};
  }
  // Where a sphere or box at `pose` stands against the probe, a centimetre either way being
  // certain: 1 touching it, -1 apart from it, 0 unsure. A box is its inner box rounded by its
  // margin, so it holds the inner box and lies inside the box with the margin.
  int Against(const btCollisionShape& s, const btTransform& pose) const {
    constexpr double SLACK = 0.01;
    // In the shape's own frame the box is aligned with the axes, and the distance is the same.
    const btVector3 c = pose.invXform(centre);
    auto outside = [&c](const btVector3& half) {
      double d2 = 0;
      for (int i = 0; i < 3; ++i) {
        const double gap = std::max(std::fabs(static_cast<double>(c[i])) - half[i], 0.0);
        d2 += gap * gap;
      }
      return std::sqrt(d2);
    };
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      const double reach = radius + static_cast<const btSphereShape&>(s).getRadius();
      const double d = outside(btVector3(0, 0, 0));
      // Probe radius 2 and sphere radius 1 reach 3: a distance of 2.5 is a touch, 3.5 is apart,
      // and 3.005 is too close to call.
      return d < reach - SLACK ? 1 : d > reach + SLACK ? -1 : 0;
    }
    const auto& box = static_cast<const btBoxShape&>(s);
    // The box without its margin lies inside the real shape, so reaching it proves a touch; the
    // box with the margin surrounds the shape, so not reaching that one proves a gap.
    if (outside(box.getHalfExtentsWithoutMargin()) < radius - SLACK) return 1;
    if (outside(box.getHalfExtentsWithMargin()) > radius + SLACK) return -1;
    return 0;
  }
  void Take(ColliderSlot* s) const {
    if (s && LayerInMask(*s, mask)) found.emplace_back(s->owner->Uid(), s);
  }
  // Each collider found once, in the order colliders were made.
  void Sorted() const {
    // Contact points arrive several per collider and in an order that depends on the path taken;
    // sorting by uid and removing repeats gives the same answer either way.
    std::sort(found.begin(), found.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const auto& x, const auto& y) { return x.first == y.first; }),
                found.end());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near misses within Bullet's contact threshold
    // Bullet may pass the probe as either object, so the collider and its child index are taken
    // from the other side.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = probeFirst ? index1 : index0;
    auto* e = static_cast<Entry*>(other->getUserPointer());
    ColliderSlot* s = w.Resolve(e, (e && e->kind == EntryKind::BODY) ? index : -1);
    if (s && LayerInMask(*s, mask)) found.emplace_back(s->owner->Uid(), s);
    return 0;
  }
};

}  // namespace

// A line without length, or one with a NaN, does not get as far as a found hit. `hit` is written
// only when the answer is true.
bool WorldImpl::LineCast(Vector3 a, Vector3 b, RaycastHit& hit, uint32_t mask) {
  if ((b - a).SqrMagnitude() <= 0.0f) return false;
  LineCallback cb(*this, mask, ToBt(a), ToBt(b), _scratch.lineProbed);
  cb.probeTerrain = probeTerrainLines;
  cb.start = a;
  _world->rayTest(cb.from, cb.to, cb);
  if (!cb.found) return false;
  hit = cb.best;
  return true;
}

// Adds up the memos that exist now. Rebuilding a collider's shape drops its memo, and with it the
// count.
uint64_t WorldImpl::TerrainSweepsRemembered() const {
  uint64_t n = 0;
  for (const auto& [uid, s] : _colliders)
    if (s->sweeps) n += s->sweeps->Answered();
  return n;
}

uint64_t WorldImpl::TerrainLinesRemembered() const {
  uint64_t n = 0;
  for (const auto& [uid, s] : _colliders)
    if (s->lines) n += s->lines->Answered();
  return n;
}

bool WorldImpl::LineBlocked(Vector3 a, Vector3 b, uint32_t mask) {
  if ((b - a).SqrMagnitude() <= 0.0f) return false;
  LineCallback cb(*this, mask, ToBt(a), ToBt(b), _scratch.lineProbed);
  cb.anyHit = true;
  cb.probeTerrain = probeTerrainLines;
  // A line that plainly goes into a height field is blocked: no ray test at all.
  if (probeTerrainLines)
    for (ColliderSlot* t : _terrains) {
      // The list is walked without the broadphase, so the checks it would have made are done here.
      if (!t->entry.inWorld || !t->object || !LayerInMask(*t, mask)) continue;
      const TerrainLine line = ProbeTerrainLineKept(*t, *t->object, cb.from, cb.to, true,
                                                    memoTerrainLines, passHighRows);
      // Certain only for a line that starts above the surface, so the rule about a start inside
      // the collider needs no test here.
      if (line == TerrainLine::CROSSES) return true;
      // Hands the answer on so that the ray test does not probe the same field twice. This has to
      // come after the callback was made, since its constructor empties the list.
      cb.probed.emplace_back(t->object.get(), line);
    }
  cb.start = a;
  _world->rayTest(cb.from, cb.to, cb);
  return cb.found;
}

// A part is tested through its whole body, as that is the object Bullet knows; the contacts are
// then searched for this collider's uid. The result list is the one OverlapSphere uses, so the two
// must not run inside each other.
bool WorldImpl::OverlapsSphere(const ColliderSlot& s, Vector3 centre, float radius) {
  const btCollisionObject* target = s.part >= 0 && s.body ? s.body->body.get() : s.object.get();
  if (!target) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback cb(*this, &probe, Layers::ALL, _overlapFound);
  _world->contactPairTest(&probe, const_cast<btCollisionObject*>(target), cb);
  const uint64_t uid = s.owner->Uid();
  return std::any_of(cb.found.begin(), cb.found.end(),
                     [uid](const auto& f) { return f.first == uid; });
}

std::vector<RaycastHit> WorldImpl::SphereCast(Vector3 origin, float radius, Vector3 dir,
                                              float maxDistance, uint32_t mask,
                                              const Collider* ignore, bool all) {
  std::vector<RaycastHit> out;
  // A direction without length, a radius or distance that is not positive, and a NaN radius or
  // distance give an empty result.
  if (dir.Magnitude() <= 1e-5f || !(radius > 0) || !(maxDistance > 0) || !std::isfinite(radius))
    return out;
  Vector3 d = dir.Normalized();
  float dist = std::min(maxDistance, MAX_CAST_DISTANCE);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * dist));
  SweepCallback cb(*this, mask, ignore, _scratch);
  cb.ignoreObject = OwnObjectOf(ignore);
  cb.setTerrainAside = sweepTerrainOwn;
  _world->convexSweepTest(&sphere, from, to, cb, 0.0f);
  // The fields set aside are swept after the rest. Their hits join the same list, and the sort
  // below puts them in their place.
  for (const btCollisionObject* o : cb.terrains) {
    TerrainSweep sweep(&sphere, from, to, o, cb, 0.0f);
    sweep.apart = &_trianglesApart;
    auto* e = static_cast<Entry*>(o->getUserPointer());
    ColliderSlot* field = e && e->kind == EntryKind::STATIC ? e->collider : nullptr;
    if (!memoTerrainSweeps || !field || field->kind != ShapeDesc::Kind::TERRAIN) {
      sweep.Run();
      continue;
    }
    const SweepMemo::Key key = sweep.KeyOf();
    if (!field->sweeps) field->sweeps = std::make_unique<SweepMemo>();
    if (const SweepOutcome* known = field->sweeps->Find(key)) {
      sweep.Replay(*known);
      // The same sweep against the same field was run before, so its hits are repeated without
      // touching a triangle.
      continue;
    }
    SweepOutcome noted;
    sweep.noting = &noted;
    sweep.Run();
    // Kept only when each hit fitted in; an incomplete outcome would lose hits when replayed.
    if (!sweep.overflow) field->sweeps->Keep(key, noted);
  }
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const SweepCandidate& x, const SweepCandidate& y) {
                     // Hits at the same distance are ordered by uid, so the first one does not
                     // depend on the order in which Bullet visited the objects.
                     if (x.fraction != y.fraction) return x.fraction < y.fraction;
                     return x.slot->owner->Uid() < y.slot->owner->Uid();
                   });
  // Each collider's first hit only (hits are few: a list does).
  std::vector<uint64_t>& seen = _scratch.sweepSeen;
  seen.clear();
  for (const SweepCandidate& c : cb.hits) {
    const uint64_t uid = c.slot->owner->Uid();
    if (std::find(seen.begin(), seen.end(), uid) != seen.end()) continue;
    // Marked before the overlap test, so a collider that the sphere already touches at the start
    // is passed over with its later hits too.
    seen.push_back(uid);
    // A sphere clear above a height field does not overlap it: no contact run needed.
    const bool clear = sweepTerrainOwn && c.slot->object &&
                       SphereClearAboveTerrain(*c.slot, *c.slot->object, ToBt(origin), radius);
    if (!clear && OverlapsSphere(*c.slot, origin, radius)) continue;
    RaycastHit h;
    h.point = c.point;
    h.normal = c.normal;
    // The distance is how far the sphere's centre travels, not how far the hit point lies from the
    // origin.
    h.distance = c.fraction * dist;
    h.collider = c.slot->owner;
    out.push_back(h);
    if (!all) break;
  }
  return out;
}

// Keeps one list of objects per mask and rebuilds it when an entry has joined or left the world or
// a node has changed layer. The next call may rebuild the list, so ask again instead of holding on
// to the reference.
const std::vector<btCollisionObject*>& WorldImpl::ObjectsMatching(uint32_t mask) {
  auto it = std::find_if(_masked.begin(), _masked.end(),
                         [mask](const MaskedObjects& m) { return m.mask == mask; });
  if (it == _masked.end()) {
    _masked.emplace_back().mask = mask;
    it = std::prev(_masked.end());
  }
  MaskedObjects& m = *it;
  if (!m.built || m.entries != _entryChanges || m.layers != Node::LayerChanges()) {
    m.objects.clear();
    const btCollisionObjectArray& all = _world->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
      if (auto* e = static_cast<const Entry*>(all[i]->getUserPointer());
          e && EntryMayMatch(*e, mask))
        m.objects.push_back(all[i]);
    m.entries = _entryChanges;
    m.layers = Node::LayerChanges();
    m.built = true;
  }
  return m.objects;
}

std::vector<Collider*> WorldImpl::OverlapSphere(Vector3 centre, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  // Refuses negative, NaN and infinite radii. A radius of 0 is allowed and becomes a tiny sphere
  // below, which asks what lies at a point.
  if (!(radius >= 0) || !std::isfinite(radius)) return out;
  btSphereShape sphere(std::max(radius, 1e-5f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback cb(*this, &probe, mask, _overlapFound);
  cb.sphereProbe = settleOverlapsFromBoxes;
  cb.centre = ToBt(centre);
  cb.radius = sphere.getRadius();
  const std::vector<btCollisionObject*>* few = nullptr;
  if (overlapFromLayerLists) {
    few = &ObjectsMatching(mask);
    // The list pays only when it leaves out enough: of 100 objects, a list of 50 is used, while
    // one of 51 goes through the broadphase.
    if (few->size() * 2 > static_cast<size_t>(_world->getNumCollisionObjects())) few = nullptr;
  }
  if (few) {
    // Only the objects on the mask's layers: each one the broadphase would visit (its leaf box
    // meets the probe's box) gets the same filter and the same contact run as there.
    btVector3 lo, hi;
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (btCollisionObject* o : *few) {
      auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
      if (!proxy || !proxy->leaf || !Intersect(proxy->leaf->volume, bounds)) continue;
      // The broadphase filter's layer test holds for every listed object.
      if (cb.sphereProbe && cb.Settled(*o, *static_cast<const Entry*>(o->getUserPointer())))
        continue;
      _world->contactPairTest(&probe, o, cb);
    }
  } else {
    _world->contactTest(&probe, cb);
  }
  cb.Sorted();
  out.reserve(cb.found.size());
  for (auto& [uid, s] : cb.found) out.push_back(s->owner);
  return out;
}

// Also works for colliders that are not in the world: the rule is stored by uid, and the filter
// reads it when they join. Each one that has a slot is added again, a part through its whole body.
void WorldImpl::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  uint64_t x = a->Uid(), y = b->Uid();
  if (x > y) std::swap(x, y);
  if (ignore)
    _ignored.insert({x, y});
  else
    _ignored.erase({x, y});
  // Existing pairs of the two objects are made again under the new rule.
  for (Collider* c : {a, b})
    if (ColliderSlot* s = c->Slot()) Readd(s->part >= 0 && s->body ? s->body->entry : s->entry);
}

Bounds WorldImpl::GetBounds(const ColliderSlot& s) const {
  // Without a shape the bounds shrink to the node's position, with no size.
  if (!s.shape) {
    Vector3 p = s.owner->GetNode().Position();
    return {p, p};
  }
  btVector3 lo, hi;
  s.shape->getAabb(ShapeWorldPose(s), lo, hi);
  return {ToVec(lo), ToVec(hi)};
}

// ---------------------------------------------------------------- controller

int WorldImpl::MoveController(CharacterController& cc, Vector3 motion,
                              std::vector<ControllerMoveHit>& hits, bool& grounded) {
  // Moves the controller by sweeping its capsule, stopping at the nearest hit, and sliding the
  // rest of the way along the surface. The returned flags join what was met on each pass, and
  // `hits` is appended to and not cleared.
  ColliderSlot* s = cc.Slot();
  Node& node = cc.GetNode();
  int flags = CharacterController::NONE;
  grounded = false;
  // With nothing to collide, the node simply takes the whole motion.
  if (!s || !s->shape || !s->object) {
    node.SetWorldPoseFromPhysics(node.Position() + motion, node.Rotation());
    return flags;
  }
  auto* capsule = static_cast<btConvexShape*>(s->shape.get());
  const float skin = std::max(cc.SkinWidth(), 1e-4f);
  // Compares slopes by the upward part of the normal: a limit of 45 degrees gives about 0.707, and
  // a surface whose normal has at least that much y counts as ground.
  const float minNormalY = std::cos(cc.SlopeLimit() * 3.14159265f / 180.0f);
  const int layer = node.Layer();
  Vector3 pos = node.Position();
  Vector3 remaining = motion;
  btQuaternion rot = ToBt(node.Rotation());
  // The sweep does not go through the pair filter, so the layer and ignore rules are repeated
  // here.
  auto wanted = [this, layer, &cc](const Entry& e) {
    if (!ProjectSettings::Get().LayersCollide(layer, e.layer)) return false;
    if (e.kind == EntryKind::BODY) {
      for (const ColliderSlot* p : e.body->parts)
        if (IsIgnored(cc.Uid(), p->owner->Uid())) return false;
      return true;
    }
    return !IsIgnored(cc.Uid(), e.collider->owner->Uid());
  };
  // Four passes are enough to slide into a corner and along it; what motion is left after that is
  // dropped.
  for (int iter = 0; iter < 4; ++iter) {
    float len = remaining.Magnitude();
    if (len < 1e-6f) break;
    Vector3 dir = remaining / len;
    btTransform from(rot, ToBt(pos) + s->local.getOrigin());
    btTransform to(rot, ToBt(pos + remaining) + s->local.getOrigin());
    SweepCallback cb(*this, Layers::ALL, &cc, _scratch);
    cb.self = s->object.get();
    cb.skipTriggers = true;
    cb.wanted = wanted;
    _world->convexSweepTest(capsule, from, to, cb, 0.0f);
    const SweepCandidate* best = nullptr;
    for (const SweepCandidate& c : cb.hits)
      if (c.slot->owner->IsTrigger())
        continue;
      else if (!best || c.fraction < best->fraction)
        best = &c;
    if (!best) {
      pos += remaining;
      break;
    }
    // Stops short by the skin so that the next sweep does not start in contact: a hit halfway
    // along a move of 1 with a skin of 0.08 travels 0.42. The limit of 0 keeps it from being
    // pushed backwards when it is already closer.
    float travel = std::max(best->fraction * len - skin, 0.0f);
    pos += dir * travel;
    Vector3 n = best->normal;
    hits.push_back({best->slot->owner, best->point, n});
    if (n.y >= minNormalY) {
      flags |= CharacterController::BELOW;
      grounded = true;
    } else if (n.y < -0.7f) {
      flags |= CharacterController::ABOVE;
    } else {
      flags |= CharacterController::SIDES;
    }
    remaining = dir * (len - travel);
    // Removes the part of the motion that points into the surface. A remainder of (0.5, -0.5, 0)
    // on a floor with normal (0, 1, 0) becomes (0.5, 0, 0).
    remaining = remaining - n * Vector3::Dot(remaining, n);
    // Too steep to climb: slide along it without gaining height.
    if (n.y < minNormalY && n.y > -0.7f && remaining.y > 0 && motion.y <= 0) remaining.y = 0;
  }
  node.SetWorldPoseFromPhysics(pos, node.Rotation());
  // The collision object follows at once, so queries made before the next step find the controller
  // at its new place.
  PlaceOwnObject(*s);
  return flags;
}

}  // namespace engine::physics_detail

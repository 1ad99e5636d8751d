#include "engine/physics/internal/WorldImpl.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"

namespace engine::physics_detail {

namespace {

// Contacts of solid pairs count as touching up to this separation (Bullet keeps points a little
// beyond it); trigger overlaps must be real (<= 0).
constexpr float TOUCH_DISTANCE = 0.01f;
constexpr float MAX_CAST_DISTANCE = 100000.0f;

Vector3 AbsScale(const Node& n) {
  Vector3 s = n.LossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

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
  if (!m0 || !m1) return false;
  cp.m_combinedFriction = m0->_friction * m1->_friction;
  cp.m_combinedRestitution = std::max(m0->_bounciness, m1->_bounciness);
  return true;
}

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

bool IsDynamic(const Entry& e) {
  return e.kind == EntryKind::BODY && !e.body->owner->IsKinematic();
}
bool IsMobile(const Entry& e) {
  return e.kind == EntryKind::BODY || e.kind == EntryKind::CONTROLLER ||
         (e.kind == EntryKind::TRIGGER && e.body);
}
bool DetectsCollisions(const Entry& e) {
  if (e.body) return e.body->owner->DetectCollisions();
  if (e.kind == EntryKind::CONTROLLER)
    return static_cast<const CharacterController*>(e.collider->owner)->DetectCollisions();
  return true;
}

bool LayerInMask(const ColliderSlot& s, uint32_t mask) {
  int layer = s.owner->GetNode().Layer();
  return (mask >> layer) & 1u;
}

bool EntryMayMatch(const Entry& e, uint32_t mask) {
  if (e.kind != EntryKind::BODY) return LayerInMask(*e.collider, mask);
  for (const ColliderSlot* p : e.body->parts)
    if (LayerInMask(*p, mask)) return true;
  return false;
}

}  // namespace

btTransform NodePose(const Node& n) {
  return btTransform(ToBt(n.Rotation()), ToBt(n.Position()));
}

WorldImpl::WorldImpl() {
  // Contact and pair pools of 1024 each, not Bullet's 4096: setting those up took milliseconds for
  // every world. Past a full pool Bullet allocates from the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  _config = std::make_unique<btDefaultCollisionConfiguration>(info);
  _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                     _solver.get(), _config.get());
  _filter = std::make_unique<Filter>(*this);
  _world->getPairCache()->setOverlapFilterCallback(_filter.get());
  gContactAddedCallback = CombineMaterials;
  SetGravity(ProjectSettings::Get().gravity);
}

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

void WorldImpl::SetGravity(Vector3 g) {
  _gravity = g;
  _world->setGravity(ToBt(g));
  for (auto& b : _bodies) ApplyGravity(*b);
}

void WorldImpl::ApplyGravity(BodySlot& b) {
  b.body->setGravity(b.owner->UseGravity() ? ToBt(_gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------- filtering

bool WorldImpl::IsIgnored(uint64_t a, uint64_t b) const {
  if (a > b) std::swap(a, b);
  return _ignored.count({a, b}) != 0;
}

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
    bool ignored = false;
    each(a, [&](uint64_t ua) {
      each(b, [&](uint64_t ub) { ignored = ignored || IsIgnored(ua, ub); });
    });
    if (ignored) return false;
  }
  return true;
}

ColliderSlot* WorldImpl::Resolve(const Entry* e, int index) const {
  if (!e) return nullptr;
  if (e->kind != EntryKind::BODY) return e->collider;
  const auto& parts = e->body->parts;
  if (index >= 0 && index < static_cast<int>(parts.size())) return parts[index];
  return parts.empty() ? nullptr : parts[0];
}

// ---------------------------------------------------------------- entries

int WorldImpl::CurrentLayer(const Entry& e) const {
  if (e.kind == EntryKind::BODY) return e.body->owner->GetNode().Layer();
  return e.collider->owner->GetNode().Layer();
}

void WorldImpl::AddEntry(Entry& e) {
  if (e.inWorld || !e.object) return;
  e.layer = CurrentLayer(e);
  if (e.kind == EntryKind::BODY) {
    btRigidBody* rb = e.body->body.get();
    _world->addRigidBody(rb);
    if (e.body->owner->IsKinematic()) rb->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(*e.body);
  } else {
    _world->addCollisionObject(e.object);
  }
  e.inWorld = true;
}

void WorldImpl::RemoveEntry(Entry& e) {
  if (!e.inWorld) return;
  if (e.kind == EntryKind::BODY)
    _world->removeRigidBody(e.body->body.get());
  else
    _world->removeCollisionObject(e.object);
  e.inWorld = false;
}

void WorldImpl::Readd(Entry& e) {
  if (!e.inWorld) return;
  RemoveEntry(e);
  AddEntry(e);
}

// ---------------------------------------------------------------- shapes

void WorldImpl::BuildShape(ColliderSlot& s) {
  ShapeDesc d = s.owner->Describe();
  const Node& node = s.owner->GetNode();
  Vector3 sc = AbsScale(node);
  s.builtScale = node.LossyScale();
  s.kind = d.kind;
  s.shape.reset();
  s.mesh.reset();
  s.heights.clear();
  s.local.setIdentity();
  s.local.setOrigin(ToBt(Vector3::Scale(d.center, node.LossyScale())));
  switch (d.kind) {
    case ShapeDesc::Kind::SPHERE: {
      float r = std::fabs(d.radius) * std::max({sc.x, sc.y, sc.z});
      s.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case ShapeDesc::Kind::BOX: {
      Vector3 h = Vector3::Scale(d.size, sc) * 0.5f;
      h = {std::max(std::fabs(h.x), 1e-4f), std::max(std::fabs(h.y), 1e-4f),
           std::max(std::fabs(h.z), 1e-4f)};
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      box->setMargin(std::min({h.x, h.y, h.z, 0.04f}));
      s.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::CAPSULE: {
      int axis = std::clamp(d.direction, 0, 2);
      float axisScale = sc[axis];
      float sideScale = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      float r = std::max(std::fabs(d.radius) * sideScale, 1e-4f);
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
      s.heights = *d.heights;
      auto [lo, hi] = std::minmax_element(s.heights.begin(), s.heights.end());
      float minH = *lo, maxH = *hi;
      auto hf = std::make_unique<btHeightfieldTerrainShape>(d.samplesX, d.samplesZ,
                                                            s.heights.data(), minH, maxH, 1, false);
      hf->setLocalScaling(btVector3(d.width / static_cast<float>(d.samplesX - 1), 1.0f,
                                    d.length / static_cast<float>(d.samplesZ - 1)));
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
      for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        int a = tri[i], b = tri[i + 1], c = tri[i + 2];
        int n = static_cast<int>(v.size());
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
        if (!tri.empty() || !v.empty())
          Log::Error("MeshCollider on \"", node.Path(), "\" has no usable triangle");
        break;
      }
      s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      s.mesh = std::move(mesh);
      s.local.setIdentity();
      break;
    }
    case ShapeDesc::Kind::NONE:
      break;
  }
}

btTransform WorldImpl::PartTransform(const ColliderSlot& s, const BodySlot& b) const {
  btTransform body = NodePose(b.owner->GetNode());
  btTransform node = NodePose(s.owner->GetNode());
  return body.inverse() * node * s.local;
}

btTransform WorldImpl::ShapeWorldPose(const ColliderSlot& s) const {
  if (s.part >= 0 && s.body)
    return s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.part);
  if (s.object) return s.object->getWorldTransform();
  return NodePose(s.owner->GetNode()) * s.local;
}

void WorldImpl::PlaceOwnObject(ColliderSlot& s) {
  if (!s.object) return;
  s.object->setWorldTransform(NodePose(s.owner->GetNode()) * s.local);
  s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
  if (s.entry.inWorld) _world->updateSingleAabb(s.object.get());
}

// ---------------------------------------------------------------- colliders

BodySlot* WorldImpl::FindBody(const Collider& c) const {
  if (c.Describe().kind == ShapeDesc::Kind::TERRAIN || c.Describe().kind == ShapeDesc::Kind::MESH)
    return nullptr;
  if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
  for (const Node* n = &c.GetNode(); n; n = n->Parent())
    for (Rigidbody* rb : n->GetComponents<Rigidbody>())
      if (rb->Slot()) return rb->Slot();
  return nullptr;
}

void WorldImpl::Attach(ColliderSlot& s) {
  s.trigger = s.owner->IsTrigger();
  s.body = nullptr;
  if (!s.shape) return;  // nothing to collide with (logged where it was built)
  s.body = FindBody(*s.owner);
  if (s.body && !s.trigger) {
    s.body->parts.push_back(&s);
    RebuildBody(*s.body);
    return;
  }
  // An object of its own.
  s.entry = Entry{};
  s.entry.collider = &s;
  s.entry.body = s.body;
  bool controller = dynamic_cast<CharacterController*>(s.owner) != nullptr;
  s.entry.kind =
      s.trigger ? EntryKind::TRIGGER : (controller ? EntryKind::CONTROLLER : EntryKind::STATIC);
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  s.object->setUserPointer(&s.entry);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (s.entry.kind == EntryKind::STATIC)
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  s.object->setCollisionFlags(flags);
  s.object->setFriction(s.owner->Material()._friction);
  s.object->setRestitution(s.owner->Material()._bounciness);
  if (s.entry.kind != EntryKind::STATIC || s.trigger)
    s.object->forceActivationState(DISABLE_DEACTIVATION);
  s.entry.object = s.object.get();
  if (s.body) s.body->triggers.push_back(&s);
  PlaceOwnObject(s);
  AddEntry(s.entry);
  if (s.entry.kind != EntryKind::STATIC || s.trigger)
    s.object->forceActivationState(DISABLE_DEACTIVATION);
}

void WorldImpl::Detach(ColliderSlot& s) {
  if (s.part >= 0 && s.body) {
    BodySlot* b = s.body;
    std::erase(b->parts, &s);
    s.part = -1;
    s.body = nullptr;
    RebuildBody(*b);
  } else {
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
  ColliderSlot& s = *slot;
  _colliders[c->Uid()] = std::move(slot);
  c->SetSlot(&s);
  BuildShape(s);
  Attach(s);
}

void WorldImpl::RemoveCollider(Collider* c) {
  ColliderSlot* s = c->Slot();
  if (!s) return;
  Detach(*s);
  DropPairsOf(c->Uid());
  c->SetSlot(nullptr);
  _colliders.erase(c->Uid());
}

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
  if (FindBody(*c) != s->body || trigger != s->trigger || !(node.LossyScale() == s->builtScale)) {
    ColliderChanged(c);
    return;
  }
  if (s->part >= 0 && s->body) {
    btTransform t = PartTransform(*s, *s->body);
    btCompoundShape& cs = *s->body->compound;
    const btTransform& old = cs.getChildTransform(s->part);
    if (!(old.getOrigin() == t.getOrigin()) || !(old.getBasis() == t.getBasis())) {
      cs.updateChildTransform(s->part, t, true);
      if (s->body->entry.inWorld) _world->updateSingleAabb(s->body->body.get());
    }
  } else {
    PlaceOwnObject(*s);
  }
}

void WorldImpl::ForgetCollider(uint64_t uid) {
  for (auto it = _ignored.begin(); it != _ignored.end();)
    if (it->first == uid || it->second == uid)
      it = _ignored.erase(it);
    else
      ++it;
}

void WorldImpl::DropPairsOf(uint64_t uid) {
  for (auto it = _touching.begin(); it != _touching.end();)
    if (it->first.a == uid || it->first.b == uid)
      it = _touching.erase(it);
    else
      ++it;
}

void WorldImpl::ReattachAll() {
  for (auto& [uid, s] : _colliders)
    if (FindBody(*s->owner) != s->body) {
      Detach(*s);
      Attach(*s);
    }
}

// ---------------------------------------------------------------- bodies

void WorldImpl::AddBody(Rigidbody* rb) {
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
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->setCollisionFlags(b.body->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  b.entry.kind = EntryKind::BODY;
  b.entry.body = &b;
  b.entry.object = b.body.get();
  b.body->setUserPointer(&b.entry);
  _bodies.push_back(std::move(slot));
  rb->SetSlot(&b);
  ApplyBodyProps(b);
  b.body->setLinearVelocity(ToBt(rb->_velocity));
  b.body->setAngularVelocity(ToBt(rb->_angularVelocity));
  ReattachAll();
  if (b.parts.empty()) RebuildBody(b);
}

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

void WorldImpl::RebuildBody(BodySlot& b) {
  bool was = b.entry.inWorld;
  RemoveEntry(b.entry);
  std::sort(b.parts.begin(), b.parts.end(), [](const ColliderSlot* x, const ColliderSlot* y) {
    return x->owner->Uid() < y->owner->Uid();
  });
  while (b.compound->getNumChildShapes() > 0)
    b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  for (size_t i = 0; i < b.parts.size(); ++i) {
    b.parts[i]->part = static_cast<int>(i);
    b.compound->addChildShape(PartTransform(*b.parts[i], b), b.parts[i]->shape.get());
  }
  b.body->setCollisionShape(b.compound.get());
  ApplyBodyProps(b);
  (void)was;
}

void WorldImpl::ApplyBodyProps(BodySlot& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  RemoveEntry(b.entry);
  int flags = body.getCollisionFlags();
  if (rb.IsKinematic()) {
    body.setMassProps(0, btVector3(0, 0, 0));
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
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  int c = rb.GetConstraints();
  body.setLinearFactor(btVector3((c & Rigidbody::FREEZE_POSITION_X) ? 0 : 1,
                                 (c & Rigidbody::FREEZE_POSITION_Y) ? 0 : 1,
                                 (c & Rigidbody::FREEZE_POSITION_Z) ? 0 : 1));
  body.setAngularFactor(btVector3((c & Rigidbody::FREEZE_ROTATION_X) ? 0 : 1,
                                  (c & Rigidbody::FREEZE_ROTATION_Y) ? 0 : 1,
                                  (c & Rigidbody::FREEZE_ROTATION_Z) ? 0 : 1));
  body.updateInertiaTensor();
  if (rb.ContinuousCollision() && b.compound->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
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
  if (s.body) return ToVec(s.body->preStepVelocity);
  if (auto* cc = dynamic_cast<const CharacterController*>(s.owner)) return cc->Velocity();
  return Vector3::Zero();
}

namespace {
int Depth(const Node& n) {
  int d = 0;
  for (const Node* p = n.Parent(); p; p = p->Parent()) ++d;
  return d;
}
}  // namespace

void WorldImpl::Step(float h) {
  if (!(h > 0)) return;
  _lastStep = h;
  // Objects whose node changed layer leave their old pairs.
  for (auto& b : _bodies)
    if (b->entry.inWorld && b->entry.layer != CurrentLayer(b->entry)) Readd(b->entry);
  for (auto& [uid, s] : _colliders)
    if (s->entry.inWorld && s->entry.layer != CurrentLayer(s->entry)) Readd(s->entry);

  for (auto& bp : _bodies) {
    BodySlot& b = *bp;
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    if (rb.IsKinematic()) {
      btTransform t = NodePose(rb.GetNode());
      b.preStepVelocity = (t.getOrigin() - body.getInterpolationWorldTransform().getOrigin()) / h;
      b.motion->setWorldTransform(t);
      continue;
    }
    // Drag as a factor 1 / (1 + drag h) per step, through Bullet's (1 - d)^h damping.
    auto damping = [h](float drag) {
      if (!(drag > 0)) return 0.0f;
      return 1.0f - std::pow(1.0f / (1.0f + drag * h), 1.0f / h);
    };
    body.setDamping(damping(rb.Drag()), damping(rb.AngularDrag()));
    int c = rb.GetConstraints();
    if (c != Rigidbody::NONE) {
      btVector3 v = body.getLinearVelocity() * body.getLinearFactor();
      btVector3 w = body.getAngularVelocity() * body.getAngularFactor();
      body.setLinearVelocity(v);
      body.setAngularVelocity(w);
    }
    b.preStepVelocity = body.getLinearVelocity();
  }

  _world->stepSimulation(h, 1, h);

  // Write back, parents before children so that a child's pose is not moved by its parent's.
  std::vector<BodySlot*> order;
  for (auto& b : _bodies)
    if (!b->owner->IsKinematic()) order.push_back(b.get());
  std::stable_sort(order.begin(), order.end(), [](const BodySlot* x, const BodySlot* y) {
    return Depth(x->owner->GetNode()) < Depth(y->owner->GetNode());
  });
  for (BodySlot* b : order) {
    const btTransform& t = b->body->getWorldTransform();
    b->owner->GetNode().SetWorldPoseFromPhysics(ToVec(t.getOrigin()), ToQuat(t.getRotation()));
  }
  for (auto& b : _bodies)
    for (ColliderSlot* s : b->triggers) PlaceOwnObject(*s);

  // Touching pairs after this step.
  std::map<PairKey, PairData> now;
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

  _pending.clear();
  auto make = [&](Phase phase, const PairKey& k, const PairData& d) {
    Event ev;
    ev.phase = phase;
    ev.trigger = d.trigger;
    ev.key = k;
    ev.a = d.a->owner;
    ev.b = d.b->owner;
    ev.velocityA = VelocityOf(*d.a);
    ev.velocityB = VelocityOf(*d.b);
    if (phase != Phase::EXIT) ev.contacts = d.contacts;
    _pending.push_back(std::move(ev));
  };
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

void WorldImpl::Deliver(Collider* self, Collider* other, const Event& ev, bool sideA) {
  auto detecting = [](const Collider* c) {
    if (const Rigidbody* rb = c->AttachedRigidbody()) return rb->DetectCollisions();
    if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->DetectCollisions();
    return true;
  };
  auto stillValid = [&] {
    return self->IsAlive() && other->IsAlive() && self->Slot() && other->Slot() &&
           self->IsActiveAndEnabled() && other->IsActiveAndEnabled() && detecting(self) &&
           detecting(other);
  };
  if (!stillValid()) return;
  std::vector<Ref<Component>> receivers;
  Node& own = self->GetNode();
  for (size_t i = 0; i < own.ComponentCount(); ++i) receivers.emplace_back(own.ComponentAt(i));
  Rigidbody* rb = self->AttachedRigidbody();
  if (rb && &rb->GetNode() != &own)
    for (size_t i = 0; i < rb->GetNode().ComponentCount(); ++i)
      receivers.emplace_back(rb->GetNode().ComponentAt(i));

  Collision col;
  if (!ev.trigger) {
    col.collider = other;
    col.rigidbody = other->AttachedRigidbody();
    col.thisCollider = self;
    col.relativeVelocity = sideA ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
    for (const RawContact& rc : ev.contacts) {
      ContactPoint cp;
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
    if (!c || !c->Started() || !c->IsActiveAndEnabled()) continue;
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
  std::vector<Event> events = std::move(_pending);
  _pending.clear();
  for (const Event& ev : events) {
    Collider* a = ev.a.Get();
    Collider* b = ev.b.Get();
    if (!a || !b) continue;
    Deliver(a, b, ev, true);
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
      btVector3 h = static_cast<btBoxShape*>(s.shape.get())->getHalfExtentsWithMargin();
      return std::fabs(l.x()) <= h.x() && std::fabs(l.y()) <= h.y() && std::fabs(l.z()) <= h.z();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<btCapsuleShape*>(s.shape.get());
      int axis = c->getUpAxis();
      float half = c->getHalfHeight();
      // The nearest point of the capsule's core segment.
      btVector3 q(0, 0, 0);
      q[axis] = std::clamp(static_cast<float>(l[axis]), -half, half);
      float r = c->getRadius();
      return (l - q).length2() <= r * r;
    }
    case TERRAIN_SHAPE_PROXYTYPE: {
      // Below the surface counts as inside: a cast from under the ground does not hit it.
      auto* t2 = static_cast<const TerrainCollider*>(s.owner);
      Vector3 local = s.owner->GetNode().InverseTransformPoint(p);
      if (local.x < 0 || local.z < 0 || local.x > t2->Width() || local.z > t2->Length())
        return false;
      return local.y < t2->SampleHeight(local.x, local.z);
    }
    default:
      return false;
  }
}

namespace {

struct LineCallback : btCollisionWorld::RayResultCallback {
  WorldImpl& w;
  uint32_t mask;
  btVector3 from, to;
  RaycastHit best;
  bool found = false;
  std::function<bool(const ColliderSlot&)> contains;
  LineCallback(WorldImpl& world, uint32_t m, btVector3 f, btVector3 t)
      : w(world), mask(m), from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<Entry*>(o->getUserPointer());
    return e && EntryMayMatch(*e, mask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* e = static_cast<Entry*>(r.m_collisionObject->getUserPointer());
    int idx = (e && e->kind == EntryKind::BODY && r.m_localShapeInfo)
                  ? r.m_localShapeInfo->m_triangleIndex
                  : -1;
    ColliderSlot* s = w.Resolve(e, idx);
    if (!s || !LayerInMask(*s, mask) || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;
    if (contains(*s)) return m_closestHitFraction;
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
    return m_closestHitFraction;
  }
};

struct SweepCandidate {
  ColliderSlot* slot;
  float fraction;
  Vector3 point, normal;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  WorldImpl& w;
  uint32_t mask;
  const Collider* ignore;
  const btCollisionObject* ignoreObject =
      nullptr;  // skipped whole when the caster is its only part
  bool skipTriggers = false;
  const btCollisionObject* self = nullptr;
  std::vector<SweepCandidate> hits;
  std::function<bool(const Entry&)> wanted;
  SweepCallback(WorldImpl& world, uint32_t m, const Collider* ig) : w(world), mask(m), ignore(ig) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o == ignoreObject || o == self) return false;
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e || !EntryMayMatch(*e, mask)) return false;
    if (skipTriggers && e->kind == EntryKind::TRIGGER) return false;
    return !wanted || wanted(*e);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    auto* e = static_cast<Entry*>(r.m_hitCollisionObject->getUserPointer());
    int idx = (e && e->kind == EntryKind::BODY && r.m_localShapeInfo)
                  ? r.m_localShapeInfo->m_triangleIndex
                  : -1;
    ColliderSlot* s = w.Resolve(e, idx);
    if (!s || s->owner == ignore || !LayerInMask(*s, mask)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back(
        {s, static_cast<float>(r.m_hitFraction), ToVec(r.m_hitPointLocal), ToVec(n.normalized())});
    return m_closestHitFraction;
  }
};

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
    far2 += std::max(a, b) * std::max(a, b);
  }
  const double within = radius * 0.999 - 0.01;
  return within > 0 && far2 < within * within;
}

bool SphereOrBox(const btCollisionShape* s) {
  return s &&
         (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE || s->getShapeType() == BOX_SHAPE_PROXYTYPE);
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  WorldImpl& w;
  const btCollisionObject* probe;
  uint32_t mask;
  mutable std::map<uint64_t, ColliderSlot*> found;
  // A sphere probe of this centre and radius: an object of spheres and boxes whose box lies deep
  // inside it touches it with every part, so its parts are taken without Bullet's contact run.
  bool sphereProbe = false;
  btVector3 centre{0, 0, 0};
  double radius = 0;
  OverlapCallback(WorldImpl& world, const btCollisionObject* p, uint32_t m)
      : w(world), probe(p), mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<Entry*>(o->getUserPointer());
    if (!e || !EntryMayMatch(*e, mask)) return false;
    return !sphereProbe || !TakeWhole(*o, *e);
  }
  // Takes every part of an object deep inside the probe (its box as it stands now, where Bullet's
  // contact run would see it); false (nothing taken) for any other.
  bool TakeWhole(const btCollisionObject& o, const Entry& e) const {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape) return false;
    btVector3 lo, hi;
    shape->getAabb(o.getWorldTransform(), lo, hi);
    if (!BoxDeepInSphere(lo, hi, centre, radius)) return false;
    if (SphereOrBox(shape)) {
      Take(w.Resolve(&e, -1));
      return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    for (int i = 0; i < n; ++i)
      if (!SphereOrBox(compound->getChildShape(i))) return false;
    for (int i = 0; i < n; ++i) Take(w.Resolve(&e, e.kind == EntryKind::BODY ? i : -1));
    return true;
  }
  void Take(ColliderSlot* s) const {
    if (s && LayerInMask(*s, mask)) found[s->owner->Uid()] = s;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near misses within Bullet's contact threshold
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = probeFirst ? index1 : index0;
    auto* e = static_cast<Entry*>(other->getUserPointer());
    ColliderSlot* s = w.Resolve(e, (e && e->kind == EntryKind::BODY) ? index : -1);
    if (s && LayerInMask(*s, mask)) found[s->owner->Uid()] = s;
    return 0;
  }
};

}  // namespace

bool WorldImpl::LineCast(Vector3 a, Vector3 b, RaycastHit& hit, uint32_t mask) {
  if ((b - a).SqrMagnitude() <= 0.0f) return false;
  LineCallback cb(*this, mask, ToBt(a), ToBt(b));
  cb.contains = [this, a](const ColliderSlot& s) { return Contains(s, a); };
  _world->rayTest(cb.from, cb.to, cb);
  if (!cb.found) return false;
  hit = cb.best;
  return true;
}

bool WorldImpl::OverlapsSphere(const ColliderSlot& s, Vector3 centre, float radius) {
  const btCollisionObject* target = s.part >= 0 && s.body ? s.body->body.get() : s.object.get();
  if (!target) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback cb(*this, &probe, Layers::ALL);
  _world->contactPairTest(&probe, const_cast<btCollisionObject*>(target), cb);
  return cb.found.count(s.owner->Uid()) != 0;
}

std::vector<RaycastHit> WorldImpl::SphereCast(Vector3 origin, float radius, Vector3 dir,
                                              float maxDistance, uint32_t mask,
                                              const Collider* ignore, bool all) {
  std::vector<RaycastHit> out;
  if (dir.Magnitude() <= 1e-5f || !(radius > 0) || !(maxDistance > 0) || !std::isfinite(radius))
    return out;
  Vector3 d = dir.Normalized();
  float dist = std::min(maxDistance, MAX_CAST_DISTANCE);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * dist));
  SweepCallback cb(*this, mask, ignore);
  cb.ignoreObject = OwnObjectOf(ignore);
  _world->convexSweepTest(&sphere, from, to, cb, 0.0f);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const SweepCandidate& x, const SweepCandidate& y) {
                     if (x.fraction != y.fraction) return x.fraction < y.fraction;
                     return x.slot->owner->Uid() < y.slot->owner->Uid();
                   });
  std::set<uint64_t> seen;
  for (const SweepCandidate& c : cb.hits) {
    if (!seen.insert(c.slot->owner->Uid()).second) continue;
    if (OverlapsSphere(*c.slot, origin, radius)) continue;
    RaycastHit h;
    h.point = c.point;
    h.normal = c.normal;
    h.distance = c.fraction * dist;
    h.collider = c.slot->owner;
    out.push_back(h);
    if (!all) break;
  }
  return out;
}

std::vector<Collider*> WorldImpl::OverlapSphere(Vector3 centre, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  if (!(radius >= 0) || !std::isfinite(radius)) return out;
  btSphereShape sphere(std::max(radius, 1e-5f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback cb(*this, &probe, mask);
  cb.sphereProbe = true;
  cb.centre = ToBt(centre);
  cb.radius = sphere.getRadius();
  _world->contactTest(&probe, cb);
  for (auto& [uid, s] : cb.found) out.push_back(s->owner);
  return out;
}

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
  ColliderSlot* s = cc.Slot();
  Node& node = cc.GetNode();
  int flags = CharacterController::NONE;
  grounded = false;
  if (!s || !s->shape || !s->object) {
    node.SetWorldPoseFromPhysics(node.Position() + motion, node.Rotation());
    return flags;
  }
  auto* capsule = static_cast<btConvexShape*>(s->shape.get());
  const float skin = std::max(cc.SkinWidth(), 1e-4f);
  const float minNormalY = std::cos(cc.SlopeLimit() * 3.14159265f / 180.0f);
  const int layer = node.Layer();
  Vector3 pos = node.Position();
  Vector3 remaining = motion;
  btQuaternion rot = ToBt(node.Rotation());
  auto wanted = [this, layer, &cc](const Entry& e) {
    if (!ProjectSettings::Get().LayersCollide(layer, e.layer)) return false;
    if (e.kind == EntryKind::BODY) {
      for (const ColliderSlot* p : e.body->parts)
        if (IsIgnored(cc.Uid(), p->owner->Uid())) return false;
      return true;
    }
    return !IsIgnored(cc.Uid(), e.collider->owner->Uid());
  };
  for (int iter = 0; iter < 4; ++iter) {
    float len = remaining.Magnitude();
    if (len < 1e-6f) break;
    Vector3 dir = remaining / len;
    btTransform from(rot, ToBt(pos) + s->local.getOrigin());
    btTransform to(rot, ToBt(pos + remaining) + s->local.getOrigin());
    SweepCallback cb(*this, Layers::ALL, &cc);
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
    remaining = remaining - n * Vector3::Dot(remaining, n);
    // Too steep to climb: slide along it without gaining height.
    if (n.y < minNormalY && n.y > -0.7f && remaining.y > 0 && motion.y <= 0) remaining.y = 0;
  }
  node.SetWorldPoseFromPhysics(pos, node.Rotation());
  PlaceOwnObject(*s);
  return flags;
}

}  // namespace engine::physics_detail

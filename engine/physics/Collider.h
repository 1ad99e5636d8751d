#pragma once
// Collider: the base of every collision shape on a node. A collider is solid or a trigger, and
// takes part in physics only while it is active and enabled: a disabled collider, or one on an
// inactive node, is absent from contacts, triggers and every query.
//
// A solid collider belongs to the nearest active Rigidbody on its own node or an ancestor node:
// on a child node it becomes one part of that body's compound shape and moves with the body
// (GetComponent on the collider's own node still finds that node's components). Without a body
// above it, it is static. Triggers are separate volumes that follow their body. Terrain and mesh
// colliders are always static. Queries filter each collider by its own node's layer; contacts
// and the layer collision matrix use the body's node layer for all parts of a body.

#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;
class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
}

// What a collider looks like, in the collider node's local frame (engine internals).
struct ShapeDesc {
  enum class Kind { NONE, SPHERE, BOX, CAPSULE, TERRAIN, MESH };
  Kind kind = Kind::NONE;
  Vector3 center;
  float radius = 0;
  Vector3 size;
  float height = 0;
  int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
  int samplesX = 0, samplesZ = 0;
  float width = 0, length = 0;
  const std::vector<float>* heights = nullptr;
  const std::vector<Vector3>* vertices = nullptr;
  const std::vector<int>* triangles = nullptr;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  const PhysicsMaterial& Material() const { return _material; }
  void SetMaterial(const PhysicsMaterial& m);

  // The body this collider moves with (its own node's or the nearest ancestor's), or null.
  Rigidbody* AttachedRigidbody() const;
  // World bounds of the collider's shape (a point at the node while it is not in physics).
  Bounds GetBounds() const;
  Vector3 ClosestPointOnBounds(Vector3 p) const { return GetBounds().ClosestPoint(p); }

  static void Register(TypeRegistry& r);

  // Engine internals.
  virtual ShapeDesc Describe() const { return {}; }
  uint64_t Uid() const { return _uid; }
  physics_detail::ColliderSlot* Slot() const { return _slot; }
  void SetSlot(physics_detail::ColliderSlot* s) { _slot = s; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsTransformEvents() const override { return true; }
  void OnTransformChanged() override;

 protected:
  // Subclasses call this after a change of their shape fields.
  void ShapeChanged();

  bool _isTrigger = false;
  PhysicsMaterial _material;

 private:
  PhysicsSystem* _system = nullptr;
  physics_detail::ColliderSlot* _slot = nullptr;
  uint64_t _uid;
};

}  // namespace engine

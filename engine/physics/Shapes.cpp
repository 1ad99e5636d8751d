// The simple collider shapes: sphere, box, capsule.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The field is stored before ShapeChanged, so a Describe call made from there sees the new radius.
// The other shape setters keep this order.
void SphereCollider::SetRadius(float r) {
  _radius = r;
  ShapeChanged();
}
void SphereCollider::SetCenter(Vector3 c) {
  _center = c;
  ShapeChanged();
}
// Returns a fresh description in node-local units, with node scale not applied. Fields that a
// sphere does not use keep their ShapeDesc defaults, so a reader must go by kind.
ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::SPHERE;
  d.center = _center;
  d.radius = _radius;
  return d;
}
// Fields are bound by member pointer, so a write through the registry does not itself run a setter
// or its ShapeChanged call.
void SphereCollider::Register(TypeRegistry& r) {
  r.AddComponent<SphereCollider, Collider>("SphereCollider")
      .Field("_center", &SphereCollider::_center)
      .Field("_radius", &SphereCollider::_radius);
}

void BoxCollider::SetCenter(Vector3 c) {
  _center = c;
  ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
  _size = s;
  ShapeChanged();
}
ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::BOX;
  d.center = _center;
  d.size = _size;
  return d;
}
void BoxCollider::Register(TypeRegistry& r) {
  r.AddComponent<BoxCollider, Collider>("BoxCollider")
      .Field("_center", &BoxCollider::_center)
      .Field("_size", &BoxCollider::_size);
}

void CapsuleCollider::SetCenter(Vector3 c) {
  _center = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  _radius = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  _height = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // Axes 0 to 2 are kept and anything else falls back to 1, so both -1 and 3 give 1.
  _direction = axis < 0 || axis > 2 ? 1 : axis;
  ShapeChanged();
}
ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::CAPSULE;
  d.center = _center;
  d.radius = _radius;
  d.height = _height;
  d.direction = _direction;
  return d;
}
void CapsuleCollider::Register(TypeRegistry& r) {
  r.AddComponent<CapsuleCollider, Collider>("CapsuleCollider")
      .Field("_center", &CapsuleCollider::_center)
      .Field("_radius", &CapsuleCollider::_radius)
      .Field("_height", &CapsuleCollider::_height)
      .Field("_direction", &CapsuleCollider::_direction);
}

}  // namespace engine

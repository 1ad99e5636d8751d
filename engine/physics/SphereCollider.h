#pragma once
// A sphere around `_center` (node-local). Node scale multiplies the radius by its largest axis.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float r);
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 c);
  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  Vector3 _center;
  float _radius = 0.5f;
};

}  // namespace engine

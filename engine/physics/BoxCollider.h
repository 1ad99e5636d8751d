#pragma once
// An oriented box of `_size` around `_center` (both node-local, scaled by the node's scale).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 c);
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 s);
  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  Vector3 _center;
  Vector3 _size{1, 1, 1};
};

}  // namespace engine

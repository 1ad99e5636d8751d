#pragma once
// A capsule of total `_height` (end to end) and `_radius` along a node axis (`_direction`:
// 0 x, 1 y, 2 z) around `_center`.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 c);
  float Radius() const { return _radius; }
  void SetRadius(float r);
  float Height() const { return _height; }
  void SetHeight(float h);
  int Direction() const { return _direction; }
  void SetDirection(int axis);
  ShapeDesc Describe() const override;
  static void Register(TypeRegistry& r);

 private:
  Vector3 _center;
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine

#pragma once
// An axis-aligned box given by its centre and half-size (extents), for meshes and culling.

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"

namespace engine {

struct BoundingBox {
  Vector3 center;
  Vector3 extents;  // half the size along each axis

  constexpr BoundingBox() = default;
  constexpr BoundingBox(Vector3 c, Vector3 e) : center(c), extents(e) {}
  static BoundingBox FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  bool Contains(Vector3 p) const;
  // How far `p` lies outside the box (0 inside it).
  float DistanceTo(Vector3 p) const;
  // Grows the box to hold `p`.
  void Encapsulate(Vector3 p);
  // The box around this box after transforming it by `m` (rotation, scale and translation).
  BoundingBox Transformed(const Matrix4& m) const;
  constexpr bool operator==(const BoundingBox&) const = default;
};

}  // namespace engine

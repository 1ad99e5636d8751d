#pragma once
// The six planes of a view-projection matrix, for deciding what a camera can see.

#include <array>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/render/BoundingBox.h"

namespace engine {

struct Frustum {
  std::array<Vector4, 6> planes;  // (normal, d): inside where dot(normal, p) + d >= 0

  // From a projection whose depth runs over [-1, 1] (Matrix4::Perspective).
  static Frustum FromMatrix(const Matrix4& viewProjection);
  // A box touching the inside or the boundary counts; a box of zero size (a node at scale 0)
  // counts when its centre does.
  bool Intersects(const BoundingBox& b) const;
  bool Contains(Vector3 p) const { return Intersects(BoundingBox{p, {}}); }
};

}  // namespace engine

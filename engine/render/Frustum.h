#pragma once
// The six planes of a view-projection matrix, for deciding what a camera can see.

#include <array>
#include <cmath>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/render/BoundingBox.h"

namespace engine {

struct Frustum {
  std::array<Vector4, 6> planes;  // (normal, d): inside where dot(normal, p) + d >= 0
  // A box counts as outside a plane when its reach past the plane is below -SLACK (a little
  // slack so that points exactly on a plane are inside despite rounding).
  static constexpr float SLACK = 1e-5f;

  // From a projection whose depth runs over [-1, 1] (Matrix4::Perspective).
  static Frustum FromMatrix(const Matrix4& viewProjection);
  // A box touching the inside or the boundary counts; a box of zero size (a node at scale 0)
  // counts when its centre does.
  bool Intersects(const BoundingBox& b) const;
  // How far the box reaches to the inside of `plane` (the signed distance of its centre plus its
  // half-size along the plane's normal); negative when it lies wholly outside.
  static float Reach(const Vector4& plane, const BoundingBox& b) {
    float centre = plane.x * b.center.x + plane.y * b.center.y + plane.z * b.center.z + plane.w;
    float reach = std::fabs(plane.x) * b.extents.x + std::fabs(plane.y) * b.extents.y +
                  std::fabs(plane.z) * b.extents.z;
    return centre + reach;
  }
  bool Contains(Vector3 p) const { return Intersects(BoundingBox{p, {}}); }
};

}  // namespace engine

/*
 * Tests points against a centre-and-extents box and refits the box around a point or a transform.
 */
#include "engine/render/BoundingBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Points on a face count as inside.
bool BoundingBox::Contains(Vector3 p) const {
  Vector3 d = p - center;
  return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

float BoundingBox::DistanceTo(Vector3 p) const {
  Vector3 d = p - center;
  float x = std::max(std::fabs(d.x) - extents.x, 0.0f);
  float y = std::max(std::fabs(d.y) - extents.y, 0.0f);
  float z = std::max(std::fabs(d.z) - extents.z, 0.0f);
  return std::sqrt(x * x + y * y + z * z);
}

// A zero-size box at the origin keeps the origin when it grows.
void BoundingBox::Encapsulate(Vector3 p) {
  *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
}

BoundingBox BoundingBox::Transformed(const Matrix4& m) const {
  Vector3 c = m.MultiplyPoint3x4(center);
  // The extents of the rotated and scaled box: the absolute matrix applied to the extents.
  Vector3 e;
  // A quarter turn about y takes extents (1, 2, 3) to (3, 2, 1); without the absolute values,
  // opposite signs could cancel.
  for (int row = 0; row < 3; ++row)
    e[row] = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
             std::fabs(m.At(row, 2)) * extents.z;
  return {c, e};
}

}  // namespace engine

/*
 * Turns a matrix into six planes and tests boxes against them one plane at a time.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4& m) {
  auto row = [&](int r) { return Vector4{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vector4 a, Vector4 b, float s) {
    return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
  };
  Frustum f;
  // Clip space keeps -w <= x <= w, so row 3 plus or minus row 0 bounds x; y and z work alike.
  f.planes = {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
              add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
  for (Vector4& p : f.planes) {
    // Unit normals turn plane values into distances, which SLACK is compared with.
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
  }
  return f;
}

bool Frustum::Intersects(const BoundingBox& b) const {
  for (const Vector4& p : planes)
    if (Reach(p, b) < -SLACK) return false;
  // A box outside near a corner can still pass, since no single plane rejects it.
  return true;
}

}  // namespace engine

/*
 * Tests a line segment against a quad as two triangles sharing the diagonal p1-p3; the second is
 * tried only when the first is missed.
 */
#include "game/world/Quad.h"

#include "game/world/Triangle.h"

namespace game {

using engine::Vector3;

bool Quad::IntersectsLineSegment(const Ray& ray, float rayLength, Vector3 p0, Vector3 p1,
                                 Vector3 p2, Vector3 p3, Vector3& intersection) {
  const Vector3 end = ray.origin + ray.direction * rayLength;
  if (Triangle::IntersectLineSegment(p0, p1, p3, ray.origin, end, intersection)) return true;
  return Triangle::IntersectLineSegment(p3, p1, p2, ray.origin, end, intersection);
}

}  // namespace game

/*
 * Finds where a segment meets the triangle's plane by comparing the signed distances of its two
 * ends, then tests that point against the three edges.
 */
#include "game/world/Triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Vector3;

namespace {

bool NearlyEqual(float a, float b) {
  // The tolerance is relative to the larger value; the tiny floor lets two zeros pass the strict
  // comparison.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

// Whether x lies on the inner side of the edge from a along `edge`, for the plane normal n.
bool Inside(Vector3 n, Vector3 edge, Vector3 a, Vector3 x) {
  // The normal comes from the same winding as the edges, so the cross product points inwards for
  // either winding.
  return Vector3::Dot(Vector3::Cross(n, edge.Normalized()), x - a) >= 0;
}

}  // namespace

bool Triangle::IntersectLineSegment(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 r1, Vector3 r2,
                                    Vector3& intersection) {
  intersection = Vector3::Zero();
  const Vector3 n = Vector3::Cross(p2 - p1, p3 - p1).Normalized();
  const float e1 = Vector3::Dot(r1 - p1, n);
  const float e2 = Vector3::Dot(r2 - p1, n);
  if (e1 * e2 >= 0) return false;
  if (NearlyEqual(e1, e2)) return false;
  // Distances of 2 and -2 give 0.5, the midpoint. The point is stored even if the edge tests then
  // fail.
  intersection = r1 + (r2 - r1) * (-e1 / (e2 - e1));
  return Inside(n, p2 - p1, p1, intersection) && Inside(n, p3 - p2, p2, intersection) &&
         Inside(n, p1 - p3, p1, intersection);
}

}  // namespace game

#include "game/world/NavGeometry.h"

#include "engine/core/Mathf.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

NavCell NavGeometry::CellOf(Vector3 p) {
  return {Mathf::RoundToInt(p.x / RESOLUTION), Mathf::RoundToInt(p.z / RESOLUTION)};
}

std::array<NavCell, 4> NavGeometry::SearchCells(Vector3 p) {
  const NavCell c = CellOf(p);
  // 64-bit cell numbers: a saturated cell at the edge of the int range still has neighbours.
  const long long sx = p.x - static_cast<float>(c.x) * RESOLUTION >= 0 ? 1 : -1;
  const long long sz = p.z - static_cast<float>(c.z) * RESOLUTION >= 0 ? 1 : -1;
  return {NavCell{c.x, c.z}, NavCell{c.x + sx, c.z}, NavCell{c.x + sx, c.z + sz},
          NavCell{c.x, c.z + sz}};
}

Vector3 NavGeometry::ClosestPoint(Vector3 l0, Vector3 l1, Vector3 p) {
  const Vector3 d = l1 - l0;
  const float lengthSq = d.SqrMagnitude();
  // Coincident ends would give 0/0 and a NaN steering target.
  if (!(lengthSq >= 1e-12f)) return l0;
  const float t = Vector3::Dot(d, p - l0) / lengthSq;
  if (t < 0) return l0;
  if (t > 1) return l1;
  return l0 + d * t;
}

Vector3 NavGeometry::PointOnPath(const std::vector<Vector3>& path, Vector3 start, Vector3 goal,
                                 float forward, const NavLineBlocked& blocked) {
  const Vector3 lift{0, RAY_OFFSET, 0};
  const Vector3 eye = start + lift;
  // The distance first: a goal beyond it is not looked for, so no sight line is cast to it.
  if (Vector3::Distance(start, goal) <= SEE_TARGET_DISTANCE && !blocked(eye, goal + lift))
    return goal;
  if (path.empty()) return goal;
  if (path.size() < 2) return path[0];
  // From the far end back; the first node is the answer when nothing later is in sight, seen
  // or not, so no line is cast to it.
  for (size_t i = path.size() - 1; i > 0; --i) {
    const Vector3 dir = (path[i] - start).Normalized();
    const Vector3 candidate = ClosestPoint(path[i - 1], path[i], start + dir * forward);
    if (!blocked(eye, candidate)) return candidate;
  }
  return path[0];
}

}  // namespace game

#include "game/world/Area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/world/Line2D.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float DEFAULT_RADIUS = 10.0f;

float HorizontalSqrDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

void Area::Register(engine::TypeRegistry& r) {
  r.AddComponent<Area, engine::Component>("Area")
      .Field("_showTriangulation", &Area::_showTriangulation)
      .Field("_height", &Area::_height)
      .Field("_debugColor", &Area::_debugColor)
      .Field("_points", &Area::_points)
      .Field("_boundingBoxCenter", &Area::_boundingBoxCenter)
      .Field("_boundingBoxExtents", &Area::_boundingBoxExtents)
      .Field("_boundingBoxCalculated", &Area::_boundingBoxCalculated);
}

void Area::Initialize() {
  if (_points.size() >= 3) return;
  const int n = _points.empty() ? 4 : 3;
  _points.clear();
  for (int i = 0; i < n; ++i) {
    const float theta = -2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    _points.emplace_back(DEFAULT_RADIUS * std::cos(theta), 0.0f, DEFAULT_RADIUS * std::sin(theta));
  }
}

void Area::GetBoundingBox(Vector3& center, Vector3& extents) {
  if (!_boundingBoxCalculated) {
    const Vector3 node = GetNode().Position();
    // Without corners the box has no horizontal size, so nothing lies inside it.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    if (!_points.empty()) {
      minX = maxX = _points[0].x;
      minZ = maxZ = _points[0].z;
    }
    for (const Vector3& p : _points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
    _boundingBoxCenter = {(minX + maxX) / 2 + node.x, node.y, (minZ + maxZ) / 2 + node.z};
    _boundingBoxExtents = {(maxX - minX) / 2, _height / 2, (maxZ - minZ) / 2};
    _boundingBoxCalculated = true;
  }
  center = _boundingBoxCenter;
  extents = _boundingBoxExtents;
}

bool Area::IsPointInside(Vector3 p) {
  Vector3 c, e;
  GetBoundingBox(c, e);
  if (!(std::fabs(p.x - c.x) < e.x && std::fabs(p.y - c.y) < e.y && std::fabs(p.z - c.z) < e.z))
    return false;
  // Even-odd rule: count the edges that a ray from p towards +x crosses. Each edge is half-open
  // in z, so a ray through a corner counts the two edges there once together, and a corner of
  // the polygon on the corner of its box (any axis-aligned rectangle) is no special case.
  const Vector3 node = GetNode().Position();
  const size_t n = _points.size();
  int crossings = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 a = _points[i] + node;
    const Vector3 b = _points[(i + 1) % n] + node;
    if ((a.z > p.z) == (b.z > p.z)) continue;
    const float x = a.x + (p.z - a.z) / (b.z - a.z) * (b.x - a.x);
    if (p.x < x) ++crossings;
  }
  return crossings % 2 == 1;
}

Vector3 Area::GetClosestPoint(Vector3 p) const {
  const size_t n = _points.size();
  if (n == 0) return Vector3::Zero();
  const Vector3 node = GetNode().Position();
  bool found = false;
  Vector3 best;
  float bestDistance = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 a = _points[i] + node;
    const Vector3 b = _points[(i + 1) % n] + node;
    // An edge whose corners coincide is no edge: it never wins.
    if ((b - a).SqrMagnitude() <= 0) continue;
    Vector3 q = Line2D::ClosestPoint(a, b, p);
    q.y = p.y;
    const float d = HorizontalSqrDistance(q, p);
    if (!found || d < bestDistance) {
      found = true;
      best = q;
      bestDistance = d;
    }
  }
  if (!found) {
    // Every corner in one place: the outline is that point.
    best = _points[0] + node;
    best.y = p.y;
  }
  return best;
}

float Area::GetDepth(Vector3 p) {
  if (!IsPointInside(p)) return 0;
  return Vector3::Distance(p, GetClosestPoint(p));
}

}  // namespace game

#include "engine/render/VisibilityMemo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Far above what the few float operations of one test can be off by (about 8 units in the last
// place of the sum of their terms' sizes), relative to those sizes.
constexpr double ROUNDING = 1e-5;
// Sums beyond this start again (a new epoch), long before a double's rounding of them matters.
constexpr double SUM_LIMIT = 1e6;
// Above the length of a plane's normal (1, give or take its rounding).
constexpr double EYE_NORMAL = 1.001;

bool Finite(const Vector4& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

double Largest(Vector3 v) {
  return std::max({std::fabs(double{v.x}), std::fabs(double{v.y}), std::fabs(double{v.z})});
}

}  // namespace

uint64_t VisibilityMemo::NewEpoch() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

bool VisibilityMemo::SeesExactly(const Frustum& frustum, Vector3 eye, const BoundingBox& box,
                                 float limit) {
  return frustum.Intersects(box) && Vector3::Distance(eye, box.center) <= limit;
}

void VisibilityMemo::BeginFrame(const Frustum& frustum, Vector3 eye) {
  bool finite = std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z);
  for (const Vector4& p : frustum.planes) finite = finite && Finite(p);
  if (!finite) {
    // Nothing is kept across a frame that cannot be bounded.
    _frustum = frustum;
    _eye = eye;
    _usable = _started = false;
    _epoch = NewEpoch();
    return;
  }
  std::array<double, 6> offsets;
  _scale = Largest(eye);
  for (size_t k = 0; k < offsets.size(); ++k) {
    const Vector4& p = frustum.planes[k];
    offsets[k] = double{p.x} * eye.x + double{p.y} * eye.y + double{p.z} * eye.z + p.w;
    _scale = std::max(_scale, std::fabs(double{p.w}));
  }
  if (_started) {
    // How far any plane's normal (summed over its axes) and its value at the eye, and the eye
    // itself, moved since the last frame.
    double normal = 0, offset = 0;
    for (size_t k = 0; k < offsets.size(); ++k) {
      const Vector4 &a = frustum.planes[k], &b = _frustum.planes[k];
      normal = std::max(normal, std::fabs(double{a.x} - b.x) + std::fabs(double{a.y} - b.y) +
                                    std::fabs(double{a.z} - b.z));
      offset = std::max(offset, std::fabs(offsets[k] - _offsets[k]));
    }
    _normalDrift += normal;
    _offsetDrift += offset;
    _eyeDrift += std::fabs(double{eye.x} - _eye.x) + std::fabs(double{eye.y} - _eye.y) +
                 std::fabs(double{eye.z} - _eye.z);
    if (_normalDrift > SUM_LIMIT || _offsetDrift > SUM_LIMIT || _eyeDrift > SUM_LIMIT) {
      _epoch = NewEpoch();
      _normalDrift = _offsetDrift = _eyeDrift = 0;
    }
  }
  _frustum = frustum;
  _eye = eye;
  _offsets = offsets;
  _started = _usable = true;
}

bool VisibilityMemo::Sees(Entry& e, const BoundingBox& box, float limit) const {
  if (!_usable) return SeesExactly(_frustum, _eye, box, limit);
  if (e.epoch == _epoch && std::memcmp(&e.box, &box, sizeof(BoundingBox)) == 0 &&
      std::memcmp(&e.limit, &limit, sizeof(float)) == 0) {
    // A plane's reach into the box moves by at most the normals' move times the box's reach
    // from the eye of then, plus the eye's move (normals are of length 1) and the move of the
    // plane's value at the eye; the distance by at most the eye's move. Each test rounds.
    const double normal = _normalDrift - e.normalDrift, offset = _offsetDrift - e.offsetDrift;
    const double eye = _eyeDrift - e.eyeDrift;
    const double rounding = ROUNDING * (6 * e.size + 2 * e.distance + e.scale + _scale + eye + 1);
    const bool keep =
        e.seen ? e.planeMargin > normal * e.reach + EYE_NORMAL * eye + offset + rounding &&
                     e.distanceMargin > eye + rounding
        : e.byPlane ? e.planeMargin > normal * e.reach + EYE_NORMAL * eye + offset + rounding
                    : e.distanceMargin > eye + rounding;
    if (keep) {
      ++e.reuses;
      return e.seen;
    }
  }

  // The exact test (as SeesExactly), with how far each deciding value was from flipping.
  e.epoch = 0;
  bool seen = true, byPlane = false, bounded = true;
  double planeMargin = std::numeric_limits<double>::infinity();
  for (const Vector4& p : _frustum.planes) {
    const float reach = Frustum::Reach(p, box);
    bounded = bounded && !std::isnan(reach);
    if (reach < -Frustum::SLACK) {
      seen = false;
      byPlane = true;
      planeMargin = -(double{reach} + Frustum::SLACK);
      break;
    }
    planeMargin = std::min(planeMargin, double{reach} + Frustum::SLACK);
  }
  double distanceMargin = 0, distance = 0;
  if (seen) {
    const float d = Vector3::Distance(_eye, box.center);
    seen = d <= limit;
    distance = d;
    distanceMargin = seen ? double{limit} - d : double{d} - limit;
    bounded = bounded && std::isfinite(d) && !std::isnan(limit);
  }
  if (bounded) {
    const Vector3 c = box.center;
    e.epoch = _epoch;
    e.box = box;
    e.limit = limit;
    e.seen = seen;
    e.byPlane = byPlane;
    e.planeMargin = planeMargin;
    e.distanceMargin = distanceMargin;
    e.reach = std::max({std::fabs(double{c.x} - _eye.x), std::fabs(double{c.y} - _eye.y),
                        std::fabs(double{c.z} - _eye.z)}) +
              Largest(box.extents);
    e.size = Largest(c) + Largest(box.extents);
    e.normalDrift = _normalDrift;
    e.offsetDrift = _offsetDrift;
    e.eyeDrift = _eyeDrift;
    e.scale = _scale;
    e.distance = distance;
  }
  return seen;
}

}  // namespace engine

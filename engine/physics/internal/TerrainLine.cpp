#include "engine/physics/internal/TerrainLine.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/TerrainCollider.h"
#include "engine/physics/internal/RowMaxima.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_detail {

namespace {

// floor(v / size) within 0..cells - 1 (a floor without a call: the value is clamped first).
[[gnu::always_inline]] inline int CellOf(double v, double size, int cells) {
  const double q = std::clamp(v / size, -1.0, static_cast<double>(cells));
  const int i = static_cast<int>(q);
  return std::clamp(i - (q < i), 0, cells - 1);
}

}  // namespace

TerrainLine ProbeTerrainLine(const ColliderSlot& s, const btCollisionObject& o, btVector3 from,
                             btVector3 to, bool crossing, const RowMaxima* rows) {
  // Far more than the rounding of the frames and of Bullet's triangle test.
  constexpr double MARGIN = 0.02;
  if (s.kind != ShapeDesc::Kind::TERRAIN || !s.shape) return TerrainLine::UNSURE;
  const auto* t = static_cast<const TerrainCollider*>(s.owner);
  const int nx = t->SamplesX(), nz = t->SamplesZ();
  if (nx < 2 || nz < 2 || s.heights.size() != static_cast<size_t>(nx) * static_cast<size_t>(nz))
    return TerrainLine::UNSURE;
  // The inside test of a line's start reads the node's frame, unscaled here.
  if (!(s.owner->GetNode().LossyScale() == Vector3(1, 1, 1))) return TerrainLine::UNSURE;
  // The height field's frame with the grid's first sample at the origin (as built).
  const btTransform toLocal = o.getWorldTransform().inverse();
  const btVector3 shift = s.local.getOrigin();
  const btVector3 a = toLocal * from + shift, b = toLocal * to + shift;
  const btVector3 cell = s.shape->getLocalScaling();
  const double cx = cell.x(), cz = cell.z();
  if (!(cx > 0) || !(cz > 0)) return TerrainLine::UNSURE;
  const double inX = 1 / cx, inZ = 1 / cz;
  const double width = cx * (nx - 1), length = cz * (nz - 1);
  const double ax = a.x(), ay = a.y(), az = a.z();
  const double dx = b.x() - ax, dy = b.y() - ay, dz = b.z() - az;
  auto inside = [&](double x, double z) { return x >= 0 && z >= 0 && x <= width && z <= length; };
  if (!inside(ax, az) || !inside(b.x(), b.z())) return TerrainLine::UNSURE;
  auto h = [&](int i, int j) {
    return static_cast<double>(s.heights[static_cast<size_t>(j) * nx + i]);
  };
  // The line's height over the plane of one of cell (i, j)'s triangles at parameter `at`.
  auto above = [&](int i, int j, bool far, double at) {
    const double u = (ax + dx * at) * inX - i, v = (az + dz * at) * inZ - j;
    const double surface =
        far ? h(i + 1, j + 1) + (h(i, j + 1) - h(i + 1, j + 1)) * (1 - u) +
                  (h(i + 1, j) - h(i + 1, j + 1)) * (1 - v)
            : h(i, j) + (h(i + 1, j) - h(i, j)) * u + (h(i, j + 1) - h(i, j)) * v;
    return ay + dy * at - surface;
  };
  {
    const int i = CellOf(ax, cx, nx - 1), j = CellOf(az, cz, nz - 1);
    if (!(above(i, j, ax * inX - i + az * inZ - j > 1, 0) > MARGIN)) return TerrainLine::UNSURE;
  }
  // The part of the line inside the slab lo..hi of one axis, as parameters t0..t1.
  const bool flatX = std::fabs(dx) < 1e-12, flatZ = std::fabs(dz) < 1e-12;
  const double byX = flatX ? 0 : 1 / dx, byZ = flatZ ? 0 : 1 / dz;
  auto slab = [](double p, bool flat, double by, double lo, double hi, double& t0, double& t1) {
    if (flat) {
      t0 = 0;
      t1 = 1;
      return p >= lo && p <= hi;
    }
    double u = (lo - p) * by, v = (hi - p) * by;
    if (u > v) std::swap(u, v);
    t0 = std::max(u, 0.0);
    t1 = std::min(v, 1.0);
    return t0 <= t1;
  };
  bool unsure = false;
  // Settles one stretch t0..t1 over one triangle: true when it is clearly below, or when it is
  // near the surface and no crossing is looked for (the answer is then unsure anyway).
  auto stretch = [&](int i, int j, bool far, double t0, double t1) {
    const double low = std::min(above(i, j, far, t0), above(i, j, far, t1));
    if (low < -MARGIN) return true;
    if (!(low > MARGIN)) unsure = true;
    return unsure && !crossing;
  };
  auto settled = [&] { return unsure && !crossing ? TerrainLine::UNSURE : TerrainLine::CROSSES; };
  // The cells the line's ground track passes, row by row along z, each split at its diagonal.
  const int j0 = CellOf(std::min(az, az + dz), cz, nz - 1);
  const int j1 = CellOf(std::max(az, az + dz), cz, nz - 1);
  for (int j = j0; j <= j1; ++j) {
    // At a band's first row looked at: a band whose stretch of the line misses it, or passes
    // well above its highest corner, is passed whole (each row's stretch lies within the band's,
    // so each row would be passed below).
    if (rows && (j == j0 || j % RowMaxima::BAND == 0)) {
      const int band = j / RowMaxima::BAND, first = band * RowMaxima::BAND;
      const int last = std::min(first + RowMaxima::BAND - 1, j1);
      double b0, b1;
      if (!slab(az, flatZ, byZ, first * cz, (first + RowMaxima::BAND) * cz, b0, b1)) {
        j = last;
        continue;
      }
      const double xa = ax + dx * b0, xb = ax + dx * b1;
      const int i0 = CellOf(std::min(xa, xb), cx, nx - 1);
      const int i1 = CellOf(std::max(xa, xb), cx, nx - 1);
      if (std::min(ay + dy * b0, ay + dy * b1) > rows->BandHighest(band, i0, i1) + MARGIN) {
        j = last;
        continue;
      }
    }
    double r0, r1;
    if (!slab(az, flatZ, byZ, j * cz, (j + 1) * cz, r0, r1)) continue;
    const double xa = ax + dx * r0, xb = ax + dx * r1;
    const int i0 = CellOf(std::min(xa, xb), cx, nx - 1);
    const int i1 = CellOf(std::max(xa, xb), cx, nx - 1);
    // Well above the highest corner of the row's cells along the whole stretch: every cell below
    // would be passed (its stretch lies within the row's).
    if (rows && std::min(ay + dy * r0, ay + dy * r1) > rows->Highest(j, i0, i1) + MARGIN) continue;
    for (int i = i0; i <= i1; ++i) {
      double c0, c1;
      if (!slab(ax, flatX, byX, i * cx, (i + 1) * cx, c0, c1)) continue;
      const double t0 = std::max(r0, c0), t1 = std::min(r1, c1);
      if (t0 > t1) continue;
      // Well above the cell's highest corner: clear of both triangles.
      if (std::min(ay + dy * t0, ay + dy * t1) >
          std::max({h(i, j), h(i + 1, j), h(i, j + 1), h(i + 1, j + 1)}) + MARGIN)
        continue;
      // u + v along the stretch is linear: where it passes 1 the track crosses the diagonal.
      const double f0 = (ax + dx * t0) * inX - i + (az + dz * t0) * inZ - j;
      const double f1 = (ax + dx * t1) * inX - i + (az + dz * t1) * inZ - j;
      if ((f0 - 1) * (f1 - 1) < 0) {
        const double td = t0 + (t1 - t0) * (1 - f0) / (f1 - f0);
        if (stretch(i, j, f0 > 1, t0, td) || stretch(i, j, f1 > 1, td, t1)) return settled();
      } else if (stretch(i, j, f0 + f1 > 2, t0, t1)) {
        return settled();
      }
    }
  }
  return unsure ? TerrainLine::UNSURE : TerrainLine::CLEAR;
}

}  // namespace engine::physics_detail

#pragma once
// The plain geometry of the navigation graph: the 50 m cell grid, the point of a segment nearest
// to a point, and the steering point along a path. Line-of-sight tests come in as a function, so
// that these rules hold with or without a physics world behind them.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Vector.h"

namespace game {

// True when the straight line from a to b is blocked.
using NavLineBlocked = std::function<bool(engine::Vector3 a, engine::Vector3 b)>;

struct NavCell {
  long long x = 0;  // round-half-to-even of position.x / 50
  long long z = 0;  // round-half-to-even of position.z / 50
  auto operator<=>(const NavCell&) const = default;
};

struct NavGeometry {
  static constexpr int RESOLUTION = 50;      // cell edge in metres (x/z plane)
  static constexpr float RAY_OFFSET = 0.5f;  // sight lines along a path are lifted this much
  static constexpr float SEE_TARGET_DISTANCE = 50.0f;
  static constexpr float DEFAULT_FORWARD = 3.0f;

  // The cell of a point; the height plays no part. Non-finite coordinates give cell 0 on that
  // axis (callers keep non-finite points out of the grid).
  static NavCell CellOf(engine::Vector3 p);
  // The 2x2 block of cells on p's side of its cell centre, in search order: own cell, the x
  // neighbour, the diagonal, the z neighbour. A point on a centre line searches the positive side.
  static std::array<NavCell, 4> SearchCells(engine::Vector3 p);

  // The point of segment l0-l1 nearest to p; a segment of (nearly) zero length gives l0.
  static engine::Vector3 ClosestPoint(engine::Vector3 l0, engine::Vector3 l1, engine::Vector3 p);

  // The point a walker at `start` steers to on its way to `goal` along `path` (node positions
  // from entry to goal): the goal itself when it is in sight and at most 50 m away, otherwise
  // a point about `forward` metres ahead on the farthest visible stretch of the path. An empty
  // path gives the goal; a one-node path gives that node.
  static engine::Vector3 PointOnPath(const std::vector<engine::Vector3>& path,
                                     engine::Vector3 start, engine::Vector3 goal, float forward,
                                     const NavLineBlocked& blocked);
};

}  // namespace game

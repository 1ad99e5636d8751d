#pragma once
// Line2D: segment tests in a plane. Intersect tells whether two 2D segments touch or cross
// (collinear segments always count as meeting, even when they do not overlap); ClosestPoint is
// the point of a 3D segment nearest to a point.

#include "engine/core/Vector.h"

namespace game {

class Line2D {
 public:
  static bool Intersect(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1,
                        float by1);
  // The point of segment l0-l1 nearest to p; l0 itself for a segment of zero length.
  static engine::Vector3 ClosestPoint(engine::Vector3 l0, engine::Vector3 l1, engine::Vector3 p);

 private:
  // On which side of the line through i and j the point k lies: -1, 0 (on it) or +1.
  static int ComputeDirection(float xi, float yi, float xj, float yj, float xk, float yk);
  // Whether k lies in the box spanned by i and j (used once the three are known collinear).
  static bool IsOnSegment(float xi, float yi, float xj, float yj, float xk, float yk);
};

}  // namespace game

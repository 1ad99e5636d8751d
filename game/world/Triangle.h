#pragma once
// Triangle: a segment against a triangle in space. A general utility; the game itself does not
// call it.

#include "engine/core/Vector.h"

namespace game {

class Triangle {
 public:
  // Whether segment r1-r2 crosses triangle p1 p2 p3 (a point on an edge counts as inside; a
  // segment lying in the plane or ending on it does not cross). `intersection` holds the
  // crossing point when the result is true.
  static bool IntersectLineSegment(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                   engine::Vector3 r1, engine::Vector3 r2,
                                   engine::Vector3& intersection);
};

}  // namespace game

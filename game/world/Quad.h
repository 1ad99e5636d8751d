#pragma once
// Quad: a ray of given length against a quad (split along the diagonal p1-p3). A general
// utility; the game itself does not call it.

#include "engine/core/Vector.h"

namespace game {

struct Ray {
  engine::Vector3 origin;
  engine::Vector3 direction;
};

class Quad {
 public:
  // Whether the segment from ray.origin to ray.origin + ray.direction * rayLength crosses the
  // quad p0 p1 p2 p3; `intersection` holds the crossing point when the result is true.
  static bool IntersectsLineSegment(const Ray& ray, float rayLength, engine::Vector3 p0,
                                    engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                    engine::Vector3& intersection);
};

}  // namespace game

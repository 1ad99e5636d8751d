#pragma once
// The cover line of a creature: the vertical line from 25 m above its position to 2 m below,
// cast on the cover layers (hiding places, tall grass, safe ground) to tell what it stands in.
// Those layers hold few colliders, and most steps none lies anywhere near the line: an overlap
// probe with a sphere around the whole line (which those few colliders answer cheaply) then
// settles the cast as a miss without it. Results are those of the plain cast.

#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/physics/PhysicsTypes.h"

namespace game {

struct CoverLine {
  static constexpr float ABOVE = 25.0f;
  static constexpr float BELOW = 2.0f;

  // The nearest hit on `mask` (`hit` as LineCast leaves it: untouched on a miss).
  static bool Cast(engine::Vector3 p, engine::RaycastHit& hit, uint32_t mask);
  // Whether the line meets anything on `mask`.
  static bool Blocked(engine::Vector3 p, uint32_t mask);
  // False when no collider on `mask` can meet the line (the casts above then miss).
  static bool MayMeet(engine::Vector3 p, uint32_t mask);
};

}  // namespace game

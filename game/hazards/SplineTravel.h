#pragma once
// The shared parts of hazards that travel along an open Catmull-Rom spline (river waves, flocks
// of small birds): the spline built from a holder node's children and the progress rate, which
// grows with the spline's length.

#include "game/world/CatmullRomSpline.h"

namespace engine {
class Node;
}

namespace game {

// Builds `spline` (open, default step) from the world positions of `holder`'s children, in
// child order or sorted by node name. False when there is no holder, fewer than two points or a
// spline of no length: the traveller is then inert.
bool BuildTravelSpline(CatmullRomSpline& spline, const engine::Node* holder, bool sortByName);

// The progress gained in `dt`: speed x dt x length x 0.0001 (speed 30 on 200 m: 0.6 per second).
inline float TravelProgressStep(float speed, float dt, float length) {
  return speed * dt * length * 0.0001f;
}

}  // namespace game

#pragma once
// Whether a sphere swept along a segment could touch a collider of another creature (a node with
// the shared ground locomotion): the sweep's box, grown by the sphere's radius and a slack far
// beyond the contact tolerance of a sweep, against each such collider's world box. False means
// no sweep along that segment can hit one, so a query that only looks for creatures need not run.

#include <cstdint>

#include "engine/core/Vector.h"

namespace engine {
class Node;
}  // namespace engine

namespace game {

// `self` is left out; only colliders whose node layer is in `mask` count.
bool CreatureColliderInReach(const engine::Node& self, engine::Vector3 from, engine::Vector3 to,
                             float radius, uint32_t mask);

}  // namespace game

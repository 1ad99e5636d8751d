#include "game/gameplay/CoverLine.h"

#include <cmath>

#include "engine/physics/Physics.h"

namespace game {

using engine::Vector3;

namespace {

// Metres added to the sphere around the line: every point a collider shares with the line lies
// this far inside it, so the probe finds that collider.
constexpr float LINE_SLACK = 0.5f;

Vector3 Top(Vector3 p) {
  return p + Vector3::Up() * CoverLine::ABOVE;
}

Vector3 Bottom(Vector3 p) {
  return p - Vector3::Up() * CoverLine::BELOW;
}

}  // namespace

bool CoverLine::MayMeet(Vector3 p, uint32_t mask) {
  // A point that is not finite is left to the cast itself.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
  const float half = (ABOVE + BELOW) * 0.5f;
  const Vector3 centre = p + Vector3::Up() * (ABOVE - half);
  return !engine::Physics::OverlapSphere(centre, half + LINE_SLACK, mask).empty();
}

bool CoverLine::Cast(Vector3 p, engine::RaycastHit& hit, uint32_t mask) {
  return MayMeet(p, mask) && engine::Physics::LineCast(Top(p), Bottom(p), hit, mask);
}

bool CoverLine::Blocked(Vector3 p, uint32_t mask) {
  return MayMeet(p, mask) && engine::Physics::LineCast(Top(p), Bottom(p), mask);
}

}  // namespace game

#include "engine/core/Vector.h"

#include <algorithm>

#include "engine/core/Mathf.h"

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float m = d.Magnitude();
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::EPSILON || sq < 1e-30f) return Zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.SqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::RAD2DEG;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float a = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

namespace {
// The direction a turn away from `v` (unit) starts in when the target is opposite: about world
// up (clockwise seen from above, towards up x v), so an upright creature reversing turns on the
// spot; vectors along world up turn towards world right.
Vector3 TurnStart(Vector3 v) {
  if (std::fabs(v.y) < 0.999f) return Vector3::Cross(Vector3::Up(), v).Normalized();
  return Vector3::ProjectOnPlane(Vector3::Right(), v).Normalized();
}
}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float la = a.Magnitude(), lb = b.Magnitude();
  float len = la + (lb - la) * t;
  if (la < 1e-6f || lb < 1e-6f) {
    // No direction to turn from (or to): move linearly.
    return LerpUnclamped(a, b, t);
  }
  Vector3 ua = a / la, ub = b / lb;
  float c = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
  float angle = std::acos(c);
  if (angle < 1e-5f) return LerpUnclamped(ua, ub, t).Normalized() * len;
  Vector3 axis = Cross(ua, ub);
  Vector3 perp;
  if (c < 0.0f && axis.SqrMagnitude() < 1e-8f) {
    // (Nearly) opposite vectors: the plane of the turn is not defined by the pair.
    perp = TurnStart(ua);
  } else {
    perp = Cross(axis.Normalized(), ua).Normalized();
  }
  float th = angle * t;
  Vector3 dir = ua * std::cos(th) + perp * std::sin(th);
  return dir * len;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians,
                               float maxMagnitude) {
  float lc = current.Magnitude(), lt = target.Magnitude();
  float newLen = Mathf::MoveTowards(lc, lt, maxMagnitude);
  if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
  float angle = std::acos(std::clamp(Dot(current / lc, target / lt), -1.0f, 1.0f));
  if (angle < 1e-7f) return target / lt * newLen;
  float t = std::min(1.0f, maxRadians / angle);
  return SlerpUnclamped(current / lc, target / lt, t).Normalized() * newLen;
}

}  // namespace engine

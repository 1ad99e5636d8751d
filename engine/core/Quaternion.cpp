/*
 * Builds rotations from axes, Euler angles and directions, reads them back as angles, and blends
 * between them. Unusable input, such as a zero direction or a quaternion without a usable length,
 * ends as the identity instead of spreading NaN. Since q and -q are the same rotation, the
 * comparing and blending code first brings the pair to the same sign. RotateTowards combines Angle
 * with SlerpUnclamped, which hands nearly equal rotations to Lerp.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

// The quaternion holds the half angle: 90 degrees about +y gives (0, 0.707, 0, 0.707). The length
// of n is not checked, and any other than 1 or 0 gives a non-unit result.
Quaternion Quaternion::AngleUnitAxis(float degrees, Vector3 n) {
  if (n == Vector3::Zero()) return Identity();
  float h = degrees * Mathf::DEG2RAD * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) *
         AngleAxis(ez, Vector3::Forward());
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must become 0 to stay
  // in [0, 360).
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // Rotation matrix of R = Ry * Rx * Rz; read the angles back from its entries.
  Quaternion q = Normalized();
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, column 2 = -sin(x)
  // Rounding can push the sine just past 1, where asin would return NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // The entries read below all carry a factor cos(x), which fades towards 0 as x nears 90 degrees
  // and leaves atan2 with noise. The limit corresponds to about 89.2 degrees.
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put the whole turn into y (with z = 0, R = Ry * Rx).
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    ay = std::atan2(-m20, m00);
    az = 0.0f;
  }
  return {Wrap360(ax * Mathf::RAD2DEG), Wrap360(ay * Mathf::RAD2DEG), Wrap360(az * Mathf::RAD2DEG)};
}

namespace {
// The axes must be orthonormal and form a pure rotation, without mirroring.
Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
  // Columns are the rotated axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is well away from 0, as s is four times that
  // component and divides the others. A half turn about y has diagonal -1, 1, -1, so the m11
  // branch gets s = 4 and y = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.Normalized();
  if (z == Vector3::Zero()) return Identity();
  Vector3 x = Vector3::Cross(up, z);
  // The cross product vanishes when up is parallel to z, and also when up is zero or extremely
  // short, as up is not normalized.
  if (x.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), z);
  x = x.Normalized();
  // z and x are perpendicular unit vectors here, so y needs no normalizing.
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // For opposite vectors both the cross product and 1 + d vanish, so the general formula has no
  // axis. Any axis perpendicular to a serves; up replaces right when a itself lies along x.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length 2 sin(h) cos(h) and 1 + d equals 2 cos(h)^2, h being half the
  // angle, so normalizing leaves sin(h) and cos(h) without any trigonometric calls.
  Quaternion q{c.x, c.y, c.z, 1.0f + d};
  return q.Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Angles below about 0.16
  // degrees read as exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::RAD2DEG;
}

// Expects unit quaternions. t outside [0, 1] continues the turn past either end.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float c = Dot(a, b);
  // A negative dot means the long way round; negating b picks the shorter arc.
  if (c < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  // Near-equal rotations make sin(th) tiny, so dividing by it would lose precision.
  if (c > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(std::min(c, 1.0f));
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
  float angle = Angle(from, to);
  // Returns the target itself and keeps the division below away from 0.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Written as !(m > ...) so that a NaN length fails the test too.
  if (!(m > 1e-12f) || !std::isfinite(m)) return Identity();
  return {x / m, y / m, z / m, w / m};
}

bool Quaternion::IsFinite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

}  // namespace engine

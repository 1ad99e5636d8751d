#pragma once
// Rotation quaternions. Angles are in degrees. A positive angle about +y turns +z towards +x
// (clockwise seen from above).
//
// Euler angles (x, y, z) mean: rotate about z, then about x, then about y, all about the
// parent's axes: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// So Euler(270, 0, 0) turns the forward axis (+z) to point straight up (+y).

#include "engine/core/Vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  constexpr bool operator==(const Quaternion&) const = default;
  // Inline: every transform update and pose write goes through these.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    return AngleUnitAxis(degrees, axis.Normalized());
  }
  // AngleAxis about an axis already normalized (Vector3::Normalized; zero gives identity).
  static Quaternion AngleUnitAxis(float degrees, Vector3 unitAxis);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in [0, 360) in the order documented above.
  Vector3 EulerAngles() const;
  // z along forward, y along the up hint made orthogonal. A zero forward gives identity; an up
  // hint parallel to forward falls back to the shortest turn from +z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  Quaternion Normalized() const;
  bool IsFinite() const;
};

}  // namespace engine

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
  Quaternion operator*(const Quaternion& q) const;
  Vector3 operator*(Vector3 v) const;

  static Quaternion AngleAxis(float degrees, Vector3 axis);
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

#pragma once
// 2-, 3- and 4-vectors of 32-bit floats.
// Axes: y is up, +z forward, +x right, with right = up x forward (a left-handed frame).

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Zero when the vector is not longer than 1e-5.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
};
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vector3&) const = default;
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Zero when the vector is not longer than 1e-5.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  void Normalize() { *this = Normalized(); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // Equal within the usual 1e-5 tolerance (on the squared distance, 1e-10).
  static bool Approximately(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  }
  // Moves current towards target by at most maxDistance; arrives exactly, never overshoots.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  // Projection onto `onNormal`; zero when onNormal is (nearly) zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 Reflect(Vector3 dir, Vector3 normal) {
    return dir - normal * (2.0f * Dot(normal, dir));
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
  static float Angle(Vector3 from, Vector3 to);
  // Signed angle in degrees about `axis` (positive turns from towards to clockwise about axis).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // Spherical interpolation of the direction, linear interpolation of the length. Copes with
  // zero and opposite vectors and never yields NaN. Opposite vectors that are not vertical turn
  // about world up, clockwise seen from above (forward, right, back).
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  // Turns current towards target by at most maxRadians and changes its length by at most
  // maxMagnitude.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadians,
                               float maxMagnitude);
};
constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
  constexpr Vector3 XYZ() const { return {x, y, z}; }
};

}  // namespace engine

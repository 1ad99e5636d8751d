#pragma once
// 4x4 matrices, column-major (m[column * 4 + row]), acting on column vectors.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  static Matrix4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  // Perspective projection for a left-handed view looking down +z, depth mapped to [-1, 1].
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearClip,
                              float farClip);

  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }
  Matrix4 operator*(const Matrix4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Vector4 operator*(Vector4 v) const;
  // General inverse; identity when the matrix is singular.
  Matrix4 Inverse() const;
};

}  // namespace engine

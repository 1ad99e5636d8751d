/*
 * Builds transform and projection matrices, multiplies them with each other and with vectors, and
 * inverts them. A new Matrix4 starts as the identity, which Orthographic relies on for the entries
 * it leaves alone and Inverse for its fallback result. The point and vector helpers go through the
 * Vector4 product and differ in the w they feed in and in what they do with the w that comes out.
 */
#include "engine/core/Matrix4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

// The first three columns are the local axes, scaled and then turned by q, so a point is scaled
// first, rotated next and moved by t last. q must be of unit length, as it is not normalized here.
Matrix4 Matrix4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Vector3 xa = q * Vector3(s.x, 0, 0), ya = q * Vector3(0, s.y, 0), za = q * Vector3(0, 0, s.z);
  Matrix4 r;
  r.m[0] = xa.x;
  r.m[1] = xa.y;
  r.m[2] = xa.z;
  r.m[3] = 0;
  r.m[4] = ya.x;
  r.m[5] = ya.y;
  r.m[6] = ya.z;
  r.m[7] = 0;
  r.m[8] = za.x;
  r.m[9] = za.y;
  r.m[10] = za.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

// Row 3 copies z into w, so the divide in MultiplyPoint produces the perspective. With n = 1 and f
// = 3, row 2 is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. n and f must differ.
Matrix4 Matrix4::Perspective(float fovY, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovY * Mathf::DEG2RAD * 0.5f);
  Matrix4 r;
  // Clears the identity diagonal; a 1 left at (3, 3) would make w = z + 1 and bend the depth
  // range.
  for (float& v : r.m) v = 0;
  r.At(0, 0) = t / aspect;
  r.At(1, 1) = t;
  r.At(2, 2) = (f + n) / (f - n);
  r.At(2, 3) = -2.0f * f * n / (f - n);
  r.At(3, 2) = 1.0f;
  return r;
}

// Maps each range linearly onto [-1, 1]: l = 0 and rt = 10 give scale 0.2 and offset -1, so x = 10
// lands on 1. The untouched bottom row keeps w at 1.
Matrix4 Matrix4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4 r;
  r.At(0, 0) = 2.0f / (rt - l);
  r.At(1, 1) = 2.0f / (t - b);
  r.At(2, 2) = 2.0f / (f - n);
  r.At(0, 3) = -(rt + l) / (rt - l);
  r.At(1, 3) = -(t + b) / (t - b);
  r.At(2, 3) = -(f + n) / (f - n);
  return r;
}

// The product applies o first and this matrix second, so swapping the operands changes the result.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
      r.At(rr, c) = s;
    }
  return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
          At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // With w = 0 there is no finite projected point, so the coordinates come back undivided.
  if (r.w == 0.0f) return r.XYZ();
  return r.XYZ() / r.w;
}

// Drops the resulting w, so it agrees with MultiplyPoint when the bottom row is 0, 0, 0, 1, as TRS
// builds it.
Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
  return (*this * Vector4(p, 1.0f)).XYZ();
}
// Feeding in w = 0 cancels the translation column, leaving rotation and scale.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  return (*this * Vector4(v, 0.0f)).XYZ();
}

// Fills inv with the adjugate (the transposed cofactors), then divides it by the determinant.
Matrix4 Matrix4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the matrix gives the determinant without computing new
  // cofactors.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 r;
  // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-11 has
  // determinant 1e-33 and yields the identity. The second test catches NaN and overflow.
  if (std::fabs(det) < 1e-30f || !std::isfinite(det)) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

}  // namespace engine

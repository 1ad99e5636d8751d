/*
 * Answers two segment questions: Intersect compares the signs of four cross products, and
 * ClosestPoint projects a point onto a segment and clamps the result to its ends.
 */
#include "game/world/Line2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Vector3;

namespace {

// Two products are treated as equal within this relative tolerance.
constexpr float RELATIVE_TOLERANCE = 0.000001f;

// Zero counts as both sides, so an endpoint lying on the other line passes.
bool Straddles(int a, int b) {
  return (a >= 0 && b <= 0) || (a <= 0 && b >= 0);
}

}  // namespace

// With i=(0,0), j=(1,0) and k=(0,1), u is 0 and v is 1, so the result is -1.
int Line2D::ComputeDirection(float xi, float yi, float xj, float yj, float xk, float yk) {
  const float u = (yj - yi) * (xk - xi);
  const float v = (xj - xi) * (yk - yi);
  // The denormal floor keeps the tolerance above zero; without it two zero products would fail the
  // strict comparison below.
  const float tolerance = std::max(RELATIVE_TOLERANCE * std::max(std::fabs(u), std::fabs(v)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  if (std::fabs(u - v) < tolerance) return 0;
  return u - v >= 0 ? 1 : -1;
}

bool Line2D::IsOnSegment(float xi, float yi, float xj, float yj, float xk, float yk) {
  return std::min(xi, xj) <= xk && xk <= std::max(xi, xj) && std::min(yi, yj) <= yk &&
         yk <= std::max(yi, yj);
}

bool Line2D::Intersect(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1,
                       float by1) {
  const int d1 = ComputeDirection(bx0, by0, bx1, by1, ax0, ay0);
  const int d2 = ComputeDirection(bx0, by0, bx1, by1, ax1, ay1);
  const int d3 = ComputeDirection(ax0, ay0, ax1, ay1, bx0, by0);
  const int d4 = ComputeDirection(ax0, ay0, ax1, ay1, bx1, by1);
  if (Straddles(d1, d2) && Straddles(d3, d4)) return true;
  if (d1 == 0 && IsOnSegment(bx0, by0, bx1, by1, ax0, ay0)) return true;
  if (d2 == 0 && IsOnSegment(bx0, by0, bx1, by1, ax1, ay1)) return true;
  if (d3 == 0 && IsOnSegment(ax0, ay0, ax1, ay1, bx0, by0)) return true;
  if (d4 == 0 && IsOnSegment(ax0, ay0, ax1, ay1, bx1, by1)) return true;
  return false;
}

Vector3 Line2D::ClosestPoint(Vector3 l0, Vector3 l1, Vector3 p) {
  const Vector3 d = l1 - l0;
  const float len2 = d.SqrMagnitude();
  // The negated test also catches a NaN length, and it keeps the division below from dividing by
  // zero.
  if (!(len2 > 0)) return l0;
  // For l0=(0,0,0), l1=(4,0,0), p=(1,3,0), c is 4/16 = 0.25, giving (1,0,0).
  const float c = Vector3::Dot(p - l0, d) / len2;
  if (c < 0) return l0;
  if (c > 1) return l1;
  return l0 + d * c;
}

}  // namespace game

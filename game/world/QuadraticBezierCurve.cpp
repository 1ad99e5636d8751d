/*
 * Measures quadratic Bezier segments, chains them and finds the point and tangent at a fraction of
 * the total length. AddSegment stores three points and one length per segment, so segment i starts
 * at _points[3 * i] and both lists must grow together. Evaluate has GetSegmentIndexAndOffset turn
 * the parameter into a segment and a local fraction, then applies the Bezier formula to that
 * segment's points. DebugRender samples the chain through Evaluate.
 */
#include "game/world/QuadraticBezierCurve.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace game {

using engine::Vector3;

namespace {

// Squared size of the second difference below which a segment counts as straight.
constexpr float STRAIGHT_LIMIT = 0.01f;
// Matching tolerance when a distance is placed on a segment.
constexpr float LOCATE_TOLERANCE = 0.0001f;
// Samples of the polyline that stands in for the closed form where that breaks down.
constexpr int FALLBACK_SAMPLES = 256;
constexpr float CROSS_SIZE = 0.5f;

Vector3 PointOn(Vector3 p0, Vector3 p1, Vector3 p2, float u) {
  const float v = 1 - u;
  return p0 * (v * v) + p1 * (2 * u * v) + p2 * (u * u);
}

// Adds up the chords between 257 evenly spaced parameter values, which needs no division by curve
// terms and so stays usable where the closed form does not.
float PolylineLength(Vector3 p0, Vector3 p1, Vector3 p2) {
  float length = 0;
  Vector3 last = p0;
  for (int k = 1; k <= FALLBACK_SAMPLES; ++k) {
    const Vector3 next = PointOn(p0, p1, p2, static_cast<float>(k) / FALLBACK_SAMPLES);
    length += Vector3::Distance(last, next);
    last = next;
  }
  return length;
}

}  // namespace

float QuadraticBezierCurve::CalculateCurveLength(Vector3 p0, Vector3 p1, Vector3 p2) {
  const Vector3 a = p0 - p1 * 2.0f + p2;
  // `a` is twice the offset from p1 to the chord's midpoint, so the limit of 0.01 on its square
  // lets p1 lie up to 0.05 from that midpoint. It also keeps A, a divisor below, away from zero.
  if (a.SqrMagnitude() <= STRAIGHT_LIMIT) return Vector3::Distance(p2, p0);
  const Vector3 b = p1 * 2.0f - p0 * 2.0f;
  // The derivative at u is 2 * a * u + b, so its squared length is A * u * u + B * u + C. The arc
  // length is the integral of the square root of that from 0 to 1, solved in closed form below.
  const float A = 4 * a.SqrMagnitude();
  const float B = 4 * Vector3::Dot(a, b);
  const float C = b.SqrMagnitude();
  const float S = 2 * std::sqrt(A + B + C);
  const float A2 = std::sqrt(A);
  const float A32 = 2 * A * A2;
  const float C2 = 2 * std::sqrt(C);
  const float BA = B / A2;
  const float length = (A32 * S + A2 * B * (S - C2) +
                        (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / (BA + C2))) /
                       (4 * A32);
  // A curve is never shorter than its chord nor longer than its control polygon; outside that
  // (or not finite) the closed form has lost its precision.
  const float chord = Vector3::Distance(p0, p2);
  const float polygon = Vector3::Distance(p0, p1) + Vector3::Distance(p1, p2);
  const float slack = 0.001f * polygon + 1e-6f;
  // With p1 on p0, b is zero and the logarithm divides by zero, giving a non-finite length that is
  // caught here. The slack keeps ordinary rounding from triggering the fallback.
  if (!std::isfinite(length) || length < chord - slack || length > polygon + slack)
    return PolylineLength(p0, p1, p2);
  return length;
}

void QuadraticBezierCurve::AddSegment(Vector3 p0, Vector3 p1, Vector3 p2) {
  const float length = CalculateCurveLength(p0, p1, p2);
  _points.push_back(p0);
  _points.push_back(p1);
  _points.push_back(p2);
  _lengths.push_back(length);
  _totalLength += length;
}

bool QuadraticBezierCurve::GetSegmentIndexAndOffset(float t, int& index, float& offset) const {
  offset = 0;
  // Clamps t to 0..1; NaN fails the comparison and counts as 0.
  const float d = (t >= 0 ? engine::Mathf::Clamp01(t) : 0.0f) * _totalLength;
  float s = 0;
  for (index = 0; index < static_cast<int>(_lengths.size()); ++index) {
    const float len = _lengths[index];
    // With lengths 2 and 6, t = 0.5 gives d = 4: the first segment ends at 2, so the result is
    // index 1 and offset (4 - 2) / 6, about 0.33. A distance on a joint goes to the earlier
    // segment, at its end. The tolerance absorbs rounding, so the offset can fall slightly outside
    // 0..1.
    if (s - LOCATE_TOLERANCE <= d && d <= s + len + LOCATE_TOLERANCE) {
      // A segment without length is its start point.
      offset = len > 0 ? (d - s) / len : 0.0f;
      return true;
    }
    s += len;
  }
  return false;
}

void QuadraticBezierCurve::Evaluate(float t, Vector3& point, Vector3& tangent) const {
  int index = 0;
  float u = 0;
  if (!GetSegmentIndexAndOffset(t, index, u)) {
    point = Vector3::Zero();
    tangent = Vector3::Right();
    engine::Log::Error("Error finding index and offset on curve.");
    return;
  }
  const Vector3 p0 = _points[3 * index];
  const Vector3 p1 = _points[3 * index + 1];
  const Vector3 p2 = _points[3 * index + 2];
  point = PointOn(p0, p1, p2, u);
  const Vector3 derivative = ((p1 - p0) + (p0 - p1 * 2.0f + p2) * u) * 2.0f;
  tangent = derivative.Normalized();
}

float QuadraticBezierCurve::GetSegmentLength(int index) const {
  if (index < 0 || index >= static_cast<int>(_lengths.size())) return 0;
  return _lengths[index];
}

void QuadraticBezierCurve::DebugRender(const engine::Color& color, int steps,
                                       const LineSink& drawLine) const {
  DebugRender(color, steps, false, engine::Color::White(), drawLine);
}

void QuadraticBezierCurve::DebugRender(const engine::Color& color, int steps,
                                       bool renderControlPoints,
                                       const engine::Color& controlPointsColor,
                                       const LineSink& drawLine) const {
  if (!drawLine) return;
  Vector3 last;
  for (int i = 0; i < steps; ++i) {
    // Dividing by steps - 1 puts the last sample exactly on t = 1; a single step samples only the
    // start and draws no curve line.
    const float t = steps > 1 ? static_cast<float>(i) / static_cast<float>(steps - 1) : 0.0f;
    Vector3 p, tangent;
    Evaluate(t, p, tangent);
    if (i > 0) drawLine(last, p, color);
    last = p;
  }
  for (size_t i = 0; i < _points.size(); ++i) {
    // In each group of three points, index 1 is the middle control point. The end points get their
    // crosses either way, also in controlPointsColor.
    if (i % 3 == 1 && !renderControlPoints) continue;
    const Vector3 p = _points[i];
    for (Vector3 axis : {Vector3::Up(), Vector3::Right(), Vector3::Forward()})
      drawLine(p - axis * (CROSS_SIZE / 2), p + axis * (CROSS_SIZE / 2), controlPointsColor);
  }
}

}  // namespace game

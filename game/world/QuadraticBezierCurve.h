#pragma once
// QuadraticBezierCurve: a chain of quadratic Bezier segments walked by one parameter running from
// 0 to 1 over the chain's whole arc length. Each segment keeps its own three points (start,
// middle control point, end) and its length, computed once when it is added. Within a segment
// the fraction of its arc length is used directly as the Bezier parameter, so motion there is
// not of uniform speed. Segments are never changed; a new path takes a new curve.
//
// Lengths are always finite: where the closed form breaks down (a control point on an end, or
// the three points on one line with the curve doubling back) the sampled polyline is used. A
// segment of zero length evaluates to its start point.

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace game {

class QuadraticBezierCurve {
 public:
  // Receives the debug lines of DebugRender: from, to, colour.
  using LineSink = std::function<void(engine::Vector3, engine::Vector3, const engine::Color&)>;

  void AddSegment(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
  static float CalculateCurveLength(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
  // Maps a whole-curve parameter to a segment and the fraction of its length; false when no
  // segment holds it (a curve without segments).
  bool GetSegmentIndexAndOffset(float t, int& index, float& offset) const;
  // The point and unit tangent at t; without segments the origin and the x axis, with the error
  // "Error finding index and offset on curve." in the log.
  void Evaluate(float t, engine::Vector3& point, engine::Vector3& tangent) const;
  // 0 for an index that names no segment.
  float GetSegmentLength(int index) const;
  float GetLength() const { return _totalLength; }
  int SegmentCount() const { return static_cast<int>(_lengths.size()); }

  // Draws the curve in `steps` samples and a cross on every end point (and middle control point
  // when asked) through `drawLine`.
  void DebugRender(const engine::Color& color, int steps, const LineSink& drawLine) const;
  void DebugRender(const engine::Color& color, int steps, bool renderControlPoints,
                   const engine::Color& controlPointsColor, const LineSink& drawLine) const;

 private:
  std::vector<engine::Vector3> _points;
  std::vector<float> _lengths;
  float _totalLength = 0;
};

}  // namespace game

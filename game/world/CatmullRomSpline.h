#pragma once
// CatmullRomSpline: a uniform Catmull-Rom spline through an ordered list of points, open or
// closed into a loop, walked by a parameter that runs from 0 to 1 over its sampled arc length.
// Add the points, Build once, then Evaluate. Within a segment the parameter is used directly as
// the polynomial's, so speed follows the polynomial there. Evaluate(1) lands on the first point
// (the segment interval is half-open), which is the end of a loop but not of an open spline.
//
// A spline that was never built (fewer than two points) evaluates to its first point, or the
// origin, with a zero tangent.

#include <optional>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
}

namespace game {

class CatmullRomSpline {
 public:
  static constexpr float DEFAULT_STEP = 0.1f;
  // Samples per segment are capped, so far-apart points cannot stall the build.
  static constexpr int MAX_SAMPLES = 1 << 16;

  CatmullRomSpline() = default;
  // Points are stored in `parent`'s local frame and evaluated into world space.
  explicit CatmullRomSpline(engine::Node* parent);

  void Add(engine::Vector3 p);
  // Inserts at list position i (clamped to the list).
  void Add(engine::Vector3 p, int i);
  void Build(bool isLooping) { Build(isLooping, DEFAULT_STEP); }
  // Fixes the looping flag and samples the segment lengths; logs an error and changes nothing
  // with fewer than two points. A step that is not positive is replaced by DEFAULT_STEP.
  void Build(bool isLooping, float stepSize);
  void Evaluate(float t, engine::Vector3& point, engine::Vector3& tangent) const;

  bool IsBuilt() const { return _lengths.has_value(); }
  // 0 for an index that names no segment.
  float GetSegmentLength(int index) const;
  float GetLength() const { return _totalLength; }
  bool IsLooping() const { return _isLooping; }
  int SegmentCount() const { return _lengths ? static_cast<int>(_lengths->size()) : 0; }
  const std::vector<engine::Vector3>& Points() const { return _points; }

  void GetControlPoints(int index, engine::Vector3& p0, engine::Vector3& p1, engine::Vector3& p2,
                        engine::Vector3& p3) const;
  static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                  engine::Vector3 p3, float t);
  static engine::Vector3 GetTangent(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t);

 private:
  engine::Vector3 ToWorld(engine::Vector3 p) const;

  std::vector<engine::Vector3> _points;
  bool _isLooping = false;
  std::optional<std::vector<float>> _lengths;
  float _totalLength = 0;
  engine::Ref<engine::Node> _parent;
};

}  // namespace game

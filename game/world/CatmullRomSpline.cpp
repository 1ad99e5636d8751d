/*
 * Points are kept in the parent's local frame, or as given when there is no parent. Build measures
 * each segment by summing short chords, and Evaluate uses those lengths to turn a distance into a
 * segment and a position within it. Both take a segment's four control points from
 * GetControlPoints. Add does not refresh the lengths, so Build has to run again after the points
 * change.
 */
#include "game/world/CatmullRomSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Node.h"

namespace game {

using engine::Vector3;

CatmullRomSpline::CatmullRomSpline(engine::Node* parent) : _parent(parent) {}

void CatmullRomSpline::Add(Vector3 p) {
  if (engine::Node* parent = _parent.Get()) p = parent->InverseTransformPoint(p);
  _points.push_back(p);
}

void CatmullRomSpline::Add(Vector3 p, int i) {
  if (engine::Node* parent = _parent.Get()) p = parent->InverseTransformPoint(p);
  const int at = std::clamp(i, 0, static_cast<int>(_points.size()));
  _points.insert(_points.begin() + at, p);
}

Vector3 CatmullRomSpline::ToWorld(Vector3 p) const {
  if (engine::Node* parent = _parent.Get()) return parent->TransformPoint(p);
  return p;
}

void CatmullRomSpline::GetControlPoints(int index, Vector3& p0, Vector3& p1, Vector3& p2,
                                        Vector3& p3) const {
  const int n = static_cast<int>(_points.size());
  if (n == 0) {
    p0 = p1 = p2 = p3 = Vector3::Zero();
    return;
  }
  const int i = std::clamp(index, 0, n - 1);
  p1 = _points[i];
  p2 = _points[(i + 1) % n];
  // An open end has no outer neighbour, so one is mirrored: with p1 at 0 and p2 at 3, p0 becomes
  // -3 and a missing p3 becomes 6.
  if (i >= 1)
    p0 = _points[i - 1];
  else if (_isLooping)
    p0 = _points[n - 1];
  else
    p0 = p1 * 2.0f - p2;
  if (i + 2 < n)
    p3 = _points[i + 2];
  else if (_isLooping)
    p3 = _points[(i + 2) % n];
  else
    p3 = p2 * 2.0f - p1;
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape it.
Vector3 CatmullRomSpline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * t3) *
         0.5f;
}

Vector3 CatmullRomSpline::GetTangent(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * t) +
          (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * (3.0f * t * t)) *
         0.5f;
}

void CatmullRomSpline::Build(bool isLooping, float stepSize) {
  const int n = static_cast<int>(_points.size());
  if (n < 2) {
    engine::Log::Error("At least two points needs to be provided.");
    return;
  }
  if (!(stepSize > 0) || !std::isfinite(stepSize)) {
    engine::Log::Warning("Spline step size ", stepSize, " is not positive; using ", DEFAULT_STEP,
                         ".");
    stepSize = DEFAULT_STEP;
  }
  // Must be set before the loop below, because GetControlPoints reads it to choose the end
  // neighbours.
  _isLooping = isLooping;
  _totalLength = 0;
  _lengths.emplace();
  const int segments = isLooping ? n : n - 1;
  for (int s = 0; s < segments; ++s) {
    Vector3 p0, p1, p2, p3;
    GetControlPoints(s, p0, p1, p2, p3);
    // The factor 1.5 adds samples beyond the straight distance: points 2 apart with a step of 0.5
    // give 6 samples, hence 5 chords. Coincident points give none and a length of 0.
    const float wanted = std::ceil(Vector3::Distance(p1, p2) * 1.5f / stepSize);
    const int samples =
        std::isfinite(wanted)
            ? static_cast<int>(std::min<float>(wanted, static_cast<float>(MAX_SAMPLES)))
            : 0;
    float length = 0;
    if (samples > 1) {
      Vector3 last = GetPoint(p0, p1, p2, p3, 0);
      for (int k = 1; k < samples; ++k) {
        const Vector3 next =
            GetPoint(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(samples - 1));
        length += Vector3::Distance(last, next);
        last = next;
      }
    }
    _lengths->push_back(length);
    _totalLength += length;
  }
}

float CatmullRomSpline::GetSegmentLength(int index) const {
  if (!_lengths || index < 0 || index >= static_cast<int>(_lengths->size())) return 0;
  return (*_lengths)[index];
}

void CatmullRomSpline::Evaluate(float t, Vector3& point, Vector3& tangent) const {
  if (!_lengths) {
    point = _points.empty() ? Vector3::Zero() : ToWorld(_points[0]);
    tangent = Vector3::Zero();
    return;
  }
  // A NaN fails the comparison and counts as 0.
  const float d = (t >= 0 ? engine::Mathf::Clamp01(t) : 0.0f) * _totalLength;
  // These defaults stand when no interval below contains d, as when the total length is 0.
  int index = 0;
  float u = 0;
  float s = 0;
  for (size_t i = 0; i < _lengths->size(); ++i) {
    const float len = (*_lengths)[i];
    // With lengths 2 and 6, t = 0.5 gives d = 4, which falls in segment 1 at u = (4 - 2) / 6,
    // about 0.33. A segment of length 0 can never match, so the division is never by zero.
    if (s <= d && d < s + len) {
      index = static_cast<int>(i);
      u = (d - s) / len;
      break;
    }
    s += len;
  }
  Vector3 p0, p1, p2, p3;
  GetControlPoints(index, p0, p1, p2, p3);
  point = ToWorld(GetPoint(p0, p1, p2, p3, u));
  tangent = GetTangent(p0, p1, p2, p3, u);
}

}  // namespace game

#pragma once
// AnimationCurve: a float curve of keyframes (time, value, in and out tangents) evaluated by
// cubic Hermite interpolation between neighbouring keys. Before the first key and after the
// last, the pre and post wrap modes decide: CLAMP holds the end value, LOOP repeats the curve,
// PING_PONG plays it back and forth, so that a curve read at an unwrapped, ever-growing time
// keeps cycling. Content holds curves as records:
//   { "_keys": [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 0 }, ... ],
//     "_preWrapMode": "CLAMP", "_postWrapMode": "LOOP" }

#include <vector>

namespace engine {

class TypeRegistry;

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  enum class WrapMode { CLAMP, LOOP, PING_PONG };

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  // 0 for a curve with no keys.
  float Evaluate(float time) const;
  // Inserts a key in time order (replacing one at the same time); returns its index.
  int AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return _keys; }
  WrapMode PreWrapMode() const { return _preWrapMode; }
  WrapMode PostWrapMode() const { return _postWrapMode; }
  void SetPreWrapMode(WrapMode m) { _preWrapMode = m; }
  void SetPostWrapMode(WrapMode m) { _postWrapMode = m; }

  static void Register(TypeRegistry& r);

 private:
  std::vector<Keyframe> _keys;
  WrapMode _preWrapMode = WrapMode::CLAMP;
  WrapMode _postWrapMode = WrapMode::CLAMP;
};

}  // namespace engine

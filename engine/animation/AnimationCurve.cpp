/*
 * Builds keyframe lists and evaluates them by cubic Hermite interpolation. The constructor and
 * AddKey keep the keys in time order, but Register exposes the list itself as a field, so Evaluate
 * scans it instead of relying on that order. Evaluate first brings a time outside the keys back
 * into their range by the wrap mode of that side, then blends the two keys around it.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // A stable sort keeps keys of equal time in the order given. Unlike AddKey, the constructor does
  // not merge them.
  std::stable_sort(_keys.begin(), _keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // The slope serves as all four tangents, which makes the cubic a straight line: (0, 0) to (2, 4)
  // gives 2. Equal times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // The binary search relies on the keys being in time order.
  auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != _keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = _keys.insert(it, key);
  }
  return static_cast<int>(it - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0.0f;
  // Keys read from content may come in any order: find the span by scanning.
  const Keyframe* first = &_keys[0];
  const Keyframe* last = &_keys[0];
  for (const Keyframe& k : _keys) {
    if (k.time < first->time) first = &k;
    if (k.time >= last->time) last = &k;
  }
  const float span = last->time - first->time;
  // The negated test also catches a NaN span. A single key, or keys all at one time, leave nothing
  // to interpolate; a time of +infinity gives the last value whatever the wrap mode, and NaN gives
  // the first.
  if (!(span > 0.0f) || !std::isfinite(time)) return time > last->time ? last->value : first->value;

  if (time < first->time || time > last->time) {
    WrapMode mode = time < first->time ? _preWrapMode : _postWrapMode;
    switch (mode) {
      case WrapMode::CLAMP:
        return time < first->time ? first->value : last->value;
      case WrapMode::LOOP:
        // With keys from 1 to 3, time 4.5 becomes 2.5 here and 1.5 under PING_PONG.
        time = first->time + Mathf::Repeat(time - first->time, span);
        break;
      case WrapMode::PING_PONG:
        time = first->time + Mathf::PingPong(time - first->time, span);
        break;
    }
  }

  // The keys around `time`: the latest at or before it and the earliest after it.
  const Keyframe* a = first;
  const Keyframe* b = nullptr;
  for (const Keyframe& k : _keys) {
    if (k.time <= time && k.time >= a->time) a = &k;
    if (k.time > time && (!b || k.time < b->time)) b = &k;
  }
  if (!b) return a->value;
  // Above 0, since b lies strictly after `time` and a does not.
  const float dt = b->time - a->time;
  // An infinite tangent holds the value until the next key (a step).
  if (!std::isfinite(a->outTangent) || !std::isfinite(b->inTangent)) return a->value;
  const float s = (time - a->time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the span. Halfway (s = 0.5) the
  // values weigh 0.5 each and the scaled tangents 0.125 and -0.125.
  return h00 * a->value + h10 * dt * a->outTangent + h01 * b->value + h11 * dt * b->inTangent;
}

void AnimationCurve::Register(TypeRegistry& r) {
  r.AddEnum<WrapMode>(
      "CurveWrapMode",
      {{"CLAMP", WrapMode::CLAMP}, {"LOOP", WrapMode::LOOP}, {"PING_PONG", WrapMode::PING_PONG}});
  r.AddRecord<Keyframe>("Keyframe")
      .Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent);
  r.AddRecord<AnimationCurve>("AnimationCurve")
      .Field("_keys", &AnimationCurve::_keys)
      .Field("_preWrapMode", &AnimationCurve::_preWrapMode)
      .Field("_postWrapMode", &AnimationCurve::_postWrapMode);
}

}  // namespace engine

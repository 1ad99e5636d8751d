/*
 * Stateless maths in two steps: an unwrapped play time is mapped into the clip by wrap mode, then
 * a bone's swing at that time becomes a rotation about its axis.
 */
#include "engine/animation/AnimationClip.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float AnimationClip::SampleTime(float time, float length, WrapMode mode) {
  // The negated test also catches a NaN length, which a plain <= 0 would let through.
  if (!(length > 0.0f)) return 0.0f;
  switch (mode) {
    case WrapMode::LOOP:
      return Mathf::Repeat(time, length);
    case WrapMode::PING_PONG:
      return Mathf::PingPong(time, length);
    case WrapMode::ONCE:
    case WrapMode::CLAMP_FOREVER:
      break;
  }
  return Mathf::Clamp(time, 0.0f, length);
}

Quaternion AnimationClip::BoneRotation(const BoneMotion& m, float clipTime, float length,
                                       float weight) {
  if (!(length > 0.0f) || weight <= 0.0f) return Quaternion::Identity();
  return BoneRotation(m, m.axis.Normalized(), BoneSine(m, clipTime, length), weight);
}

double AnimationClip::BoneSine(const BoneMotion& m, float clipTime, float length) {
  // With 2 cycles, clipTime 0.25, length 1 and phase 0.25 this gives 0.75, so the sine is -1.
  double phase = static_cast<double>(m.cycles) * clipTime / length + m.phase;
  return std::sin(2.0 * 3.14159265358979 * phase);
}

Quaternion AnimationClip::BoneRotation(const BoneMotion& m, Vector3 unitAxis, double sine,
                                       float weight) {
  float angle = m.amplitude * weight * static_cast<float>(sine);
  return Quaternion::AngleUnitAxis(angle, unitAxis);
}

}  // namespace engine

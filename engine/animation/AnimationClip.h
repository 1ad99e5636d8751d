#pragma once
// AnimationClip: one named clip of a model as its clip table describes it: length, wrap mode,
// the events it carries and the simple procedural bone motion that poses placeholder rigs.

#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

// A named method called on the animated node's components when a playing clip passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string method;
};

// A bone (a child node at `path`, relative to the animated node) swinging about `axis`:
// angle = amplitude * sin(2 pi (cycles * clipTime / length + phase)), in degrees, applied on
// top of the bone's bind pose. Whole `cycles` keep looping clips seamless.
struct BoneMotion {
  std::string path;
  Vector3 axis{1, 0, 0};
  float amplitude = 0;
  float cycles = 1;
  float phase = 0;
};

class AnimationClip {
 public:
  enum class WrapMode { ONCE, LOOP, CLAMP_FOREVER, PING_PONG };

  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::ONCE;
  std::vector<AnimationEvent> events;
  std::vector<BoneMotion> bones;

  // The clip-local time that an unwrapped play time samples under `mode`.
  static float SampleTime(float time, float length, WrapMode mode);
  // The rotation a bone motion adds at clip-local time `clipTime`, scaled by `weight`.
  static Quaternion BoneRotation(const BoneMotion& m, float clipTime, float length, float weight);
  // BoneRotation in two parts, for a player that poses many bones: the swing's sine at
  // `clipTime` (equal for bones of equal cycles and phase), and the rotation from it about the
  // motion's normalized axis. Only for length > 0 and weight > 0.
  static double BoneSine(const BoneMotion& m, float clipTime, float length);
  static Quaternion BoneRotation(const BoneMotion& m, Vector3 unitAxis, double sine, float weight);
};

}  // namespace engine

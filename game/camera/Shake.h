#pragma once
// Shake: one camera shake burst, added through MouseCamera::AddShake. A shake is smooth noise on
// the camera's sideways and vertical position and on its roll, shaped by a linear attack
// (`_enterTime`) and a linear release (`_exitTime`); all active shakes add up. The seven
// parameters come from a fixed table indexed by the type. The noise is read at the absolute
// game time, so two shakes of one type started together move in step.
//
// A shake's age never counts below 0 (the physics clock may lag the frame clock in which the
// shake was stamped). A shake without an attack time (an unknown type) has no strength and is
// finished at once.

#include <cstdint>

#include "engine/core/Vector.h"

namespace game {

class Shake {
 public:
  enum class ShakeType : int32_t {
    TREE = 0,
    ATTACKED_SMALL = 1,
    ATTACKED_LARGE = 2,
    WAVE = 3,
    BIRD = 4,
    LOG_FALL = 5,
    LOG_SHAKE = 6,
  };

  // Starts now (game time).
  explicit Shake(ShakeType type);
  // Starts at game time `time`.
  Shake(ShakeType type, float time);

  // The offset now, in the camera's own axes (x sideways, y up, z 0).
  engine::Vector3 GetOffset() const { return OffsetAt(Now()); }
  // The roll now, degrees about the camera's forward axis.
  float GetRotation() const { return RotationAt(Now()); }
  bool Finished() const { return FinishedAt(Now()); }

  // The same at an explicit game time `t`.
  float Envelope(float t) const;
  engine::Vector3 OffsetAt(float t) const;
  float RotationAt(float t) const;
  bool FinishedAt(float t) const;

  ShakeType _type;
  float _enterTime = 0;
  float _exitTime = 0;
  float _intensity = 0;
  float _xSpeed = 0;
  float _ySpeed = 0;
  float _rotIntensity = 0;
  float _rotSpeed = 0;
  float _time = 0;

 private:
  static float Now();
  float Age(float t) const;
};

}  // namespace game

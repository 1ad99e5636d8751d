/*
 * Computes a camera shake as a function of game time. Construction copies a table row and a start
 * time; offset and roll are then Perlin noise, shifted by 0.5 to swing both ways and scaled by
 * intensity and envelope. The sampling methods change nothing, so times can be read in any order.
 */
#include "game/camera/Shake.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace game {

namespace {

struct ShakeRow {
  float enterTime, exitTime, intensity, xSpeed, ySpeed, rotIntensity, rotSpeed;
};

// One row per ShakeType, in the order of its values.
constexpr ShakeRow SHAKE_TABLE[] = {
    {0.05f, 0.5f, 0.5f, 5.0f, 7.0f, 30.0f, 1.0f},  // TREE
    {0.05f, 0.3f, 0.5f, 8.0f, 7.0f, 0.0f, 0.0f},   // ATTACKED_SMALL
    {0.05f, 0.4f, 0.5f, 7.0f, 7.0f, 30.0f, 1.0f},  // ATTACKED_LARGE
    {0.2f, 1.5f, 0.5f, 0.0f, 0.0f, 50.0f, 2.0f},   // WAVE
    {0.2f, 1.2f, 0.5f, 0.0f, 0.0f, 50.0f, 2.0f},   // BIRD
    {3.5f, 1.0f, 0.25f, 2.0f, 2.0f, 4.0f, 1.0f},   // LOG_FALL
    {0.5f, 0.5f, 0.25f, 2.0f, 2.0f, 4.0f, 1.0f},   // LOG_SHAKE
};
// Follows the table's size; a ShakeType value without a row fails the constructor's range test.
constexpr int SHAKE_ROWS = static_cast<int>(sizeof(SHAKE_TABLE) / sizeof(SHAKE_TABLE[0]));

}  // namespace

Shake::Shake(ShakeType type) : Shake(type, Now()) {}

Shake::Shake(ShakeType type, float time) : _type(type), _time(time) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= SHAKE_ROWS) return;  // unknown type: every parameter stays 0
  const ShakeRow& r = SHAKE_TABLE[i];
  _enterTime = r.enterTime;
  _exitTime = r.exitTime;
  _intensity = r.intensity;
  _xSpeed = r.xSpeed;
  _ySpeed = r.ySpeed;
  _rotIntensity = r.rotIntensity;
  _rotSpeed = r.rotSpeed;
}

float Shake::Now() {
  return engine::Time::GameTime();
}

float Shake::Age(float t) const {
  const float a = t - _time;
  return a < 0.0f ? 0.0f : a;
}

float Shake::Envelope(float t) const {
  // Without an attack the shake has no strength (and is already finished).
  if (_enterTime <= 0.0f) return 0.0f;
  const float a = Age(t);
  if (a <= _enterTime) return a / _enterTime;
  if (_exitTime <= 0.0f) return 0.0f;
  // For TREE at age 0.3 this is (0.5 - 0.25) / 0.5 = 0.5. Past the release it turns negative, so
  // test for the end before sampling, as ApplyShakes does.
  return (_exitTime - (a - _enterTime)) / _exitTime;
}

engine::Vector3 Shake::OffsetAt(float t) const {
  const float e = Envelope(t);
  // x and y read the noise at mirrored points, so they differ even at equal speeds.
  const float x = (engine::Mathf::PerlinNoise(-t * _xSpeed, t * _xSpeed) - 0.5f) * _intensity * e;
  const float y = (engine::Mathf::PerlinNoise(t * _ySpeed, -t * _ySpeed) - 0.5f) * _intensity * e;
  return {x, y, 0.0f};
}

float Shake::RotationAt(float t) const {
  const float e = Envelope(t);
  return (engine::Mathf::PerlinNoise(t * _rotSpeed, -t * _rotSpeed) - 0.5f) * _rotIntensity * e;
}

bool Shake::FinishedAt(float t) const {
  if (_enterTime <= 0.0f) return true;
  // TREE ends after 0.55; at exactly that age the envelope reaches 0.
  return Age(t) > _enterTime + _exitTime;
}

}  // namespace game

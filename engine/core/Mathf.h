#pragma once
// Scalar helpers with the game's exact semantics (degrees, round-half-to-even, sign(0) = +1).

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float DEG2RAD = PI / 180.0f;
  static constexpr float RAD2DEG = 180.0f / PI;
  static constexpr float INFINITY_F = std::numeric_limits<float>::infinity();
  // The smallest positive float: the denormal 1.4e-45, never flushed to zero in this build.
  static constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float v);
  // Moves current towards target by at most maxDelta; arrives exactly, never overshoots.
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest signed difference between two angles in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  // +1 for zero and positive values, -1 for negative ones.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);
  static bool Approximately(float a, float b);
  static float SmoothStep(float from, float to, float t);
  // Round half to even (the default rounding mode). Non-finite or out-of-range values give 0
  // or saturate, so that no undefined float-to-int conversion happens.
  static int RoundToInt(float v);
  static float Round(float v) { return std::nearbyint(v); }
  static int FloorToInt(float v);
  static bool IsFinite(float v) { return std::isfinite(v); }
  // Whether a double converts to a finite float (converting one out of range is undefined).
  // Values a little past the largest float that round to it count: the shortest text of the
  // largest float ("3.4028235e+38") reads back as one of them.
  static bool FitsFloat(double v) {
    // Half a unit in the last place above the largest float rounds up to infinity.
    constexpr double LIMIT = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    return std::isfinite(v) && std::fabs(v) < LIMIT;
  }
  // 2D Perlin noise with values of about 0..1.
  static float PerlinNoise(float x, float y);
};

}  // namespace engine

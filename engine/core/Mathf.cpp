/*
 * Scalar helpers for interpolation, angles in degrees, repeating ranges, rounding and 2D gradient
 * noise. The angle functions rest on Repeat, which brings a difference into one turn before the
 * shorter direction is chosen. Zero-width ranges and, in several functions, non-finite input get a
 * fixed result before any division or conversion to int.
 */
#include "engine/core/Mathf.h"

#include <cfenv>

namespace engine {

float Mathf::InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Returns the target itself when it is within reach, so a step never overshoots.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Shortest signed turn: from 350 to 10 gives 20, from 10 to 350 gives 340 and then -20. A half
// turn stays +180.
float Mathf::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // Within reach the target is returned as given; otherwise the result may pass 360, as 350
  // towards 10 by 15 gives 365.
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}

float Mathf::LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

float Mathf::Repeat(float t, float length) {
  // Written as a negation so that a NaN length is caught too.
  if (!(length > 0.0f)) return 0.0f;
  // Floor keeps negative input in range: -30 with length 360 gives 330. The clamp below absorbs
  // rounding just outside the range.
  float r = t - std::floor(t / length) * length;
  return Clamp(r, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  if (!std::isfinite(length * 2.0f)) {
    // Twice the length is no float: only the first pass, up to `length`, can be reached.
    return Clamp(std::fabs(t), 0.0f, length);
  }
  t = Repeat(t, length * 2.0f);
  // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
  return length - std::fabs(t - length);
}

bool Mathf::Approximately(float a, float b) {
  // The relative tolerance shrinks to nothing near zero, so the EPSILON term sets a minimum.
  float m = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), EPSILON * 8.0f);
  return std::fabs(b - a) < m;
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

int Mathf::RoundToInt(float v) {
  if (std::isnan(v)) return 0;
  // Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  float r = std::nearbyint(v);
  // Casting a float outside int's range is undefined, so both ends are clamped first.
  if (r >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

int Mathf::FloorToInt(float v) {
  return RoundToInt(std::floor(v));
}

namespace {
// The classic permutation table; lattice indices are masked to 0..255.
const unsigned char PERM[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};
// The mask lets callers add offsets freely; sums in PerlinNoise reach 511.
int P(int i) {
  return PERM[i & 255];
}
// Runs from 0 to 1 with zero slope at both ends, so neighbouring noise cells join smoothly.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  float fx = std::floor(x), fy = std::floor(y);
  // Wrap the lattice coordinates into the table's period before converting.
  int xi = static_cast<int>(fx - std::floor(fx / 256.0f) * 256.0f) & 255;
  int yi = static_cast<int>(fy - std::floor(fy / 256.0f) * 256.0f) & 255;
  x -= fx;
  y -= fy;
  float u = Fade(x), v = Fade(y);
  // Hashes the four cell corners; neighbouring cells share corners and so agree along their edges.
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
  int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  float x1 = LerpUnclamped(Grad(aa, x, y), Grad(ba, x - 1, y), u);
  float x2 = LerpUnclamped(Grad(ab, x, y - 1), Grad(bb, x - 1, y - 1), u);
  float n = LerpUnclamped(x1, x2, v);  // about -1..1
  // Maps to 0..1. At whole-number coordinates the gradients contribute 0, so the result is 0.5.
  return Clamp01((n + 1.0f) * 0.5f);
}

}  // namespace engine

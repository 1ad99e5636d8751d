/*
 * Expands a seed into two state words with SplitMix and steps them with xorshift, so equal seeds
 * replay equal sequences; the ranges and unit floats all draw from NextU64.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  _s[0] = SplitMix(x);
  _s[1] = SplitMix(x);
  // An all-zero state would produce zeros forever.
  if (_s[0] == 0 && _s[1] == 0) _s[1] = 1;
}

uint64_t Rng::NextU64() {
  // xorshift128+
  uint64_t s1 = _s[0];
  const uint64_t s0 = _s[1];
  _s[0] = s0;
  s1 ^= s1 << 23;
  _s[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return _s[1] + s0;
}

int Rng::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int. Range(3, 7) has span 4 and yields 3 to 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
}

float Rng::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return UnitFromBits(static_cast<uint32_t>(NextU64() >> 40));
}

float Rng::Range(float lo, float hi) {
  float v = Value();
  return lo + (hi - lo) * v;
}

Rng& Random::Global() {
  static Rng rng(1);
  return rng;
}

}  // namespace engine

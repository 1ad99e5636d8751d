#pragma once
// Seedable uniform random numbers. Integer ranges exclude the upper bound; float ranges
// include both bounds. The process-wide generator is what game code uses; tests seed it.

#include <cstdint>

namespace engine {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Uniform in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  // Uniform in [lo, hi], both ends reachable.
  float Range(float lo, float hi);
  // Uniform in [0, 1], both ends reachable.
  float Value();
  // Maps 24 random bits onto [0, 1]: 0 gives 0 and 2^24 - 1 gives exactly 1.
  static float UnitFromBits(uint32_t bits24) { return static_cast<float>(bits24) / 16777215.0f; }

 private:
  uint64_t _s[2];
};

class Random {
 public:
  static void Seed(uint64_t seed) { Global().Seed(seed); }
  static int Range(int lo, int hi) { return Global().Range(lo, hi); }
  static float Range(float lo, float hi) { return Global().Range(lo, hi); }
  static float Value() { return Global().Value(); }
  static Rng& Global();
};

}  // namespace engine

// The random generator's ranges: integers exclude the upper bound, floats include both.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using namespace engine;

TEST(Random, IntegerRangeExcludesUpperBoundAndReachesAll) {
  Rng rng(7);
  std::set<int> seen;
  // 2000 draws make missing one of the 8 values all but impossible, and the fixed seed makes every
  // run the same.
  for (int i = 0; i < 2000; ++i) {
    int v = rng.Range(1, 9);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 9);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 8u);
  // An empty range gives its lower bound.
  EXPECT_EQ(rng.Range(5, 5), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  EXPECT_EQ(Rng::UnitFromBits(0), 0.0f);
  // The largest 24-bit value maps to exactly 1, so the divisor is 2^24 - 1, not 2^24.
  EXPECT_EQ(Rng::UnitFromBits((1u << 24) - 1), 1.0f);
  Rng rng(3);
  for (int i = 0; i < 10000; ++i) {
    float v = rng.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
  }
}

TEST(Random, SameSeedSameSequence) {
  Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0.0f, 10.0f), b.Range(0.0f, 10.0f));
}

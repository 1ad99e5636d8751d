// The shuffle bag: no clip twice in a row while there are two or more, one clip every time,
// nothing without clips.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "game/gameplay/sounds/ShuffleBag.h"

namespace game::test {
namespace {

TEST(ShuffleBag, PicksAcrossClipCounts) {
  struct Case {
    int clips;
    std::vector<int32_t> expectedAfterFirst;  // empty: only the no-repeat rule is checked
  };
  const Case cases[] = {
      {0, {-1, -1, -1, -1, -1, -1, -1}},
      {1, {0, 0, 0, 0, 0, 0, 0}},
      {2, {}},  // strict alternation, checked below
      {3, {}},
      {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips);
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
      engine::Random::Seed(seed);
      std::vector<int32_t> bag;
      int32_t last = -1;
      FillShuffleBag(bag, c.clips);
      const int32_t first = PickFromShuffleBag(bag, last, c.clips);
      std::vector<int32_t> picks;
      for (int i = 0; i < 7; ++i) picks.push_back(PickFromShuffleBag(bag, last, c.clips));
      if (!c.expectedAfterFirst.empty()) {
        EXPECT_EQ(picks, c.expectedAfterFirst);
        continue;
      }
      int32_t prev = first;
      for (int32_t p : picks) {
        ASSERT_GE(p, 0);
        ASSERT_LT(p, c.clips);
        EXPECT_NE(p, prev);
        if (c.clips == 2) {
          EXPECT_EQ(p, 1 - prev);
        }
        prev = p;
      }
      // The bag keeps every index but the one just played.
      EXPECT_EQ(static_cast<int>(bag.size()), c.clips - 1);
    }
  }
}

// A clip list that shrank after the bag was filled never yields an index past its end.
TEST(ShuffleBag, EntriesPastAShorterClipListAreDropped) {
  std::vector<int32_t> bag;
  int32_t last = 3;
  FillShuffleBag(bag, 3);
  for (int i = 0; i < 5; ++i) {
    const int32_t p = PickFromShuffleBag(bag, last, 1);
    EXPECT_EQ(p, 0);
  }
}

}  // namespace
}  // namespace game::test

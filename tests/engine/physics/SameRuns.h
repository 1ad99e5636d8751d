#pragma once
// Compares a step shortcut with the plain step: `F::Run(keep)` plays one scene in a fresh fixture
// and returns everything observable as raw words, with `F::kept` the times the shortcut was
// taken. The plain run takes it never, the other more than `minKept` times, and both give the
// same words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine::testing {

template <class F>
void ExpectSameRuns(uint64_t minKept) {
  std::vector<uint32_t> own, kept;
  {
    F w;
    own = w.Run(false);
    EXPECT_EQ(w.kept, 0u);
  }
  {
    F w;
    kept = w.Run(true);
    EXPECT_GT(w.kept, minKept);
  }
  ASSERT_EQ(kept.size(), own.size());
  for (size_t i = 0; i < own.size(); ++i) ASSERT_EQ(kept[i], own[i]) << "word " << i;
}

}  // namespace engine::testing

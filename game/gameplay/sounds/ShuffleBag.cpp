#include "game/gameplay/sounds/ShuffleBag.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace game {

void FillShuffleBag(std::vector<int32_t>& bag, int count) {
  for (int i = 0; i < count; ++i) bag.push_back(i);
}

int32_t PickFromShuffleBag(std::vector<int32_t>& bag, int32_t& lastPlayed, int clipCount) {
  if (clipCount <= 0) return -1;
  std::erase_if(bag, [clipCount](int32_t i) { return i < 0 || i >= clipCount; });
  const int32_t previous = (lastPlayed >= 0 && lastPlayed < clipCount) ? lastPlayed : -1;
  if (bag.empty()) {
    // A single clip: the bag only ever holds the clip not just played, which is none.
    if (previous < 0) return -1;
    lastPlayed = previous;
    return previous;
  }
  const int i = engine::Random::Range(0, static_cast<int>(bag.size()));
  lastPlayed = bag[i];
  bag.erase(bag.begin() + i);
  if (previous != -1) bag.push_back(previous);
  return lastPlayed;
}

}  // namespace game

#pragma once
// The shuffle bag the creature sound sets pick their clips with: the clip just played never
// plays twice in a row while there are two or more clips, and a single clip plays every time.

#include <cstdint>
#include <vector>

namespace game {

// Puts the indices 0 .. count-1 into the bag.
void FillShuffleBag(std::vector<int32_t>& bag, int count);

// Picks the next clip index: a random entry leaves the bag and becomes `lastPlayed`, and the
// previous `lastPlayed` (unless -1) goes back in. With the bag empty the previous clip is picked
// again. Returns -1 (and changes nothing) when there is nothing to pick, and never returns an
// index outside 0 .. clipCount-1 (out-of-range entries left by a shorter clip list are dropped).
int32_t PickFromShuffleBag(std::vector<int32_t>& bag, int32_t& lastPlayed, int clipCount);

}  // namespace game

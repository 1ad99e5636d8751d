// The 03_Water level, loaded headless from content and walked north by its demo's drag: at the
// first river the family wades through the open water beside the log raft and a wave takes the
// smallest cub; at the second it crosses under the thatched shelter, where the waves sweep the
// litter up but drown nobody.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/RiverWave.h"
#include "tests/game/hazards/DemoWalk.h"

namespace hazards_test {
namespace {

using game::RiverWave;

std::vector<RiverWave*> Group(engine::World& world, const std::string& path) {
  engine::Node* group = world.FindByPath(path);
  return group ? group->GetComponentsInChildren<RiverWave>(true) : std::vector<RiverWave*>{};
}

class WaterLevel : public DemoWalk {};

TEST_F(WaterLevel, AWaveTakesTheSmallestCubInTheOpenRiverAndSparesTheShelteredOnes) {
  ASSERT_NO_FATAL_FAILURE(Start("03_Water"));
  const std::vector<RiverWave*> wavesA = Group(w.world, "06_River/Waves/Waves_A");
  const std::vector<RiverWave*> wavesB = Group(w.world, "06_River/Waves/Waves_B");
  ASSERT_EQ(wavesA.size(), 2u);
  ASSERT_EQ(wavesB.size(), 2u);

  // Runs until she is north of `z`, for at most `seconds`; counts the frames in which a wave of
  // `watched` holds swept-up cubs, and for each cub lost notes whether it was the smallest of
  // those out in the open in the frame before (cubs grow as they eat on the way).
  int sweptFrames = 0;
  std::vector<bool> smallestInTheOpen(cubs.size(), false);
  auto walkTo = [&](float z, int seconds, const std::vector<RiverWave*>& watched) {
    for (int i = 0; i < 60 * seconds && mother->GetNode().Position().z < z; ++i) {
      std::vector<float> size(cubs.size(), -1.0f);
      float smallestOpen = 1e9f;
      for (size_t k = 0; k < cubs.size(); ++k) {
        if (!cubs[k]) continue;
        size[k] = cubs[k]->Size();
        if (!cubs[k]->Safe()) smallestOpen = std::min(smallestOpen, size[k]);
      }
      w.t.Frame(FRAME);
      for (size_t k = 0; k < cubs.size(); ++k)
        if (size[k] >= 0.0f && !cubs[k]) smallestInTheOpen[k] = size[k] <= smallestOpen;
      for (const RiverWave* wave : watched) sweptFrames += wave->HitChildren().empty() ? 0 : 1;
    }
  };

  // Past the first river, crossed in the open water: the smallest cub drowned and its waves sank.
  walkTo(120.0f, 90, wavesA);
  EXPECT_GT(mother->GetNode().Position().z, 120.0f);
  EXPECT_GT(sweptFrames, 0);
  EXPECT_EQ(Alive(), 4);
  for (size_t k = 0; k < cubs.size(); ++k) {
    if (!cubs[k]) {
      EXPECT_TRUE(smallestInTheOpen[k]) << "Cub" << k + 1 << " was not the smallest";
    }
  }
  EXPECT_EQ(mother->LevelDeaths(), 1);
  for (const RiverWave* wave : wavesA) EXPECT_FALSE(wave->Active());

  // Past the second river, crossed under the shelter: swept up, nobody lost, its waves still on.
  sweptFrames = 0;
  walkTo(226.0f, 90, wavesB);
  EXPECT_GT(mother->GetNode().Position().z, 226.0f);
  EXPECT_GT(sweptFrames, 0);
  EXPECT_EQ(Alive(), 4);
  EXPECT_EQ(mother->LevelDeaths(), 1);
  for (const RiverWave* wave : wavesB) EXPECT_TRUE(wave->Active());
  ExpectNoErrors();
}

}  // namespace
}  // namespace hazards_test

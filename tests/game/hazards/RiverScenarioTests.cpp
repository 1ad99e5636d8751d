// The River level, loaded headless from content and walked north by the demo's drag: a wave of
// the first river takes the smallest cub in the open water, the second river's waves only splash
// the cubs under the shelter, and in the dark corner a scare point sends the rest running to the
// bushes and the released flock flies off.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/RiverWave.h"
#include "game/hazards/ScaryTrigger.h"
#include "tests/game/hazards/DemoWalk.h"

namespace hazards_test {
namespace {

class RiverLevel : public DemoWalk {};

TEST_F(RiverLevel, AWaveTakesTheSmallestCubAndSparesTheShelteredOnesAndTheDarkFrightensThem) {
  ASSERT_NO_FATAL_FAILURE(Start("River"));

  // Runs until she is north of `z`, for at most `seconds`.
  auto walkTo = [&](float z, int seconds) {
    for (int i = 0; i < 60 * seconds && mother->GetNode().Position().z < z; ++i) w.t.Frame(FRAME);
  };
  // Until she is past the first river.
  walkTo(38.0f, 30);
  EXPECT_FALSE(cubs[2]);  // Cub3, the smallest, drowned
  EXPECT_EQ(Alive(), 4);
  EXPECT_EQ(mother->LevelDeaths(), 1);
  auto* waveA = w.world.FindByPath("06_Rivers/Waves_A/Wave_A1")->GetComponent<game::RiverWave>();
  EXPECT_FALSE(waveA->Active());  // its group sank

  // Past the second river, under the shelter: nobody lost.
  walkTo(76.0f, 30);
  EXPECT_EQ(Alive(), 4);

  // Into the dark: one scare point fires, the others are removed, and the litter flees.
  bool scared = false;
  for (int i = 0; i < 60 * 12 && !scared; ++i) {
    w.t.Frame(FRAME);
    scared = mother->IsScared();
  }
  EXPECT_TRUE(scared);
  int points = 0;
  for (const char* p : {"07_Night/ScarePoint_W", "07_Night/ScarePoint_C", "07_Night/ScarePoint_E"})
    if (engine::Node* n = w.world.FindByPath(p))
      points += n->GetComponent<game::ScaryTrigger>() ? 1 : 0;
  EXPECT_EQ(points, 1);
  EXPECT_EQ(w.world.FindByPath("07_Night/FlockTrigger"), nullptr);
  ExpectNoErrors();
}

}  // namespace
}  // namespace hazards_test

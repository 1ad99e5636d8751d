// The River level, loaded headless from content and walked north by the demo's drag: a wave of
// the first river takes the smallest cub in the open water, the second river's waves only splash
// the cubs under the shelter, and in the dark corner a scare point sends the rest running to the
// bushes and the released flock flies off.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/RiverWave.h"
#include "game/hazards/ScaryTrigger.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace hazards_test {
namespace {

using game::PlayerChild;

constexpr float FRAME = 1.0f / 60.0f;

std::string DemoInput() {
  std::ifstream in(testing_support::ContentFolder() + "/demos/River.input");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RiverLevel, AWaveTakesTheSmallestCubAndSparesTheShelteredOnesAndTheDarkFrightensThem) {
  engine::LogCapture log;
  gameplay_test::GameplayWorld w;
  w.InstallAll();
  ASSERT_NE(w.t.LoadScene("River"), nullptr);
  const std::string input = DemoInput();
  ASSERT_FALSE(input.empty());
  w.t.Input(input);
  game::PlayerPhysics* mother = game::PlayerPhysics::Get();
  ASSERT_NE(mother, nullptr);
  std::vector<engine::Ref<PlayerChild>> cubs;
  for (int i = 1; i <= 5; ++i) {
    engine::Node* n = w.world.FindByPath("Cub" + std::to_string(i));
    ASSERT_NE(n, nullptr);
    cubs.emplace_back(n->GetComponent<PlayerChild>());
  }
  auto alive = [&] {
    int n = 0;
    for (const auto& c : cubs) n += c ? 1 : 0;
    return n;
  };

  // Runs until she is north of `z`, for at most `seconds`.
  auto walkTo = [&](float z, int seconds) {
    for (int i = 0; i < 60 * seconds && mother->GetNode().Position().z < z; ++i) w.t.Frame(FRAME);
  };
  // Until she is past the first river.
  walkTo(38.0f, 30);
  EXPECT_FALSE(cubs[2]);  // Cub3, the smallest, drowned
  EXPECT_EQ(alive(), 4);
  EXPECT_EQ(mother->LevelDeaths(), 1);
  auto* waveA = w.world.FindByPath("06_Rivers/Waves_A/Wave_A1")->GetComponent<game::RiverWave>();
  EXPECT_FALSE(waveA->Active());  // its group sank

  // Past the second river, under the shelter: nobody lost.
  walkTo(76.0f, 30);
  EXPECT_EQ(alive(), 4);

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
  for (const engine::LogEntry& e : log.Entries())
    EXPECT_NE(e.level, engine::LogLevel::ERROR) << e.text;
}

}  // namespace
}  // namespace hazards_test

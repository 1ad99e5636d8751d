// The night level, loaded headless from content and walked north by the demo's drag: in the
// hollow a scare point frightens the litter and its neighbour in the row is removed, and the
// cubs calm down in the mother's light while she waits; in the darkest stretch the flock bursts
// up and a point of another row fires. A cub held back out of her light dies of the dark after 10
// s; the others live on.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/ScaryTrigger.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace hazards_test {
namespace {

using game::PlayerChild;

constexpr float FRAME = 1.0f / 60.0f;

class NightLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    ASSERT_NE(w.t.LoadScene("04_Night"), nullptr);
    w.t.Frame(FRAME);
    mother = game::PlayerPhysics::Get();
    ASSERT_NE(mother, nullptr);
    for (int i = 1; i <= 5; ++i) {
      engine::Node* n = w.world.FindByPath("Cub" + std::to_string(i));
      ASSERT_NE(n, nullptr);
      cubs.emplace_back(n->GetComponent<PlayerChild>());
    }
  }
  int Alive() const {
    int n = 0;
    for (const auto& c : cubs) n += c ? 1 : 0;
    return n;
  }
  // The scare points of `paths` still in the scene.
  int Points(std::initializer_list<const char*> paths) {
    int n = 0;
    for (const char* p : paths)
      if (engine::Node* node = w.world.FindByPath(p))
        n += node->GetComponent<game::ScaryTrigger>() ? 1 : 0;
    return n;
  }
  // Runs until she is north of `z` (false when `seconds` pass first); `scared` notes whether
  // the litter was frightened on the way.
  bool WalkTo(float z, int seconds, bool* scared = nullptr) {
    for (int i = 0; i < 60 * seconds; ++i) {
      if (mother->GetNode().Position().z >= z) return true;
      w.t.Frame(FRAME);
      if (scared && mother->IsScared()) *scared = true;
    }
    return false;
  }

  engine::LogCapture log;
  gameplay_test::GameplayWorld w;
  game::PlayerPhysics* mother = nullptr;
  std::vector<engine::Ref<PlayerChild>> cubs;
};

TEST_F(NightLevel, TheLitterWalksInHerLightAndTheScarePointsFrightenIt) {
  std::ifstream in(testing_support::ContentFolder() + "/demos/04_Night.input");
  std::stringstream script;
  script << in.rdbuf();
  ASSERT_FALSE(script.str().empty());
  w.t.Input(script.str());

  // Through the hollow: one point of its row fires and frightens the litter, which she keeps in
  // her light while she waits for it to calm down.
  bool scared = false;
  ASSERT_TRUE(WalkTo(118.0f, 60, &scared));
  EXPECT_TRUE(scared);
  EXPECT_EQ(Points({"06_Frights/ScarePoint_Hollow_W", "06_Frights/ScarePoint_Hollow_E"}), 1);
  w.t.Frames(60 * 10);
  EXPECT_FALSE(mother->IsScared()) << "calmed in her light";
  EXPECT_EQ(Alive(), 5) << "nobody lost to the dark";

  // The darkest stretch: the flock is released and one point of the dark row fires.
  scared = false;
  ASSERT_TRUE(WalkTo(200.0f, 60, &scared));
  w.t.Frames(60 * 2);
  scared = scared || mother->IsScared();
  EXPECT_TRUE(scared);
  EXPECT_EQ(w.world.FindByPath("06_Frights/FlockTrigger"), nullptr);
  EXPECT_EQ(Points({"06_Frights/ScarePoint_Dark_W", "06_Frights/ScarePoint_Dark_C",
                    "06_Frights/ScarePoint_Dark_E"}),
            1);
  for (const engine::LogEntry& e : log.Entries())
    EXPECT_NE(e.level, engine::LogLevel::ERROR) << e.text;
}

TEST_F(NightLevel, ACubHeldOutOfHerLightDiesAfterTenSeconds) {
  PlayerChild* held = cubs[0].Get();
  ASSERT_NE(held, nullptr);
  held->SetState(PlayerChild::ChildState::FREEZE);
  engine::Vector3 p = mother->GetNode().Position();
  held->GetNode().SetPosition({p.x, p.y + 0.5f, p.z - 20.0f});
  w.t.Frames(static_cast<int>(9.7f / FRAME));
  ASSERT_TRUE(cubs[0]) << "still alive before 10 s in the dark";
  EXPECT_FALSE(held->InLight());
  w.t.Frames(static_cast<int>(0.6f / FRAME));
  EXPECT_FALSE(cubs[0]) << "killed by the dark";
  EXPECT_EQ(mother->LevelDeaths(), 1);
  EXPECT_EQ(Alive(), 4) << "the cubs beside her are in the light";
}

}  // namespace
}  // namespace hazards_test

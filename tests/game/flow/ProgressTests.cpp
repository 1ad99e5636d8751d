// Progress: the cubs' lives, sizes and hunger saved at a level end and restored in the next level
// (a starving cub saved as lost and removed), stored values that are not numbers, a save without
// a mother, a reset, and the start places of a level with and without all five places.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::BrannokPlayerPrefs;
using game::PlayerChild;
using game::SaveManager;

// Each test fills the progress store, either by a save in one world or by setting keys directly,
// then builds a world and looks at its family or at the store. The store is process-wide and
// outlives the worlds, so closing a world's block before the next one opens stands for leaving one
// level and entering another.
class Progress : public FlowTest {
 protected:
  // A next level entered through the loader, with `cubs` cubs in their scene state.
  Level NextLevel(gameplay_test::GameplayWorld& w, int cubs) {
    // The flag must be up before MakeLevel, because the frame run inside it starts the save
    // manager, which restores progress only on a level entered through the loader.
    SaveManager::SetLoadingLevel(true);
    return MakeLevel(w, cubs);
  }
};

TEST_F(Progress, CubsAreRestoredInTheNextLevelAndAStarvingCubIsLost) {
  {
    gameplay_test::GameplayWorld w;
    Level l = MakeLevel(w, 3);
    ASSERT_EQ(l.mother->Children().size(), 3u);
    l.cubs[0]->SetChildValues(12.0f, 100.0f);
    l.cubs[1]->SetChildValues(20.0f, 200.0f);
    l.cubs[2]->SetChildValues(30.0f, 300.0f);
    // The cub already has size 20 and hunger 200, so the missing size key below comes from its
    // starving state and not from a lack of values.
    l.cubs[1]->SetState(PlayerChild::ChildState::STARVING);
    l.save->Save("04_Night");
  }
  BrannokPlayerPrefs& p = BrannokPlayerPrefs::Get();
  EXPECT_EQ(p.GetInt("child_1", -1), 0);
  EXPECT_FALSE(p.HasKeyFloat("childsize_1")) << "nothing written for a starving cub";
  EXPECT_FLOAT_EQ(p.GetFloat("version"), 1.0f);

  gameplay_test::GameplayWorld w;
  Level l = NextLevel(w, 3);
  w.Step();
  EXPECT_FALSE(SaveManager::LoadingLevel());
  // From here on cubs[1] is the removed cub, so only cubs 0 and 2 are read.
  ASSERT_EQ(l.mother->Children().size(), 2u) << "the starving cub left the game";
  EXPECT_FLOAT_EQ(l.cubs[0]->Size(), 12.0f);
  // Hunger is a running time: the tolerance leaves room for the frames stepped since the restore.
  EXPECT_NEAR(l.cubs[0]->TimeSinceFed(), 100.0f, 0.1f);
  EXPECT_FLOAT_EQ(l.cubs[2]->Size(), 30.0f);
  EXPECT_GT(l.fades->WhiteFade(), 0.95f) << "the picture fades in from covered";
}

TEST_F(Progress, ASixthCubHasNoPlaceInTheSaveAndIsSkipped) {
  {
    gameplay_test::GameplayWorld w;
    Level l = MakeLevel(w, 6);
    // Child numbers start at 0, so the sixth cub is number 5, one past the last number the save
    // holds, 4.
    ASSERT_EQ(l.cubs[5]->GetChildNumber(), 5);
    l.cubs[5]->SetChildValues(25.0f, 10.0f);
    l.save->Save("04_Night");
    // Counted before the second world exists, so nothing logged while restoring is included.
    EXPECT_EQ(_log.Count("child number 5"), 1);
  }
  EXPECT_FALSE(BrannokPlayerPrefs::Get().HasKeyFloat("childsize_5"));
  gameplay_test::GameplayWorld w;
  Level l = NextLevel(w, 6);
  EXPECT_EQ(l.mother->Children().size(), 6u) << "restored as far as the save has places";
}

TEST_F(Progress, StoredValuesThatAreNotNumbersKeepTheSceneValues) {
  BrannokPlayerPrefs& p = BrannokPlayerPrefs::Get();
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  // Cub 0 gets two values that are not finite, cub 1 an infinite size with a finite but negative
  // hunger, and cub 2 a finite size above the maximum. No life keys are set, so all three cubs
  // stay in the level.
  p.SetFloat("childsize_0", bad[0]);
  p.SetFloat("childhunger_0", bad[1]);
  p.SetFloat("childsize_1", bad[2]);
  p.SetFloat("childhunger_1", -50.0f);
  p.SetFloat("childsize_2", 500.0f);
  gameplay_test::GameplayWorld w;
  Level l = NextLevel(w, 3);
  for (PlayerChild* c : l.cubs) {
    EXPECT_TRUE(std::isfinite(c->Size()));
    EXPECT_TRUE(std::isfinite(c->TimeSinceFed()));
    EXPECT_GE(c->TimeSinceFed(), 0.0f);
  }
  EXPECT_LE(l.cubs[2]->Size(), PlayerChild::MAX_SIZE) << "held in range";
}

TEST_F(Progress, ASaveWithoutAMotherWritesOnlyTheLevel) {
  BrannokPlayerPrefs::Get().SetInt("child_2", 0);
  gameplay_test::GameplayWorld w;
  auto* save = w.world.CreateNode("SaveManager")->AddComponent<SaveManager>();
  w.Step();
  save->Save("02_Fire_01");
  // Dropping the instance makes the next Get load the store afresh, so the checks see what reached
  // the disk and not what was left in memory.
  BrannokPlayerPrefs::SetInstance(nullptr);  // read back from the file
  EXPECT_EQ(SaveManager::CurrentLevel(), "02_Fire_01");
  EXPECT_EQ(BrannokPlayerPrefs::Get().GetInt("child_2", -1), 0) << "cub keys untouched";
}

TEST_F(Progress, AfterAResetEveryCubIsBackWithItsSceneValues) {
  BrannokPlayerPrefs& p = BrannokPlayerPrefs::Get();
  p.SetString("currentlevel", "03_Water");
  // Without the reset these two keys would show in the next level: cub 0 would be removed as lost,
  // leaving one child, and cub 1 would have size 33.
  p.SetInt("child_0", 0);
  p.SetFloat("childsize_1", 33.0f);
  {
    gameplay_test::GameplayWorld w;
    Level first = MakeLevel(w, 0);
    first.save->ResetSave();
  }
  EXPECT_FALSE(BrannokPlayerPrefs::Get().HasKeyString("currentlevel"));
  // With no stored level the current level falls back to the first one.
  EXPECT_EQ(SaveManager::CurrentLevel(), "01_Forest");

  gameplay_test::GameplayWorld next;
  Level l = NextLevel(next, 2);
  ASSERT_EQ(l.mother->Children().size(), 2u);
  EXPECT_NE(l.cubs[1]->Size(), 33.0f);
}

TEST_F(Progress, StartPlacesAreUsedOnlyWhenAllFiveExist) {
  for (int places : {5, 4}) {
    SCOPED_TRACE(places);
    gameplay_test::GameplayWorld w;
    // The level is built by hand here, since the places must be in the save manager before the
    // first frame, which is when they are used.
    SaveManager::SetLoadingLevel(true);
    engine::Node* start = w.world.CreateNode("PlayerPosition");
    start->SetPosition({10, 0.35f, 10});
    auto* save = w.world.CreateNode("SaveManager")->AddComponent<SaveManager>();
    save->_playerPosition = start;
    for (int i = 0; i < places; ++i) {
      engine::Node* c = w.world.CreateNode("Child" + std::to_string(i));
      c->SetPosition({10.0f + static_cast<float>(i), 0.2f, 8.0f});
      save->_childPositions.emplace_back(c);
    }
    w.Floor();
    auto* mother = w.Mother({0, 0.35f, 0}, gameplay_test::GameplayWorld::MotherClips());
    PlayerChild* cub = MakeCub(w.world, "Cub", {0, 0.2f, -2});
    w.Step();
    const bool moved = places == 5;
    // The mother starts at x = 0 and her place is at x = 10; the cubs' places begin at x = 10 too,
    // so 9 separates moved from unmoved. With four places the mother also stays, although her own
    // place exists.
    EXPECT_EQ(mother->GetNode().Position().x > 9.0f, moved);
    EXPECT_EQ(cub->GetNode().Position().x > 9.0f, moved);
  }
}

}  // namespace
}  // namespace flow_test

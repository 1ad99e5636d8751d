// Level ends: a normal end waits for every cub that is not starving, the log-crash ending takes
// 6.5 s of game time from the mother's touch to the fade-out and copes with missing places and
// animation, and a tutorial trigger stays armed while a cub is starving.

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/flow/LevelTrigger.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/flow/TutorialTrigger.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::LevelTrigger;
using game::PlayerChild;

class LevelEnd : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    l = MakeLevel(w, 3);
    for (PlayerChild* c : l.cubs) c->SetState(PlayerChild::ChildState::FREEZE);
  }
  // A trigger volume around the mother and the first two cubs (the third stands outside).
  LevelTrigger* End(LevelTrigger::Type type, engine::Animation* log = nullptr) {
    l.cubs[2]->GetNode().SetPosition({30, 0.2f, 30});
    engine::BoxCollider* box = w.Box("End", {0, 1, -1}, {6, 2, 6}, "Default", true);
    box->GetNode().SetActive(false);  // its fields are set before its creation hook
    auto* t = box->GetNode().AddComponent<LevelTrigger>();
    t->_loadLevel = "04_Night";
    t->_type = type;
    t->_animation = log;
    box->GetNode().SetActive(true);
    return t;
  }
  gameplay_test::GameplayWorld w;
  Level l;
};

TEST_F(LevelEnd, ANormalEndWaitsForEveryCubThatIsNotStarving) {
  engine::Ref<LevelTrigger> end = End(LevelTrigger::Type::NORMAL);
  w.Step(20);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->ChildrenInside().size(), 2u);
  EXPECT_FALSE(end->Triggered()) << "the third cub is outside";
  l.cubs[2]->SetState(PlayerChild::ChildState::STARVING);
  w.Step(2);
  EXPECT_FALSE(end) << "a starving cub does not hold the end up";
  EXPECT_EQ(l.save->LevelToLoad(), "04_Night");
  EXPECT_GT(l.save->Delay(), 0.0f);
}

TEST_F(LevelEnd, ALogCrashTakesSixAndAHalfSecondsAndSkipsMissingPlaces) {
  // The log's clip is held still until it falls.
  auto* log = w.world.CreateNode("Log")->AddComponent<engine::Animation>();
  log->SetClips(gameplay_test::GameplayWorld::MotherClips());
  engine::Ref<LevelTrigger> end = End(LevelTrigger::Type::LOG_CRASH, log);
  // One place for three cubs and no camera place: nothing of it may crash.
  end->_logKidsPos.emplace_back(w.world.CreateNode("Place0"));
  auto speed = [&] { return log->GetState(log->DefaultClip())->Speed(); };
  EXPECT_EQ(speed(), 0.0f);
  int frames = 0;
  while (!end || !end->Triggered()) {
    w.Step();
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(l.mother->State(), game::PlayerPhysics::PlayerState::FREEZE);
  frames = 0;
  while (end && l.save->Delay() == 0.0f) {
    w.Step();
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_NEAR(frames * STEP, 6.5f, 2 * STEP);
  EXPECT_EQ(speed(), 1.0f) << "the log fell";
  EXPECT_FALSE(l.mother->GetNode().ActiveSelf()) << "the family is under the log";
}

TEST_F(LevelEnd, ATutorialTriggerWaitsWhileACubIsStarving) {
  l.cubs[0]->SetState(PlayerChild::ChildState::STARVING);
  w.Step();
  engine::BoxCollider* box = w.Box("Tutorial", {0, 1, 0}, {2, 2, 2}, "Default", true);
  engine::Ref<game::TutorialTrigger> t = box->GetNode().AddComponent<game::TutorialTrigger>();
  t->_tutorial._time = 5.0f;
  w.Step(5);
  ASSERT_TRUE(t);
  EXPECT_TRUE(l.fades->Queue().empty());
  // Out and in again once the cub is well.
  l.cubs[0]->SetState(PlayerChild::ChildState::NORMAL);
  l.mother->GetNode().SetPosition({20, 0.35f, 20});
  w.Step(5);
  l.mother->GetNode().SetPosition({0, 0.35f, 0});
  w.Step(5);
  EXPECT_FALSE(t) << "shown once, then removed";
  EXPECT_EQ(l.fades->Queue().size(), 1u);
}

}  // namespace
}  // namespace flow_test

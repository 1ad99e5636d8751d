// The bird of prey over the Hazards meadow, loaded headless from content: the mother stands
// still with her litter behind her, the two smallest cubs under a thicket. The bird circles,
// stalks, takes the smallest exposed cub (Cub4) through the whole timeline, and misses a cub
// that slips into cover during the dive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdAnimationCallbackRelay.h"
#include "tests/game/hazards/HazardsScene.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Bird;
using game::PlayerChild;
using game::PlayerPhysics;
using State = Bird::State;

class HazardsMeadow : public HazardsScene {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadHazards());
    for (int i = 1; i <= 5; ++i) {
      engine::Node* n = w.world.FindByPath("Cub" + std::to_string(i));
      ASSERT_NE(n, nullptr);
      cubs.emplace_back(n->GetComponent<PlayerChild>());
      // The litter keeps its places: no cub goes looking for food or wanders off grazing.
      cubs.back()->SearhForFood(false);
      cubs.back()->SetCanIdle(false);
    }
  }
  // Runs frames until the bird is in `s` (at most `limit` seconds); the time taken.
  double RunUntil(State s, double limit) {
    double t = 0;
    while (bird->CurrentState() != s && t < limit) {
      w.t.Frame(FRAME);
      t += FRAME;
    }
    EXPECT_EQ(bird->CurrentState(), s) << "after " << t << " s";
    return t;
  }
  int SoundsNamed(const std::string& part) const {
    int n = 0;
    for (game::AudioObject* ao : w.world.FindAll<game::AudioObject>())
      if (ao->GetNode().Name().find(part) != std::string::npos) ++n;
    return n;
  }

  std::vector<engine::Ref<PlayerChild>> cubs;
};

TEST_F(HazardsMeadow, TheBirdStalksDivesAndCarriesOffTheSmallestExposedCub) {
  // Circling with the shadow up until a cub is within reach.
  double t = 0;
  while (!bird->CurrentPrey() && t < 10) {
    w.t.Frame(FRAME);
    t += FRAME;
  }
  ASSERT_NE(bird->CurrentPrey(), nullptr);
  EXPECT_EQ(bird->CurrentPrey(), cubs[3].Get()) << "Cub4 is the smallest cub not hiding";
  EXPECT_TRUE(cubs[0]->Hiding());
  EXPECT_TRUE(cubs[1]->Hiding());
  EXPECT_FLOAT_EQ(bird->ShadowAlpha(), 1.0f);
  EXPECT_EQ(bird->CurrentState(), State::HUNTING);

  // The shadow fades out over its fade time (1 s), then the bird dives.
  const double fade = RunUntil(State::DIVING, 3);
  EXPECT_NEAR(fade, 1.0, 2.5 * FRAME);
  EXPECT_EQ(bird->ShadowAlpha(), 0.0f);

  // The dive follows the prey until "fall" (1.2 s) has played; the claws stay open.
  w.t.Frame(FRAME);
  EXPECT_EQ(bird->GetNode().Position(), cubs[3]->GetNode().Position());
  const double dive = FRAME + RunUntil(State::LIFTING, 3);
  EXPECT_NEAR(dive, 1.2, 2.5 * FRAME);
  EXPECT_NE(cubs[3]->CurrentState(), PlayerChild::ChildState::PINNED);

  // 2/21 into "pick_up" (1.05 s) the claws close: the cub is pinned and hangs from the claw.
  double grab = 0;
  while (cubs[3] && cubs[3]->CurrentState() != PlayerChild::ChildState::PINNED && grab < 1) {
    w.t.Frame(FRAME);
    grab += FRAME;
  }
  ASSERT_TRUE(cubs[3]);
  EXPECT_NEAR(grab, 0.1, 1.5 * FRAME);
  EXPECT_TRUE(bird->PreyGrabbed());
  ASSERT_NE(bird->Claw(), nullptr);
  EXPECT_TRUE(cubs[3]->GetNode().IsChildOf(bird->Claw()));
  // The clip's GrabPrey event arriving as well does not catch a second time.
  Relay()->GrabPrey();
  w.t.Frames(3, FRAME);
  EXPECT_EQ(SoundsNamed("bird_catch"), 1);
  EXPECT_EQ(PlayerPhysics::Get()->Children().size(), 4u);

  // At the end of the lift the cub dies; two seconds later the bird hunts again.
  const double lift = grab + 3 * FRAME + RunUntil(State::RETURNING, 3);
  EXPECT_NEAR(lift, 1.05, 2.5 * FRAME);
  EXPECT_FALSE(cubs[3]);
  EXPECT_EQ(PlayerPhysics::Get()->LevelDeaths(), 1);
  EXPECT_NEAR(RunUntil(State::HUNTING, 4), 2.0, 2.5 * FRAME);
  EXPECT_LT(bird->ShadowAlpha(), 0.05f);
  for (int i : {0, 1, 2, 4}) EXPECT_TRUE(cubs[static_cast<size_t>(i)]) << "Cub" << i + 1;
}

TEST_F(HazardsMeadow, ACubThatSlipsUnderTheThicketDuringTheDiveIsMissed) {
  RunUntil(State::DIVING, 10);
  PlayerChild* prey = bird->CurrentPrey();
  ASSERT_EQ(prey, cubs[3].Get());
  prey->GetNode().SetPosition({-2.6f, 0.2f, -2.3f});
  w.t.Frames(3, FRAME);
  EXPECT_TRUE(prey->Hiding());
  EXPECT_TRUE(bird->FailedDive());
  RunUntil(State::LIFTING, 3);
  // Neither the frame rule nor the clip's event closes the claws on a miss.
  w.t.Frames(10, FRAME);
  Relay()->GrabPrey();
  EXPECT_FALSE(bird->PreyGrabbed());
  EXPECT_NE(prey->CurrentState(), PlayerChild::ChildState::PINNED);
  engine::Animation* anim = bird->GetNode().Find("_graphics")->GetComponent<engine::Animation>();
  EXPECT_TRUE(anim->IsPlaying("miss"));
  EXPECT_EQ(bird->CurrentPrey(), nullptr);
  RunUntil(State::HUNTING, 5);
  ASSERT_TRUE(cubs[3]);
  EXPECT_NE(cubs[3]->CurrentState(), PlayerChild::ChildState::PINNED);
  EXPECT_EQ(PlayerPhysics::Get()->Children().size(), 5u);
  EXPECT_EQ(SoundsNamed("bird_catch"), 0);
}

}  // namespace
}  // namespace gameplay_test

// The bird of prey's rules: which cub it stalks and takes, and how it behaves on thin content
// (no spline, a one-point spline, no clips, no shrieks), the forced dive of an ACTIVATE trigger,
// and its own music.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdTrigger.h"
#include "tests/game/gameplay/GameplayWorld.h"
#include "tests/game/hazards/HazardCub.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Bird;
using State = Bird::State;

TEST(BirdChoice, SmallestExposedCubFirstOnTiesAndStarvingOrHidingCubsAreNeverChosen) {
  using V = Bird::CubView;
  // Each cub is given as size, hiding, starving and distance, and the reach is 5. With prey set
  // the choice is for the catch, otherwise for the stalk. The result is an index into cubs, or -1
  // for none. Reach only has to be met by one eligible cub, not by the chosen one: in the first
  // case the third cub at distance 1 opens the choice, and the tie at size 0.5 goes to the lower
  // index, 1, although that cub is 9 away.
  struct Case {
    const char* name;
    std::vector<V> cubs;
    bool prey;
    int chosen;
  } cases[] = {
      // Sizes 0.3 (hiding), 0.5, 0.5; only the third within reach: the second is taken.
      {"smallest exposed, out of reach",
       {{0.3f, true, false, 1}, {0.5f, false, false, 9}, {0.5f, false, false, 1}},
       true,
       1},
      {"nobody in reach", {{0.3f, false, false, 9}, {0.5f, false, false, 9}}, true, -1},
      // A starving cub that does not hide counts as near for the stalk, not for the catch.
      {"starving cub near: stalk", {{0.2f, false, true, 1}, {0.5f, false, false, 9}}, false, 1},
      {"starving cub near: no prey", {{0.2f, false, true, 1}, {0.5f, false, false, 9}}, true, -1},
      {"everyone hides", {{0.2f, true, false, 1}, {0.5f, true, false, 1}}, false, -1},
      {"only starving cubs", {{0.2f, false, true, 1}}, false, -1},
      {"no cubs", {}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bird::ChooseCub(c.cubs, 5.0f, c.prey), c.chosen);
  }
}

// A bird node built in code: no shadow, no model, no sounds.
class BareBird : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    engine::Node* am = w.world.CreateNode("AudioManager");
    am->AddComponent<game::AudioManager>();
    node = w.world.CreateNode("Bird");
    node->SetPosition({3, 10, 4});
    bird = node->AddComponent<Bird>();
  }
  // Makes a holder whose child nodes are the spline points, on a circle of radius 10 at height 12.
  // They lie 1.3 rad apart, so four points span 3.9 rad and none coincide.
  engine::Node* Holder(int points) {
    engine::Node* h = w.world.CreateNode("Spline");
    for (int i = 0; i < points; ++i)
      w.world.CreateNode("P", h)->SetPosition(
          {10.0f * std::sin(i * 1.3f), 12, 10.0f * std::cos(i * 1.3f)});
    return h;
  }
  // Declared before the world so that it is destroyed after it and still captures what the world
  // logs while being torn down.
  engine::LogCapture quiet;
  GameplayWorld w;
  engine::Node* node = nullptr;
  Bird* bird = nullptr;
};

TEST_F(BareBird, WithoutASplineHolderTheBirdHoldsItsPlace) {
  w.Step(60);
  EXPECT_EQ(node->Position(), Vector3(3, 10, 4));
  EXPECT_EQ(bird->SplinePosition(), 0.0f);
}

TEST_F(BareBird, WithAOnePointSplineTheBirdHoldsItsPlace) {
  bird->_startSpline = Holder(1);
  w.Step(60);
  EXPECT_EQ(node->Position(), Vector3(3, 10, 4));
  EXPECT_EQ(bird->SplinePosition(), 0.0f);
}

TEST_F(BareBird, ASplineOfFourPointsIsFlownAtTwiceTheMoveSpeed) {
  bird->_startSpline = Holder(4);
  // The first step takes the bird from its place at (3, 10, 4) to the spline; it is left out of
  // the measured distance because that jump is not flight.
  w.Step(1);
  float flown = 0;
  for (int i = 0; i < 50; ++i) {
    const Vector3 before = node->Position();
    w.Step();
    flown += Vector3::Distance(before, node->Position());
  }
  // 50 steps of 0.02 s are one second, so the distance equals the speed, 20 units per second.
  EXPECT_NEAR(flown, 20.0f, 0.01f);
  const float length = bird->Spline()->GetLength();
  // The position is a fraction of the spline's length and counts the unmeasured first step too: 51
  // steps give 20.4 units.
  EXPECT_NEAR(bird->SplinePosition(), 51 * 0.02f * 20.0f / length, 1e-3f);
}

TEST_F(BareBird, AForcedDiveWithoutClipsOrShrieksMissesAndReturnsToHunting) {
  bird->_returnTime = 0.5f;
  w.Step();
  // No cub exists here, so the forced dive has no prey and counts as failed from its start.
  bird->Dive();
  EXPECT_EQ(bird->CurrentState(), State::DIVING);
  EXPECT_TRUE(bird->FailedDive());
  EXPECT_EQ(bird->ShriekDelay(), 0.0f);
  // Missing clips count as finished: one frame each for the dive and the lift.
  w.Step();
  EXPECT_EQ(bird->CurrentState(), State::LIFTING);
  w.Step();
  EXPECT_EQ(bird->CurrentState(), State::RETURNING);
  // A late call from the clip's event must not close the claws after a failed dive.
  bird->GrabPrey();
  EXPECT_FALSE(bird->PreyGrabbed());
  // The return time of 0.5 s is 25 steps; the 26th leaves room for the change of state.
  w.Step(26);
  EXPECT_EQ(bird->CurrentState(), State::HUNTING);
  EXPECT_TRUE(std::isfinite(bird->StateTimer()));
}

TEST_F(BareBird, ItsOwnMusicPlaysEverywhereAndFadesWhenItIsSwitchedOff) {
  bird->_turnOffMusic = false;
  std::string error;
  // 8000 mono samples at 8000 Hz make a clip of one second.
  bird->_altMusic =
      engine::AudioClip::Create("tune", 8000, 1, std::vector<int16_t>(8000, 100), error);
  ASSERT_TRUE(bird->_altMusic) << error;
  w.Step();
  bird->SetActive(true);
  game::AudioObject* music = bird->MusicLoop();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->Source(), nullptr);
  EXPECT_FALSE(music->Source()->Spatial());
  EXPECT_TRUE(music->Source()->Loop());
  EXPECT_TRUE(music->_music);
  bird->SetActive(false);
  // 60 steps are 1.2 s. The source loops, so the clip's own length cannot end the music; it is
  // gone because the fade has finished. The music pointer is not used again after this.
  w.Step(60);
  EXPECT_EQ(bird->MusicLoop(), nullptr);
}

TEST_F(BareBird, AnActivateTriggerWithADiveForcesOneMissingDiveOnly) {
  w.Floor();
  w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
  auto* collider = HazardCub(w.world, "Cub1", {0, 0.2f, -2});
  // The bird starts switched off, so that the trigger is what activates it.
  bird->_active = false;
  auto* trigger = w.world.CreateNode("Trigger")->AddComponent<game::BirdTrigger>();
  trigger->_type = game::BirdTrigger::TriggerType::ACTIVATE;
  trigger->_dive = true;
  w.Step(2);
  // The handler is called directly, so the test does not depend on the physics noticing an
  // overlap. The dive misses even though a cub is present.
  trigger->OnTriggerEnter(*collider);
  EXPECT_TRUE(bird->IsActive());
  EXPECT_EQ(bird->CurrentState(), State::DIVING);
  EXPECT_TRUE(bird->FailedDive());
  bird->SetActive(false, true);
  // The second entry activates the bird again, but the trigger's dive has been spent and the bird
  // goes hunting instead.
  trigger->OnTriggerEnter(*collider);
  EXPECT_TRUE(bird->IsActive());
  EXPECT_EQ(bird->CurrentState(), State::HUNTING);
}

TEST_F(BareBird, AFirstPreyIsTakenBeforeAnyCubAndCatchingItDoesNotEndTheBirdsPart) {
  // The bird hovers at height 10, so the fox and the cub are each just under 10 units away and
  // both lie within the radius. The fox is therefore preferred by rule, not because the cub is out
  // of reach.
  bird->_radius = 14;
  // With this off the bird leaves the level once it has taken a cub, which gives the HasLeft check
  // below its meaning: the first prey does not count.
  bird->_doesReturn = false;
  w.Floor();
  game::PlayerPhysics* mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
  HazardCub(w.world, "Cub1", {3, 0.2f, 4});
  engine::Node* fox = w.world.CreateNode("Fox");
  fox->SetPosition({4, 0.3f, 4});
  fox->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  bird->_firstPrey = fox->AddComponent<game::Animal>();
  // The reference turns false when the node is destroyed, whereas the plain fox pointer would
  // dangle after the catch.
  const engine::Ref<engine::Node> foxRef(fox);
  w.Step(2);
  ASSERT_EQ(mother->Children().size(), 1u);
  EXPECT_TRUE(bird->FirstPreyLocked());
  EXPECT_EQ(bird->CurrentPrey(), nullptr) << "no cub while the first prey lives";
  int steps = 0;
  // The limit of 100 steps, 2 s, ends the loop if the bird never dives, and the check after it
  // then fails.
  while (bird->CurrentState() == State::HUNTING && steps < 100) {
    w.Step();
    ++steps;
  }
  EXPECT_EQ(bird->CurrentState(), State::DIVING);
  // Without clips the dive and the lift pass in a frame each; the claws take the fox.
  w.Step();
  EXPECT_EQ(bird->CurrentState(), State::LIFTING);
  w.Step();
  EXPECT_EQ(bird->CurrentState(), State::RETURNING);
  EXPECT_FALSE(foxRef) << "the first prey is carried off for good";
  EXPECT_FALSE(bird->FirstPreyLocked());
  EXPECT_FALSE(bird->HasLeft());
  // The cub is still in the litter, unpinned, and no death is counted for the fox.
  ASSERT_EQ(mother->Children().size(), 1u);
  EXPECT_NE(mother->Children()[0]->CurrentState(), game::PlayerChild::ChildState::PINNED);
  EXPECT_EQ(mother->LevelDeaths(), 0);
}

}  // namespace
}  // namespace gameplay_test

// The bird's attack on the mother over the Hazards meadow: the five dives (miss, hit, miss, hit,
// catch) with the claws closing once on each hitting dive even when the clip's event calls as
// well, the cubs running to their places after the fourth dive, the white screen held before the
// closing scenes, and a bird that had left the level coming back for the ending. The closing
// scene list with the inserted credits page is checked on its own for other scene counts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdAnimationCallbackRelay.h"
#include "tests/game/hazards/HazardsScene.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Bird;
using game::CameraScene;
using game::PlayerChild;
using game::PlayerPhysics;
using State = Bird::State;

class BirdEnding : public HazardsScene {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadHazards());
    mother = PlayerPhysics::Get();
    ASSERT_NE(mother, nullptr);
    w.t.Frame(FRAME);
    game::CameraHooks::fadeToWhite = [this](float s) { fades.push_back(s); };
    game::CameraHooks::fadeFromWhite = [this](float s) { fadeBacks.push_back(s); };
  }
  void TearDown() override {
    game::CameraHooks::fadeToWhite = nullptr;
    game::CameraHooks::fadeFromWhite = nullptr;
  }
  PlayerPhysics* mother = nullptr;
  std::vector<float> fades, fadeBacks;
};

TEST_F(BirdEnding, FiveDivesMissHitMissHitAndCatchWithTheClawsClosingOncePerHit) {
  // Places for the cubs: three close by, one beyond 100 units, none for the fifth cub.
  const auto& cubs = mother->Children();
  ASSERT_EQ(cubs.size(), 5u);
  std::vector<engine::Node*> places;
  for (size_t i = 0; i < 4; ++i) {
    engine::Node* p = w.world.CreateNode("Kid" + std::to_string(i));
    const Vector3 c = cubs[i]->GetNode().Position();
    p->SetPosition(i == 3 ? c + Vector3(0, 0, 120) : c + Vector3(3, 0, 3));
    places.push_back(p);
    bird->_kidPositions.emplace_back(p);
  }
  engine::Node* towards = w.world.CreateNode("EndDiveTowards");
  towards->SetPosition({50, 20, 0});
  bird->_endDiveTowards = towards;
  std::vector<engine::Ref<PlayerChild>> litter(cubs.begin(), cubs.end());
  // Eleven closing scenes told apart by their length; the third has the credits panels whose
  // backgrounds and colours the inserted page takes.
  bird->_scenes.resize(11);
  for (size_t i = 0; i < 11; ++i) bird->_scenes[i]._time = 100.0f + static_cast<float>(i);
  bird->_scenes[2]._containers.resize(4);
  bird->_scenes[2]._containers[0]._wordColors = {engine::Color(1, 0.5f, 0, 1)};

  bird->KillPlayer();
  EXPECT_TRUE(bird->HuntingPlayer());
  EXPECT_EQ(bird->CurrentState(), State::DIVING);
  struct Dive {
    int killPlayer;
    bool failed;
    bool grabbed = false;
    double start = 0;
  };
  std::vector<Dive> dives;
  State last = bird->CurrentState();
  double t = 0;
  const auto record = [&] {
    dives.push_back({bird->KillPlayerCount(), bird->FailedDive(), false, t});
    const Vector3 m = mother->GetNode().Position(), f = towards->Position();
    const Vector3 d = Vector3(m.x - f.x, 0, m.z - f.z).Normalized();
    EXPECT_NEAR(Vector3::Dot(bird->GetNode().Forward(), d), 1.0f, 1e-3f)
        << "dive " << dives.size() << " comes from the direction of _endDiveTowards";
  };
  record();
  while (t < 40 && !bird->Waiting()) {
    w.t.Frame(FRAME);
    t += FRAME;
    const State s = bird->CurrentState();
    if (s == State::DIVING && last != State::DIVING) record();
    if (s == State::LIFTING && bird->PreyGrabbed() && !dives.back().grabbed) {
      dives.back().grabbed = true;
      const int k = bird->KillPlayerCount();
      Relay()->GrabPrey();  // the clip's event arriving as well
      EXPECT_EQ(bird->KillPlayerCount(), k) << "the claws close once";
    }
    last = s;
  }
  ASSERT_EQ(dives.size(), 5u);
  const Dive expected[] = {
      {5, true, false}, {4, false, true}, {3, true, false}, {2, false, true}, {1, false, true}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("dive " + std::to_string(i + 1));
    EXPECT_EQ(dives[i].killPlayer, expected[i].killPlayer);
    EXPECT_EQ(dives[i].failed, expected[i].failed);
    EXPECT_EQ(dives[i].grabbed, expected[i].grabbed);
  }
  EXPECT_EQ(bird->KillPlayerCount(), 0);
  EXPECT_LT(dives[3].start - dives[2].start, 4.0) << "the first four dives follow at once";
  EXPECT_GT(dives[4].start - dives[3].start, 10.0) << "the fifth waits out 10 s";
  // After the fourth dive the cubs near their places ran there; the far one and the one
  // without a place did not.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("cub " + std::to_string(i + 1));
    ASSERT_TRUE(litter[i]);
    EXPECT_EQ(litter[i]->_runTo.Get(), i < 3 ? places[i] : nullptr);
  }
  // The mother hangs in the claws; the screen turned white during the last lift and stays white.
  EXPECT_TRUE(mother->IsPinned());
  EXPECT_TRUE(mother->GetNode().IsChildOf(bird->Claw()));
  ASSERT_FALSE(fades.empty());
  EXPECT_EQ(fades.front(), Bird::END_FADE_TIME);

  // About 4 s of white, then the fade back and the twelve closing scenes.
  game::MouseCamera* cam = mother->Cam();
  ASSERT_NE(cam, nullptr);
  double held = 0;
  while (bird->Waiting() && held < 10) {
    w.t.Frame(FRAME);
    held += FRAME;
  }
  EXPECT_GE(held, 4.0 - FRAME);
  EXPECT_LT(held, 4.0 + 2 * FRAME);
  EXPECT_EQ(fadeBacks, std::vector<float>{Bird::END_FADE_BACK_TIME});
  EXPECT_FALSE(bird->Enabled());
  ASSERT_EQ(cam->Scenes().size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(cam->Scenes()[i]->_time, 100.0f + static_cast<float>(i < 3 ? i : i - 1)) << i;
  }
  const CameraScene& page = *cam->Scenes()[3];
  EXPECT_TRUE(page._listCredits);
  ASSERT_EQ(page._containers.size(), 4u);
  EXPECT_EQ(page._containers[0]._words, "Mobile Port");
  EXPECT_EQ(page._containers[0]._wordColors, bird->_scenes[2]._containers[0]._wordColors);
}

TEST_F(BirdEnding, ABirdThatLeftAfterTakingACubComesBackForTheEnding) {
  bird->_doesReturn = false;
  double t = 0;
  while (!bird->HasLeft() && t < 20) {
    w.t.Frame(FRAME);
    t += FRAME;
  }
  ASSERT_TRUE(bird->HasLeft());
  EXPECT_FALSE(bird->Enabled());
  bird->SetActive(true, false, false);
  bird->KillPlayer();
  EXPECT_TRUE(bird->Enabled());
  EXPECT_FALSE(bird->HasLeft());
  w.t.Frames(3, FRAME);
  EXPECT_NE(bird->CurrentState(), State::RETURNING) << "the attack on the mother has begun";
  EXPECT_TRUE(bird->HuntingPlayer());
}

TEST(BirdClosingScenes, TheCreditsPageFollowsTheFirstThreeScenesWhateverTheirCount) {
  for (size_t n : {0u, 2u, 3u, 11u}) {
    SCOPED_TRACE(n);
    std::vector<CameraScene> scenes(n);
    for (size_t i = 0; i < n; ++i) scenes[i]._time = static_cast<float>(i + 1);
    if (n > 2) {
      scenes[2]._font = "Default";
      scenes[2]._containers.resize(2);
      scenes[2]._containers[1]._wordColors = {engine::Color(1, 0, 0, 1)};
    }
    const CameraScene page = Bird::CreditsPage(scenes);
    const std::vector<CameraScene> out = Bird::ClosingScenes(scenes, page);
    ASSERT_EQ(out.size(), n + 1);
    const size_t at = std::min<size_t>(3, n);
    EXPECT_TRUE(out[at]._listCredits);
    for (size_t i = 0; i < out.size(); ++i) {
      if (i == at) continue;
      EXPECT_EQ(out[i]._time, static_cast<float>((i < at ? i : i - 1) + 1));
    }
    ASSERT_EQ(page._containers.size(), 4u);
    EXPECT_EQ(page._font, n > 2 ? "Default" : "");
    // Colours come from the containers that exist; the others have none.
    EXPECT_EQ(page._containers[1]._wordColors.size(), n > 2 ? 1u : 0u);
    EXPECT_TRUE(page._containers[3]._wordColors.empty());
  }
}

}  // namespace
}  // namespace gameplay_test

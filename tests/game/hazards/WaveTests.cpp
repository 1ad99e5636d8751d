// River waves: a pass that sweeps cubs up drowns the smallest one not on a safe spot (and none
// when all were safe), skips a cub the bird holds, and sinks the wave's whole group; the travel
// rate grows with the spline's length and a pass restarts after the pause at the end; a switched
// off wave sinks while it travels and freezes once sunk; broken content leaves a wave inert.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Node.h"
#include "game/audio/AudioObject.h"
#include "game/hazards/RiverWave.h"
#include "game/hazards/WaveTrigger.h"
#include "tests/game/hazards/RiverFixture.h"

namespace hazards_test {
namespace {

using game::PlayerChild;
using game::RiverWave;

// The river runs along +x at z = 0; the mother stands on the bank, out of the wave's reach, and
// her cubs stand in the river within her call.
class Sweep : public RiverTest {
 protected:
  void SetUp() override {
    motherAt = {54, 0.35f, -16};
    RiverTest::SetUp();
  }
};

TEST_F(Sweep, TheSmallestUnsafeCubDrownsAndTheGroupSinks) {
  struct Case {
    const char* name;
    bool smallSafe, largeSafe, smallPinned, atRoot;
    int drowned;  // 0: the 0.4 cub, 1: the 0.6 cub, -1: nobody
  } cases[] = {{"both in the open", false, false, false, false, 0},
               {"the smaller one sheltered", true, false, false, false, 1},
               {"both sheltered", true, true, false, false, -1},
               {"the smaller one in the bird's claws", false, false, true, false, 1},
               {"a wave with no group", false, false, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::Ref<engine::Node>> made;
    // The smaller cub stands further downstream: it is still in the zone when the other leaves.
    const Vector3 smallAt(56, 0.2f, -7), largeAt(52, 0.2f, -12);
    if (c.smallSafe) SafeSpot(smallAt);
    if (c.largeSafe) SafeSpot(largeAt);
    PlayerChild* small = Cub(w.world, "Small", smallAt, mother, 0.4f);
    PlayerChild* large = Cub(w.world, "Large", largeAt, mother, 0.6f);
    engine::Node* group = c.atRoot ? nullptr : w.world.CreateNode("Group");
    RiverWave* wave = Wave(w.world, group, Line({0, 0.5f, 0}, {100, 0.5f, 0}, 5));
    // A second wave of the group, in another arm of the river.
    RiverWave* sibling = Wave(w.world, group, Line({0, 0.5f, 60}, {100, 0.5f, 60}, 5));
    for (engine::Node* n : {group, &wave->GetNode(), &sibling->GetNode(), wave->_splineHolder.Get(),
                            sibling->_splineHolder.Get()})
      made.emplace_back(n);
    w.Step();
    ASSERT_FLOAT_EQ(small->Size(), 0.4f);
    if (c.smallPinned) small->SetState(PlayerChild::ChildState::PINNED);
    const engine::Ref<PlayerChild> smallRef(small), largeRef(large);
    const int deaths = mother->LevelDeaths();

    // 0.3 of the river per second: the pass is over in 3.4 s. The cubs are held where they
    // stand (they would walk to their places behind her) until the wave is close.
    for (int i = 0; i < 170; ++i) {
      if (wave->GetNode().Position().x < 35.0f)
        for (auto [cub, at] : {std::pair{smallRef, smallAt}, std::pair{largeRef, largeAt}})
          if (cub) cub->GetNode().SetPosition(at);
      w.Step();
    }
    EXPECT_TRUE(wave->ChildHit());
    EXPECT_TRUE(wave->HitChildren().empty());
    EXPECT_EQ(static_cast<bool>(smallRef), c.drowned != 0);
    EXPECT_EQ(static_cast<bool>(largeRef), c.drowned != 1);
    EXPECT_EQ(mother->LevelDeaths() - deaths, c.drowned < 0 ? 0 : 1);
    EXPECT_FALSE(wave->PlayerHit());
    EXPECT_EQ(wave->Active(), c.drowned < 0);
    // Only the drowning wave's group sinks; a wave at the root is a group of its own.
    EXPECT_EQ(sibling->Active(), c.drowned < 0 || c.atRoot);

    for (const engine::Ref<PlayerChild>& r : {smallRef, largeRef})
      if (PlayerChild* cub = r.Get()) cub->DeregisterChild();
    for (engine::Node* n = w.world.FindByPath("SafeSpot"); n; n = w.world.FindByPath("SafeSpot"))
      w.world.Destroy(n);
    for (const engine::Ref<engine::Node>& n : made)
      if (n) w.world.Destroy(n.Get());
    w.Step();
  }
}

TEST_F(RiverTest, ProgressGrowsWithTheLengthAndAPassRestartsAfterThePause) {
  for (float length : {100.0f, 200.0f}) {
    SCOPED_TRACE(length);
    RiverWave* wave = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {length, 0.5f, 0}, 5));
    wave->_doesCollide = false;
    w.Step();
    const float start = wave->Progress();
    w.Step(50);
    // speed 30 x length x 0.0001 per second.
    EXPECT_NEAR(wave->Progress() - start, 30.0f * length * 0.0001f, 1e-3f);

    while (wave->Progress() < 1.0f) w.Step();
    Vector3 end, tangent;
    wave->Spline().Evaluate(0.99f, end, tangent);
    w.Step(100);  // 2 s into the 5 s pause: still at 99 % of the spline
    EXPECT_EQ(wave->Progress(), 1.0f);
    EXPECT_NEAR(Vector3::Distance(wave->GetNode().Position(), end), 0.0f, 1e-3f);
    w.Step(150);  // the pause is over: a new pass from the start
    EXPECT_LT(wave->Progress(), 0.1f);
    EXPECT_LT(wave->GetNode().Position().x, 0.1f * length);
    w.world.Destroy(&wave->GetNode());
  }
}

TEST_F(RiverTest, TheMotherIsKnockedOncePerPassAndAgainInTheNext) {
  RiverWave* wave = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {30, 0.5f, 0}, 4), 300.0f);
  wave->_resetTime = 0.5f;
  mother->GetNode().SetPosition({15, 0.35f, 0});
  w.Step();
  int hits = 0;
  bool wasHit = false;
  for (int i = 0; i < 200; ++i) {
    w.Step();
    if (wave->PlayerHit() && !wasHit) ++hits;
    wasHit = wave->PlayerHit();
    // A thrown mother is put back in the river for the next pass.
    if (wave->Progress() == 0.0f) mother->GetNode().SetPosition({15, 0.35f, 0});
  }
  // 300 x 30 x 0.0001 = 0.9 per second: a pass and a pause take 1.6 s, so 4 s hold 2 or 3.
  EXPECT_GE(hits, 2);
  EXPECT_LE(hits, 3);
  EXPECT_EQ(mother->LevelDeaths(), 0);
}

TEST_F(RiverTest, ASwitchedOffWaveSinksWhileItTravelsAndFreezesOnceSunk) {
  RiverWave* wave = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {100, 0.5f, 0}, 5), 1.0f);
  w.Step();
  wave->SetActive(false);
  w.Step(250);  // 5 s: half sunk
  EXPECT_NEAR(wave->ActiveTimer(), 0.5f, 1e-3f);
  Vector3 on, tangent;
  wave->Spline().Evaluate(wave->Progress(), on, tangent);
  EXPECT_NEAR(on.y - wave->GetNode().Position().y, 12.5f, 0.05f);
  w.Step(260);  // past 10 s: fully sunk
  EXPECT_EQ(wave->ActiveTimer(), 0.0f);
  const float frozen = wave->Progress();
  const Vector3 at = wave->GetNode().Position();
  w.Step(100);
  EXPECT_EQ(wave->Progress(), frozen);
  EXPECT_EQ(wave->GetNode().Position(), at);

  // A trigger entered by the mother raises the group again.
  engine::Node* group = w.world.CreateNode("Group");
  wave->GetNode().SetParent(group);
  engine::BoxCollider* zone =
      w.Box("WaveTrigger", mother->GetNode().Position(), {2, 2, 2}, "Ignore Raycast", true);
  zone->GetNode().AddComponent<game::WaveTrigger>()->_wavesParent = group;
  const engine::Ref<engine::Node> trigger(&zone->GetNode());
  w.Step(3);
  EXPECT_TRUE(wave->Active());
  EXPECT_FALSE(trigger);
  w.Step(50);
  EXPECT_GT(wave->Progress(), frozen);
}

TEST_F(RiverTest, BrokenContentLeavesAWaveInertOrSilentInsteadOfFailing) {
  // No spline holder, one point, and no meshes: the wave does nothing.
  RiverWave* noHolder = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {100, 0.5f, 0}, 3));
  noHolder->_splineHolder = nullptr;
  RiverWave* onePoint = Wave(w.world, nullptr, {{0, 0.5f, 0}});
  RiverWave* noMeshes = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {100, 0.5f, 0}, 3));
  noMeshes->_waves.clear();
  // A wave without sound and without a pause wraps round at once.
  RiverWave* silent = Wave(w.world, nullptr, Line({0, 0.5f, 0}, {100, 0.5f, 0}, 3), 300.0f);
  silent->_doesCollide = false;
  silent->_resetTime = 0.0f;
  w.Step(200);
  for (RiverWave* wave : {noHolder, onePoint, noMeshes}) {
    EXPECT_FALSE(wave->Usable());
    EXPECT_EQ(wave->Progress(), 0.0f);
  }
  EXPECT_TRUE(silent->Usable());
  EXPECT_EQ(silent->Sound(), nullptr);
  EXPECT_LT(silent->Progress(), 1.0f);
  EXPECT_TRUE(std::isfinite(silent->GetNode().Position().x));
}

}  // namespace
}  // namespace hazards_test

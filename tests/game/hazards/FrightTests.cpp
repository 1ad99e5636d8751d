// Scare points and flocks of small birds: a point entered by the litter plays its sound at once
// and scares the cubs within three times its radius a delay later, for the fear duration; it
// does nothing while a cub is still scared, and removes its alternatives when it fires. A
// released flock waits hidden, flies once and is removed with its sound; a looping one pauses at
// the end of its spline and starts over.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/hazards/ScaryTrigger.h"
#include "game/hazards/SmallBirdTrigger.h"
#include "game/hazards/SplineBird.h"
#include "game/world/NavManager.h"
#include "game/world/NavNode.h"
#include "tests/game/audio/AudioFixture.h"
#include "tests/game/hazards/RiverFixture.h"

namespace hazards_test {
namespace {

using game::PlayerChild;
using game::ScaryTrigger;
using game::SplineBird;

using game::test::MakeClip;

// The number of sound nodes "Audio <name>" in the scene, and the first one's source.
engine::AudioSource* SoundSource(engine::World& world, const std::string& name) {
  engine::Node* n = world.FindByPath("Audio " + name);
  return n ? n->GetComponent<engine::AudioSource>() : nullptr;
}

class Fright : public RiverTest {
 protected:
  void SetUp() override {
    motherAt = {0, 0.35f, 0};
    RiverTest::SetUp();
    w.world.CreateNode("AudioManager")->AddComponent<game::AudioManager>();
    engine::Node* nav = w.world.CreateNode("NavManager");
    nav->AddComponent<game::NavManager>();
    engine::Node* den = w.world.CreateNode("Den", nav);
    den->SetPosition({0, 1, 30});
    den->SetTag("Node");
    flee = den->AddComponent<game::NavNode>();
  }
  // A scare point of radius `radius` at `at`.
  ScaryTrigger* Point(const char* name, Vector3 at, float radius) {
    engine::Node* n = w.world.CreateNode(name);
    n->SetPosition(at);
    n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    auto* s = n->AddComponent<engine::SphereCollider>();
    s->SetRadius(radius);
    s->SetTrigger(true);
    auto* t = n->AddComponent<ScaryTrigger>();
    t->_clips = {MakeClip("howl", 2.0f)};
    t->_node = flee;
    return t;
  }
  game::NavNode* flee = nullptr;
};

TEST_F(Fright, AScarePointFrightensTheCubsInReachADelayAfterItsSoundForTheFearDuration) {
  // Cubs 3, 11.5 and 13 m from a point of radius 4 standing 1 m from the mother: the reach is
  // 12 m. The far one's place is held outside the reach.
  PlayerChild* near = Cub(w.world, "Near", {1, 0.2f, -2}, mother, 0.0f);
  PlayerChild* edge = Cub(w.world, "Edge", {-5, 0.2f, -10}, mother, 0.0f);
  PlayerChild* far = Cub(w.world, "Far", {6, 0.2f, -11}, mother, 0.0f);
  ScaryTrigger* alternative = Point("Alternative", {40, 0.5f, 0}, 2.0f);
  const engine::Ref<ScaryTrigger> alternativeRef(alternative);
  w.Step();
  ScaryTrigger* point = Point("Point", {1, 0.5f, 0}, 4.0f);
  point->_deactivateTriggers = {alternative};
  const Vector3 at = point->GetNode().Position();
  auto hold = [&] {
    edge->GetNode().SetPosition(at + Vector3(-6.5f, -0.3f, -9.5f).Normalized() * 11.5f);
    far->GetNode().SetPosition(at + Vector3(5, -0.3f, -11).Normalized() * 13.0f);
  };

  hold();
  w.Step();  // the mother is inside: the point fires
  ASSERT_TRUE(point->Triggered());
  engine::AudioSource* sound = SoundSource(w.world, "howl");
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->MinDistance(), 1.0f);
  EXPECT_FLOAT_EQ(sound->MaxDistance(), 12.0f);
  EXPECT_EQ(point->GetComponent<engine::SphereCollider>(), nullptr);
  EXPECT_FALSE(alternativeRef);  // removed although nobody entered it
  EXPECT_FALSE(mother->IsScared());

  // One second later (the default delay) the cubs within 12 m flee.
  for (int i = 0; i < 48; ++i) {
    hold();
    w.Step();
  }
  EXPECT_FALSE(near->IsScared());
  for (int i = 0; i < 3; ++i) {
    hold();
    w.Step();
  }
  EXPECT_TRUE(near->IsScared());
  EXPECT_TRUE(edge->IsScared());
  EXPECT_FALSE(far->IsScared());
  EXPECT_TRUE(mother->IsScared());
  EXPECT_FLOAT_EQ(near->MovementMod(), 1.5f);

  // In the light a newborn's 11 s of fear run down twice as fast: 5.5 s.
  w.Step(270);
  EXPECT_TRUE(near->IsScared());
  w.Step(10);
  EXPECT_FALSE(near->IsScared());
  EXPECT_FALSE(edge->IsScared());
  EXPECT_FLOAT_EQ(near->MovementMod(), 1.0f);
}

TEST_F(Fright, FearLastsElevenSecondsForANewbornAndSevenForAGrownCubHalvedInTheLight) {
  struct Case {
    float size, seconds;
  } cases[] = {{0.0f, 11.0f}, {20.0f, 9.0f}, {40.0f, 7.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PlayerChild* cub = Cub(w.world, "Cub", {1, 0.2f, -2}, mother, c.size);
    w.Step();
    cub->Scare(flee);
    const int steps = static_cast<int>(std::lround(c.seconds / 2.0f / STEP));
    w.Step(steps - 3);
    EXPECT_TRUE(cub->IsScared());
    w.Step(4);
    EXPECT_FALSE(cub->IsScared());
    cub->DeregisterChild();
  }
}

TEST_F(Fright, APointEnteredWhileACubIsScaredStaysArmed) {
  PlayerChild* cub = Cub(w.world, "Cub", {1, 0.2f, -2}, mother, 0.0f);
  w.Step();
  cub->Scare(flee);
  ASSERT_TRUE(mother->IsScared());
  ScaryTrigger* point = Point("Point", {0, 0.5f, 0}, 4.0f);
  w.Step(5);
  EXPECT_FALSE(point->Triggered());
  EXPECT_NE(point->GetComponent<engine::SphereCollider>(), nullptr);
  EXPECT_EQ(SoundSource(w.world, "howl"), nullptr);
}

TEST_F(Fright, APointWithoutClipsOrFlightNodeFiresSilentlyAndScaresNobody) {
  PlayerChild* cub = Cub(w.world, "Cub", {1, 0.2f, -2}, mother, 0.0f);
  w.Step();
  ScaryTrigger* point = Point("Point", {0, 0.5f, 0}, 4.0f);
  point->_clips.clear();
  point->_node = nullptr;
  w.Step(80);
  EXPECT_TRUE(point->Triggered());
  EXPECT_FALSE(cub->IsScared());
}

class Flock : public RiverTest {
 protected:
  void SetUp() override {
    RiverTest::SetUp();
    w.world.CreateNode("AudioManager")->AddComponent<game::AudioManager>();
  }
  // A flock on a 100 m straight spline, with its model at "sparrow/sparrow" and a flock sound.
  SplineBird* Bird(bool startActive) {
    engine::Node* n = w.world.CreateNode("Flock");
    engine::Node* model = w.world.CreateNode("sparrow", w.world.CreateNode("sparrow", n));
    model->AddComponent<engine::MeshRenderer>();
    auto* bird = n->AddComponent<SplineBird>();
    bird->_splineHolder = SplineHolder(w.world, Line({0, 10, 0}, {100, 10, 0}, 5));
    bird->_startActive = startActive;
    bird->_flockSound = MakeClip("chirps", 1.0f);
    return bird;
  }
};

TEST_F(Flock, AReleasedFlockWaitsHiddenFliesOnceAndIsRemovedWithItsSound) {
  SplineBird* bird = Bird(false);
  const engine::Ref<SplineBird> ref(bird);
  w.Step();
  engine::AudioSource* sound = SoundSource(w.world, "chirps");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->IsPlaying());  // it plays from the start, though the flock waits
  EXPECT_FALSE(bird->Model()->Enabled());
  w.Step(50);
  EXPECT_EQ(bird->Progress(), 0.0f);

  // The litter walks into the trigger: the flock shows and flies.
  engine::BoxCollider* zone =
      w.Box("Release", mother->GetNode().Position(), {2, 2, 2}, "Ignore Raycast", true);
  auto* trigger = zone->GetNode().AddComponent<game::SmallBirdTrigger>();
  trigger->_birds = {nullptr, bird};
  trigger->_soundClip = MakeClip("burst", 1.0f);
  w.Step(2);
  EXPECT_EQ(w.world.FindByPath("Release"), nullptr);
  EXPECT_TRUE(bird->IsFlying());
  EXPECT_TRUE(bird->Model()->Enabled());
  engine::Node* burst = w.world.FindByPath("Audio burst");
  ASSERT_NE(burst, nullptr);
  // At the flock (it has flown on for a frame), not at the trigger 30 m away.
  EXPECT_LT(engine::Vector3::Distance(burst->Position(), bird->GetNode().Position()), 2.0f);

  // 0.3 of the spline per second: gone after 3.4 s, its sound faded and removed.
  w.Step(175);
  EXPECT_FALSE(ref);
  w.Step(40);
  EXPECT_EQ(SoundSource(w.world, "chirps"), nullptr);
}

TEST_F(Flock, ALoopingFlockPausesAtTheEndAndStartsOver) {
  SplineBird* bird = Bird(true);
  w.Step();
  EXPECT_TRUE(bird->Model()->Enabled());
  while (bird->Progress() < 1.0f) w.Step();
  w.Step(240);  // 4.8 s of the 5 s pause
  EXPECT_EQ(bird->Progress(), 1.0f);
  w.Step(15);
  EXPECT_LT(bird->Progress(), 0.1f);
  EXPECT_TRUE(bird->IsFlying());
}

TEST_F(Flock, AFlockWithoutItsModelOrSplineIsStillAndNothingFails) {
  SplineBird* noModel = Bird(false);
  w.world.Destroy(noModel->GetNode().Find("sparrow"));
  SplineBird* noSpline = Bird(true);
  noSpline->_splineHolder = nullptr;
  w.Step();
  noModel->Activate();
  noSpline->Activate();
  w.Step(20);
  EXPECT_EQ(noModel->Model(), nullptr);
  EXPECT_GT(noModel->Progress(), 0.0f);
  EXPECT_EQ(noSpline->Progress(), 0.0f);
}

}  // namespace
}  // namespace hazards_test

// Hazards acting on the mother through her public operations: waves on safe and unsafe ground,
// two bird hits, fire and push zones (not while pinned), and the home area.

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/CameraParticles.h"
#include "game/gameplay/HomeTrigger.h"
#include "game/gameplay/ParticleDestroyer.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/PushTrigger.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::PlayerPhysics;
using PS = PlayerPhysics::PlayerState;
using MT = game::ZiraMovement::MovementType;

// Drives the mother through her public calls (waves, bird hits, fire) and through trigger zones
// placed around or above her, then reads back her state, push velocity and movement. A hit sets
// state and push during the call, so those are checked before time moves on, while zones and
// recoveries need physics steps first. States that end with a clip are checked again once enough
// steps have passed to outlast it. Two tests build their own world instead of using the floor
// fixture: one for a mother without clips, one for particle effects.
class MotherReactions : public MotherOnFloor {};

TEST_F(MotherReactions, AnUnsafeWaveThrowsHerUntilTheShakeClipEnds) {
  ASSERT_FALSE(mother->Safe());
  mother->HitByWave({0, 0, 1});
  EXPECT_EQ(mother->State(), PS::HIT);
  // Read before any step, so the full push of 15 along the wave's direction is still there.
  EXPECT_EQ(mother->PushVelocity(), Vector3(0, 0, 15));
  // "water_shake" lasts 1 s.
  w.Step(45);
  // 45 steps fall just short of the one-second clip and 55 in total go just past it, so the two
  // checks bracket the moment HIT ends.
  EXPECT_EQ(mother->State(), PS::HIT);
  EXPECT_GT(mother->GetNode().Position().z, 1.0f);
  w.Step(10);
  EXPECT_EQ(mother->State(), PS::NORMAL);
}

TEST_F(MotherReactions, ASafeWaveOnlyPushesAndShakesHerHead) {
  // The box spans y 2.5 to 3.5, so it hangs over her head rather than around her, and she still
  // counts as safe.
  w.Box("SafeSpot", {0, 3, 0}, {4, 1, 4}, "Safe", true);
  w.Step();
  ASSERT_TRUE(mother->Safe());
  mother->HitByWave({1, 0, 0});
  EXPECT_EQ(mother->State(), PS::NORMAL);
  EXPECT_EQ(mother->PushVelocity(), Vector3(10, 0, 0));
  EXPECT_TRUE(mother->GetAnimation()->IsPlaying("water_shake_head"));

  mother->SetMovementType(MT::SNEAKING);
  // No step runs between this reading and the next one, so passing time cannot disturb the exact
  // comparison.
  const Vector3 before = mother->PushVelocity();
  mother->HitByWave({1, 0, 0});
  EXPECT_EQ(mother->PushVelocity(), before);  // sneaking: no push at all
  EXPECT_EQ(mother->State(), PS::NORMAL);
}

TEST_F(MotherReactions, TheFirstBirdHitTakesSprintingTheSecondMakesHerLimp) {
  mother->HitByBird({-1, 0, 0});
  EXPECT_EQ(mother->State(), PS::KNOCKED);
  EXPECT_FALSE(mother->CanSprint());
  EXPECT_FALSE(mother->Limping());
  EXPECT_EQ(mother->PushVelocity(), Vector3(-15, 0, 0));
  // The steps outlast the clip, so she is back to NORMAL before the second hit. The first hit
  // still counts after that recovery, which is why the next one makes her limp.
  w.Step(80);  // "knocked_down" lasts 1.5 s
  EXPECT_EQ(mother->State(), PS::NORMAL);

  mother->HitByBird({-1, 0, 0});
  EXPECT_TRUE(mother->Limping());
  w.Step(80);
  ASSERT_EQ(mother->State(), PS::NORMAL);

  // A long drag now only walks, at 0.3 of the walking speed.
  w.t.Input("3.4 touch 1 began 100 100\n3.5 touch 1 moved 100 400\n");
  // The drag is stamped 3.4 s and 3.5 s, later than the 160 steps already taken, so it falls
  // within these 100.
  w.Step(100);
  EXPECT_EQ(mother->CurrentType(), MT::WALKING);
  // 2.8 * 0.3 = 0.84, although the drag is 300 pixels long and half of that is enough to sprint
  // when she is unhurt.
  EXPECT_NEAR(mother->Velocity().Magnitude(), 2.8f * 0.3f, 1e-4f);
}

TEST_F(MotherReactions, FireAndPushZonesDriveHerAtSprintSpeedButNotWhilePinned) {
  mother->SetBurning({0, 0, 1}, false);
  w.Step(10);
  // There is no touch input in this test, so the speed comes from the fire alone. She reaches 7.5,
  // yet her movement type stays WALKING.
  EXPECT_NEAR(mother->Velocity().Magnitude(), 7.5f, 1e-4f);
  EXPECT_EQ(mother->CurrentType(), MT::WALKING);
  // Catching fire without a fire effect in content still drives her along.
  mother->SetBurning({1, 0, 0}, true);
  w.Step(10);
  EXPECT_GT(mother->Velocity().x, 7.0f);

  w.Step(50);
  mother->SetState(PS::PINNED);
  EXPECT_TRUE(mother->IsPinned());
  EXPECT_TRUE(mother->Body()->IsKinematic());
  // A kinematic body is not moved by forces, so the position can be compared exactly after the
  // steps.
  const Vector3 at = mother->GetNode().Position();
  mother->SetBurning({1, 0, 0}, true);
  w.Step(10);
  EXPECT_EQ(mother->GetNode().Position(), at);
}

TEST_F(MotherReactions, APushZoneDrivesHerAlongItsForwardAxis) {
  engine::BoxCollider* zone = w.Box("Push", {0, 0.5f, 0}, {3, 2, 3}, "Ignore Raycast", true);
  // Forward is turned from its default Z axis to X, which tells a push along the zone's own axis
  // from one along a fixed world axis.
  zone->GetNode().SetForward({1, 0, 0});
  zone->GetNode().AddComponent<game::PushTrigger>();
  w.Step(10);
  EXPECT_GT(mother->Velocity().x, 5.0f);
  EXPECT_GT(mother->GetNode().Position().x, 0.5f);
}

TEST_F(MotherReactions, InsideAHomeAreaSheCannotSprintAndTheMotesStop) {
  w.InstallAll();
  engine::Node* cam = w.world.CreateNode("Motes");
  auto* motes = cam->AddComponent<engine::ParticleSystem>();
  cam->AddComponent<game::CameraParticles>();
  engine::Node* second = w.world.CreateNode("More motes");
  second->AddComponent<game::CameraParticles>();
  EXPECT_FALSE(second->IsAlive());  // one per scene
  w.Step();

  engine::BoxCollider* home = w.Box("Home", {0, 0.5f, 0}, {4, 2, 4}, "Ignore Raycast", true);
  home->GetNode().AddComponent<game::HomeTrigger>();
  w.Step(2);
  EXPECT_FALSE(mother->CanSprint());
  EXPECT_FALSE(motes->EmissionEnabled());
  // Moving the area away makes her leave it without touching her. The steps that follow let the
  // exit be noticed, and both effects must then be undone.
  home->GetNode().SetPosition({50, 0.5f, 0});
  w.Step(3);
  EXPECT_TRUE(mother->CanSprint());
  EXPECT_TRUE(motes->EmissionEnabled());
}

TEST_F(MotherReactions, ASecondMotherRemovesHerselfAtCreation) {
  engine::Node* n = w.world.CreateNode("Mother 2");
  n->AddComponent<engine::SphereCollider>();
  n->AddComponent<PlayerPhysics>();
  // Checked without a step: the node is already dead when adding the component returns, and the
  // first mother stays the registered one.
  EXPECT_FALSE(n->IsAlive());
  EXPECT_EQ(PlayerPhysics::Get(), mother);
}

TEST(MotherWithoutClips, StateTimersEndAtOnceWhenTheirClipIsMissing) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.Floor();
  PlayerPhysics* m = w.Mother({0, 0.35f, 0});  // no Animation at all
  w.Step();
  m->HitByWave({0, 0, 1});
  EXPECT_EQ(m->State(), PS::HIT);
  // Without a clip there is no length to wait for, so HIT is entered by the call and left in the
  // very next step instead of holding her.
  w.Step();
  EXPECT_EQ(m->State(), PS::NORMAL);
  m->HitByBird({0, 0, 1});
  w.Step();
  EXPECT_EQ(m->State(), PS::NORMAL);
}

TEST(ParticleDestroyer, RemovesASpentEffectButNeverOneThatKeepsEmitting) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.InstallAll();
  struct Case {
    bool loop;
    bool removed;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    engine::Node* n = w.world.CreateNode("Effect");
    auto* ps = n->AddComponent<engine::ParticleSystem>();
    ps->SetLoop(c.loop);
    n->AddComponent<game::ParticleDestroyer>();
    // The reference turns false once the node is gone, so it can be tested after the run, when the
    // raw pointer may no longer be used.
    engine::Ref<engine::Node> ref(n);
    // A single cycle is over after at most 5 + 5 = 10 s, which leaves 2 s for the removal.
    w.t.RunSeconds(12.0, 0.02f);  // one cycle of 5 s and particles living 5 s
    EXPECT_EQ(static_cast<bool>(ref), !c.removed) << (c.loop ? "looping" : "once");
  }
}

}  // namespace
}  // namespace gameplay_test

// Cub needs: hunger time by size and the start hunger, the onset of starving and what holds it
// off (biting or eating, cover, the bird's claws), death after ten seconds in the dark unless
// under cover and immunity after two losses, fear that ends twice as fast in the light and never
// in the dark, the fed sound's limit, and progress values from a damaged file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/CubTriggers.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Food;
using game::PlayerChild;
using game::PlayerPhysics;
using CS = PlayerChild::ChildState;

// Cubs made in code (no model: the cub is its own mouth), with their start size and hunger.
class CubNeeds : public MotherAndCubs {
 protected:
  PlayerChild* Cub(Vector3 at, float sizeMod = 0, float startHunger = 0) {
    PlayerChild* c = MotherAndCubs::Cub(at);
    c->_sizeMod = sizeMod;
    c->_startHunger = startHunger;
    return c;
  }
  // Cover over the cub: a thin box on "Hide" 3 m above it.
  engine::Node* Cover(Vector3 over) {
    return &w.Box("Bush", over + Vector3(0, 3, 0), {2, 0.2f, 2}, "Hide")->GetNode();
  }
  Food* Apple(Vector3 at) { return MakeFood(w.world, "Apple", at, Food::FoodType::HANGING, true); }
};

TEST(CubNeedsRules, HungerTimeAndFearDurationFollowTheSize) {
  struct Case {
    float size, hunger, fear;
  } cases[] = {{0, 900, 11}, {20, 1350, 9}, {40, 1800, 7}, {60, 1800, 7}, {-5, 900, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_FLOAT_EQ(PlayerChild::HungerTime(c.size), c.hunger);
    EXPECT_FLOAT_EQ(PlayerChild::FearDuration(c.size), c.fear);
  }
}

TEST_F(CubNeeds, StartHungerIsAShareOfTheHungerTimeAndTheCubStarvesWhenItIsFull) {
  // At a hunger rate of 100 a frame of 0.02 s adds 2 s of hunger.
  struct Case {
    float sizeMod, start, hungerTime;
  } cases[] = {{0, 450, 900}, {1, 900, 1800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeMod);
    PlayerChild* cub = Cub({0, 0.2f, -3}, c.sizeMod, 0.5f);
    w.Step();
    EXPECT_NEAR(cub->TimeSinceFed(), c.start, 0.05f);
    cub->SetHungerMod(100);
    const int frames = static_cast<int>((c.hungerTime - cub->TimeSinceFed()) / 2.0f);
    w.Step(frames - 2);
    EXPECT_EQ(cub->CurrentState(), CS::NORMAL);
    EXPECT_FALSE(cub->IsStarving());
    EXPECT_LT(cub->Desaturation(), 1.0f);
    w.Step(3);
    EXPECT_EQ(cub->CurrentState(), CS::STARVING);
    EXPECT_FLOAT_EQ(cub->Desaturation(), 1.0f);
    ASSERT_EQ(mother->StarvingChildren().size(), 1u);
    EXPECT_EQ(mother->StarvingChildren()[0], cub);
    EXPECT_TRUE(cub->CurrentPath().empty());
    cub->DeregisterChild();
    w.Step();
  }
}

TEST_F(CubNeeds, InsideAHomeAreaHungerStandsStillAndTheHungerModScalesIt) {
  PlayerChild* cub = Cub({0, 0.2f, -3});
  w.Step();
  const float before = cub->TimeSinceFed();
  cub->SetDesaturate(false);
  Seconds(1);
  EXPECT_FLOAT_EQ(cub->TimeSinceFed(), before);
  cub->SetDesaturate(true);
  cub->SetHungerMod(2);
  Seconds(1);
  EXPECT_NEAR(cub->TimeSinceFed(), before + 2.0f, 1e-3f);
}

TEST_F(CubNeeds, FullHungerUnderCoverOrInTheBirdsClawsDoesNotPutTheCubToSleep) {
  PlayerChild* hidden = Cub({0, 0.2f, -3});
  PlayerChild* pinned = Cub({3, 0.2f, -3});
  engine::Node* cover = Cover({0, 0, -3});
  w.Step();
  pinned->SetState(CS::PINNED);
  for (PlayerChild* c : {hidden, pinned}) c->SetChildValues(0, 900);
  Seconds(0.5f);
  EXPECT_TRUE(hidden->Hiding());
  EXPECT_EQ(hidden->CurrentState(), CS::NORMAL);
  EXPECT_EQ(pinned->CurrentState(), CS::PINNED);
  EXPECT_TRUE(mother->StarvingChildren().empty());
  // Out of cover it falls asleep at once.
  w.world.Destroy(cover);
  w.Step(2);
  EXPECT_EQ(hidden->CurrentState(), CS::STARVING);
}

TEST_F(CubNeeds, AStarvingCubTakesFoodDroppedAtItsMouthAndDoesNotSleepWhileItEats) {
  struct Case {
    float gap;
    bool taken;
  } cases[] = {{1.1f, false}, {0.9f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    PlayerChild* cub = Cub({0, 0.175f, -3});
    w.Step();
    cub->SetChildValues(0, 900);
    w.Step();
    ASSERT_EQ(cub->CurrentState(), CS::STARVING);
    Food* apple = Apple(cub->GetNode().Position() + Vector3(c.gap, 0, 0));
    w.Step();
    EXPECT_EQ(cub->CheckDroppedFood(apple), c.taken);
    if (!c.taken) {
      w.Step();
      EXPECT_EQ(cub->CurrentState(), CS::STARVING);
      w.world.Destroy(&apple->GetNode());
      cub->DeregisterChild();
      w.Step();
      continue;
    }
    EXPECT_EQ(cub->CurrentState(), CS::BITING);
    EXPECT_TRUE(mother->StarvingChildren().empty());
    // Its hunger stays full while it bites and eats, yet it does not fall asleep meanwhile.
    engine::Ref<Food> ref(apple);
    bool slept = false;
    for (int i = 0; i < 200 && ref; ++i) {
      w.Step();
      slept = slept || cub->CurrentState() == CS::STARVING;
    }
    EXPECT_FALSE(ref);
    EXPECT_FALSE(slept);
    EXPECT_EQ(cub->CurrentState(), CS::NORMAL);
    EXPECT_FLOAT_EQ(cub->Size(), 1.0f);
    EXPECT_LT(cub->TimeSinceFed(), 0.1f);
    EXPECT_GT(cub->GetNode().LocalScale().x, 0.5f);
    EXPECT_NEAR(mother->FedSoundTimer(), PlayerPhysics::FED_SOUND_TIME, 0.1f);
  }
}

TEST_F(CubNeeds, TheFedSoundWaitsFiveSecondsForTheWholeLitter) {
  w.Step();
  mother->PlayFedSound();
  EXPECT_FLOAT_EQ(mother->FedSoundTimer(), 5.0f);
  Seconds(2);
  mother->PlayFedSound();  // too soon: nothing changes
  EXPECT_NEAR(mother->FedSoundTimer(), 3.0f, 1e-3f);
  Seconds(3.5f);
  EXPECT_FLOAT_EQ(mother->FedSoundTimer(), 0.0f);
  mother->PlayFedSound();
  EXPECT_FLOAT_EQ(mother->FedSoundTimer(), 5.0f);
}

TEST_F(CubNeeds, TenSecondsInTheDarkKillAnUncoveredCubAndCalmTheOthers) {
  PlayerChild* dark = Cub({0, 0.2f, -3});
  PlayerChild* hidden = Cub({3, 0.2f, -3});
  PlayerChild* later = Cub({-3, 0.2f, -3});
  Cover({3, 0, -3});
  w.Step(2);
  ASSERT_TRUE(hidden->Hiding());
  // The one in the dark is asleep from hunger as well: it must not stay on the starving list.
  dark->SetChildValues(0, 900);
  w.Step();
  ASSERT_EQ(dark->CurrentState(), CS::STARVING);
  dark->SetInLight(false);
  hidden->SetInLight(false);
  Seconds(1.5f);
  EXPECT_NEAR(dark->LightnessTimer(), 0.0f, 1e-4f);
  Seconds(3.5f);
  // Out of the light without cover a cub counts as scared.
  later->SetInLight(false);
  Seconds(0.1f);
  EXPECT_TRUE(later->IsScared());
  Seconds(4.76f);
  ASSERT_FALSE(dark->Killed());
  EXPECT_LT(dark->DarknessTimer(), PlayerChild::DARKNESS_DEATH);
  engine::Ref<PlayerChild> ref(dark);
  Seconds(0.2f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(mother->LevelDeaths(), 1);
  EXPECT_TRUE(mother->StarvingChildren().empty());
  EXPECT_EQ(mother->Children().size(), 2u);
  EXPECT_EQ(mother->FeedingChildCount(), 2);
  // The loss calmed the others: the scared one is no longer scared and counts as covered, so
  // it outlives its own ten seconds in the dark; the covered one survives as well.
  EXPECT_TRUE(later->Hiding());
  EXPECT_FALSE(later->IsScared());
  Seconds(6);
  EXPECT_GT(later->DarknessTimer(), 10.0f);
  EXPECT_GT(hidden->DarknessTimer(), 15.0f);
  EXPECT_FALSE(later->Killed());
  EXPECT_FALSE(hidden->Killed());
}

TEST_F(CubNeeds, ACubThatDiesInTheDarkDoesNothingMoreInThatFrame) {
  PlayerChild* cub = Cub({0, 0.2f, -3});
  w.Step();
  cub->SetInLight(false);
  engine::Ref<PlayerChild> ref(cub);
  for (int i = 0; i < 600 && ref; ++i) {
    // Its hunger fills up in the very frame the dark kills it: it must not fall asleep (and
    // join the starving list) after it has died.
    if (cub->DarknessTimer() + STEP >= PlayerChild::DARKNESS_DEATH - 1e-4f)
      cub->SetChildValues(0, PlayerChild::HungerTime(0) - 0.001f);
    w.Step();
  }
  ASSERT_FALSE(ref);
  EXPECT_EQ(mother->LevelDeaths(), 1);
  EXPECT_EQ(mother->StarvingChildren().size(), 0u);
}

TEST_F(CubNeeds, AfterTwoLossesNoCubDiesInTheDarkOrCountsAsScared) {
  PlayerChild* cub = Cub({0, 0.2f, -3});
  PlayerChild* a = Cub({2, 0.2f, -3});
  PlayerChild* b = Cub({-2, 0.2f, -3});
  w.Step();
  a->Kill();
  b->Kill();
  w.Step();
  ASSERT_EQ(mother->LevelDeaths(), 2);
  cub->SetInLight(false);
  Seconds(12);
  EXPECT_FALSE(cub->Killed());
  EXPECT_FLOAT_EQ(cub->DarknessTimer(), 0.0f);
  EXPECT_FLOAT_EQ(cub->LightnessTimer(), 1.0f);
  EXPECT_TRUE(cub->ImmuneDarkness());
  cub->Scare(nullptr);
  EXPECT_FALSE(cub->IsScared());
}

TEST_F(CubNeeds, FearLastsByTheSizeEndsTwiceAsFastInTheLightAndNeverInTheDark) {
  struct Case {
    float sizeMod, lit;  // seconds until fear ends in the light
  } cases[] = {{0, 5.5f}, {1, 3.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeMod);
    PlayerChild* cub = Cub({0, 0.2f, -3}, c.sizeMod);
    w.Step();
    cub->Scare(nullptr);
    EXPECT_FLOAT_EQ(cub->ScaredTimer(), PlayerChild::FearDuration(cub->Size()));
    EXPECT_FLOAT_EQ(cub->MovementMod(), 1.5f);
    Seconds(c.lit - 0.1f);
    EXPECT_TRUE(cub->IsScared());
    EXPECT_TRUE(mother->IsScared());
    Seconds(0.2f);
    EXPECT_FALSE(cub->IsScared());
    EXPECT_FLOAT_EQ(cub->MovementMod(), 1.0f);
    if (c.sizeMod < 1) {
      cub->DeregisterChild();
      w.Step();
      continue;
    }
    // In the dark and without cover the grown cub's 7 s of fear never quite run out; back in
    // the light they end at once.
    cub->SetInLight(false);
    cub->Scare(nullptr);
    Seconds(9.5f);
    EXPECT_TRUE(cub->IsScared());
    EXPECT_GT(cub->ScaredTimer(), 0.0f);
    cub->SetInLight(true);
    w.Step();
    EXPECT_FALSE(cub->IsScared());
    EXPECT_FALSE(cub->Killed());
  }
}

TEST_F(CubNeeds, TriggersSetACubsFlagsAsItLeavesAndHoldHerBackWhileACubStarves) {
  PlayerChild* cub = Cub({0, 0.2f, -3});
  engine::Node& zones = *w.world.CreateNode("Zones");
  auto* hunger = zones.AddComponent<game::HungerTrigger>();
  hunger->_hungerMod = 2;
  auto* idle = zones.AddComponent<game::IdleTrigger>();
  idle->_canIdle = false;
  auto* boost = zones.AddComponent<game::BoostTrigger>();
  boost->_canBoost = false;
  w.Step();
  engine::Collider& c = *cub->GetNode().GetComponent<engine::SphereCollider>();
  for (engine::Component* t :
       {static_cast<engine::Component*>(hunger), static_cast<engine::Component*>(idle),
        static_cast<engine::Component*>(boost)})
    t->OnTriggerExit(c);
  EXPECT_FLOAT_EQ(cub->HungerMod(), 2.0f);
  EXPECT_FALSE(cub->CanIdle());
  EXPECT_FALSE(cub->CanBoost());

  // The gate stands across her way (its forward axis points back): only a starving cub makes
  // it push her.
  engine::BoxCollider* gate = w.Box("Gate", {0, 0.5f, 0}, {3, 2, 3}, "Ignore Raycast", true);
  gate->GetNode().SetForward({0, 0, -1});
  gate->GetNode().AddComponent<game::StarvingChildrenTrigger>();
  w.Step(10);
  EXPECT_NEAR(mother->Velocity().z, 0.0f, 1e-3f);
  cub->SetChildValues(0, 900);
  w.Step(10);
  ASSERT_EQ(cub->CurrentState(), CS::STARVING);
  EXPECT_LT(mother->Velocity().z, -5.0f);
}

TEST_F(CubNeeds, ProgressFromADamagedFileIsHeldToWhatACubCanHave) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float size, hunger;
    float wantSize, wantHunger;
  } cases[] = {{20, 100, 20, 100},  {-5, -3, 0, 0},       {100, 1e9f, 40, 1800},
               {nan, nan, 20, 100}, {inf, -inf, 20, 100}, {10, inf, 10, 100}};
  PlayerChild* cub = Cub({0, 0.2f, -3});
  w.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.hunger));
    cub->SetChildValues(20, 100);
    cub->SetChildValues(c.size, c.hunger);
    EXPECT_FLOAT_EQ(cub->Size(), c.wantSize);
    EXPECT_FLOAT_EQ(cub->TimeSinceFed(), c.wantHunger);
    EXPECT_TRUE(cub->GetNode().LocalScale().IsFinite());
  }
}

}  // namespace
}  // namespace gameplay_test

// Cub feeding: which cub claims fallen fruit (the nearest one not eating), how far cubs spot
// hanging fruit and roots, claims given up when the item is lost or left behind, a carcass the
// litter shares while a starving cub sleeps, and restricted feeding until no cub starves.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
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
using FT = Food::FoodType;

class CubFeeding : public MotherAndCubs {
 protected:
  // A waiting item (hanging or buried, not active) is kinematic; a carcass has no body.
  Food* Item(const char* name, Vector3 at, FT type, bool active = true, float amount = 1) {
    const bool large = type == FT::ALIVE_LARGE;
    Food* f = MakeFood(w.world, name, at, type, active, !large, large ? 0.3f : 0.1f);
    f->_startAmount = amount;
    return f;
  }
};

TEST_F(CubFeeding, TheNearestCubThatIsNotEatingClaimsFallenFruit) {
  PlayerChild* near = Cub({3, 0.175f, 0});
  PlayerChild* far = Cub({-4, 0.175f, 0});
  w.Step();
  Food* fruit = Item("Fruit", {0, 0.1f, 0.8f}, FT::HANGING);
  w.Step(2);
  EXPECT_EQ(near->CurrentState(), CS::FOOD);
  EXPECT_EQ(near->CurrentFood(), fruit);
  EXPECT_EQ(fruit->CurrentChild(), near);
  EXPECT_EQ(far->CurrentState(), CS::NORMAL);
  EXPECT_EQ(far->CurrentFood(), nullptr);

  // The nearer cub is eating something else: the other one may have the next fruit.
  w.world.Destroy(&fruit->GetNode());
  w.Step();
  Food* apple = Item("Apple", near->GetNode().Position() + Vector3(0.5f, 0, 0), FT::HANGING);
  w.Step();
  ASSERT_TRUE(near->CheckDroppedFood(apple));
  w.Step();
  ASSERT_EQ(near->CurrentState(), CS::EATING);
  Food* second = Item("Fruit2", {0, 0.1f, 0.8f}, FT::HANGING);
  w.Step(2);
  EXPECT_EQ(far->CurrentState(), CS::FOOD);
  EXPECT_EQ(far->CurrentFood(), second);
  EXPECT_EQ(near->CurrentFood(), apple);
}

TEST_F(CubFeeding, HangingFruitIsSpottedWithin25MetresOfHerAndRootsOnlyFromNearby) {
  struct Case {
    const char* name;
    FT type;
    Vector3 item, cub;
    bool spotted;
  } cases[] = {
      // 15 m from the cub, 24 or 26 m from the mother.
      {"fruit 24 m from her", FT::HANGING, {0, 2, 24}, {0, 0.175f, 9}, true},
      {"fruit 26 m from her", FT::HANGING, {0, 2, 26}, {0, 0.175f, 11}, false},
      // 5 m from the mother, 11 or 13 m from the cub.
      {"root 11 m from the cub", FT::BURRIED, {0, 0.1f, 5}, {0, 0.175f, -6}, true},
      {"root 13 m from the cub", FT::BURRIED, {0, 0.1f, 5}, {0, 0.175f, -8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerChild* cub = Cub(c.cub);
    Food* item = Item("Item", c.item, c.type, false);
    w.Step();
    const Vector3 goal = cub->GetGoal();
    EXPECT_EQ(cub->SpottedFood() == item, c.spotted);
    EXPECT_EQ(cub->CurrentState(), CS::NORMAL);  // waiting food is shown, never claimed
    if (c.spotted) {
      // It waits 1.5 m from the item on the side of its slot, on the ground.
      const Vector3 flat(goal.x - c.item.x, 0, goal.z - c.item.z);
      EXPECT_NEAR(flat.Magnitude(), 1.5f, 1e-3f);
      EXPECT_NEAR(goal.y, 0.0f, 1e-3f);
    }
    cub->DeregisterChild();
    w.world.Destroy(&item->GetNode());
    w.Step();
  }
}

TEST_F(CubFeeding, AClaimEndsWhenTheItemIsGoneOrLeftFarBehindHer) {
  PlayerChild* cub = Cub({2, 0.175f, 0});
  w.Step();
  Food* fruit = Item("Fruit", {4, 0.1f, 0}, FT::HANGING);
  w.Step(2);
  ASSERT_EQ(cub->CurrentState(), CS::FOOD);
  // Taken away without a word (destroyed): the next frame lets go.
  w.world.Destroy(&fruit->GetNode());
  w.Step();
  EXPECT_EQ(cub->CurrentState(), CS::NORMAL);
  EXPECT_EQ(cub->CurrentFood(), nullptr);

  // More than 30 m from her (and not in its mouth): given up, and free for others again.
  Food* other = Item("Other", {4, 0.1f, 0}, FT::HANGING);
  w.Step(2);
  ASSERT_EQ(cub->CurrentFood(), other);
  mother->GetNode().SetPosition({-31, 0.35f, 0});
  w.Step();
  EXPECT_EQ(cub->CurrentState(), CS::NORMAL);
  EXPECT_EQ(cub->CurrentFood(), nullptr);
  EXPECT_TRUE(other->IsFree());
}

TEST_F(CubFeeding, TwoCubsShareACarcassWhileTheThirdSleepsAndEachGetsHalf) {
  PlayerChild* a = Cub({-2, 0.175f, -1});
  PlayerChild* b = Cub({2, 0.175f, -1});
  PlayerChild* sleeper = Cub({0, 0.175f, -3});
  w.Step();
  sleeper->SetChildValues(0, 900);
  w.Step();
  ASSERT_EQ(sleeper->CurrentState(), CS::STARVING);
  Food* fox = Item("Fox", {0, 0.3f, 3}, FT::ALIVE_LARGE, true, 6);
  engine::Ref<Food> ref(fox);
  w.Step(2);
  EXPECT_EQ(a->CurrentFood(), fox);
  EXPECT_EQ(b->CurrentFood(), fox);
  EXPECT_EQ(sleeper->CurrentFood(), nullptr);
  // They walk to their places in the ring and eat its 15 s between them.
  int frames = 0;
  while (ref && frames < 30 * 50) {
    w.Step();
    ++frames;
  }
  EXPECT_FALSE(ref);
  EXPECT_LT(frames, 15 * 50);
  for (PlayerChild* c : {a, b}) {
    EXPECT_FLOAT_EQ(c->Size(), 3.0f);
    EXPECT_EQ(c->CurrentState(), CS::NORMAL);
    EXPECT_LT(c->TimeSinceFed(), 0.1f);
  }
  EXPECT_FLOAT_EQ(sleeper->Size(), 0.0f);
  EXPECT_EQ(sleeper->CurrentState(), CS::STARVING);
}

TEST_F(CubFeeding, RestrictedFeedingJoinsACarcassButNoFruitUntilNoCubStarves) {
  PlayerChild* picky = Cub({2, 0.175f, 0});
  PlayerChild* sleeper = Cub({0, 0.175f, -3});
  w.Step();
  sleeper->SetChildValues(0, 900);
  w.Step();
  ASSERT_EQ(sleeper->CurrentState(), CS::STARVING);
  // (Set while a cub starves: with none starving it would clear itself at once.)
  picky->_limitFoodHack = true;
  Food* fruit = Item("Fruit", {3, 0.1f, 0}, FT::HANGING);
  w.Step(3);
  EXPECT_EQ(picky->CurrentFood(), nullptr);
  EXPECT_TRUE(fruit->IsFree());
  Food* fox = Item("Fox", {-3, 0.3f, 3}, FT::ALIVE_LARGE);
  w.Step(2);
  EXPECT_EQ(picky->CurrentFood(), fox);
  w.world.Destroy(&fox->GetNode());
  w.Step();

  // Once no cub starves the restriction is gone for good and it takes the fruit.
  sleeper->DeregisterChild();
  w.Step(3);
  EXPECT_FALSE(picky->_limitFoodHack);
  EXPECT_EQ(picky->CurrentFood(), fruit);
}

}  // namespace
}  // namespace gameplay_test

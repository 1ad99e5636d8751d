// The mother and food: a tap bites food at her mouth (also out of a cub's claim), the bite's
// event lifts it into her mouth, a tap puts it down unless a wall or a rock is in the way, a
// starving cub at the food takes it, and sprinting at a fruit tree rams it.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "game/gameplay/BadgerAnimationCallbackRelay.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Food;
using game::PlayerChild;
using game::PlayerPhysics;
using CS = PlayerChild::ChildState;
using PS = PlayerPhysics::PlayerState;
using MT = game::ZiraMovement::MovementType;

// The mother on a floor facing +z, with her mouth bone 0.6 m ahead of her centre and a relay
// that passes the bite's and the bash's animation events to her.
class MotherAndFood : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    // "_graphics" looks down with its +y to the front.
    w.AddMouth(mother, {0, 0.6f, -0.1f});
    engine::Node* model = mother->GetNode().Find("_graphics/_animation");
    model->AddComponent<game::BadgerAnimationCallbackRelay>()->_soundSource = mother;
    w.Step();
    ASSERT_NE(mother->Mouth(), nullptr);
  }

  Food* Item(const char* name, Vector3 at, Food::FoodType type = Food::FoodType::HANGING) {
    engine::Node* n = w.world.CreateNode(name);
    n->SetPosition(at);
    n->SetTag("Food");
    n->SetLayer(engine::Layers::NameToLayer("NoPlayerCollision"));
    n->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    n->AddComponent<engine::Rigidbody>();
    Food* f = n->AddComponent<Food>();
    f->_type = type;
    f->_startActive = true;
    return f;
  }

  // A cub with the badger clips, so that its bite lasts as long as the pick-up clip.
  PlayerChild* Cub(const char* name, Vector3 at) {
    engine::Node* n = w.world.CreateNode(name);
    n->SetPosition(at);
    engine::Node* g = w.world.CreateNode("_graphics", n);
    w.world.CreateNode("_animation", g)
        ->AddComponent<engine::Animation>()
        ->SetClips(GameplayWorld::MotherClips());
    PlayerChild* c = n->AddComponent<PlayerChild>();
    mother->RegisterChild(c);
    return c;
  }

  // A short touch on the right half of the screen (it does not steer).
  void Tap() {
    const double now = engine::Time::GameTimeDouble();
    w.t.Input(std::to_string(now + 0.01) + " touch 7 began 1000 300\n" +
              std::to_string(now + 0.06) + " touch 7 ended 1000 300\n");
    w.Step(5);
  }

  // Taps and waits until the bite is over.
  void Bite() {
    Tap();
    EXPECT_EQ(mother->State(), PS::BITING);
    w.Step(50);
    ASSERT_EQ(mother->State(), PS::NORMAL);
  }

  Vector3 MouthAt() const { return mother->Mouth()->Position(); }

  engine::LogCapture quiet;
  GameplayWorld w;
  PlayerPhysics* mother = nullptr;
};

TEST_F(MotherAndFood, ABiteLiftsFoodIntoHerMouthAndHoldsTheCarryingPose) {
  Food* apple = Item("Apple", MouthAt() + Vector3(0.3f, -0.3f, 0.4f));
  w.Step();
  Bite();
  EXPECT_EQ(mother->CurrentFood(), apple);
  EXPECT_EQ(apple->GetNode().Parent(), mother->Mouth());
  EXPECT_FALSE(apple->Active());
  EXPECT_TRUE(apple->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_TRUE(mother->GetAnimation()->IsPlaying("apple_picked"));
}

TEST_F(MotherAndFood, TakingACubsFoodMakesItWholeAgainAndResetsTheCub) {
  // The cub holds the apple in its mouth, 1.25 s eaten.
  PlayerChild* cub = Cub("Cub", MouthAt() + Vector3(0, 0, 0.7f));
  engine::Node* cubMouth = w.world.CreateNode("CubMouth", &cub->GetNode());
  cubMouth->SetLocalPosition({0.2f, 0, -0.2f});
  Food* apple = Item("Apple", cubMouth->Position());
  w.Step();
  cub->_currentFood = apple->SetChild(cub);
  cub->SetState(CS::EATING);
  apple->Pickup(true, cubMouth);
  float size = 0;
  EXPECT_FALSE(apple->Eat(1.25f, size));
  ASSERT_FALSE(apple->GetNode().GetComponent<engine::Collider>()->Enabled());

  Bite();
  EXPECT_EQ(apple->GetNode().Parent(), mother->Mouth());
  EXPECT_FLOAT_EQ(apple->Timer(), Food::EAT_TIME);
  EXPECT_EQ(apple->CurrentChild(), nullptr);
  EXPECT_EQ(cub->CurrentState(), CS::NORMAL);
  // The first pick-up shrank it to 75 %; hers does not shrink it again.
  EXPECT_FLOAT_EQ(apple->GetNode().LocalScale().x, 0.75f);
}

TEST_F(MotherAndFood, ATapDropsFoodUnlessAWallOrARockIsInTheWay) {
  struct Case {
    const char* name;
    bool wall, rock, starvingCub;
    bool dropped;
  } cases[] = {{"open ground", false, false, false, true},
               {"wall between her and the food", true, false, false, false},
               {"rock at the food", false, true, false, false},
               {"starving cub at the food, by the wall", true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mother->GetNode().SetPosition({0, 0.35f, 0});
    mother->SetDirection({0, 0, 1});
    w.Step();
    Food* apple = Item("Apple", MouthAt() + Vector3(0, -0.3f, 0.3f));
    w.Step();
    Bite();
    ASSERT_EQ(mother->CurrentFood(), apple);
    const Vector3 at = apple->GetNode().Position();
    ASSERT_GT(at.z, 0.55f);  // room for a wall between her sphere and the food

    std::vector<engine::Node*> made;
    if (c.wall) made.push_back(&w.Box("Wall", {0, 0.5f, 0.42f}, {4, 1, 0.04f})->GetNode());
    if (c.rock)
      made.push_back(&w.Box("Rock", at + Vector3(0, 0.15f, 0), {0.1f, 0.1f, 0.1f})->GetNode());
    PlayerChild* cub = nullptr;
    if (c.starvingCub) {
      cub = Cub("Starving", at + Vector3(0.8f, 0, 0));
      cub->SetState(CS::STARVING);
      mother->AddToStarving(cub);
      made.push_back(&cub->GetNode());
    }
    Tap();
    EXPECT_EQ(mother->CurrentFood() == nullptr, c.dropped);
    EXPECT_EQ(apple->GetNode().Parent() == nullptr, c.dropped);
    EXPECT_EQ(apple->Active(), c.dropped);
    EXPECT_EQ(mother->GetAnimation()->IsPlaying("apple_picked"), !c.dropped);
    if (cub) {
      EXPECT_EQ(cub->CurrentState(), CS::BITING);
      EXPECT_EQ(apple->CurrentChild(), cub);
    }
    for (engine::Node* n : made) w.world.Destroy(n);
    w.world.Destroy(&apple->GetNode());
    w.Step();
  }
}

TEST_F(MotherAndFood, OnlyASprintFacingAFruitTreeRamsIt) {
  engine::BoxCollider* trunk = w.Box("Trunk", {0, 1, 1.2f}, {0.5f, 2, 0.5f});
  auto* tree = trunk->GetNode().AddComponent<game::TreeHangingFruit>();
  w.Step();
  const Vector3 ahead(0, 0, 1), away(0, 0, -1), side(1, 0, 0);
  struct Case {
    const char* name;
    MT type;
    Vector3 velocity, facing;
    bool bash;
  } cases[] = {{"walking at it", MT::WALKING, ahead * 2.8f, ahead, false},
               {"sprinting at it facing away", MT::SPRINTING, ahead * 7.5f, away, false},
               {"sprinting past it facing it", MT::SPRINTING, side * 7.5f, ahead, false},
               {"sprinting at it facing it", MT::SPRINTING, ahead * 7.5f, ahead, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mother->GetNode().SetPosition({0, 0.35f, 0});
    mother->SetMovementType(c.type);
    mother->SetVelocity(c.velocity);
    mother->SetDirection(c.facing);
    w.Step();
    EXPECT_EQ(mother->State() == PS::BASHING, c.bash);
    EXPECT_EQ(mother->CurrentTree() == tree, c.bash);
  }
}

TEST_F(MotherAndFood, TheBlowLetsTheFruitFallOnceAndRaisesTheBashEffect) {
  engine::Node* root = w.world.CreateNode("Tree");
  engine::BoxCollider* trunk = w.Box("Trunk", {0, 1, 1.2f}, {0.5f, 2, 0.5f});
  trunk->GetNode().SetParent(root);
  trunk->GetNode().AddComponent<game::TreeHangingFruit>();
  Food* fruit[3] = {Item("Fruit 1", {0.5f, 2.5f, 1.2f}), Item("Fruit 2", {-0.5f, 2.5f, 1.2f}),
                    Item("Fruit 3", {0, 2.6f, 1.7f})};
  for (Food* f : fruit) {
    f->_startActive = false;
    f->GetNode().SetParent(root);
  }
  w.Step();
  ASSERT_TRUE(fruit[0]->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  // One fruit was eaten meanwhile, one is held in a mouth elsewhere.
  w.world.Destroy(&fruit[1]->GetNode());
  engine::Node* other = w.world.CreateNode("OtherMouth");
  fruit[2]->Pickup(false, other);

  mother->_bashEffect = w.t.Content().Template("BashDust");
  ASSERT_TRUE(mother->_bashEffect);
  mother->SetMovementType(MT::SPRINTING);
  mother->SetVelocity({0, 0, 7.5f});
  mother->SetDirection({0, 0, 1});
  w.Step();
  ASSERT_EQ(mother->State(), PS::BASHING);
  w.Step(25);  // "bash" lands its blow at 0.36 s
  EXPECT_EQ(trunk->GetNode().GetComponent<game::TreeHangingFruit>(), nullptr);
  EXPECT_EQ(mother->CurrentTree(), nullptr);
  EXPECT_TRUE(fruit[0]->Active());
  EXPECT_EQ(fruit[0]->GetNode().Parent(), nullptr);
  EXPECT_FALSE(fruit[0]->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_EQ(fruit[2]->GetNode().Parent(), other);
  EXPECT_TRUE(fruit[2]->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_NE(w.world.FindByPath("BashDust"), nullptr);
  w.Step(60);
  EXPECT_EQ(mother->State(), PS::NORMAL);
  EXPECT_LT(fruit[0]->GetNode().Position().y, 0.3f);  // on the floor
}

TEST_F(MotherAndFood, TheNearestCubThatIsNotEatingMayGoForFood) {
  PlayerChild* a = Cub("A", {3, 0.2f, 0});
  PlayerChild* b = Cub("B", {-3, 0.2f, 0});
  PlayerChild* c = Cub("C", {0, 0.2f, 4});
  Food* apple = Item("Apple", {0, 0.1f, 0});
  w.Step();
  // A and B are equally near: the one registered first wins.
  EXPECT_TRUE(mother->AllowFood(a, apple));
  EXPECT_FALSE(mother->AllowFood(b, apple));
  EXPECT_FALSE(mother->AllowFood(c, apple));
  a->SetState(CS::EATING);
  EXPECT_FALSE(mother->AllowFood(a, apple));
  EXPECT_TRUE(mother->AllowFood(b, apple));
  w.world.Destroy(&b->GetNode());
  EXPECT_TRUE(mother->AllowFood(c, apple));
}

}  // namespace
}  // namespace gameplay_test

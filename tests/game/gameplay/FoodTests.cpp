// Food items on their own: eating a small item frame by frame, a carcass shared by the cubs
// gathered at it (also when one of them dies there, or all of them leave), the one-time shrink,
// a tree that lets only the fruit still hanging in it fall, once, and the sound of a landing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Layers.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

using engine::Vector3;
using game::Food;
using game::PlayerChild;
using FT = Food::FoodType;
using CS = PlayerChild::ChildState;

class FoodItems : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    w.Floor();
    w.Step();
  }

  // An item node as content makes it: tagged "Food", on a food layer, a collider and (unless
  // `body` is off) a rigid body on the node itself.
  Food* Item(const char* name, Vector3 at, FT type, bool startActive = true, bool body = true) {
    engine::Node* n = w.world.CreateNode(name);
    n->SetPosition(at);
    n->SetTag("Food");
    n->SetLayer(engine::Layers::NameToLayer("NoPlayerCollision"));
    n->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    if (body) n->AddComponent<engine::Rigidbody>();
    Food* f = n->AddComponent<Food>();
    f->_type = type;
    f->_startActive = startActive;
    return f;
  }

  std::vector<PlayerChild*> Cubs(int n) {
    std::vector<PlayerChild*> out;
    for (int i = 0; i < n; ++i) {
      engine::Node* node = w.world.CreateNode("Cub " + std::to_string(i));
      node->SetPosition({static_cast<float>(i), 0.2f, 1});
      out.push_back(node->AddComponent<PlayerChild>());
    }
    return out;
  }

  // One frame in which every live eater at `carcass` takes its bite; true once it is eaten.
  bool EatingFrame(engine::Ref<Food>& carcass, const std::vector<PlayerChild*>& eaters,
                   int childCount) {
    w.Step();
    for (PlayerChild* c : eaters)
      if (carcass && c->IsAlive() && carcass->EatLarge(childCount)) return true;
    return false;
  }

  engine::LogCapture quiet;
  GameplayWorld w;
};

TEST_F(FoodItems, EatingInOneSecondStepsEndsOnTheThirdAndAddsTheAmountOnce) {
  engine::Node* mouth = w.world.CreateNode("Mouth");
  mouth->SetPosition({0, 1, 0});
  Food* apple = Item("Apple", {0, 1, 0}, FT::HANGING);
  apple->_startAmount = 2.5f;
  w.Step();
  apple->Pickup(true, mouth);
  EXPECT_FLOAT_EQ(apple->GetNode().LocalScale().x, 0.75f);
  engine::Ref<Food> ref(apple);

  float size = 4;
  EXPECT_FALSE(apple->Eat(1, size));
  EXPECT_FALSE(apple->Eat(1, size));
  EXPECT_FLOAT_EQ(size, 4.0f);
  EXPECT_FLOAT_EQ(apple->GetNode().LocalScale().x, 0.75f);  // 1 s left: not shrinking yet
  EXPECT_TRUE(apple->Eat(1, size));
  EXPECT_FLOAT_EQ(size, 6.5f);
  EXPECT_FALSE(ref);
}

TEST_F(FoodItems, OnlyTheFirstPickupShrinksAnItem) {
  engine::Node* mouth = w.world.CreateNode("Mouth");
  Food* root = Item("Root", {0, 0.1f, 0}, FT::BURRIED, false);
  w.Step();
  ASSERT_FALSE(root->Active());
  ASSERT_TRUE(root->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  for (int i = 0; i < 2; ++i) {
    root->Pickup(false, mouth);
    EXPECT_FALSE(root->Active());
    EXPECT_FLOAT_EQ(root->GetNode().LocalScale().x, 0.75f);
    root->GetNode().SetParent(nullptr);
    root->Drop();
    EXPECT_TRUE(root->Active());
    EXPECT_FALSE(root->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
  }
}

TEST_F(FoodItems, ACarcassWaitsForEveryEligibleCubThenSharesFifteenSecondsAmongThem) {
  Food* fox = Item("Fox", {2, 0.2f, 0}, FT::ALIVE_LARGE, true, false);
  fox->_startAmount = 6;
  w.Step();
  ASSERT_FLOAT_EQ(fox->Timer(), 15.0f);
  engine::Ref<Food> carcass(fox);
  std::vector<PlayerChild*> cubs = Cubs(3);
  fox->AddChild(cubs[0]);
  fox->AddChild(cubs[1]);
  fox->AddChild(cubs[1]);
  ASSERT_EQ(fox->TaggedChildren().size(), 2u);
  const std::vector<PlayerChild*> two = {cubs[0], cubs[1]};
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(EatingFrame(carcass, two, 3));
  EXPECT_FLOAT_EQ(fox->Timer(), 15.0f);
  EXPECT_EQ(fox->GetNode().Position(), Vector3(2, 0.2f, 0));

  // With the third cub gathered, three bites of 0.02 s a frame: 15 s last 250 frames.
  fox->AddChild(cubs[2]);
  int frames = 0;
  while (!EatingFrame(carcass, cubs, 3) && frames < 1000) {
    ++frames;
    // Sinking by 0.5 m over the last 3 s of its timer.
    if (frames == 225) {
      EXPECT_NEAR(fox->GetNode().Position().y, 0.2f - 0.5f * (1 - 1.5f / 3), 1e-3f);
    }
  }
  EXPECT_NEAR(frames + 1, 250, 1);
  EXPECT_FALSE(carcass);
  for (PlayerChild* c : cubs) {
    EXPECT_FLOAT_EQ(c->Size(), 2.0f);
    EXPECT_EQ(c->CurrentState(), CS::NORMAL);
  }
}

TEST_F(FoodItems, ACubThatDiesAtACarcassLeavesTheShareToTheOthers) {
  Food* fox = Item("Fox", {2, 0.2f, 0}, FT::ALIVE_LARGE, true, false);
  fox->_startAmount = 6;
  w.Step();
  engine::Ref<Food> carcass(fox);
  std::vector<PlayerChild*> cubs = Cubs(3);
  for (PlayerChild* c : cubs) fox->AddChild(c);
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(EatingFrame(carcass, cubs, 3));
  // Cub 2 is taken by the darkness: it leaves the roster, and the count of eaters drops.
  w.world.Destroy(&cubs[2]->GetNode());
  const std::vector<PlayerChild*> two = {cubs[0], cubs[1]};
  int frames = 0;
  while (!EatingFrame(carcass, two, 2) && frames < 1000) ++frames;
  EXPECT_LT(frames, 1000);
  EXPECT_FALSE(carcass);
  EXPECT_FLOAT_EQ(cubs[0]->Size(), 3.0f);
  EXPECT_FLOAT_EQ(cubs[1]->Size(), 3.0f);
}

TEST_F(FoodItems, ACarcassAtTheOriginAbandonedByAllCubsStartsOver) {
  // At the origin: eating begins once, not every frame.
  Food* fox = Item("Fox", {0, 0, 0}, FT::ALIVE_LARGE, true, false);
  fox->_eatParticlePrefab = w.t.Content().Template("EatCrumbs");
  ASSERT_TRUE(fox->_eatParticlePrefab);
  w.Step();
  engine::Ref<Food> carcass(fox);
  std::vector<PlayerChild*> cubs = Cubs(2);
  for (PlayerChild* c : cubs) fox->AddChild(c);
  ASSERT_FALSE(EatingFrame(carcass, cubs, 2));
  engine::Ref<engine::ParticleSystem> crumbs(fox->EatParticles());
  ASSERT_TRUE(crumbs);
  for (int i = 0; i < 320; ++i) ASSERT_FALSE(EatingFrame(carcass, cubs, 2));
  EXPECT_EQ(fox->EatParticles(), crumbs.Get());
  EXPECT_EQ(w.world.FindAll<engine::ParticleSystem>().size(), 1u);
  ASSERT_LT(fox->Timer(), 3.0f);
  ASSERT_LT(fox->GetNode().Position().y, -0.1f);

  fox->RemoveChild(cubs[0]);
  EXPECT_LT(fox->Timer(), 3.0f);  // one eater is still there
  fox->RemoveChild(cubs[1]);
  EXPECT_FLOAT_EQ(fox->Timer(), 15.0f);
  EXPECT_EQ(fox->GetNode().Position(), Vector3(0, 0, 0));
  EXPECT_EQ(fox->EatParticles(), nullptr);
  w.t.RunSeconds(2.0, 0.02f);  // the crumbs stop and clear themselves away
  EXPECT_FALSE(crumbs);
}

TEST_F(FoodItems, ATreeLetsOnlyItsStillHangingFruitFallAndOnlyOnce) {
  engine::Node* tree = w.world.CreateNode("Tree");
  engine::Node* trunk = w.world.CreateNode("Trunk", tree);
  trunk->AddComponent<engine::SphereCollider>();
  auto* fruitTree = trunk->AddComponent<game::TreeHangingFruit>();
  engine::Node* leaves = w.world.CreateNode("Leaves", trunk);
  auto* fall = leaves->AddComponent<engine::ParticleSystem>();
  std::vector<Food*> fruit;
  for (int i = 0; i < 3; ++i) {
    fruit.push_back(Item("Fruit", {i - 1.0f, 3, 0}, FT::HANGING, false));
    fruit.back()->GetNode().SetParent(tree);
  }
  w.Step();
  EXPECT_EQ(fruitTree->HangingFood().size(), 3u);
  EXPECT_FALSE(leaves->ActiveSelf());
  // One fruit was eaten, one is held in a mouth.
  w.world.Destroy(&fruit[0]->GetNode());
  engine::Node* mouth = w.world.CreateNode("Mouth");
  fruit[1]->Pickup(false, mouth);

  fruitTree->Release();
  EXPECT_FALSE(trunk->GetComponent<game::TreeHangingFruit>());
  EXPECT_TRUE(leaves->ActiveSelf());
  EXPECT_TRUE(fall->IsPlaying());
  EXPECT_EQ(fruit[1]->GetNode().Parent(), mouth);
  EXPECT_FALSE(fruit[1]->Active());
  EXPECT_EQ(fruit[2]->GetNode().Parent(), nullptr);
  EXPECT_TRUE(fruit[2]->Active());
  w.Step(60);
  EXPECT_LT(fruit[2]->GetNode().Position().y, 0.2f);
  EXPECT_EQ(fruit[1]->GetNode().Parent(), mouth);
  EXPECT_TRUE(fruit[1]->GetNode().GetComponent<engine::Rigidbody>()->IsKinematic());
}

TEST_F(FoodItems, AHardLandingSoundsTheLouderTheFasterItHits) {
  w.world.CreateNode("AudioManager")->AddComponent<game::AudioManager>();
  auto clip = engine::Assets::Find<engine::AudioClip>("fruit_drop_01");
  ASSERT_TRUE(clip);
  struct Case {
    float height;  // fallen before it lands: sqrt(2 g h) m/s
    bool sound;
    float volume;
  } cases[] = {{0.3f, false, 0}, {1.5f, true, 5.42f / 9}, {6.0f, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Food* f = Item("Fruit", {0, 0.1f + c.height, 0}, FT::HANGING);
    f->_collisionSound = clip;
    f->_fallPrefab = w.t.Content().Template("FruitThud");
    float loudest = -1;
    bool thud = false;
    for (int i = 0; i < 100; ++i) {
      w.Step();
      for (game::AudioObject* a : w.world.FindAll<game::AudioObject>())
        loudest = std::max(loudest, a->Volume());
      thud = thud || w.world.FindByPath("FruitThud");
    }
    EXPECT_EQ(loudest >= 0, c.sound);
    EXPECT_EQ(thud, c.sound);
    if (c.sound) {
      EXPECT_NEAR(loudest, c.volume, 0.05f);
    }
    w.world.Destroy(&f->GetNode());
    w.t.RunSeconds(1.0, 0.02f);
  }
}

}  // namespace
}  // namespace gameplay_test

// The per-scene singleton idiom: the first instance holds the slot, a second is refused while the
// first lives, Get() reads as none once the holder is destroyed, and a Ref reads as its pointer.
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Manager : public Component {
 public:
  static Ref<Manager> Get() { return SceneSingleton<Manager>::Get(); }
  void OnCreate() override {
    if (!SceneSingleton<Manager>::Claim(this)) GetWorld().Destroy(&GetNode());
  }
};

class Latest : public Component {
 public:
  void OnCreate() override { SceneSingleton<Latest>::Replace(this); }
};

TEST(SceneSingleton, FirstHoldsTheSlotUntilItIsGone) {
  testing_support::TestWorld t;
  Manager* first = t.world.CreateNode("First")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Get(), first);
  Node* second = t.world.CreateNode("Second");
  second->AddComponent<Manager>();
  EXPECT_FALSE(second->IsAlive()) << "a second one removes itself";
  EXPECT_EQ(Manager::Get(), first);
  EXPECT_TRUE(SceneSingleton<Manager>::Claim(first)) << "the holder may claim again";

  t.world.Destroy(&first->GetNode());
  EXPECT_FALSE(Manager::Get());
  Manager* raw = Manager::Get();  // a Ref reads as its pointer
  EXPECT_EQ(raw, nullptr);
  Manager* next = t.world.CreateNode("Next")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Get().Get(), next);

  Latest* a = t.world.CreateNode("A")->AddComponent<Latest>();
  EXPECT_EQ(SceneSingleton<Latest>::Get(), a);
  Latest* b = t.world.CreateNode("B")->AddComponent<Latest>();
  EXPECT_EQ(SceneSingleton<Latest>::Get(), b);
}

TEST(SceneSingleton, TheSlotEmptiesWithItsWorld) {
  {
    testing_support::TestWorld t;
    t.world.CreateNode("M")->AddComponent<Manager>();
    EXPECT_TRUE(Manager::Get());
  }
  EXPECT_FALSE(Manager::Get());
}

}  // namespace

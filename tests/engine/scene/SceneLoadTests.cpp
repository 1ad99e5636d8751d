// Scene loads: single loads at the frame boundary, held additive loads, kept nodes, singletons.
#include <gtest/gtest.h>

#include "engine/scene/Task.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
const char* A = R"({"nodes": [{"name": "InA"}]})";
const char* B = R"({"nodes": [{"name": "InB"}]})";

// A per-scene singleton in the usual style: registers in its creation hook.
class Single : public Component {
 public:
  static inline Ref<Single> instance;
  static Ref<Single> Get() { return instance; }
  void OnCreate() override {
    if (instance) {
      GetWorld().Destroy(&GetNode());  // the first one registered wins
      return;
    }
    instance = this;
  }
};

class Loader : public Component {
 public:
  std::shared_ptr<SceneLoad> load;
  bool resumed = false;
  Task WaitFor() {
    co_await load;
    resumed = true;
  }
};
}  // namespace

TEST(SceneLoad, SingleLoadReplacesAtTheFrameBoundaryAndKeepsKeptNodes) {
  TestWorld t(false);
  t.Content().AddSceneText("A", A);
  t.Content().AddSceneText("B", B);
  std::string error;
  ASSERT_NE(t.world.LoadSceneNow("A", error), nullptr) << error;
  Node* kept = t.world.CreateNode("Boot");
  t.world.KeepAcrossLoads(kept);
  Node* single = t.world.CreateNode("Single");
  single->AddComponent<Single>();
  ASSERT_TRUE(Single::Get());
  Ref<Node> inA = t.world.FindByPath("InA");
  ASSERT_TRUE(t.world.LoadScene("B"));
  EXPECT_TRUE(inA);  // the calling code goes on; the load happens at the boundary
  t.Frame();
  EXPECT_FALSE(inA);
  EXPECT_FALSE(Single::Get());  // its scene is gone
  EXPECT_NE(t.world.FindByPath("InB"), nullptr);
  EXPECT_EQ(t.world.FindByPath("Boot"), kept);
  EXPECT_EQ(t.world.ActiveScene()->Name(), "B");
}

TEST(SceneLoad, HeldAdditiveLoadActivatesWhenAwaitedOrWhenItsOwnerDies) {
  TestWorld t(false);
  t.Content().AddSceneText("A", A);
  t.Content().AddSceneText("B", B);
  std::string error;
  ASSERT_NE(t.world.LoadSceneNow("A", error), nullptr);
  auto* l = t.world.CreateNode("L")->AddComponent<Loader>();
  l->load = t.world.LoadSceneAsync("B", true, l);
  l->load->allowActivation = false;
  t.Frames(3);
  EXPECT_TRUE(l->load->IsDone());  // loaded and ready, but held
  EXPECT_EQ(t.world.FindByPath("InB"), nullptr);
  l->StartTask(l->WaitFor());
  t.Frames(2);
  EXPECT_NE(t.world.FindByPath("InB"), nullptr);
  EXPECT_TRUE(l->resumed);
  EXPECT_EQ(t.world.ActiveScene()->Name(), "A");  // additive: the active scene stays

  // A held load whose owner died activates by itself.
  Node* owner = t.world.CreateNode("Owner");
  auto* o = owner->AddComponent<Loader>();
  auto held = t.world.LoadSceneAsync("B", true, o);
  held->allowActivation = false;
  t.world.Destroy(owner);
  t.Frame();
  EXPECT_TRUE(held->Activated());
}

TEST(SceneLoad, UnknownNamesFailCleanly) {
  TestWorld t(false);
  auto load = t.world.LoadSceneAsync("../../etc/passwd", false);
  EXPECT_TRUE(load->Failed());
  EXPECT_TRUE(load->IsDone());
  t.Frame();
  EXPECT_EQ(t.world.ActiveScene(), nullptr);
}

// Hooks that change the tree while the engine walks it: components and nodes destroyed,
// deactivated or added from inside creation, enable and destroy hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/HookRecorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::HookRecorder;
using testing_support::TestWorld;

namespace {

using Probe = HookRecorder;
std::vector<std::string>& Events() {
  return HookRecorder::Journal();
}
Probe* AddProbe(Node* n, std::string id) {
  return HookRecorder::Add(n, std::move(id));
}
bool Has(const std::string& e) {
  return HookRecorder::Logged(e);
}

}  // namespace

TEST(HookHazards, DestroyingASiblingComponentInsideNodeDestructionReachesEveryComponent) {
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  Probe* a = AddProbe(n, "a");
  Probe* b = AddProbe(n, "b");
  Probe* c = AddProbe(n, "c");
  Ref<Probe> refC = c;
  a->onDestroy = [b](Probe& self) { self.GetWorld().Destroy(b); };
  t.Frame();
  Events().clear();
  t.world.Destroy(n);
  EXPECT_TRUE(Has("a.destroy"));
  EXPECT_TRUE(Has("b.destroy"));
  EXPECT_TRUE(Has("c.destroy"));
  EXPECT_FALSE(refC);
  // The world must not keep dispatching to memory freed with the node.
  t.Frames(2);
  EXPECT_FALSE(Has("c.frame"));
}

TEST(HookHazards, DestroyingAnEarlierComponentFromAnEnableHookStillEnablesTheRest) {
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  Probe* a = AddProbe(n, "a");
  AddProbe(n, "b");
  Probe* c = AddProbe(n, "c");
  AddProbe(n, "d");
  t.Frame();
  n->SetActive(false);
  c->onEnable = [a](Probe& self) { self.GetWorld().Destroy(a); };
  Events().clear();
  n->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.enable", "b.enable", "c.enable", "a.disable",
                                                "a.destroy", "d.enable"}));
}

TEST(HookHazards, NodeDeactivatedByAnEarlierCreationHookStillGetsItsCreationHookLater) {
  TestWorld t(false);
  auto scene = std::make_unique<Scene>("S");
  auto first = std::make_unique<Node>("First");
  auto second = std::make_unique<Node>("Second");
  Node* secondRaw = second.get();
  Probe* a = AddProbe(first.get(), "a");
  AddProbe(second.get(), "b");
  a->onCreate = [secondRaw](Probe&) { secondRaw->SetActive(false); };
  scene->AddRoot(std::move(first));
  scene->AddRoot(std::move(second));
  Events().clear();
  t.world.AddScene(std::move(scene), true);
  EXPECT_FALSE(Has("b.create"));
  EXPECT_FALSE(Has("b.enable"));
  t.Frame();
  EXPECT_FALSE(Has("b.start"));
  Events().clear();
  secondRaw->SetActive(true);
  t.Frame();
  EXPECT_EQ(HookRecorder::JournalWithout({"step", "late"}),
            (std::vector<std::string>{"b.create", "b.enable", "b.start", "a.frame", "b.frame"}));
}

TEST(HookHazards, NodesMadeByDestroyHooksDuringAnUnloadAreDestroyedWithTheScene) {
  TestWorld t(false);
  t.Content().AddSceneText("A", R"({"nodes": [{"name": "InA"}]})");
  t.Content().AddSceneText("B", R"({"nodes": [{"name": "InB"}]})");
  std::string error;
  ASSERT_NE(t.world.LoadSceneNow("A", error), nullptr) << error;
  Node* dying = t.world.CreateNode("Dying");
  Probe* p = AddProbe(dying, "dying");
  Ref<Probe> spawned;
  // A death effect made at the moment of destruction (a sound or dust left behind).
  p->onDestroy = [&spawned](Probe& self) {
    Node* n = self.GetWorld().CreateNode("Effect");
    spawned = AddProbe(n, "effect");
  };
  t.Frame();
  ASSERT_TRUE(t.world.LoadScene("B"));
  Events().clear();
  t.Frame();
  EXPECT_TRUE(Has("dying.destroy"));
  EXPECT_TRUE(Has("effect.create"));
  EXPECT_TRUE(Has("effect.destroy"));
  EXPECT_FALSE(spawned);
  EXPECT_EQ(t.world.FindByPath("Effect"), nullptr);
  ASSERT_NE(t.world.FindByPath("InB"), nullptr);
  Events().clear();
  t.Frames(2);  // nothing left over from A is dispatched (freed memory under AddressSanitizer)
  EXPECT_TRUE(Events().empty());
}

namespace {
// Leaves another of itself behind whenever it is destroyed.
class Phoenix : public Component {
 public:
  static inline int made = 0;
  void OnCreate() override { ++made; }
  void OnFrame() override { ++made; }
  void OnDestroy() override { GetWorld().CreateNode("Ash")->AddComponent<Phoenix>(); }
};
}  // namespace

TEST(HookHazards, AnUnloadEndsEvenWhenDestroyHooksNeverStopMakingNodes) {
  TestWorld t(false);
  t.Content().AddSceneText("A", R"({"nodes": []})");
  t.Content().AddSceneText("B", R"({"nodes": [{"name": "InB"}]})");
  std::string error;
  ASSERT_NE(t.world.LoadSceneNow("A", error), nullptr) << error;
  t.world.CreateNode("Bird")->AddComponent<Phoenix>();
  LogCapture log;
  ASSERT_TRUE(t.world.LoadScene("B"));
  t.Frame();
  EXPECT_TRUE(log.Contains("Scene \"A\": destroy hooks keep making nodes"));
  EXPECT_EQ(t.world.FindByPath("Ash"), nullptr);
  int before = Phoenix::made;
  t.Frames(2);
  EXPECT_EQ(Phoenix::made, before);
}

namespace {
// A task whose coroutine frame holds a guard that reports to its component when it is torn down.
class Looper : public Component {
 public:
  int ticks = 0;
  int* torn = nullptr;  // outlives the component
  struct Guard {
    Looper* owner;
    ~Guard() { ++*owner->torn; }
  };
  Task Loop() {
    Guard g{this};
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
  // Destroys its own node from inside the task, then waits.
  Task DieInside() {
    Guard g{this};
    co_await NextFrame();
    GetWorld().Destroy(&GetNode());
    co_await NextFrame();
    ++ticks;
  }
};
}  // namespace

TEST(HookHazards, ATaskEndsWhenItsNodeIsDeactivatedEvenIfReactivatedBeforeItsNextTurn) {
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  int torn = 0;
  auto* l = n->AddComponent<Looper>();
  l->torn = &torn;
  l->StartTask(l->Loop());
  t.Frame();
  ASSERT_EQ(l->ticks, 1);
  n->SetActive(false);
  EXPECT_EQ(torn, 1);
  n->SetActive(true);
  t.Frames(2);
  EXPECT_EQ(l->ticks, 1);
  EXPECT_EQ(t.world.TaskCount(), 0u);
}

TEST(HookHazards, ATaskIsTornDownWhileItsComponentStillExists) {
  TestWorld t;
  int torn = 0;
  auto* a = t.world.CreateNode("A")->AddComponent<Looper>();
  a->torn = &torn;
  a->StartTask(a->Loop());
  auto* b = t.world.CreateNode("B")->AddComponent<Looper>();
  b->torn = &torn;
  b->StartTask(b->DieInside());
  t.world.Destroy(&a->GetNode());
  EXPECT_EQ(torn, 1);  // at once, not after the component's memory has gone
  t.Frame();           // b destroys its own node inside its task
  EXPECT_EQ(torn, 2);
  t.Frames(2);
  EXPECT_EQ(torn, 2);
  EXPECT_EQ(t.world.TaskCount(), 0u);
}

TEST(HookHazards, ParentingUnderADestroyedNodeIsRefused) {
  TestWorld t;
  Node* doomed = t.world.CreateNode("Doomed");
  Node* n = t.world.CreateNode("N");
  AddProbe(n, "n");
  t.Frame();
  t.world.Destroy(doomed);
  n->SetParent(doomed);  // a stale pointer kept from before the destroy
  EXPECT_EQ(n->Parent(), nullptr);
  Events().clear();
  t.Frames(2);  // n was not freed with the dead node
  EXPECT_TRUE(Has("n.frame"));
  EXPECT_EQ(t.world.FindByPath("N"), n);
}

TEST(HookHazards, AChildOfATemplateTreeCannotBecomeARootAndIsKept) {
  auto root = std::make_unique<Node>("Root");
  Node* child = root->AddChild(std::make_unique<Node>("Child"));
  Ref<Node> ref = child;
  child->SetParent(nullptr);  // no scene to hold it as a root
  ASSERT_TRUE(ref);
  EXPECT_EQ(child->Parent(), root.get());
  EXPECT_EQ(root->Find("Child"), child);
}

namespace {
class LeavesNode : public Component {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override {
    ++destroyed;
    if (destroyed < 5) GetWorld().CreateNode("Left")->AddComponent<LeavesNode>();
  }
};
}  // namespace

TEST(HookHazards, TearingDownAWorldDestroysNodesThatDestroyHooksMake) {
  LeavesNode::destroyed = 0;
  {
    World w;
    auto* start = w.CreateScene("Boot")->AddRoot(std::make_unique<Node>("Boot"));
    w.KeepAcrossLoads(start);
    start->AddComponent<LeavesNode>();
    w.Frame(0.02f);
  }
  // Every node made while the world went down heard its destroy hook too.
  EXPECT_EQ(LeavesNode::destroyed, 5);
}

TEST(HookHazards, AComponentAddedToADestroyedNodeReadsAsNone) {
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  t.world.Destroy(n);
  // Code that destroyed the node may still finish its call, adding to it on the way.
  Ref<Probe> late = AddProbe(n, "late");
  EXPECT_FALSE(late);
  EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
}

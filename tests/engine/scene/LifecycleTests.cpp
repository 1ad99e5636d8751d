// The frame's order of hooks, destruction semantics, execution order, and time in physics steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "tests/support/HookRecorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::HookRecorder;
using testing_support::TestWorld;

namespace {

using Recorder = HookRecorder;
std::vector<std::string>& Journal() {
  return HookRecorder::Journal();
}

class Early : public Recorder {};
class Late : public Recorder {};

struct RegisterOnce {
  RegisterOnce() {
    auto& r = TypeRegistry::Get();
    r.AddComponent<Recorder, Component>("TestRecorder").Field("id", &Recorder::id);
    r.AddComponent<Early, Recorder>("TestEarly");
    r.AddComponent<Late, Recorder>("TestLate");
    r.SetExecutionOrder("TestEarly", -50);
    r.SetExecutionOrder("TestLate", 50);
  }
};
RegisterOnce registerOnce;

template <class T>
T* Add(Node* n, std::string id) {
  return HookRecorder::Add<T>(n, std::move(id));
}

}  // namespace

TEST(Lifecycle, LoadedSceneCreatesAllBeforeAnyStartAndStartsBeforeFirstStep) {
  Journal().clear();
  TestWorld t(false);
  std::string error;
  Scene* s = t.LoadSceneText(R"({"nodes": [
      {"name": "A", "components": [{"type": "TestLate", "id": "late"}, {"type": "TestRecorder", "id": "a"}]},
      {"name": "B", "components": [{"type": "TestEarly", "id": "early"}]}]})",
                             error);
  ASSERT_NE(s, nullptr) << error;
  // Creation in execution order, then enabling, all at load.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"early.create", "a.create", "late.create",
                                                 "early.enable", "a.enable", "late.enable"}));
  Journal().clear();
  t.Frame(0.02f);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"early.start", "a.start", "late.start", "early.step",
                                      "a.step", "late.step", "early.frame", "a.frame", "late.frame",
                                      "early.late", "a.late", "late.late"}));
}

TEST(Lifecycle, AddComponentCreatesAtOnceAndStartsBeforeItsFirstHook) {
  Journal().clear();
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  Add<Recorder>(n, "r");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.create", "r.enable"}));
  Journal().clear();
  t.Frame(1.0f / 60.0f);  // no physics step yet at 60 fps
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.start", "r.frame", "r.late"}));
}

TEST(Lifecycle, DisabledComponentGetsNoHooksAndStartsWhenFirstEnabled) {
  // Switched off before its first frame, by its own flag or by moving its node under an
  // inactive one; switched on again the same way.
  struct Case {
    const char* how;
    void (*off)(Node& n, Recorder& r, Node& inactive);
    void (*on)(Node& n, Recorder& r, Node& active);
  } cases[] = {
      {"disabled", [](Node&, Recorder& r, Node&) { r.SetEnabled(false); },
       [](Node&, Recorder& r, Node&) { r.SetEnabled(true); }},
      {"moved", [](Node& n, Recorder&, Node& inactive) { n.SetParent(&inactive); },
       [](Node& n, Recorder&, Node& active) { n.SetParent(&active); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Journal().clear();
    TestWorld t;
    Node* inactive = t.world.CreateNode("Off");
    inactive->SetActive(false);
    Node* active = t.world.CreateNode("On");
    Node* n = t.world.CreateNode("N");
    auto* r = Add<Recorder>(n, "r");
    c.off(*n, *r, *inactive);
    Journal().clear();
    t.Frames(3, 0.02f);
    EXPECT_TRUE(Journal().empty());
    c.on(*n, *r, *active);
    t.Frame(0.02f);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"r.enable", "r.start", "r.step", "r.frame", "r.late"}));
  }
}

TEST(Lifecycle, InactiveNodeDefersCreationUntilActivated) {
  Journal().clear();
  TestWorld t;
  Node* parent = t.world.CreateNode("P");
  parent->SetActive(false);
  Node* child = t.world.CreateNode("C", parent);
  Add<Recorder>(child, "c");
  t.Frames(2, 0.02f);
  EXPECT_TRUE(Journal().empty());
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.create", "c.enable"}));
  parent->SetActive(false);
  EXPECT_EQ(Journal().back(), "c.disable");
}

TEST(Lifecycle, AComponentSwitchedOffByAnEarlierStartStartsWhenSwitchedOnAgain) {
  Journal().clear();
  TestWorld t;
  auto* first = Add<Early>(t.world.CreateNode("A"), "first");
  auto* second = Add<Recorder>(t.world.CreateNode("B"), "second");
  first->onStart = [second](HookRecorder&) { second->SetEnabled(false); };
  t.Frame(0.02f);
  EXPECT_FALSE(HookRecorder::Logged("second.start"));
  Journal().clear();
  second->SetEnabled(true);
  t.Frame(0.02f);
  EXPECT_EQ(
      HookRecorder::JournalWithout({"step", "late"}),
      (std::vector<std::string>{"second.enable", "second.start", "first.frame", "second.frame"}));
}

namespace {
struct DeathReport {
  bool refWasNoneInside = false;
  std::string nodeName;
};
class SelfDestroyer : public Component {
 public:
  DeathReport* report =
      nullptr;  // outlives the component, whose memory goes at the end of the frame
  void OnFrame() override {
    Ref<Node> seen = &GetNode();
    GetWorld().Destroy(&GetNode());
    report->refWasNoneInside = !seen;
    report->nodeName = GetNode().Name();  // the dying object's own code may still read its node
  }
};
class Counter : public Component {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};
}  // namespace

TEST(Destroy, ActsAtOnceWhileTheDestroyingHookFinishes) {
  TestWorld t;
  Node* n = t.world.CreateNode("Dying");
  DeathReport report;
  n->AddComponent<SelfDestroyer>()->report = &report;
  auto* other = n->AddComponent<Counter>();  // later on the same node: must not run this frame
  Ref<Counter> otherRef = other;
  t.Frame();
  EXPECT_TRUE(report.refWasNoneInside);
  EXPECT_EQ(report.nodeName, "Dying");  // read after Destroy: memory lives to the end of the frame
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(t.world.FindByPath("Dying"), nullptr);
}

TEST(Destroy, ComponentAloneAndNoHooksAfter) {
  Journal().clear();
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  auto* r = Add<Recorder>(n, "r");
  Ref<Recorder> ref = r;
  t.Frame(0.02f);
  Journal().clear();
  t.world.Destroy(r);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.disable", "r.destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
  Journal().clear();
  t.Frames(2, 0.02f);
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(n->IsAlive());
}

namespace {
class Holder : public Component {
 public:
  Ref<Node> target;
  Ref<Recorder> recorder;
  std::vector<Ref<Node>> list;
};
struct RegisterHolder {
  RegisterHolder() {
    TypeRegistry::Get()
        .AddComponent<Holder, Component>("TestHolder")
        .Field("target", &Holder::target)
        .Field("recorder", &Holder::recorder)
        .Field("list", &Holder::list);
  }
};
RegisterHolder registerHolder;
}  // namespace

TEST(Instantiate, ReferencesIntoTheCopyPointIntoTheCopy) {
  TestWorld t;
  Node* outside = t.world.CreateNode("Outside");
  Node* root = t.world.CreateNode("Root");
  Node* child = t.world.CreateNode("Child", root);
  auto* rec = Add<Recorder>(child, "orig");
  auto* h = root->AddComponent<Holder>();
  h->target = child;
  h->recorder = rec;
  h->list = {Ref<Node>(child), Ref<Node>(outside)};

  Node* copy = t.world.Instantiate(*root, Vector3(5, 0, 0), Quaternion::Identity());
  auto* ch = copy->GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  Node* copiedChild = copy->Find("Child");
  ASSERT_NE(copiedChild, nullptr);
  EXPECT_EQ(ch->target.Get(), copiedChild);
  EXPECT_EQ(ch->recorder.Get(), copiedChild->GetComponent<Recorder>());
  EXPECT_EQ(copiedChild->GetComponent<Recorder>()->id, "orig");  // plain fields copied
  EXPECT_EQ(ch->list[0].Get(), copiedChild);
  EXPECT_EQ(ch->list[1].Get(), outside);  // outside the copied tree: unchanged
  EXPECT_EQ(copy->Position(), Vector3(5, 0, 0));
}

namespace {
class TimeProbe : public Component {
 public:
  std::vector<double> stepTimes;
  std::vector<float> stepDeltas;
  std::vector<double> frameTimes;
  void OnPhysicsStep() override {
    stepTimes.push_back(Time::GameTimeDouble());
    stepDeltas.push_back(Time::DeltaTime());
  }
  void OnFrame() override { frameTimes.push_back(Time::GameTimeDouble()); }
};
}  // namespace

TEST(Time, PhysicsHooksReadTheStepClockWhichNeverLeadsTheFrameClock) {
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<TimeProbe>();
  t.Frames(6, 1.0f / 60.0f);  // 0.1 s: five steps of 0.02
  ASSERT_EQ(p->stepTimes.size(), 5u);
  for (size_t k = 0; k < p->stepTimes.size(); ++k) {
    EXPECT_NEAR(p->stepTimes[k], (k + 1) * 0.02, 1e-6);
    EXPECT_EQ(p->stepDeltas[k], 0.02f);
  }
  // The physics clock never passes the frame clock.
  EXPECT_LE(p->stepTimes.back(), p->frameTimes.back() + 1e-9);
}

TEST(Time, TimeScaleZeroRunsNoStepsAndLongFramesAreCapped) {
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<TimeProbe>();
  Time::SetTimeScale(0);
  t.Frames(10, 0.05f);
  EXPECT_TRUE(p->stepTimes.empty());
  Time::SetTimeScale(1);
  t.Frame(5.0f);  // a hitch: the frame delta is capped, so at most 1/3 s of steps
  EXPECT_LE(p->stepTimes.size(), 17u);
  EXPECT_GE(p->stepTimes.size(), 16u);
  p->stepTimes.clear();
  Time::SetTimeScale(100);  // the cap holds for scaled time too
  t.Frame(0.1f);
  EXPECT_LE(p->stepTimes.size(), 17u);
  Time::SetTimeScale(1);
}

TEST(Find, PathsTagsAndKeptNodes) {
  TestWorld t;
  Node* cam = t.world.CreateNode("04_Camera");
  Node* follow = t.world.CreateNode("FollowCamera", cam);
  follow->SetTag("MainCamera");
  EXPECT_EQ(t.world.FindByPath("04_Camera/FollowCamera"), follow);
  EXPECT_EQ(cam->Find("FollowCamera"), follow);
  EXPECT_EQ(cam->Find("Missing/x"), nullptr);
  EXPECT_EQ(t.world.FindWithTag("MainCamera"), follow);
  t.world.KeepAcrossLoads(cam);
  EXPECT_EQ(t.world.FindByPath("04_Camera/FollowCamera"), follow);
}

TEST(Transform, ParentingKeepsWorldPoseAndInverseTransforms) {
  TestWorld t;
  Node* a = t.world.CreateNode("A");
  a->SetPosition({1, 2, 3});
  a->SetRotation(Quaternion::Euler(0, 90, 0));
  a->SetLocalScale({2, 2, 2});
  Node* b = t.world.CreateNode("B");
  b->SetPosition({1, 2, 5});
  b->SetParent(a, true);
  EXPECT_NEAR((b->Position() - Vector3(1, 2, 5)).Magnitude(), 0.0f, 1e-5f);
  Vector3 local = a->InverseTransformPoint({1, 2, 5});
  EXPECT_NEAR((a->TransformPoint(local) - Vector3(1, 2, 5)).Magnitude(), 0.0f, 1e-5f);
  // Rotation only: after a yaw of 90 degrees, world right is the node's forward.
  EXPECT_NEAR((a->InverseTransformDirection({1, 0, 0}) - Vector3(0, 0, 1)).Magnitude(), 0.0f,
              1e-5f);
  b->SetParent(nullptr, true);
  EXPECT_NEAR((b->Position() - Vector3(1, 2, 5)).Magnitude(), 0.0f, 1e-5f);
}

namespace {
// Counts the moves of its node made through code.
class MoveListener : public Component {
 public:
  int moves = 0;
  bool WantsTransformEvents() const override { return true; }
  void OnTransformChanged() override { ++moves; }
};
}  // namespace

TEST(Transform, EveryMoveAboveAListenerReachesItThroughReparentingAndDetaching) {
  TestWorld t;
  Node* a = t.world.CreateNode("A");
  Node* b = t.world.CreateNode("B", a);
  Node* leaf = t.world.CreateNode("Leaf", b);
  auto* heard = leaf->AddComponent<MoveListener>();
  Node* other = t.world.CreateNode("Other");
  // Moves in a row leave the nodes below dirty in between: each one is still heard.
  a->SetPosition({1, 0, 0});
  a->SetPosition({2, 0, 0});
  b->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(heard->moves, 3);
  EXPECT_NEAR((leaf->Position() - Vector3(2, 0, 0)).Magnitude(), 0.0f, 1e-5f);
  b->SetParent(other);  // the move itself is heard too
  EXPECT_EQ(heard->moves, 4);
  a->SetPosition({5, 0, 0});
  EXPECT_EQ(heard->moves, 4) << "no longer below A";
  other->SetPosition({0, 3, 0});
  other->SetPosition({0, 4, 0});
  EXPECT_EQ(heard->moves, 6);
  EXPECT_NEAR(leaf->Position().y, 4.0f, 1e-5f);
  // A second listener, then both gone: moves above them reach nobody and still move the leaf.
  auto* second = leaf->AddComponent<MoveListener>();
  other->SetPosition({0, 5, 0});
  EXPECT_EQ(second->moves, 1);
  t.world.Destroy(heard);
  t.world.Destroy(second);
  other->SetPosition({0, 6, 0});
  other->SetPosition({0, 7, 0});
  EXPECT_NEAR(leaf->Position().y, 7.0f, 1e-5f);
}

namespace {
// A second base that is not a Component: FindAll finds it by cross-cast.
class Tagged {
 public:
  virtual ~Tagged() = default;
};
class TaggedLate : public Late, public Tagged {};

// Every live T in Components(), in its order: what FindAll<T> must give.
template <class T>
std::vector<T*> Scan(const World& w) {
  std::vector<T*> out;
  for (Component* c : w.Components())
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}
}  // namespace

TEST(Lifecycle, FindAllKeepsDispatchOrderThroughCreationDestructionAndActivation) {
  TestWorld t;
  Node* a = t.world.CreateNode("A");
  Add<Late>(a, "late1");
  Add<Recorder>(a, "plain1");
  // The lists exist from the first call on and are kept up to date from then.
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  EXPECT_TRUE(t.world.FindAll<Tagged>().empty());

  Node* b = t.world.CreateNode("B");
  b->SetActive(false);
  Add<TaggedLate>(b, "tagged");  // not created while its node is inactive
  Add<Early>(a, "early1");       // goes before everything already there
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  EXPECT_EQ(t.world.FindAll<Early>().size(), 1u);
  EXPECT_TRUE(t.world.FindAll<Tagged>().empty());

  b->SetActive(true);
  ASSERT_EQ(t.world.FindAll<Tagged>().size(), 1u);
  EXPECT_EQ(t.world.FindAll<Late>(), Scan<Late>(t.world));

  // Destroyed: gone at once, before its memory is freed at the frame's end, and after.
  Recorder* plain = a->GetComponent<Recorder>();
  for (Recorder* r : a->GetComponents<Recorder>())
    if (r->id == "plain1") plain = r;
  t.world.Destroy(plain);
  std::vector<Recorder*> now = t.world.FindAll<Recorder>();
  EXPECT_EQ(std::count(now.begin(), now.end(), plain), 0);
  EXPECT_EQ(now, Scan<Recorder>(t.world));
  t.world.Destroy(b);
  EXPECT_TRUE(t.world.FindAll<Tagged>().empty());
  t.Frame();
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  EXPECT_EQ(t.world.FindAll<Recorder>().size(), 2u);
}

TEST(Lifecycle, ListsKeepDispatchOrderThroughFewAndManyDeathsInAFrame) {
  TestWorld t;
  std::vector<Node*> nodes;
  for (int i = 0; i < 40; ++i) {
    const std::string id = std::to_string(i);
    Node* n = t.world.CreateNode("N" + id);
    if (i % 3 == 0) Add<Early>(n, "e" + id);
    if (i % 3 == 1) Add<Late>(n, "l" + id);
    Add<Recorder>(n, "r" + id);
    nodes.push_back(n);
  }
  ASSERT_EQ(t.world.FindAll<Late>(), Scan<Late>(t.world));  // the typed list exists from here
  // The frame hooks run in the order of the live recorders, as FindAll gives them.
  auto framesFollowFindAll = [&] {
    Journal().clear();
    t.Frame();
    std::vector<std::string> expected;
    for (Recorder* r : t.world.FindAll<Recorder>()) expected.push_back(r->id + ".frame");
    return HookRecorder::JournalWithout({"step", "late"}) == expected;
  };
  t.Frame();  // the start hooks
  EXPECT_TRUE(framesFollowFindAll());
  for (int i : {1, 7, 30}) t.world.Destroy(nodes[static_cast<size_t>(i)]);  // a few
  EXPECT_TRUE(framesFollowFindAll());
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  EXPECT_EQ(t.world.Components().size(), 40u * 2 - 14u - 5u);
  for (int i = 8; i < 30; ++i) t.world.Destroy(nodes[static_cast<size_t>(i)]);  // many
  EXPECT_TRUE(framesFollowFindAll());
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  EXPECT_EQ(t.world.FindAll<Late>(), Scan<Late>(t.world));
  // Left: nodes 0-6 but 1, and 31-39; those whose number leaves 2 by 3 hold one recorder.
  EXPECT_EQ(t.world.FindAll<Recorder>().size(), 15u * 2 - 5u);
  EXPECT_EQ(t.world.Components().size(), 15u * 2 - 5u) << "the freed ones are off the list";
}

namespace {
// Overrides the frame hook only; its unregistered subclass adds the late frame hook.
class FrameOnly : public Component {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};
class LateToo : public FrameOnly {
 public:
  int lateFrames = 0;
  void OnLateFrame() override { ++lateFrames; }
};
// Overrides the GUI pass only.
class GuiOnly : public Component {
 public:
  int guis = 0;
  void OnGui() override { ++guis; }
};
struct RegisterFrameOnly {
  RegisterFrameOnly() {
    TypeRegistry::Get().AddComponent<FrameOnly, Component>("TestFrameOnly");
    TypeRegistry::Get().AddComponent<GuiOnly, Component>("TestGuiOnly");
  }
};
RegisterFrameOnly registerFrameOnly;
}  // namespace

TEST(Lifecycle, HooksAreSkippedOnlyWhereTheObjectsOwnTypeLeavesThemEmpty) {
  static_assert(Component::HooksOf<FrameOnly>() == Component::FRAME_HOOK);
  static_assert(Component::HooksOf<LateToo>() ==
                (Component::FRAME_HOOK | Component::LATE_FRAME_HOOK));
  static_assert(
      Component::HooksOf<Recorder>() ==
      (Component::PHYSICS_STEP_HOOK | Component::FRAME_HOOK | Component::LATE_FRAME_HOOK));
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  auto* registered = n->AddComponent<FrameOnly>();
  auto* made =
      static_cast<FrameOnly*>(n->AttachComponent(TypeRegistry::Get().Create("TestFrameOnly")));
  // An unregistered subclass, even one given its base's entry, keeps every hook it overrides.
  auto sub = std::make_unique<LateToo>();
  sub->InitType(TypeRegistry::Get().Find("TestFrameOnly"), true);
  auto* late = static_cast<LateToo*>(n->AttachComponent(std::move(sub)));
  auto* plain = n->AddComponent<LateToo>();
  t.Frames(3);
  EXPECT_EQ(registered->frames, 3);
  EXPECT_EQ(made->frames, 3);
  EXPECT_EQ(late->frames, 3);
  EXPECT_EQ(late->lateFrames, 3);
  EXPECT_EQ(plain->lateFrames, 3);
}

TEST(Find, GetComponentFollowsComponentsAddedAndDestroyed) {
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  auto* first = n->AddComponent<FrameOnly>();
  EXPECT_EQ(n->GetComponent<FrameOnly>(), first);
  EXPECT_EQ(n->GetComponent<GuiOnly>(), nullptr);
  auto* gui = n->AddComponent<GuiOnly>();
  auto* late = n->AddComponent<LateToo>();
  EXPECT_EQ(n->GetComponent<GuiOnly>(), gui) << "none before, one now";
  EXPECT_EQ(n->GetComponent<FrameOnly>(), first) << "the first in component order";
  EXPECT_EQ(n->GetComponent<LateToo>(), late);
  EXPECT_EQ(n->GetComponent<Component>(), first);
  t.world.Destroy(first);
  EXPECT_EQ(n->GetComponent<FrameOnly>(), late) << "the next one, through its base";
  EXPECT_EQ(n->GetComponent<Component>(), gui);
  // The node's own destruction leaves its components attached until the frame ends.
  t.world.Destroy(n);
  EXPECT_EQ(n->GetComponent<FrameOnly>(), nullptr);
  EXPECT_EQ(n->GetComponent<GuiOnly>(), nullptr);
}

TEST(Lifecycle, EachHookReachesTheTypesThatOverrideItOnlyAndTheDeadLeaveAtOnce) {
  static_assert(Component::HooksOf<GuiOnly>() == Component::GUI_HOOK);
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  auto* gui = n->AddComponent<GuiOnly>();
  auto* frame = n->AddComponent<FrameOnly>();
  auto* second = t.world.CreateNode("M")->AddComponent<GuiOnly>();
  t.Frames(2);
  EXPECT_EQ(gui->guis, 2) << "a type that overrides only the GUI pass gets it";
  EXPECT_EQ(second->guis, 2);
  EXPECT_EQ(frame->frames, 2);
  t.world.Destroy(gui);
  t.world.Destroy(&second->GetNode());
  t.Frames(2);
  EXPECT_EQ(frame->frames, 4);
  // Made after the graveyard was freed: a fresh component on the hook list, alone.
  auto* late = n->AddComponent<GuiOnly>();
  t.Frames(1);
  EXPECT_EQ(late->guis, 1);
  EXPECT_EQ(t.world.FindAll<GuiOnly>(), std::vector<GuiOnly*>{late});
}

namespace {
// Registered only by the test below, after the world has met it unregistered.
class RegisteredLate : public Recorder {};
}  // namespace

TEST(Lifecycle, TypeLookupsAnswerAsTheRegistryDoesAfterALateRegistration) {
  auto& r = TypeRegistry::Get();
  // The registry is the process's own and keeps its types: a repeated run in one process
  // (--gtest_repeat) finds the type registered by the first and has nothing left to show.
  if (r.Find(std::type_index(typeid(RegisteredLate))) != nullptr)
    GTEST_SKIP() << "registered by an earlier run of this test in this process";
  // Not registered yet: both lookups say so, and an object of it is treated as overriding all.
  EXPECT_EQ(r.Find(typeid(RegisteredLate)), nullptr);
  EXPECT_EQ(r.Find(std::type_index(typeid(RegisteredLate))), nullptr);
  TestWorld t;
  Node* n = t.world.CreateNode("N");
  EXPECT_EQ(Add<RegisteredLate>(n, "before")->OverriddenHooks(), Component::ALL_HOOKS);
  r.AddComponent<RegisteredLate, Recorder>("TestRegisteredLate");
  r.SetExecutionOrder("TestRegisteredLate", -80);
  const TypeInfo* entry = r.Find(std::type_index(typeid(RegisteredLate)));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(r.Find(typeid(RegisteredLate)), entry) << "the remembered 'unknown' is forgotten";
  for (const std::type_info* type : {&typeid(Recorder), &typeid(Early), &typeid(Late)})
    EXPECT_EQ(r.Find(*type), r.Find(std::type_index(*type)));
  // One made now takes the registered order and hooks: it goes first, before the earlier one.
  Add<Early>(n, "early");
  RegisteredLate* after = Add<RegisteredLate>(n, "after");
  EXPECT_EQ(after->OverriddenHooks(), entry->hooks);
  EXPECT_EQ(after->DispatchOrder(), -80);
  std::vector<std::string> ids;
  for (Component* c : t.world.Components()) ids.push_back(static_cast<Recorder*>(c)->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"after", "early", "before"}));
}

TEST(Lifecycle, ComponentsAddedOneByOneAndLoadedTogetherFollowTheOrderThenCreationRule) {
  // Nodes with components in and out of execution order, added one at a time and loaded as a
  // scene: Components() and the creation hooks follow (execution order, creation) either way.
  Journal().clear();
  TestWorld t(false);
  std::string error;
  Scene* s = t.LoadSceneText(R"({"nodes": [
      {"name": "A", "components": [{"type": "TestEarly", "id": "e1"}, {"type": "TestRecorder", "id": "r1"}]},
      {"name": "B", "components": [{"type": "TestLate", "id": "l1"}, {"type": "TestEarly", "id": "e2"}]}]})",
                             error);
  ASSERT_NE(s, nullptr) << error;
  Node* n = t.world.CreateNode("C");
  for (auto [kind, id] : std::vector<std::pair<int, std::string>>{
           {1, "l2"}, {0, "r2"}, {-1, "e3"}, {0, "r3"}, {1, "l3"}, {-1, "e4"}}) {
    if (kind < 0) Add<Early>(n, id);
    if (kind == 0) Add<Recorder>(n, id);
    if (kind > 0) Add<Late>(n, id);
  }
  EXPECT_EQ(
      HookRecorder::JournalWithout({"enable"}),
      (std::vector<std::string>{"e1.create", "e2.create", "r1.create", "l1.create", "l2.create",
                                "r2.create", "e3.create", "r3.create", "l3.create", "e4.create"}));
  std::vector<std::string> ids;
  for (Component* c : t.world.Components()) ids.push_back(static_cast<Recorder*>(c)->id);
  EXPECT_EQ(ids,
            (std::vector<std::string>{"e1", "e2", "e3", "e4", "r1", "r2", "r3", "l1", "l2", "l3"}));
}

TEST(Lifecycle, TypedListsMadeAfterATypeWasMetStillGetItsNewObjectsAndLoseItsDead) {
  TestWorld t;
  Node* a = t.world.CreateNode("A");
  std::vector<TaggedLate*> made{Add<TaggedLate>(a, "t1")};
  EXPECT_EQ(t.world.FindAll<Recorder>().size(), 1u);  // a list made after the type was met
  made.push_back(Add<TaggedLate>(a, "t2"));
  EXPECT_EQ(t.world.FindAll<Tagged>().size(), 2u);  // and another, by a cross-cast
  made.push_back(Add<TaggedLate>(a, "t3"));
  Add<Early>(a, "e");
  EXPECT_EQ(t.world.FindAll<Tagged>(), Scan<Tagged>(t.world));
  EXPECT_EQ(t.world.FindAll<Tagged>(),
            (std::vector<Tagged*>{made[0], made[1], made[2]}));  // the same objects as T*
  EXPECT_EQ(t.world.FindAll<Recorder>(), Scan<Recorder>(t.world));
  t.world.Destroy(made[1]);
  t.Frame();  // freed: the lists hold only what lives
  EXPECT_EQ(t.world.FindAll<Tagged>(), (std::vector<Tagged*>{made[0], made[2]}));
  EXPECT_EQ(t.world.FindAll<Late>(), Scan<Late>(t.world));
  EXPECT_EQ(t.world.FindAll<Recorder>().size(), 3u);
}

#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
World*& CurrentWorld() {
  static World* w = nullptr;
  return w;
}

bool DispatchBefore(const Component* a, const Component* b) {
  int oa = a->DispatchOrder(), ob = b->DispatchOrder();
  if (oa != ob) return oa < ob;
  return a->Sequence() < b->Sequence();
}
}  // namespace

namespace {
std::vector<void (*)()>& RunResets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void World::OnNewRun(void (*reset)()) {
  if (reset) RunResets().push_back(reset);
}

World::World() {
  if (!CurrentWorld())
    for (void (*reset)() : RunResets()) reset();
  _time.fixedDeltaTime = ProjectSettings::Get().fixedDeltaTime;
  _previous = CurrentWorld();
  MakeCurrent();
  auto kept = std::make_unique<Scene>("DontDestroyOnLoad");
  kept->AttachTo(this, -1);
  _kept = kept.get();
  _scenes.push_back(std::move(kept));
}

World::~World() {
  // Every component hears OnDestroy while the systems still exist.
  _tasks.clear();
  for (size_t i = 0; i < _scenes.size(); ++i) DestroyRoots(_scenes[i].get());
  FreeGraveyard();
  _scenes.clear();
  _systemOfType.clear();
  _systems.clear();
  if (CurrentWorld() == this) {
    CurrentWorld() = _previous;
    Time::SetCurrent(_previous ? &_previous->_time : nullptr);
    Input::SetCurrent(_previous ? &_previous->_input : nullptr);
  }
}

World* World::Current() {
  return CurrentWorld();
}

void World::MakeCurrent() {
  CurrentWorld() = this;
  Time::SetCurrent(&_time);
  Input::SetCurrent(&_input);
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(std::string name) {
  auto s = std::make_unique<Scene>(std::move(name));
  return AddScene(std::move(s), _active == nullptr);
}

Scene* World::AddScene(std::unique_ptr<Scene> scene, bool makeActive) {
  Scene* raw = scene.get();
  raw->AttachTo(this, ++_loadCounter);
  _scenes.push_back(std::move(scene));
  if (makeActive || !_active) _active = raw;
  // Creation hooks of the whole scene before any start hook.
  std::vector<Component*> list;
  for (Node* r : raw->Roots()) CollectToCreate(r, list);
  CreateAndEnable(list);
  return raw;
}

std::vector<Scene*> World::Scenes() const {
  std::vector<Scene*> out;
  for (const auto& s : _scenes)
    if (s.get() != _kept) out.push_back(s.get());
  return out;
}

bool World::SceneExists(std::string_view name) const {
  return _source && _source->Exists(name);
}

bool World::LoadScene(std::string_view name) {
  if (!SceneExists(name)) {
    Log::Error("Scene \"", name, "\" cannot be loaded: it is not one of the game's scenes");
    return false;
  }
  _pendingSingleLoad = std::string(name);
  return true;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name, bool additive,
                                                 Component* owner) {
  auto load = std::make_shared<SceneLoad>();
  load->_name = std::string(name);
  load->_additive = additive;
  if (owner) {
    load->_hasOwner = true;
    load->_owner = owner;
  }
  if (!SceneExists(name)) {
    Log::Error("Scene \"", name, "\" cannot be loaded: it is not one of the game's scenes");
    load->_failed = true;
    load->_done = true;
    return load;
  }
  std::string error;
  load->_scene = _source->Build(name, error);
  if (!load->_scene) {
    Log::Error(error);
    load->_failed = true;
  }
  load->_done = true;  // loads complete at once; activation waits for the frame boundary
  _loads.push_back(load);
  return load;
}

Scene* World::LoadSceneNow(std::string_view name, std::string& error) {
  if (!_source || !_source->Exists(name)) {
    error =
        "Scene \"" + std::string(name) + "\" cannot be loaded: it is not one of the game's scenes";
    return nullptr;
  }
  auto scene = _source->Build(name, error);
  if (!scene) return nullptr;
  Scene* raw = scene.get();
  ActivateLoadedScene(std::move(scene), false);
  return raw;
}

void World::KeepAcrossLoads(Node* node) {
  if (!node || !node->IsAlive()) return;
  Node* root = node->Root();
  if (root->GetScene() == _kept) return;
  Scene* from = root->GetScene();
  if (!from) return;
  auto owned = from->DetachRoot(root);
  if (owned) _kept->AddRoot(std::move(owned));
}

void World::UnloadAllExceptKept() {
  // Destroy hooks may make new nodes (a death effect) in the scenes being unloaded; they go with
  // their scene. A scene freed with live nodes in it would leave the world dispatching to freed
  // components, so after a few rounds whatever is still there is destroyed without hooks.
  for (size_t i = 0; i < _scenes.size(); ++i)
    if (_scenes[i].get() != _kept) DestroyRoots(_scenes[i].get());
  for (auto it = _scenes.begin(); it != _scenes.end();) {
    if (it->get() == _kept) {
      ++it;
      continue;
    }
    (*it)->AttachTo(nullptr, 0);
    _deadScenes.push_back(std::move(*it));
    it = _scenes.erase(it);
  }
  _active = nullptr;
}

void World::DestroyRoots(Scene* s) {
  // Every root's hooks run first; the dead roots then leave the scene in one pass, so unloading
  // costs time linear in the number of roots.
  const int HOOK_ROUNDS = 8;
  for (int round = 0; !s->Roots().empty(); ++round) {
    if (round == HOOK_ROUNDS) {
      Log::Warning("Scene \"", s->Name(), "\": destroy hooks keep making nodes while it unloads");
      for (Node* r : s->Roots()) DestroySilently(r);
      break;
    }
    for (Node* r : s->Roots()) DestroySubtree(r);
    s->DetachDeadRoots(_deadNodes);
    StopTasksOfGoneOwners();
  }
  s->DetachDeadRoots(_deadNodes);
}

void World::ActivateLoadedScene(std::unique_ptr<Scene> scene, bool additive) {
  if (!additive) UnloadAllExceptKept();
  AddScene(std::move(scene), !additive);
}

void World::ApplyLoads() {
  if (!_pendingSingleLoad.empty()) {
    std::string name = std::move(_pendingSingleLoad);
    _pendingSingleLoad.clear();
    std::string error;
    auto scene = _source ? _source->Build(name, error) : nullptr;
    if (scene)
      ActivateLoadedScene(std::move(scene), false);
    else
      Log::Error(error);
  }
  auto loads = _loads;  // activation may queue new loads
  for (auto& load : loads) {
    if (load->_activated || load->_failed) continue;
    bool ownerGone = load->_hasOwner && !load->_owner;
    if (load->allowActivation || load->_awaited || ownerGone) {
      load->_activated = true;
      if (load->_scene) ActivateLoadedScene(std::move(load->_scene), load->_additive);
    }
  }
  std::erase_if(_loads, [](const auto& l) { return l->_activated || l->_failed; });
}

// ---------------------------------------------------------------- objects

Node* World::CreateNode(std::string name, Node* parent) {
  auto n = std::make_unique<Node>(std::move(name));
  if (parent) return parent->AddChild(std::move(n));
  if (!_active) CreateScene("Untitled");
  return _active->AddRoot(std::move(n));
}

namespace {
// A copy of one node without its children or components.
std::unique_ptr<Node> CopyNode(const Node& src) {
  auto n = std::make_unique<Node>(src.Name());
  n->SetTag(src.Tag());
  n->SetLayer(src.Layer());
  n->SetActive(src.ActiveSelf());
  n->SetLocalPose(src.LocalPosition(), src.LocalRotation());
  n->SetLocalScale(src.LocalScale());
  return n;
}

// Copies the node tree without components, recording the node mapping (parents before their
// children, children in order). Each copy is attached while it is still a leaf, so the time is
// linear in the size of the tree whatever its depth, and no recursion follows the depth.
std::unique_ptr<Node> CloneNodes(const Node& original, FieldCopyContext& ctx,
                                 std::vector<std::pair<const Node*, Node*>>& pairs) {
  std::unique_ptr<Node> root = CopyNode(original);
  std::vector<std::pair<const Node*, Node*>> stack{{&original, root.get()}};
  while (!stack.empty()) {
    auto [src, dst] = stack.back();
    stack.pop_back();
    ctx.remap[src] = dst;
    pairs.emplace_back(src, dst);
    const size_t first = stack.size();
    for (size_t i = 0; i < src->ChildCount(); ++i) {
      const Node* ch = src->Child(i);
      if (!ch->IsAlive()) continue;
      stack.emplace_back(ch, dst->AddChild(CopyNode(*ch)));
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return root;
}
}  // namespace

std::unique_ptr<Node> CloneNodeTree(const Node& original) {
  FieldCopyContext ctx;
  std::vector<std::pair<const Node*, Node*>> pairs;
  std::unique_ptr<Node> copy = CloneNodes(original, ctx, pairs);
  // Make every component first so that references between them can be remapped.
  std::vector<std::pair<const Component*, std::unique_ptr<Component>>> made;
  for (auto& [src, dst] : pairs) {
    for (size_t i = 0; i < src->ComponentCount(); ++i) {
      const Component* c = src->ComponentAt(i);
      if (!c->IsAlive()) continue;
      const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
      if (!t || !t->makeComponent) {
        Log::Error("Cannot copy a component of an unregistered type on \"", src->Path(), "\"");
        continue;
      }
      auto nc = t->makeComponent();
      nc->InitType(t, c->Enabled());
      ctx.remap[c] = nc.get();
      made.emplace_back(c, std::move(nc));
    }
  }
  for (auto& [src, nc] : made)
    for (const FieldInfo* f : nc->Type()->AllFields())
      f->codec->Copy(f->address(nc.get()), f->address(const_cast<Component*>(src)), ctx);
  // Attach to the copied nodes; nothing is live yet, so no hooks run.
  for (auto& [src, nc] : made)
    static_cast<Node*>(ctx.Map(&const_cast<Component*>(src)->GetNode()))
        ->AttachComponent(std::move(nc));
  return copy;
}

Node* World::PlaceCopy(std::unique_ptr<Node> copy, Node* parent) {
  Node* raw = copy.get();
  if (!_active) CreateScene("Untitled");
  if (parent && parent->IsAlive())
    parent->AddChild(std::move(copy));
  else
    _active->AddRoot(std::move(copy));
  if (raw->IsLive()) ActivateTree(raw);
  return raw;
}

Node* World::Instantiate(const Node& original, Node* parent) {
  std::unique_ptr<Node> copy = CloneNodeTree(original);
  if (!parent || !parent->IsAlive()) {
    copy->SetLocalPose(original.Position(), original.Rotation());
    copy->SetLocalScale(original.LossyScale());
  }
  return PlaceCopy(std::move(copy), parent);
}

Node* World::Instantiate(const Node& original, Vector3 position, const Quaternion& rotation,
                         Node* parent) {
  std::unique_ptr<Node> copy = CloneNodeTree(original);
  if (parent && parent->IsAlive()) {
    // The given pose is a world pose: express it under the parent before the hooks run.
    copy->SetLocalPose(parent->InverseTransformPoint(position),
                       Quaternion::Inverse(parent->Rotation()) * rotation);
  } else {
    copy->SetLocalPose(position, rotation);
  }
  return PlaceCopy(std::move(copy), parent);
}

Node* World::Instantiate(const TemplateRef& t, Vector3 position, const Quaternion& rotation,
                         Node* parent) {
  if (!t.root) return nullptr;
  return Instantiate(*t.root, position, rotation, parent);
}

void World::KillComponent(Component* c) {
  if (!c->IsAlive()) return;
  if (c->_created) _died.push_back(c);
  bool wasNotified = c->_enabledNotified;
  bool created = c->_created;
  c->MarkDestroyed();
  if (wasNotified) {
    c->_enabledNotified = false;
    c->OnDisable();
  }
  if (created) c->OnDestroy();
}

void World::DestroySubtree(Node* node) {
  if (!node->IsAlive()) return;
  node->MarkNodeDestroyed();
  for (size_t i = 0; i < node->ComponentCount(); ++i) KillComponent(node->ComponentAt(i));
  for (size_t i = 0; i < node->ChildCount(); ++i) DestroySubtree(node->Child(i));
}

void World::DestroySilently(Node* node) {
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->MarkNodeDestroyed();
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      Component* c = n->ComponentAt(i);
      if (c->IsAlive() && c->_created) _died.push_back(c);
      c->MarkDestroyed();
    }
    for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
  }
  std::unique_ptr<Node> owned = node->GetScene() ? node->GetScene()->DetachRoot(node) : nullptr;
  if (owned) _deadNodes.push_back(std::move(owned));
}

void World::Destroy(Node* node) {
  if (!node || !node->IsAlive()) return;
  DestroySubtree(node);
  std::unique_ptr<Node> owned;
  if (node->Parent())
    owned = node->Parent()->DetachChild(node);
  else if (node->GetScene())
    owned = node->GetScene()->DetachRoot(node);
  if (owned) _deadNodes.push_back(std::move(owned));
  StopTasksOfGoneOwners();
}

void World::Destroy(Component* c) {
  if (!c || !c->IsAlive()) return;
  KillComponent(c);
  if (auto owned = c->GetNode().DetachComponent(c)) _deadComponents.push_back(std::move(owned));
  StopTasksOfGoneOwners();
}

Node* World::FindByPath(std::string_view path) const {
  for (const auto& s : _scenes)
    if (Node* n = s->Find(path)) return n;
  return nullptr;
}

namespace {
void CollectTagged(Node* n, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
  if (!n->IsAlive()) return;
  if (n->CompareTag(tag) && n->ActiveInHierarchy()) {
    out.push_back(n);
    if (firstOnly) return;
  }
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    CollectTagged(n->Child(i), tag, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}
}  // namespace

Node* World::FindWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (const auto& s : _scenes)
    for (Node* r : s->Roots()) {
      CollectTagged(r, tag, out, true);
      if (!out.empty()) return out.front();
    }
  return nullptr;
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (const auto& s : _scenes)
    for (Node* r : s->Roots()) CollectTagged(r, tag, out, false);
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::CollectToCreate(Node* node, std::vector<Component*>& out) {
  if (!node->IsAlive() || !node->ActiveInHierarchy()) return;
  for (size_t i = 0; i < node->ComponentCount(); ++i) {
    Component* c = node->ComponentAt(i);
    if (c->IsAlive() && !c->_created) {
      if (c->_sequence == 0) c->_sequence = ++_sequence;
      out.push_back(c);
    }
  }
  for (size_t i = 0; i < node->ChildCount(); ++i) CollectToCreate(node->Child(i), out);
}

void World::CreateAndEnable(std::vector<Component*>& list) {
  for (Component* c : list)
    if (!c->_created) c->_dispatchOrder = c->ExecutionOrder();
  // A list already in order (one component, say) stays as it is, as the stable sort leaves it.
  if (!std::is_sorted(list.begin(), list.end(), DispatchBefore))
    std::stable_sort(list.begin(), list.end(), DispatchBefore);
  for (Component* c : list) Create(c);
  for (Component* c : list) UpdateEnabledState(c);
}

void World::Create(Component* c) {
  if (!c->IsAlive() || c->_created) return;
  // An earlier creation hook may have deactivated this node: its creation waits for the node
  // to become active again, like any inactive node's.
  if (!c->GetNode().ActiveInHierarchy()) return;
  c->_created = true;
  // Hooks the type overrides, trusted only from the entry of the object's own type.
  const TypeInfo* type = TypeRegistry::Get().TypeOf(*c);
  c->_hooks = type && type->type == std::type_index(typeid(*c))
                  ? type->hooks
                  : static_cast<uint8_t>(Component::ALL_HOOKS);
  auto pos = std::upper_bound(_components.begin(), _components.end(), c, DispatchBefore);
  _components.insert(pos, c);
  for (size_t h = 0; h < std::size(DISPATCHED_HOOKS); ++h)
    if (c->_hooks & DISPATCHED_HOOKS[h])
      _hooked[h].insert(std::upper_bound(_hooked[h].begin(), _hooked[h].end(), c, DispatchBefore),
                        c);
  if (c->_hooks & Component::VISIBILITY_HOOK) ++_visibilityListenersVersion;
  for (const TypedSlot& slot : TypedListsOf(c)) {
    std::vector<TypedEntry>& items = slot.list->items;
    auto at = std::upper_bound(
        items.begin(), items.end(), c,
        [](Component* x, const TypedEntry& e) { return DispatchBefore(x, e.component); });
    items.insert(at, TypedEntry{c, reinterpret_cast<char*>(c) + slot.offset});
  }
  _pendingStart.push_back(c);
  _pendingMayStart = true;
  c->OnCreate();
}

void World::ActivateTree(Node* node) {
  std::vector<Component*> list;
  CollectToCreate(node, list);
  CreateAndEnable(list);
}

void World::UpdateEnabledState(Component* c) {
  if (!c->IsAlive() || !c->_created) return;
  bool should = c->IsActiveAndEnabled();
  if (should && !c->_enabledNotified) {
    c->_enabledNotified = true;
    c->OnEnable();
  } else if (!should && c->_enabledNotified) {
    c->_enabledNotified = false;
    c->OnDisable();
  }
}

void World::OnComponentAttached(Component* c) {
  if (!c->GetNode().ActiveInHierarchy()) return;
  // CreateAndEnable of a one-element list, without the list.
  c->_sequence = ++_sequence;
  if (!c->_created) c->_dispatchOrder = c->ExecutionOrder();
  Create(c);
  UpdateEnabledState(c);
}

void World::OnActivityChanged(Node* node) {
  _pendingMayStart = true;
  if (node->ActiveInHierarchy()) {
    ActivateTree(node);  // first activation creates
  }
  // Enable or disable everything below. The hooks may destroy or add components and nodes, so
  // walk a list taken first (destroyed objects keep their memory until the end of the frame).
  std::vector<Component*> list;
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < n->ComponentCount(); ++i) list.push_back(n->ComponentAt(i));
    for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
  }
  for (Component* c : list) UpdateEnabledState(c);
  if (!node->ActiveInHierarchy()) StopTasksOfGoneOwners();
}

void World::OnComponentEnabledChanged(Component* c) {
  _pendingMayStart = true;
  UpdateEnabledState(c);
}

void World::OnNodeMoved(Node* node) {
  if (node->Parent() && node->Parent()->HookedAtOrAbove(Component::VISIBILITY_HOOK))
    ++_visibilityListenersVersion;
}

void World::RunPendingStarts() {
  if (_pendingStart.empty() || !_pendingMayStart) return;
  _pendingMayStart = false;
  std::vector<Component*> ready;
  std::vector<Component*> keep;
  for (Component* c : _pendingStart) {
    if (!c->IsAlive()) continue;
    if (c->IsActiveAndEnabled())
      ready.push_back(c);
    else
      keep.push_back(c);
  }
  _pendingStart = std::move(keep);
  std::stable_sort(ready.begin(), ready.end(), DispatchBefore);
  for (Component* c : ready) {
    if (c->_started) continue;
    if (!c->IsActiveAndEnabled()) {
      // Switched off by an earlier start hook: it starts when it is next switched on.
      if (c->IsAlive()) _pendingStart.push_back(c);
      continue;
    }
    c->_started = true;
    c->OnStart();
  }
}

std::vector<Component*>* World::HookedBy(Component::Hooks hook) {
  for (size_t h = 0; h < std::size(DISPATCHED_HOOKS); ++h)
    if (DISPATCHED_HOOKS[h] == hook) return &_hooked[h];
  return nullptr;
}

template <class F>
void World::Dispatch(Component::Hooks hook, F&& f) {
  // A component whose type does not override the hook would run the empty base: it is not on
  // the hook's list. Components made by the hooks wait for the next round.
  std::vector<Component*>* hooked = HookedBy(hook);
  if (!hooked) return;
  std::vector<Component*> snapshot = *hooked;
  for (Component* c : snapshot)
    if (c->_started && c->IsActiveAndEnabled()) f(c);
}

bool World::OwnerRuns(const Component* owner) {
  return owner && owner->IsAlive() && owner->GetNode().IsAlive() &&
         owner->GetNode().ActiveInHierarchy();
}

void World::StopTasksOfGoneOwners() {
  // Tearing a task down runs its destructors, which may start or stop tasks: move it out first
  // and leave the empty entry for RunTasks to remove (it may be walking the list).
  for (size_t i = 0; i < _tasks.size(); ++i) {
    if (_tasks[i].task.Done() || OwnerRuns(_tasks[i].owner.Get())) continue;
    Task dying = std::move(_tasks[i].task);
    dying.Reset();
  }
}

void World::StartTask(Component* owner, Task&& task) {
  if (task.Done()) return;
  _tasks.push_back(RunningTask{Ref<Component>(owner), std::move(task)});
}

void World::RunTasks() {
  // Tasks started while resuming wait for the next frame.
  size_t count = _tasks.size();
  for (size_t i = 0; i < count && i < _tasks.size(); ++i) {
    RunningTask& t = _tasks[i];
    Component* owner = t.owner.Get();
    if (!OwnerRuns(owner)) {
      t.task.Reset();
      continue;
    }
    if (t.task.Ready()) {
      // Resuming may start new tasks and grow the list: take the task out while it runs.
      Task running = std::move(t.task);
      running.Resume();
      if (OwnerRuns(_tasks[i].owner.Get()))
        _tasks[i].task = std::move(running);
      else
        running.Reset();  // it destroyed or deactivated its own node: it ends now
    }
  }
  std::erase_if(_tasks, [](const RunningTask& t) { return t.task.Done(); });
}

void World::PhysicsStep() {
  float h = _time.fixedDeltaTime;
  _time.inPhysicsStep = true;
  ++_time.physicsSteps;  // hooks of step k read the clock (k + 1) * h
  _profile.Time("scripts", [&] { RunPendingStarts(); });
  EachSystem([h](WorldSystem& s) { s.BeforePhysicsStep(h); });
  _profile.Time("scripts", [&] {
    Dispatch(Component::PHYSICS_STEP_HOOK, [](Component* c) { c->OnPhysicsStep(); });
  });
  EachSystem([h](WorldSystem& s) { s.StepPhysics(h); });
  EachSystem([h](WorldSystem& s) { s.AfterPhysicsStep(h); });
  _time.inPhysicsStep = false;
  _input.EndPhysicsStep();
}

void World::Frame(float realDelta) {
  MakeCurrent();
  if (!(realDelta >= 0) || !std::isfinite(realDelta)) realDelta = 0;
  double frameStart = _time.realtimeSinceStartup;

  // 1. Input.
  std::vector<InputEvent> events;
  _profile.Time("input", [&] {
    if (_inputSource) _inputSource->Poll(frameStart, events);
    if (onInputFrame) onInputFrame(frameStart, events);
    _input.BeginFrame(events);
  });

  // Clocks.
  _time.unscaledDelta = realDelta;
  float delta = _time.captureFrameRate > 0 ? 1.0f / static_cast<float>(_time.captureFrameRate)
                                           : std::min(realDelta, _time.maximumDeltaTime);
  // The cap holds for scaled time too, so a large time scale cannot run unbounded catch-up steps.
  _time.frameDelta = std::min(delta * _time.timeScale, _time.maximumDeltaTime);
  _time.smoothDelta = _time.frameCount == 0
                          ? _time.frameDelta
                          : _time.smoothDelta + (_time.frameDelta - _time.smoothDelta) * 0.2f;
  _time.frameClock += _time.frameDelta;
  _time.realtimeSinceStartup += realDelta;
  ++_time.frameCount;

  // 3. Start hooks.
  _profile.Time("scripts", [&] { RunPendingStarts(); });

  // 4. Physics steps: the physics clock never passes the frame clock.
  bool ranStep = false;
  const double eps = 1e-9;
  while (static_cast<double>(_time.physicsSteps + 1) * _time.fixedDeltaTime <=
         _time.frameClock + eps) {
    PhysicsStep();
    ranStep = true;
  }

  // 5. Frame hooks, tasks, animation, late frame hooks.
  _profile.Time("scripts", [&] {
    RunPendingStarts();
    Dispatch(Component::FRAME_HOOK, [](Component* c) { c->OnFrame(); });
    RunTasks();
  });
  EachSystem([this](WorldSystem& s) { s.Animate(_time.frameDelta); });
  _profile.Time("scripts", [&] {
    Dispatch(Component::LATE_FRAME_HOOK, [](Component* c) { c->OnLateFrame(); });
  });
  EachSystem([this](WorldSystem& s) { s.AfterLateFrame(_time.unscaledDelta); });
  _input.EndFrame(ranStep);

  // 6. Scene loads.
  _profile.Time("loads", [&] { ApplyLoads(); });

  // 7. Rendering and the GUI pass.
  EachSystem([](WorldSystem& s) { s.Render(); });
  _profile.Time("gui", [&] { GuiPass(); });

  // 8. Free what was destroyed.
  EachSystem([](WorldSystem& s) { s.EndOfFrame(); });
  _profile.Time("world", [&] { FreeGraveyard(); });
}

template <class F>
void World::EachSystem(F&& f) {
  if (!_profile.Enabled()) {
    for (auto& s : _systems) f(*s);
    return;
  }
  for (auto& s : _systems) _profile.Time(s->ProfileName(), [&] { f(*s); });
}

void World::GuiPass() {
  for (auto& s : _systems) s->BeginGui();
  Dispatch(Component::GUI_HOOK, [this](Component* c) {
    for (auto& s : _systems) s->BeforeComponentGui(*c);
    c->OnGui();
  });
  for (auto& s : _systems) s->EndGui();
}

void* World::TypedList::Cast(Component* c) {
  auto [it, made] = byType.try_emplace(&typeid(*c), NOT_T);
  if (made)
    if (void* t = cast(c)) it->second = static_cast<char*>(t) - reinterpret_cast<char*>(c);
  return it->second == NOT_T ? nullptr : reinterpret_cast<char*>(c) + it->second;
}

const std::vector<World::TypedSlot>& World::TypedListsOf(Component* c) {
  TypedSlots& s = _typedSlots[&typeid(*c)];
  if (s.listCount != _typed.size()) {
    s.slots.clear();
    for (auto& [type, typed] : _typed)
      if (void* t = typed.Cast(c))
        s.slots.push_back({&typed, static_cast<char*>(t) - reinterpret_cast<char*>(c)});
    s.listCount = _typed.size();
  }
  return s.slots;
}

void World::DropDead() {
  auto dead = [](Component* c) { return !c->IsAlive(); };
  std::erase_if(_pendingStart, dead);
  // A few are found by their dispatch key in each list; many at once (a scene going) by a sweep.
  constexpr size_t FEW = 16;
  if (_died.size() > FEW) {
    std::erase_if(_components, dead);
    for (std::vector<Component*>& hooked : _hooked) std::erase_if(hooked, dead);
    for (auto& [type, typed] : _typed)
      std::erase_if(typed.items, [](const TypedEntry& e) { return !e.component->IsAlive(); });
  } else {
    auto drop = [](std::vector<Component*>& list, Component* c) {
      auto it = std::lower_bound(list.begin(), list.end(), c, DispatchBefore);
      if (it != list.end() && *it == c) list.erase(it);
    };
    for (Component* c : _died) {
      drop(_components, c);
      for (size_t h = 0; h < std::size(DISPATCHED_HOOKS); ++h)
        if (c->_hooks & DISPATCHED_HOOKS[h]) drop(_hooked[h], c);
      for (const TypedSlot& slot : TypedListsOf(c)) {
        std::vector<TypedEntry>& items = slot.list->items;
        auto it = std::lower_bound(
            items.begin(), items.end(), c,
            [](const TypedEntry& e, Component* x) { return DispatchBefore(e.component, x); });
        if (it != items.end() && it->component == c) items.erase(it);
      }
    }
  }
  _died.clear();
}

void World::FreeGraveyard() {
  if (!_died.empty()) DropDead();
  // Freeing may destroy more (destructors do not run hooks), so swap out first.
  auto nodes = std::move(_deadNodes);
  auto comps = std::move(_deadComponents);
  auto scenes = std::move(_deadScenes);
  comps.clear();
  nodes.clear();
  scenes.clear();
}

}  // namespace engine

#pragma once
// World: the running game. It owns the loaded scenes, the clocks, the input and the engine
// systems (physics, animation, audio, GUI, rendering plug in as WorldSystems), and runs one frame
// at a time:
//
//  1. input for this frame;
//  2. creation hooks of new components (already run for Instantiate and AddComponent);
//  3. start hooks of components that have not started;
//  4. fixed physics steps (0.02 s) while the physics clock after the step would not pass the
//     frame clock: physics-step hooks, the simulation, trigger and collision hooks;
//  5. frame hooks, staged tasks, the animation pass, late frame hooks;
//  6. scene loads take effect;
//  7. rendering, then the GUI pass;
//  8. memory of objects destroyed during the frame is freed.
//
// Destroy acts at once: the object reads as none through every Ref, gets no further hooks and
// leaves physics; only its memory waits for the end of the frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FrameProfile.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Task.h"

namespace engine {

// An engine system driven by the frame (physics, animation, audio, GUI, renderer).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeforePhysicsStep(float /*h*/) {}
  virtual void StepPhysics(float /*h*/) {}
  virtual void AfterPhysicsStep(float /*h*/) {}  // trigger and collision hooks
  virtual void Animate(float /*dt*/) {}
  virtual void AfterLateFrame(float /*unscaledDt*/) {}
  virtual void Render() {}
  virtual void BeginGui() {}
  virtual void BeforeComponentGui(Component& /*c*/) {}
  virtual void EndGui() {}
  virtual void EndOfFrame() {}
  // The part of the frame profile this system's time counts under.
  virtual std::string_view ProfileName() const { return "engine"; }
};

// Builds scenes by name (the content library).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Exists(std::string_view name) const = 0;
  // A new, not yet live scene; null with `error` set on failure.
  virtual std::unique_ptr<Scene> Build(std::string_view name, std::string& error) = 0;
};

// A scene load in progress. "Done" means loaded and ready; a held load (allowActivation false)
// activates when a task waits on it, when allowActivation is set, or when its owner is gone.
class SceneLoad {
 public:
  const std::string& Name() const { return _name; }
  bool IsDone() const { return _done; }
  bool Failed() const { return _failed; }
  bool Activated() const { return _activated; }
  float Progress() const { return _done ? (_activated ? 1.0f : 0.9f) : 0.0f; }
  bool allowActivation = true;

 private:
  friend class World;
  friend struct LoadAwaiter;
  std::string _name;
  bool _additive = false;
  bool _done = false, _failed = false, _activated = false, _awaited = false;
  bool _hasOwner = false;
  Ref<Component> _owner;
  std::unique_ptr<Scene> _scene;
};

// Copies a node tree with its registered components (fields copied, references into the tree
// remapped to the copy). The copy belongs to no scene yet and has run no hooks.
std::unique_ptr<Node> CloneNodeTree(const Node& original);

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World that static facades (Time, Input, Physics...) read: the last one made current.
  static World* Current();
  // Process-wide state that belongs to one run (a "reported once" set, say) registers its reset
  // here; a World made while no other exists starts a new run and calls every reset first.
  static void OnNewRun(void (*reset)());
  void MakeCurrent();

  void Frame(float realDelta);

  TimeState& GetTime() { return _time; }
  InputState& GetInput() { return _input; }
  void SetInputSource(InputSource* source) { _inputSource = source; }
  // Runs before the hooks of each frame with the events given to the input (journals use it).
  std::function<void(double frameStart, const std::vector<InputEvent>&)> onInputFrame;

  // Scenes.
  Scene* CreateScene(std::string name);
  Scene* AddScene(std::unique_ptr<Scene> scene, bool makeActive);
  Scene* ActiveScene() const { return _active; }
  std::vector<Scene*> Scenes() const;
  void SetSceneSource(SceneSource* source) { _source = source; }
  SceneSource* GetSceneSource() const { return _source; }
  bool SceneExists(std::string_view name) const;
  // Replaces every loaded scene at the end of this frame; false (and a log line) when unknown.
  bool LoadScene(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name, bool additive,
                                            Component* owner = nullptr);
  // Builds and activates a scene at once (start-up and tests); null on failure.
  Scene* LoadSceneNow(std::string_view name, std::string& error);
  void KeepAcrossLoads(Node* node);

  // Objects.
  Node* CreateNode(std::string name, Node* parent = nullptr);
  Node* Instantiate(const Node& original, Vector3 position, const Quaternion& rotation,
                    Node* parent = nullptr);
  // Keeps the original's local pose under `parent` (or its world pose at the root).
  Node* Instantiate(const Node& original, Node* parent = nullptr);
  Node* Instantiate(const TemplateRef& t, Vector3 position, const Quaternion& rotation,
                    Node* parent = nullptr);
  void Destroy(Node* node);
  void Destroy(Component* component);

  // Lookup over all loaded scenes (kept nodes included), first match.
  Node* FindByPath(std::string_view path) const;
  Node* FindWithTag(std::string_view tag) const;
  std::vector<Node*> FindAllWithTag(std::string_view tag) const;
  // Live components of type T in dispatch order. The world keeps a list per type asked for and
  // brings it up to date as components are created and freed, so a per-frame call costs no casts.
  template <class T>
  std::vector<T*> FindAll() const {
    auto [it, made] = _typed.try_emplace(std::type_index(typeid(T)));
    TypedList& list = it->second;
    if (made) {
      list.cast = &CastTo<T>;
      for (Component* c : _components)
        if (c->IsAlive())
          if (void* t = list.Cast(c)) list.items.push_back({c, t});
    }
    std::vector<T*> out;
    out.reserve(list.items.size());
    for (const TypedEntry& e : list.items)
      if (e.component->IsAlive()) out.push_back(static_cast<T*>(e.typed));
    return out;
  }

  // Systems.
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    _systems.push_back(std::move(system));
    _systemOfType.clear();
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    const std::type_index key(typeid(T));
    if (auto it = _systemOfType.find(key); it != _systemOfType.end())
      return static_cast<T*>(it->second);
    T* found = nullptr;
    for (const auto& s : _systems)
      if (T* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    _systemOfType[key] = found;  // systems are only added; AddSystem clears the cache
    return found;
  }

  void StartTask(Component* owner, Task&& task);
  size_t TaskCount() const { return _tasks.size(); }
  // The i-th running task and its owner (null once gone), for checks that watch waits.
  const Task& TaskAt(size_t i) const { return _tasks[i].task; }
  Component* TaskOwnerAt(size_t i) const { return _tasks[i].owner.Get(); }

  // Live components in dispatch order (execution order, then scene, node and component order).
  const std::vector<Component*>& Components() const { return _components; }
  bool InPhysicsStep() const { return _time.inPhysicsStep; }
  // Where the frames' time goes (off until enabled).
  FrameProfile& Profile() { return _profile; }
  // Runs the GUI pass alone (the front-end calls it after drawing; Frame calls it too).
  void GuiPass();

  // Changes whenever a component whose type hears the visibility hooks is created, or a node is
  // moved under a node holding one (so that a renderer below it may now have a listener).
  uint64_t VisibilityListenersVersion() const { return _visibilityListenersVersion; }

  // Engine internals, called by Node and Component.
  void OnComponentAttached(Component* c);
  void OnActivityChanged(Node* node);
  void OnComponentEnabledChanged(Component* c);
  void OnNodeMoved(Node* node);

 private:
  Node* PlaceCopy(std::unique_ptr<Node> copy, Node* parent);
  void ActivateTree(Node* node);
  void CollectToCreate(Node* node, std::vector<Component*>& out);
  // Creation hooks of `list` in dispatch order, then the enable hooks.
  void CreateAndEnable(std::vector<Component*>& list);
  // Creates one component (lists, hook list, creation hook) unless gone, created or inactive.
  void Create(Component* c);
  void UpdateEnabledState(Component* c);
  void RunPendingStarts();
  void PhysicsStep();
  void RunTasks();
  // Tasks end at once when their component or node is destroyed or the node deactivated.
  static bool OwnerRuns(const Component* owner);
  void StopTasksOfGoneOwners();
  void ApplyLoads();
  void ActivateLoadedScene(std::unique_ptr<Scene> scene, bool additive);
  void DestroySubtree(Node* node);
  // Destroys every root of `s`, and the nodes its destroy hooks make there.
  void DestroyRoots(Scene* s);
  // Marks a root's tree destroyed without hooks (the last resort of an unload).
  void DestroySilently(Node* node);
  void KillComponent(Component* c);
  void UnloadAllExceptKept();
  void FreeGraveyard();
  // Takes the components in _died off every list the world keeps.
  void DropDead();
  // Calls `f` on every started, active and enabled component whose type overrides `hook`.
  template <class F>
  void Dispatch(Component::Hooks hook, F&& f);
  // The components that override a hook, in dispatch order (null for an unlisted hook).
  std::vector<Component*>* HookedBy(Component::Hooks hook);
  // Calls `f` on every system, each timed under its own name while profiling.
  template <class F>
  void EachSystem(F&& f);

  TimeState _time;
  InputState _input;
  InputSource* _inputSource = nullptr;
  SceneSource* _source = nullptr;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
  Scene* _kept = nullptr;
  int _loadCounter = 0;
  uint64_t _sequence = 0;
  std::vector<Component*> _components;
  // Per dispatched hook, the components whose type overrides it, in dispatch order.
  static constexpr Component::Hooks DISPATCHED_HOOKS[] = {
      Component::PHYSICS_STEP_HOOK, Component::FRAME_HOOK, Component::LATE_FRAME_HOOK,
      Component::GUI_HOOK};
  std::vector<Component*> _hooked[std::size(DISPATCHED_HOOKS)];
  // Created components destroyed since the graveyard was last freed (they are on the lists).
  std::vector<Component*> _died;
  uint64_t _visibilityListenersVersion = 1;
  struct TypedEntry {
    Component* component;
    void* typed;  // the same object as T*
  };
  struct TypedList {
    void* (*cast)(Component*) = nullptr;  // the component as T*, or null
    std::vector<TypedEntry> items;        // in dispatch order
    // The cast's answer per dynamic type, the same for every object of that type: the distance
    // from the component to its T (NOT_T: no T).
    static constexpr std::ptrdiff_t NOT_T = PTRDIFF_MIN;
    std::unordered_map<const std::type_info*, std::ptrdiff_t> byType;
    // `cast`, looked up by the component's dynamic type after the first of that type.
    void* Cast(Component* c);
  };
  template <class T>
  static void* CastTo(Component* c) {
    T* t = dynamic_cast<T*>(c);
    return t ? static_cast<void*>(t) : nullptr;
  }
  mutable std::unordered_map<std::type_index, TypedList> _typed;
  // Per dynamic type, the typed lists its objects belong to and the distance to their T, worked
  // out again when a list has been added since (lists are only added).
  struct TypedSlot {
    TypedList* list;
    std::ptrdiff_t offset;
  };
  struct TypedSlots {
    size_t listCount = 0;
    std::vector<TypedSlot> slots;
  };
  std::unordered_map<const std::type_info*, TypedSlots> _typedSlots;
  const std::vector<TypedSlot>& TypedListsOf(Component* c);
  mutable std::unordered_map<std::type_index, void*> _systemOfType;
  std::vector<Component*> _pendingStart;
  // Something was created, enabled or activated since the pending starts were last looked at
  // (nothing else can make a waiting component ready).
  bool _pendingMayStart = false;
  std::vector<std::unique_ptr<WorldSystem>> _systems;
  FrameProfile _profile;
  struct RunningTask {
    Ref<Component> owner;
    Task task;
  };
  std::vector<RunningTask> _tasks;
  std::vector<std::shared_ptr<SceneLoad>> _loads;
  std::string _pendingSingleLoad;
  std::vector<std::unique_ptr<Node>> _deadNodes;
  std::vector<std::unique_ptr<Component>> _deadComponents;
  std::vector<std::unique_ptr<Scene>> _deadScenes;
  World* _previous = nullptr;
};

}  // namespace engine

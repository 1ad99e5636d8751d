#pragma once
// Component: behaviour attached to a Node. The World calls the hooks below at fixed points of its
// frame; override only those you use. A disabled component, or one on an inactive node, gets no
// hooks at all (trigger and collision hooks included), but its staged tasks keep running while
// only the component is disabled.
//
// Order of a component's life:
//   OnCreate    once, when it first becomes part of a live scene with its node active (for a
//               loaded scene: every component's OnCreate before any OnStart; for Instantiate and
//               AddComponent: before the call returns)
//   OnEnable    after OnCreate, and whenever it becomes active and enabled again
//   OnStart     once, before its first physics step or frame hook
//   OnPhysicsStep, OnFrame, OnLateFrame, OnGui, trigger/collision hooks: while active and enabled
//   OnDisable   whenever it stops being active and enabled (also when destroyed)
//   OnDestroy   once, at the moment it (or its node) is destroyed

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Data.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;
class World;
class Scene;
class Collider;
struct Collision;
struct ControllerHit;
class Texture;
struct TypeInfo;
class Task;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node& GetNode() const { return *_node; }
  World& GetWorld() const;
  Scene* GetScene() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, alive and on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // The registry entry of this component's type (set when made through the registry).
  const TypeInfo* Type() const { return _type; }
  // Calls a method registered under `name` (animation events and other named calls).
  // Returns false when the type has no such method.
  bool InvokeMethod(std::string_view name);

  // Starts a staged task owned by this component: it has already run up to its first wait and
  // resumes once per frame after the frame hooks; it ends with the node (destroyed or
  // deactivated) or this component.
  void StartTask(Task&& task);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

  // Hooks (public so that engine systems can dispatch; game code does not call them).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnGui() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnControllerHit(const ControllerHit& /*hit*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnPreRender() {}
  // Called when the node's world transform changed through code (not by physics write-back),
  // for components that asked with WantsTransformEvents().
  virtual void OnTransformChanged() {}
  virtual bool WantsTransformEvents() const { return false; }

  // Run-time state worth seeing in a debug dump beyond the registered fields (none by default).
  virtual Data DebugState() const { return Data(); }

  // Hooks a type overrides, so that the world and its systems call only those (an unregistered
  // type is assumed to override all of them). VISIBILITY_HOOK stands for either visibility hook.
  enum Hooks : uint8_t {
    PHYSICS_STEP_HOOK = 1,
    FRAME_HOOK = 2,
    LATE_FRAME_HOOK = 4,
    GUI_HOOK = 8,
    VISIBILITY_HOOK = 16,
    CONTACT_HOOK = 32,  // any trigger or collision hook
    ALL_HOOKS = 0xFF
  };
  template <class C>
  static constexpr uint8_t HooksOf() {
    using Empty = void (Component::*)();
    using Trigger = void (Component::*)(Collider&);
    using Contact = void (Component::*)(const Collision&);
    constexpr bool noContacts = std::is_same_v<decltype(&C::OnTriggerEnter), Trigger> &&
                                std::is_same_v<decltype(&C::OnTriggerStay), Trigger> &&
                                std::is_same_v<decltype(&C::OnTriggerExit), Trigger> &&
                                std::is_same_v<decltype(&C::OnCollisionEnter), Contact> &&
                                std::is_same_v<decltype(&C::OnCollisionStay), Contact> &&
                                std::is_same_v<decltype(&C::OnCollisionExit), Contact>;
    return (noContacts ? 0 : CONTACT_HOOK) |
           (std::is_same_v<decltype(&C::OnPhysicsStep), Empty> ? 0 : PHYSICS_STEP_HOOK) |
           (std::is_same_v<decltype(&C::OnFrame), Empty> ? 0 : FRAME_HOOK) |
           (std::is_same_v<decltype(&C::OnLateFrame), Empty> ? 0 : LATE_FRAME_HOOK) |
           (std::is_same_v<decltype(&C::OnGui), Empty> ? 0 : GUI_HOOK) |
           (std::is_same_v<decltype(&C::OnBecameVisible), Empty> &&
                    std::is_same_v<decltype(&C::OnBecameInvisible), Empty>
                ? 0
                : VISIBILITY_HOOK);
  }
  // The hooks this object's type overrides (all of them until it is created).
  uint8_t OverriddenHooks() const { return _hooks; }

  // Engine bookkeeping.
  void InitType(const TypeInfo* type, bool enabled) {
    _type = type;
    _enabled = enabled;
  }
  bool Created() const { return _created; }
  bool Started() const { return _started; }
  uint64_t Sequence() const { return _sequence; }
  int ExecutionOrder() const;
  // The execution order of its type as it was when the world created it (the dispatch key).
  int DispatchOrder() const { return _dispatchOrder; }

 private:
  friend class Node;
  friend class World;
  friend class TypeRegistry;
  Node* _node = nullptr;
  const TypeInfo* _type = nullptr;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _enabledNotified = false;  // OnEnable delivered and OnDisable not yet
  uint64_t _sequence = 0;
  int _dispatchOrder = 0;
  uint8_t _hooks = ALL_HOOKS;  // set at creation
};

}  // namespace engine

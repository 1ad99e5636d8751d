#pragma once
// Node: a named point in the scene tree with a transform, a tag, a layer, an active flag,
// children and components. A Scene owns its root nodes; a node owns its children and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;
class World;

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // Identity
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  // How many times any node's layer has changed (queries that keep lists by layer look again
  // when it moves on).
  static uint64_t LayerChanges() { return _layerChanges; }

  // Activity: an inactive node and its subtree get no hooks, leave physics and are not drawn.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Local transform (relative to the parent).
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s);
  void SetLocalPose(Vector3 p, const Quaternion& q);

  // World transform.
  Vector3 Position() const {
    const Matrix4& m = LocalToWorld();
    return {m.m[12], m.m[13], m.m[14]};
  }
  void SetPosition(Vector3 p);
  Quaternion Rotation() const {
    if (_worldDirty) UpdateWorldCache();
    return _worldRotation;
  }
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(Vector3 p, const Quaternion& q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // The product of the local scales up the chain (exact for uniform scales).
  Vector3 LossyScale() const;
  const Matrix4& LocalToWorld() const {
    if (_worldDirty) UpdateWorldCache();
    return _worldMatrix;
  }
  // Changes whenever the world transform is worked out anew (an unchanged stamp means an
  // unchanged LocalToWorld()); brings the world transform up to date first.
  uint64_t WorldStamp() const {
    if (_worldDirty) UpdateWorldCache();
    return _worldStamp;
  }
  Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  // Turns the node so that its forward axis is `v` (LookRotation(v, world up)).
  void SetForward(Vector3 v) { SetRotation(Quaternion::LookRotation(v, Vector3::Up())); }

  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Rotation only (no scale).
  Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
  // Rotation and scale, no translation.
  Vector3 TransformVector(Vector3 v) const { return LocalToWorld().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const;
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());
  // Rotates by Euler angles about the node's own axes (self) or the world axes.
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void Rotate(Vector3 axis, float degrees, bool worldSpace = false);
  // Rotates about a world point and world axis; a zero axis does nothing.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);

  // Hierarchy.
  Node* Parent() const { return _parent; }
  // Re-parents (nullptr makes it a root of its scene). keepWorld keeps the world pose; otherwise
  // the local pose stays as it is.
  void SetParent(Node* parent, bool keepWorld = true);
  size_t ChildCount() const { return _children.size(); }
  Node* Child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Descendant by '/'-separated relative path of exact names; "" is this node; none if missing.
  Node* Find(std::string_view path) const;
  Node* FindChild(std::string_view name) const;
  bool IsChildOf(const Node* ancestor) const;
  Node* Root();
  std::string Path() const;  // from the scene root, '/'-separated

  // Components. GetComponent remembers its answer per type until the node's components change
  // or the component found is destroyed.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth-first pre-order, this node first; inactive nodes skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  // Adds a component at run time; on a live node its creation hooks run before this returns.
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  size_t ComponentCount() const { return _components.size(); }
  Component* ComponentAt(size_t i) const {
    return i < _components.size() ? _components[i].get() : nullptr;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);
  // Changes whenever a component is attached to this node or detached from it.
  uint64_t ComponentsVersion() const { return _componentsVersion; }
  // Whether a live component of this node or of a node above it overrides `hook`.
  bool HookedAtOrAbove(Component::Hooks hook) const;

  Scene* GetScene() const { return _scene; }
  World* GetWorld() const;
  // Live = part of a scene that the World runs (not a template).
  bool IsLive() const;

  // Engine internals.
  Node* AddChild(std::unique_ptr<Node> child);
  std::unique_ptr<Node> DetachChild(Node* child);
  std::unique_ptr<Component> DetachComponent(Component* c);
  void SetSceneRecursive(Scene* scene);
  // Sets the world pose from physics without transform events to `except`'s listeners.
  void SetWorldPoseFromPhysics(Vector3 p, const Quaternion& q);
  void MarkNodeDestroyed();
  void RefreshActiveInHierarchy();

 private:
  void InvalidateWorld(bool notify);
  void UpdateWorldCache() const;
  // Adds `delta` to the transform listener count of this node and every node above it.
  void AddTransformListeners(int delta);
  // GetComponent's answers: per type, the component found (none) as it was for a components
  // version, and the same object as the asked type.
  struct FoundComponent {
    const std::type_info* type;
    uint64_t version;
    Component* component;
    void* typed;
  };
  // The remembered answer for `type` while it still holds, else null.
  const FoundComponent* Remembered(const std::type_info& type) const;
  void Remember(const std::type_info& type, Component* component, void* typed) const;

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  static inline uint64_t _layerChanges = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;

  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale{1, 1, 1};
  mutable Matrix4 _worldMatrix;
  mutable Quaternion _worldRotation;
  mutable bool _worldDirty = true;
  mutable uint64_t _worldStamp = 0;

  Node* _parent = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  uint64_t _componentsVersion = 0;
  mutable std::vector<FoundComponent> _found;
  // Components attached in this subtree that want transform events (destroyed ones count until
  // they are detached), so that moves skip subtrees with none.
  int _transformListeners = 0;
  friend class World;
};

// ---- template definitions ----

template <class T>
T* Node::GetComponent() const {
  if (const FoundComponent* f = Remembered(typeid(T))) return static_cast<T*>(f->typed);
  for (const auto& c : _components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) {
        Remember(typeid(T), c.get(), t);
        return t;
      }
  Remember(typeid(T), nullptr, nullptr);
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (c->IsAlive())
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& ch : _children)
    if (ch->IsAlive())
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !_activeInHierarchy) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const auto& ch : _children) {
    if (!ch->IsAlive()) continue;
    auto sub = ch->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* Node::GetComponentInParent() const {
  for (const Node* n = this; n; n = n->_parent)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _node->GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponents() const {
  return _node->GetComponents<T>();
}

}  // namespace engine

/*
 * Keeps a tree of owned nodes whose world transforms are worked out lazily. Setters store the
 * local pose and call InvalidateWorld, which dirties the subtree and tells listening components;
 * the next world read runs UpdateWorldCache, which brings the ancestors up to date first.
 * Re-parenting hands the owning pointer from one list to another, with DetachChild and AddChild
 * keeping the listener counts right on the way. Component lookups are remembered per type and
 * checked against a version number that attaching and detaching move on.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
  // Children and components go first, while this node still exists for them.
  _components.clear();
  _children.clear();
}

World* Node::GetWorld() const {
  return _scene ? _scene->GetWorld() : nullptr;
}

bool Node::IsLive() const {
  return IsAlive() && _scene && _scene->IsLive();
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer > 31 || layer == _layer) return;
  _layer = layer;
  ++_layerChanges;
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  bool before = _activeInHierarchy;
  RefreshActiveInHierarchy();
  // Under an inactive parent the node's own flag can flip with no effect on the hierarchy state,
  // and then the world is not told.
  if (before != _activeInHierarchy)
    if (World* w = GetWorld(); w && IsLive()) w->OnActivityChanged(this);
}

void Node::RefreshActiveInHierarchy() {
  // Reads the parent's stored flag rather than walking up, so a refresh has to run from the top
  // down.
  _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  for (auto& c : _children) c->RefreshActiveInHierarchy();
}

// ---- transforms ----

void Node::InvalidateWorld(bool notify) {
  // A node is made clean only after every node above it, so below a dirty node all are dirty:
  // what is left to do there is telling the listeners, if any.
  const bool listeners = notify && _transformListeners > 0;
  if (_worldDirty && !listeners) return;
  // Marked before the listeners are told, so a hook that reads this node's world pose gets the new
  // one.
  _worldDirty = true;
  if (listeners)
    for (auto& c : _components)
      if (c->IsAlive() && c->WantsTransformEvents()) c->OnTransformChanged();
  for (auto& ch : _children) ch->InvalidateWorld(notify);
}

void Node::AddTransformListeners(int delta) {
  for (Node* n = this; n; n = n->_parent) n->_transformListeners += delta;
}

void Node::UpdateWorldCache() const {
  if (!_worldDirty) return;
  Matrix4 local = Matrix4::TRS(_localPosition, _localRotation, _localScale);
  if (_parent) {
    // LocalToWorld() cleans the parent first, and so on up to the root. This gives the rule
    // InvalidateWorld relies on: no clean node sits below a dirty one.
    _worldMatrix = _parent->LocalToWorld() * local;
    _worldRotation = (_parent->Rotation() * _localRotation).Normalized();
  } else {
    _worldMatrix = local;
    _worldRotation = _localRotation;
  }
  _worldDirty = false;
  ++_worldStamp;
}

void Node::SetLocalPosition(Vector3 p) {
  _localPosition = p;
  InvalidateWorld(true);
}

void Node::SetLocalRotation(const Quaternion& q) {
  _localRotation = q.Normalized();
  InvalidateWorld(true);
}

void Node::SetLocalScale(Vector3 s) {
  _localScale = s;
  InvalidateWorld(true);
}

void Node::SetLocalPose(Vector3 p, const Quaternion& q) {
  _localPosition = p;
  _localRotation = q.Normalized();
  InvalidateWorld(true);
}

Vector3 Node::LossyScale() const {
  Vector3 s = _localScale;
  // Multiplies axis by axis and ignores rotations in between: a local scale of (2, 1, 1) under a
  // parent of (3, 1, 1) gives (6, 1, 1).
  for (const Node* p = _parent; p; p = p->_parent) s = Vector3::Scale(s, p->_localScale);
  return s;
}

void Node::SetPosition(Vector3 p) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  InvalidateWorld(true);
}

void Node::SetRotation(const Quaternion& q) {
  _localRotation =
      _parent ? (Quaternion::Inverse(_parent->Rotation()) * q).Normalized() : q.Normalized();
  InvalidateWorld(true);
}

// Stores both parts before the single InvalidateWorld, so listeners hear of the move once and do
// not see the new position with the old rotation.
void Node::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  _localRotation =
      _parent ? (Quaternion::Inverse(_parent->Rotation()) * q).Normalized() : q.Normalized();
  InvalidateWorld(true);
}

void Node::SetWorldPoseFromPhysics(Vector3 p, const Quaternion& q) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  _localRotation =
      _parent ? (Quaternion::Inverse(_parent->Rotation()) * q).Normalized() : q.Normalized();
  // The subtree still turns dirty, but no OnTransformChanged runs from here.
  InvalidateWorld(false);
}

Vector3 Node::InverseTransformPoint(Vector3 p) const {
  // Exact for rotation and scale: undo translation, rotation, then scale.
  Vector3 local = Quaternion::Inverse(Rotation()) * (p - Position());
  Vector3 s = LossyScale();
  // An axis scaled to zero cannot be undone; it yields 0 instead of a division by zero.
  return {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f,
          s.z != 0 ? local.z / s.z : 0.0f};
}

Vector3 Node::InverseTransformVector(Vector3 v) const {
  Vector3 local = Quaternion::Inverse(Rotation()) * v;
  Vector3 s = LossyScale();
  return {s.x != 0 ? local.x / s.x : 0.0f, s.y != 0 ? local.y / s.y : 0.0f,
          s.z != 0 ? local.z / s.z : 0.0f};
}

void Node::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - Position();
  // Within about 1e-6 of the target (the limit is on the squared length) there is no usable
  // direction, so the rotation stays as it is.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

void Node::Rotate(Vector3 euler, bool worldSpace) {
  Quaternion r = Quaternion::Euler(euler);
  // The side of the product picks the axes: r on the left turns about the world's, r on the right
  // about the node's own.
  if (worldSpace)
    SetRotation(r * Rotation());
  else
    SetLocalRotation(_localRotation * r);
}

void Node::Rotate(Vector3 axis, float degrees, bool worldSpace) {
  Quaternion r = Quaternion::AngleAxis(degrees, axis);
  if (worldSpace)
    SetRotation(r * Rotation());
  else
    SetLocalRotation(_localRotation * r);
}

void Node::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  if (axis.Normalized() == Vector3::Zero()) return;
  Quaternion r = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point, then adds the point back: a node at (3, 0, 0) turned 180
  // degrees about Y around (1, 0, 0) lands at (-1, 0, 0).
  Vector3 p = point + r * (Position() - point);
  SetPositionAndRotation(p, r * Rotation());
}

// ---- hierarchy ----

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->_parent = this;
  _children.push_back(std::move(child));
  // The child's count already covers its whole subtree, so one addition corrects this node and its
  // ancestors. DetachChild takes the same amount off.
  if (raw->_transformListeners > 0) AddTransformListeners(raw->_transformListeners);
  raw->SetSceneRecursive(_scene);
  raw->RefreshActiveInHierarchy();
  raw->InvalidateWorld(false);
  return raw;
}

std::unique_ptr<Node> Node::DetachChild(Node* child) {
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->get() == child) {
      std::unique_ptr<Node> out = std::move(*it);
      _children.erase(it);
      // Only the parent link is cut. _scene stays, and SetParent reads it afterwards to find the
      // scene that a new root joins.
      out->_parent = nullptr;
      if (out->_transformListeners > 0) AddTransformListeners(-out->_transformListeners);
      return out;
    }
  return nullptr;
}

std::unique_ptr<Component> Node::DetachComponent(Component* c) {
  for (auto it = _components.begin(); it != _components.end(); ++it)
    if (it->get() == c) {
      ++_componentsVersion;
      std::unique_ptr<Component> out = std::move(*it);
      _components.erase(it);
      if (out->WantsTransformEvents()) AddTransformListeners(-1);
      return out;
    }
  return nullptr;
}

void Node::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& c : _children) c->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == _parent) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
  // A destroyed parent would free this node with it at the end of the frame.
  if (parent && !parent->IsAlive()) return;
  // A node outside any scene (a template's tree) has nowhere to be a root.
  if (!parent && !_scene) return;
  // World pose and effective activity depend on the old parent, so they are read before the node
  // is detached.
  Vector3 wp = Position();
  Quaternion wr = Rotation();
  Vector3 ws = LossyScale();
  bool wasActive = _activeInHierarchy;
  std::unique_ptr<Node> self;
  if (_parent)
    self = _parent->DetachChild(this);
  else if (_scene)
    self = _scene->DetachRoot(this);
  // Null when the old owner did not hold this node; nothing has changed yet, so the call simply
  // ends.
  if (!self) return;
  Scene* scene = parent ? parent->_scene : _scene;
  if (parent)
    parent->AddChild(std::move(self));
  else
    scene->AddRoot(std::move(self));
  if (keepWorld) {
    _localPosition = parent ? parent->InverseTransformPoint(wp) : wp;
    _localRotation = parent ? (Quaternion::Inverse(parent->Rotation()) * wr).Normalized() : wr;
    Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    // A world scale of 6 under a parent of 3 becomes a local 2. An axis the parent scales to zero
    // keeps the world value undivided.
    _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // AddChild dirtied the subtree silently; the listeners are told here, once the final local pose
  // is stored.
  InvalidateWorld(true);
  if (World* w = GetWorld(); w && IsLive()) {
    w->OnNodeMoved(this);
    if (wasActive != _activeInHierarchy) w->OnActivityChanged(this);
  }
}

int Node::SiblingIndex() const {
  if (_parent) {
    for (size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i].get() == this) return static_cast<int>(i);
  } else if (_scene) {
    for (size_t i = 0; i < _scene->RootCount(); ++i)
      if (_scene->Root(i) == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& v = _parent->_children;
  int cur = SiblingIndex();
  // The index is the place after the move: in [A, B, C], moving A to 1 first leaves [B, C] and
  // then gives [B, A, C]. Values out of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  auto moving = std::move(v[cur]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(moving));
}

Node* Node::FindChild(std::string_view name) const {
  for (const auto& c : _children)
    if (c->IsAlive() && c->_name == name) return c.get();
  return nullptr;
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/a//b/" finds the same node as "a/b".
    if (!part.empty()) {
      n = n->FindChild(part);
      if (!n) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(n);
}

// A node does not count as its own child, which is why SetParent tests for itself separately.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

Node* Node::Root() {
  Node* n = this;
  while (n->_parent) n = n->_parent;
  return n;
}

std::string Node::Path() const {
  std::string p = _name;
  for (const Node* n = _parent; n; n = n->_parent) p = n->_name + "/" + p;
  return p;
}

Component* Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer, the list entry and the new version are all in place before
  // OnComponentAttached, so code run from there can already find the component.
  raw->_node = this;
  _components.push_back(std::move(c));
  ++_componentsVersion;
  if (raw->WantsTransformEvents()) AddTransformListeners(1);
  if (!IsAlive())
    raw->MarkDestroyed();  // it goes with its node, and reads as none like it
  else if (IsLive())
    GetWorld()->OnComponentAttached(raw);
  return raw;
}

const Node::FoundComponent* Node::Remembered(const std::type_info& type) const {
  for (const FoundComponent& f : _found)
    if (f.type == &type) {
      // Components only join and leave with a new version; a destroyed one may hide another.
      if (f.version != _componentsVersion || (f.component && !f.component->IsAlive()))
        return nullptr;
      // A remembered miss is returned too, with a null component, so a repeated search for an
      // absent type ends here. The pointer is into _found, which Remember may grow, so it must not
      // be kept across that call.
      return &f;
    }
  return nullptr;
}

void Node::Remember(const std::type_info& type, Component* component, void* typed) const {
  for (FoundComponent& f : _found)
    if (f.type == &type) {
      // Overwriting the outdated entry keeps the list at one entry per type.
      f = {&type, _componentsVersion, component, typed};
      return;
    }
  _found.push_back({&type, _componentsVersion, component, typed});
}

bool Node::HookedAtOrAbove(Component::Hooks hook) const {
  for (const Node* n = this; n; n = n->_parent)
    for (const auto& c : n->_components)
      if (c->IsAlive() && (c->OverriddenHooks() & hook)) return true;
  return false;
}

void Node::MarkNodeDestroyed() {
  MarkDestroyed();
}

}  // namespace engine

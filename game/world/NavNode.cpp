/*
 * Keeps the links between waypoints and decides which pairs are linked. CheckNeighbours applies
 * the exception, distance and sight tests and writes through AddNeighbour and RemoveNeighbour,
 * which raise a version counter shared by all nodes only when a list really changes. At run time
 * OnCreate hands a linked node to the manager, and OnDestroy raises the counter as well, so a
 * graph built earlier can be recognised as out of date. The authoring flag must be set before
 * nodes are created, because OnCreate reads it at that moment.
 */
#include "game/world/NavNode.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/world/NavManager.h"

namespace game {

using engine::Ref;
using engine::Vector3;

namespace {
bool& AuthoringFlag() {
  static bool authoring = false;
  return authoring;
}

bool Holds(const std::vector<Ref<NavNode>>& list, const NavNode* node) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<NavNode>& r) { return r == node; });
}
}  // namespace

void NavNode::SetAuthoring(bool authoring) {
  AuthoringFlag() = authoring;
}
bool NavNode::Authoring() {
  return AuthoringFlag();
}

float NavNode::GetRadius() const {
  return GetNode().LossyScale().x * BASE_DISTANCE;
}

bool NavNode::IsException(const NavNode* node) const {
  return node && Holds(_exceptions, node);
}

namespace {
uint64_t linksVersion = 1;
}  // namespace

uint64_t NavNode::LinksVersion() {
  return linksVersion;
}

void NavNode::NoteLinksChanged() {
  ++linksVersion;
}

void NavNode::AddNeighbour(NavNode* node) {
  if (node && !Holds(_connectedNodes, node)) {
    _connectedNodes.emplace_back(node);
    NoteLinksChanged();
  }
}

void NavNode::RemoveNeighbour(NavNode* node) {
  if (!node) return;
  auto it = std::find_if(_connectedNodes.begin(), _connectedNodes.end(),
                         [&](const Ref<NavNode>& r) { return r == node; });
  if (it == _connectedNodes.end()) return;
  // Erasing in place keeps the order of the remaining links, which the path search uses to choose
  // between equally short paths.
  _connectedNodes.erase(it);
  NoteLinksChanged();
}

void NavNode::CheckNeighbours() {
  const Vector3 here = GetNode().Position();
  for (engine::Node* other : GetWorld().FindAllWithTag("Node")) {
    NavNode* node = other->GetComponent<NavNode>();
    if (!node || node == this) continue;
    const Vector3 there = other->Position();
    // The two reaches add up: node scales 1 and 2 give 15 + 30, so the pair may link up to 45 m
    // apart. An exception on either side is enough to forbid it, and the line cast runs only for
    // pairs that pass the other tests.
    const bool linked = !IsException(node) && !node->IsException(this) &&
                        Vector3::Distance(here, there) <= GetRadius() + node->GetRadius() &&
                        !NavManager::RayPositions(here, there);
    if (linked) {
      AddNeighbour(node);
      node->AddNeighbour(this);
    } else if (Holds(_connectedNodes, node) || Holds(node->_connectedNodes, this)) {
      // Both sides are cleared even when only one holds the link, so a one-sided link does not
      // survive.
      RemoveNeighbour(node);
      node->RemoveNeighbour(this);
    }
  }
}

void NavNode::PruneLinks() {
  for (size_t i = 0; i < _connectedNodes.size(); ++i) {
    if (!_connectedNodes[i]) {
      _connectedNodes.erase(_connectedNodes.begin() + static_cast<std::ptrdiff_t>(i));
      NoteLinksChanged();
      // The next link has moved into slot i, so the index steps back to visit it; at 0 it wraps
      // and the loop's increment brings it back to 0.
      --i;
    }
  }
}

bool NavNode::Snap() {
  if (!_doesSnap) return false;
  const Vector3 p = GetNode().Position();
  engine::RaycastHit hit;
  // Starting above the node also finds ground it has sunk into by less than 1 m. For a node at
  // height 5 the line runs from 6 to 3; ground at 4.2 puts the node at 5.2.
  if (!engine::Physics::LineCast(p + Vector3::Up(), p + Vector3::Down() * 2.0f, hit,
                                 engine::Layers::DefaultRaycastMask()))
    return false;
  GetNode().SetPosition(hit.point + Vector3::Up() * GROUND_OFFSET);
  return true;
}

void NavNode::OnCreate() {
  if (Authoring()) return;
  if (_connectedNodes.empty()) {
    engine::Log::Warning("Node without neighbours. ", GetNode().Path());
    return;
  }
  NavManager* manager = NavManager::Get().Get();
  if (!manager) {
    engine::Log::Error("NavNode ", GetNode().Path(),
                       ": no NavManager in the level; the node stays out of the graph.");
    return;
  }
  manager->RegisterNode(this);
}

void NavNode::OnDestroy() {
  NoteLinksChanged();
}

void NavNode::Register(engine::TypeRegistry& r) {
  r.AddComponent<NavNode, engine::Component>("NavNode")
      .Field("_doesSnap", &NavNode::_doesSnap)
      .Field("_exceptions", &NavNode::_exceptions)
      .Field("_connectedNodes", &NavNode::_connectedNodes);
}

}  // namespace game

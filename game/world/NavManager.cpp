#include "game/world/NavManager.h"

#include <limits>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/LayerMasks.h"
#include "game/world/NavPathSearch.h"

namespace game {

using engine::Ref;
using engine::Vector2;
using engine::Vector3;

Ref<NavManager> NavManager::_navManager;

Ref<NavManager> NavManager::Get() {
  return _navManager;
}

void NavManager::OnCreate() {
  if (_navManager && _navManager.Get() != this) {
    // A level has one graph: a second manager removes itself.
    GetWorld().Destroy(&GetNode());
    return;
  }
  _navManager = this;
}

void NavManager::OnStart() {
  for (const Ref<NavNode>& node : _allNodes)
    if (node) RegisterNodeCell(node.Get());
}

void NavManager::RegisterNode(NavNode* node) {
  _allNodes.emplace_back(node);
}

void NavManager::RegisterNodeCell(NavNode* node) {
  if (!node) return;
  _nodeCells[NavGeometry::CellOf(node->GetNode().Position())].emplace_back(node);
}

Vector2 NavManager::CellKey(Vector3 p) {
  const NavCell c = NavGeometry::CellOf(p);
  return {static_cast<float>(c.x), static_cast<float>(c.z)};
}

std::vector<NavNode*> NavManager::NodesInCell(Vector2 key) const {
  std::vector<NavNode*> out;
  auto it = _nodeCells.find(NavCell{static_cast<long long>(key.x), static_cast<long long>(key.y)});
  if (it == _nodeCells.end()) return out;
  for (const Ref<NavNode>& n : it->second)
    if (n) out.push_back(n.Get());
  return out;
}

bool NavManager::RayPositions(Vector3 a, Vector3 b) {
  // The authoring tools cast before any creature has computed the masks: the mask then comes
  // from the current layer table.
  const uint32_t mask =
      LayerMasks::Computed() ? LayerMasks::RAY_MASKS : LayerMasks::SightMaskFromNames();
  return engine::Physics::LineCast(a, b, mask);
}

NavNode* NavManager::GetClosestNode(Vector3 p, bool ray) const {
  // A non-finite point has no cell.
  if (!p.IsFinite()) return nullptr;
  NavNode* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const NavCell& cell : NavGeometry::SearchCells(p)) {
    auto it = _nodeCells.find(cell);
    if (it == _nodeCells.end()) continue;
    for (const Ref<NavNode>& ref : it->second) {
      NavNode* node = ref.Get();
      if (!node) continue;
      const Vector3 at = node->GetNode().Position();
      const float d = Vector3::Distance(at, p);
      if (d < bestDistance && (!ray || !RayPositions(at, p))) {
        best = node;
        bestDistance = d;
      }
    }
  }
  return best;
}

NavPath NavManager::GetNextPath(Vector3 start, NavNode* goal) const {
  NavNode* entry = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<NavNode>& ref : _allNodes) {
    NavNode* node = ref.Get();
    if (!node) continue;
    const Vector3 at = node->GetNode().Position();
    const float d = Vector3::Distance(start, at);
    if (d <= bestDistance && !RayPositions(start, at)) {
      entry = node;
      bestDistance = d;
    }
  }
  if (!entry || !goal) return {};
  if (entry == goal) return {Ref<NavNode>(entry)};
  return GetPath(entry, goal);
}

NavPath NavManager::GetPath(NavNode* start, NavNode* goal) const {
  if (!start || !goal) return {};
  if (start == goal) return {Ref<NavNode>(start)};
  // Number the nodes reachable from start, then search on the numbers.
  std::vector<NavNode*> nodes{start};
  std::unordered_map<const NavNode*, int> index{{start, 0}};
  NavAdjacency links(1);
  for (size_t at = 0; at < nodes.size(); ++at) {
    std::vector<int> around;
    for (const Ref<NavNode>& ref : nodes[at]->ConnectedNodes()) {
      NavNode* nb = ref.Get();
      if (!nb) continue;  // a node that no longer exists links nowhere
      auto [it, added] = index.emplace(nb, static_cast<int>(nodes.size()));
      if (added) {
        nodes.push_back(nb);
        links.emplace_back();
      }
      around.push_back(it->second);
    }
    links[at] = std::move(around);
  }
  auto goalAt = index.find(goal);
  if (goalAt == index.end()) return {};
  NavPath path;
  for (int i : FewestLinks(links, 0, goalAt->second)) path.emplace_back(nodes[i]);
  return path;
}

Vector3 NavManager::GetPointOnPath(const NavPath& path, Vector3 start, Vector3 goal,
                                   float forward) {
  std::vector<Vector3> points;
  points.reserve(path.size());
  for (const Ref<NavNode>& n : path)
    if (n) points.push_back(n->GetNode().Position());
  return NavGeometry::PointOnPath(points, start, goal, forward, &NavManager::RayPositions);
}

void NavManager::Register(engine::TypeRegistry& r) {
  r.AddComponent<NavManager, engine::Component>("NavManager");
}

}  // namespace game

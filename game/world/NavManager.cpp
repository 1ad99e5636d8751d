#include "game/world/NavManager.h"

#include <cstddef>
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

// Nodes numbered in the order a walk over the links from the seeds meets them, their links on
// the numbers, and the version of the links they were built from.
struct NavManager::SearchGraph {
  std::vector<Ref<NavNode>> nodes;
  std::unordered_map<const NavNode*, int> index;
  NavGraph graph;
  uint64_t version = 0;
  bool built = false;
  static constexpr size_t MAX_KEPT = 4096;
  mutable std::unordered_map<uint64_t, std::vector<int>> searched;

  explicit SearchGraph(const std::vector<NavNode*>& seeds) {
    NavAdjacency links;
    auto number = [&](NavNode* n) {
      auto [it, added] = index.emplace(n, static_cast<int>(nodes.size()));
      if (added) {
        nodes.emplace_back(n);
        links.emplace_back();
      }
      return it->second;
    };
    for (NavNode* seed : seeds)
      if (seed) number(seed);
    for (size_t at = 0; at < nodes.size(); ++at) {
      std::vector<int> around;
      for (const Ref<NavNode>& ref : nodes[at]->ConnectedNodes())
        if (NavNode* nb = ref.Get()) around.push_back(number(nb));  // a dead node links nowhere
      links[at] = std::move(around);
    }
    graph.SetLinks(std::move(links));
  }

  int IndexOf(const NavNode* n) const {
    auto it = index.find(n);
    return it == index.end() ? -1 : it->second;
  }
  // The path on the numbers, or none when one of its nodes has died since the build. The links
  // do not change while this graph lives, so each pair's search result is kept.
  bool Path(int start, int goal, NavPath& out) const {
    out.clear();
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32) | static_cast<uint32_t>(goal);
    auto found = searched.find(key);
    if (found == searched.end()) {
      if (searched.size() >= MAX_KEPT) searched.clear();
      found = searched.emplace(key, FewestLinks(graph, start, goal)).first;
    }
    for (int i : found->second) {
      if (!nodes[static_cast<size_t>(i)]) return false;
      out.push_back(nodes[static_cast<size_t>(i)]);
    }
    return true;
  }
};

NavManager::NavManager() = default;
NavManager::~NavManager() = default;

const NavManager::SearchGraph& NavManager::Graph() const {
  if (!_graph || _graph->version != NavNode::LinksVersion()) {
    std::vector<NavNode*> seeds;
    for (const Ref<NavNode>& n : _allNodes)
      if (n) seeds.push_back(n.Get());
    _graph = std::make_unique<SearchGraph>(seeds);
    _graph->version = NavNode::LinksVersion();
  }
  return *_graph;
}

void NavManager::OnCreate() {
  if (!engine::SceneSingleton<NavManager>::Claim(this)) {
    // A level has one graph: a second manager removes itself.
    GetWorld().Destroy(&GetNode());
    return;
  }
}

void NavManager::OnStart() {
  for (const Ref<NavNode>& node : _allNodes)
    if (node) RegisterNodeCell(node.Get());
}

void NavManager::RegisterNode(NavNode* node) {
  _allNodes.emplace_back(node);
  NavNode::NoteLinksChanged();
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
  // With sight lines: the candidates nearest first (the first found among equals), so that
  // lines are cast only up to the first clear one; usually the first is in sight, so each is
  // found by a scan of what is left.
  std::vector<ClosestCandidate>& candidates = _closestCandidates;
  candidates.clear();
  for (const NavCell& cell : NavGeometry::SearchCells(p)) {
    auto it = _nodeCells.find(cell);
    if (it == _nodeCells.end()) continue;
    for (const Ref<NavNode>& ref : it->second) {
      NavNode* node = ref.Get();
      if (!node) continue;
      const float d = Vector3::Distance(node->GetNode().Position(), p);
      if (!(d < std::numeric_limits<float>::infinity())) continue;  // never the nearest
      if (ray) {
        candidates.push_back({d, node});
      } else if (d < bestDistance) {
        best = node;
        bestDistance = d;
      }
    }
  }
  if (!ray) return best;
  while (!candidates.empty()) {
    size_t first = 0;
    for (size_t k = 1; k < candidates.size(); ++k)
      if (candidates[k].distance < candidates[first].distance) first = k;
    NavNode* node = candidates[first].node;
    if (!RayPositions(node->GetNode().Position(), p)) return node;
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return nullptr;
}

NavPath NavManager::GetNextPath(Vector3 start, NavNode* goal) const {
  // The nearest node in sight, the later one on a tie: candidates nearest first (later first
  // among equals), so that only the lines up to the first clear one are cast. Usually the first
  // one or two are in sight, so each is found by a scan of what is left.
  std::vector<EntryCandidate>& candidates = _entryCandidates;
  candidates.clear();
  candidates.reserve(_allNodes.size());
  for (size_t i = 0; i < _allNodes.size(); ++i) {
    NavNode* node = _allNodes[i].Get();
    if (!node) continue;
    const float d = Vector3::Distance(start, node->GetNode().Position());
    if (d <= std::numeric_limits<float>::infinity()) candidates.push_back({d, i, node});
  }
  NavNode* entry = nullptr;
  while (!candidates.empty()) {
    size_t best = 0;
    for (size_t k = 1; k < candidates.size(); ++k) {
      const EntryCandidate& a = candidates[k];
      const EntryCandidate& b = candidates[best];
      if (a.distance < b.distance || (a.distance == b.distance && a.order > b.order)) best = k;
    }
    NavNode* node = candidates[best].node;
    if (!RayPositions(start, node->GetNode().Position())) {
      entry = node;
      break;
    }
    candidates[best] = candidates.back();
    candidates.pop_back();
  }
  if (!entry || !goal) return {};
  if (entry == goal) return {Ref<NavNode>(entry)};
  return GetPath(entry, goal);
}

NavPath NavManager::GetPath(NavNode* start, NavNode* goal) const {
  if (!start || !goal) return {};
  if (start == goal) return {Ref<NavNode>(start)};
  NavPath path;
  const SearchGraph& graph = Graph();
  const int from = graph.IndexOf(start);
  if (from >= 0 && graph.Path(from, graph.IndexOf(goal), path)) return path;
  // A start outside the kept graph (not registered, nor linked from a registered node), or a
  // node destroyed without notice: search a graph walked from the start alone.
  const SearchGraph walked({start});
  walked.Path(0, walked.IndexOf(goal), path);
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

#pragma once
// NavManager: the navigation graph of one level (one per scene, reached through Get()). It knows
// every registered NavNode, keeps them in a 50 m cell index on the x/z plane, and answers the
// queries creatures use to find their way: the nearest node, a fewest-links path to a goal node,
// and the point along a path to steer to.
//
// A path lists nodes from the walker's entry node to the goal node. An empty path means "no path"
// (callers then steer straight at their target); an unreachable goal gives an empty path.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/world/NavGeometry.h"
#include "game/world/NavNode.h"

namespace engine {
class TypeRegistry;
}

namespace game {

using NavPath = std::vector<engine::Ref<NavNode>>;

class NavManager : public engine::Component {
 public:
  static constexpr int RESOLUTION = NavGeometry::RESOLUTION;
  static constexpr float RAY_OFFSET = NavGeometry::RAY_OFFSET;

  // The live manager; none when no level with a manager is loaded.
  static engine::Ref<NavManager> Get() { return engine::SceneSingleton<NavManager>::Get(); }

  void RegisterNode(NavNode* node);
  void RegisterNodeCell(NavNode* node);

  // The nearest registered node in the 2x2 cells around p, optionally only among nodes with a
  // clear line to p; the first one found wins a tie. None for a non-finite point.
  NavNode* GetClosestNode(engine::Vector3 p, bool ray = true) const;
  // The path from the nearest node in sight of `start` (the later node wins a tie) to `goal`.
  NavPath GetNextPath(engine::Vector3 start, NavNode* goal) const;
  // The path from start to goal with the fewest links; ties go by link order.
  NavPath GetPath(NavNode* start, NavNode* goal) const;
  static engine::Vector3 GetPointOnPath(const NavPath& path, engine::Vector3 start,
                                        engine::Vector3 goal,
                                        float forward = NavGeometry::DEFAULT_FORWARD);
  // True when the straight segment a-b is blocked (a line cast against the creatures' sight mask,
  // LayerMasks::RAY_MASKS).
  static bool RayPositions(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 ClosestPoint(engine::Vector3 l0, engine::Vector3 l1, engine::Vector3 p) {
    return NavGeometry::ClosestPoint(l0, l1, p);
  }
  // The cell key of a point: (x / 50, z / 50), each rounded half to even.
  static engine::Vector2 CellKey(engine::Vector3 p);

  const std::vector<engine::Ref<NavNode>>& AllNodes() const { return _allNodes; }
  // The nodes of one cell (empty when the cell has none).
  std::vector<NavNode*> NodesInCell(engine::Vector2 key) const;

  NavManager();
  ~NavManager() override;

  void OnCreate() override;
  void OnStart() override;
  static void Register(engine::TypeRegistry& r);

 private:
  struct SearchGraph;
  // The numbered graph of every node reachable from the registered ones, kept until links change
  // (NavNode::LinksVersion), so that a path query costs only its search.
  const SearchGraph& Graph() const;

  std::vector<engine::Ref<NavNode>> _allNodes;
  mutable std::unique_ptr<SearchGraph> _graph;
  // GetNextPath's candidates for the entry node, kept between calls.
  struct EntryCandidate {
    float distance;
    size_t order;
    NavNode* node;
  };
  mutable std::vector<EntryCandidate> _entryCandidates;
  // GetClosestNode's candidates in sight order, kept between calls.
  struct ClosestCandidate {
    float distance;
    NavNode* node;
  };
  mutable std::vector<ClosestCandidate> _closestCandidates;
  std::map<NavCell, std::vector<engine::Ref<NavNode>>> _nodeCells;
};

}  // namespace game

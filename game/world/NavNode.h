#pragma once
// NavNode: one waypoint of a level's navigation graph, on a scene node tagged "Node". It holds
// its links to neighbouring waypoints, in the order they were added. Links are made while the
// level is authored (the navbake tool runs the linking and snapping rules below) and are only
// read while the game runs. Links are symmetric and hold each neighbour once.
//
// At run time a node registers with the level's NavManager in its creation hook; a node without
// links logs "Node without neighbours." and stays out of the graph.

#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class NavNode : public engine::Component {
 public:
  static constexpr float BASE_DISTANCE = 15.0f;  // metres of link reach per unit of node scale
  static constexpr float GROUND_OFFSET = 1.0f;   // height kept above the ground when snapping

  // Link reach: the node's world scale along x times BASE_DISTANCE.
  float GetRadius() const;
  const std::vector<engine::Ref<NavNode>>& ConnectedNodes() const { return _connectedNodes; }
  bool IsException(const NavNode* node) const;
  // Counts every change of any node's links (and every node registered or destroyed), so that
  // a graph built from them knows when it is out of date. Links are changed through the
  // operations below; code that writes `_connectedNodes` directly calls NoteLinksChanged.
  static uint64_t LinksVersion();
  static void NoteLinksChanged();

  // Appends `node` unless it is already a neighbour (or is none).
  void AddNeighbour(NavNode* node);
  void RemoveNeighbour(NavNode* node);

  // Authoring: brings this node's links up to date with the linking rule, against every node
  // tagged "Node" in the world (reach, exceptions, and no blocked line between the two).
  void CheckNeighbours();
  // Authoring: drops links to nodes that no longer exist.
  void PruneLinks();
  // Authoring: when `_doesSnap` is set, moves the node to GROUND_OFFSET above the ground hit by
  // a line from 1 m above it to 2 m below it. Returns true when the line found ground.
  bool Snap();
  // While true, nodes neither register nor log in their creation hooks (authoring tools).
  static void SetAuthoring(bool authoring);
  static bool Authoring();

  void OnCreate() override;
  void OnDestroy() override;
  static void Register(engine::TypeRegistry& r);

  // Content fields.
  bool _doesSnap = true;
  std::vector<engine::Ref<NavNode>> _exceptions;      // never linked to this node
  std::vector<engine::Ref<NavNode>> _connectedNodes;  // baked links
};

}  // namespace game

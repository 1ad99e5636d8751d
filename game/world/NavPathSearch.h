#pragma once
// The fewest-links path search over the navigation graph, on plain node indices.
//
// The game's path rule is a breadth-first expansion over simple paths in which a path's first
// unvisited neighbour extends the path in place and every further neighbour becomes a new path at
// the end of the list; the first path to reach the goal wins. Ties between equally short paths are
// therefore decided by link order, and every caller relies on that exact choice.
//
// `LiteralFewestLinks` runs that expansion as it stands (the reference; it costs exponential time
// on dense graphs). `FewestLinks` returns the same path in polynomial time for ordinary levels: it
// first measures every node's hop distance to the goal (giving up at once when the goal cannot be
// reached) and then runs the same expansion, dropping every path that can no longer reach the
// goal within the shortest distance. Dropped paths never change the order of the others.
//
// A path lists node indices from start to goal. An empty path means "no path".
//
// A `NavGraph` keeps the links together with the reverse-link table the fast search walks
// backwards from the goal; both are built once when the links are set, so a query costs only
// the search itself.

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

using NavAdjacency = std::vector<std::vector<int>>;  // links of node i, in link order

class NavGraph {
 public:
  NavGraph() = default;
  explicit NavGraph(NavAdjacency links) { SetLinks(std::move(links)); }
  // Replaces the links and rebuilds the reverse-link table.
  void SetLinks(NavAdjacency links);

  const NavAdjacency& Links() const { return _links; }
  int Size() const { return static_cast<int>(_links.size()); }
  // Every link names a node of the graph (a graph with a bad link answers no path at all).
  bool Valid() const { return _valid; }
  // The nodes linking to `node`: Incoming()[IncomingBegin(node) .. IncomingBegin(node + 1)).
  int IncomingBegin(int node) const { return _first[static_cast<size_t>(node)]; }
  const std::vector<int>& Incoming() const { return _from; }

 private:
  NavAdjacency _links;
  std::vector<int> _first{0};
  std::vector<int> _from;
  bool _valid = true;
};

struct NavLiteralResult {
  std::vector<int> path;  // empty: no path (or gave up)
  bool gaveUp = false;    // stopped at `maxPaths` before finding or ruling out a path
};

// The literal expansion. It ends when the goal is found, when a pass extends no path (the goal is
// unreachable) or when more than `maxPaths` paths were made.
NavLiteralResult LiteralFewestLinks(const NavAdjacency& links, int start, int goal,
                                    size_t maxPaths);

// The same path as the literal expansion, without its growth. Out-of-range indices give no path.
//
// On a wide, densely linked route the shortest paths themselves can be countless (a lattice of
// three nodes a row, each linked to its neighbours, has about 3^rows of them). Once more than
// `MAX_LIVE_PATHS` shortest-path candidates are alive at one depth, only the earliest candidate
// ending at each node is kept: the answer is then still a shortest path, found in time linear in
// the graph, though on such graphs it may break a tie differently from the literal expansion
// (which could never finish there).
constexpr size_t MAX_LIVE_PATHS = 4096;
std::vector<int> FewestLinks(const NavGraph& graph, int start, int goal);
// The same on bare links (builds the reverse-link table for this one query).
std::vector<int> FewestLinks(const NavAdjacency& links, int start, int goal);

// Hop distance of every node to `goal` along the links (-1: cannot reach it).
std::vector<int> HopsToGoal(const NavGraph& graph, int goal);
std::vector<int> HopsToGoal(const NavAdjacency& links, int goal);

}  // namespace game

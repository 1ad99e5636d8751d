#include "game/world/NavPathSearch.h"

#include <algorithm>

namespace game {

namespace {

bool ValidGraph(const NavAdjacency& links, int start, int goal) {
  const int n = static_cast<int>(links.size());
  if (start < 0 || start >= n || goal < 0 || goal >= n) return false;
  for (const auto& list : links)
    for (int nb : list)
      if (nb < 0 || nb >= n) return false;
  return true;
}

bool ValidQuery(const NavGraph& graph, int start, int goal) {
  const int n = graph.Size();
  return graph.Valid() && start >= 0 && start < n && goal >= 0 && goal < n;
}

bool Contains(const std::vector<int>& path, int node) {
  return std::find(path.begin(), path.end(), node) != path.end();
}

// A path of the fast search, kept as a tree of shared prefixes.
struct Step {
  int node;
  int parent;  // index of the previous step, -1 at the start node
};

bool InChain(const std::vector<Step>& steps, int at, int node) {
  for (; at >= 0; at = steps[at].parent)
    if (steps[at].node == node) return true;
  return false;
}

// Keeps, in order, the first live path ending at each node.
void KeepFirstPerNode(const std::vector<Step>& steps, std::vector<int>& live,
                      std::vector<char>& seen, int nodes) {
  seen.assign(static_cast<size_t>(nodes), 0);
  size_t kept = 0;
  for (int at : live) {
    char& s = seen[static_cast<size_t>(steps[at].node)];
    if (s) continue;
    s = 1;
    live[kept++] = at;
  }
  live.resize(kept);
}

std::vector<int> Unwind(const std::vector<Step>& steps, int at) {
  std::vector<int> path;
  for (; at >= 0; at = steps[at].parent) path.push_back(steps[at].node);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

NavLiteralResult LiteralFewestLinks(const NavAdjacency& links, int start, int goal,
                                    size_t maxPaths) {
  NavLiteralResult result;
  if (!ValidGraph(links, start, goal)) return result;
  if (start == goal) {
    result.path = {start};
    return result;
  }
  std::vector<std::vector<int>> paths;
  for (int nb : links[start]) {
    paths.push_back({start, nb});
    if (nb == goal) {
      result.path = paths.back();
      return result;
    }
  }
  for (size_t index = 1;; ++index) {
    const size_t count = paths.size();
    bool extended = false;
    for (size_t p = 0; p < count; ++p) {
      if (paths[p].size() <= index) continue;  // a dead end of an earlier pass
      const std::vector<int> copy = paths[p];
      const std::vector<int>& around = links[paths[p][index]];
      const size_t aroundCount = around.size();
      bool first = true;
      for (size_t k = 0; k < aroundCount; ++k) {
        const int nb = around[k];
        if (Contains(paths[p], nb)) continue;
        extended = true;
        if (first) {
          first = false;
          paths[p].push_back(nb);
          if (nb == goal) {
            result.path = paths[p];
            return result;
          }
        } else {
          std::vector<int> branch = copy;
          branch.push_back(nb);
          paths.push_back(std::move(branch));
          if (nb == goal) {
            result.path = paths.back();
            return result;
          }
          if (paths.size() > maxPaths) {
            result.gaveUp = true;
            return result;
          }
        }
      }
    }
    if (!extended) return result;  // nothing grew: the goal cannot be reached
  }
}

void NavGraph::SetLinks(NavAdjacency links) {
  _links = std::move(links);
  const int n = Size();
  _valid = true;
  // Incoming links in one flat table (first[i] .. first[i + 1] are the nodes linking to i).
  _first.assign(static_cast<size_t>(n) + 1, 0);
  for (const auto& list : _links)
    for (int nb : list) {
      if (nb >= 0 && nb < n)
        ++_first[static_cast<size_t>(nb) + 1];
      else
        _valid = false;
    }
  for (int i = 0; i < n; ++i) _first[i + 1] += _first[i];
  _from.assign(static_cast<size_t>(_first[n]), 0);
  std::vector<int> fill(_first.begin(), _first.end() - 1);
  for (int i = 0; i < n; ++i)
    for (int nb : _links[i])
      if (nb >= 0 && nb < n) _from[fill[nb]++] = i;
}

namespace {

// Breadth-first hop distances to `goal` over the links taken backwards. With `until` set, stops
// once that node has its distance: every node nearer to the goal has its own by then.
std::vector<int> Hops(const NavGraph& graph, int goal, int until) {
  const int n = graph.Size();
  std::vector<int> hops(n, -1);
  if (goal < 0 || goal >= n) return hops;
  const std::vector<int>& from = graph.Incoming();

  std::vector<int> queue{goal};
  queue.reserve(n);
  hops[goal] = 0;
  if (goal == until) return hops;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int at = queue[head];
    for (int k = graph.IncomingBegin(at); k < graph.IncomingBegin(at + 1); ++k) {
      const int prev = from[k];
      if (hops[prev] >= 0) continue;
      hops[prev] = hops[at] + 1;
      if (prev == until) return hops;
      queue.push_back(prev);
    }
  }
  return hops;
}

}  // namespace

std::vector<int> HopsToGoal(const NavGraph& graph, int goal) {
  return Hops(graph, goal, -1);
}

std::vector<int> HopsToGoal(const NavAdjacency& links, int goal) {
  return Hops(NavGraph(links), goal, -1);
}

std::vector<int> FewestLinks(const NavAdjacency& links, int start, int goal) {
  return FewestLinks(NavGraph(links), start, goal);
}

std::vector<int> FewestLinks(const NavGraph& graph, int start, int goal) {
  if (!ValidQuery(graph, start, goal)) return {};
  if (start == goal) return {start};
  const NavAdjacency& links = graph.Links();
  // Nodes left without a distance are farther from the goal than start and can never be on a
  // shortest path.
  const std::vector<int> hops = Hops(graph, goal, start);
  const int shortest = hops[start];
  if (shortest < 0) return {};

  // A path of `depth` links ending at node m can still become a shortest path only when
  // depth + hops[m] equals the shortest distance; every other path is a dead end. Dropping dead
  // ends keeps the order of the remaining paths, and the first path to reach the goal is always
  // one of them, so the answer is the literal one.
  auto alive = [&](int depth, int node) {
    return hops[node] >= 0 && depth + hops[node] == shortest;
  };

  std::vector<Step> steps{{start, -1}};
  std::vector<int> live;
  for (int nb : links[start]) {
    if (nb == goal) return {start, goal};
    if (alive(1, nb)) {
      steps.push_back({nb, 0});
      live.push_back(static_cast<int>(steps.size()) - 1);
    }
  }
  std::vector<int> inPlace, appended;
  std::vector<char> seen;
  for (int index = 1; !live.empty(); ++index) {
    inPlace.clear();
    appended.clear();
    for (int at : live) {
      bool first = true;
      int firstNode = -1;
      for (int nb : links[steps[at].node]) {
        // The literal rule skips neighbours already on the path, including the one that has
        // just extended it in place.
        if (nb == firstNode || InChain(steps, at, nb)) continue;
        const bool keep = alive(index + 1, nb);
        if (keep) {
          steps.push_back({nb, at});
          (first ? inPlace : appended).push_back(static_cast<int>(steps.size()) - 1);
          if (nb == goal) return Unwind(steps, static_cast<int>(steps.size()) - 1);
        }
        if (first) {
          first = false;
          firstNode = nb;
        }
      }
    }
    live.swap(inPlace);
    live.insert(live.end(), appended.begin(), appended.end());
    if (live.size() > MAX_LIVE_PATHS) KeepFirstPerNode(steps, live, seen, graph.Size());
  }
  return {};
}

}  // namespace game

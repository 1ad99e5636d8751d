// The fewest-links search: its tie rules on small hand-made graphs, and the fast search giving
// exactly the literal expansion's answer on many random graphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "game/world/NavPathSearch.h"

namespace game {
namespace {

constexpr size_t LIMIT = 200000;

std::vector<int> Literal(const NavAdjacency& g, int s, int t) {
  NavLiteralResult r = LiteralFewestLinks(g, s, t, LIMIT);
  EXPECT_FALSE(r.gaveUp);
  return r.path;
}

// Both searches, which must agree.
std::vector<int> Both(const NavAdjacency& g, int s, int t) {
  std::vector<int> fast = FewestLinks(g, s, t);
  EXPECT_EQ(fast, Literal(g, s, t));
  return fast;
}

TEST(NavPathSearch, SquareTakesTheBranchOfTheEarlierLink) {
  enum { A, B, C, D };
  // A-B-C-D-A; A lists B before D.
  NavAdjacency bFirst{{B, D}, {A, C}, {B, D}, {C, A}};
  EXPECT_EQ(Both(bFirst, A, C), (std::vector<int>{A, B, C}));
  NavAdjacency dFirst{{D, B}, {A, C}, {B, D}, {C, A}};
  EXPECT_EQ(Both(dFirst, A, C), (std::vector<int>{A, D, C}));
}

TEST(NavPathSearch, StartIsGoalAndNeighbourGoal) {
  NavAdjacency g{{1, 2}, {0, 2}, {0, 1}};
  EXPECT_EQ(Both(g, 1, 1), (std::vector<int>{1}));
  EXPECT_EQ(Both(g, 0, 2), (std::vector<int>{0, 2}));
  // A start without links still finds itself.
  NavAdjacency lonely{{}};
  EXPECT_EQ(Both(lonely, 0, 0), (std::vector<int>{0}));
}

TEST(NavPathSearch, BranchesQueueBehindTheirParents) {
  // 0 links 1 then 2. 1's only way on is 3 (a dead end), 2 leads to 4 and 5 in that order and
  // both reach the goal 6; a later link of 1 (7) also reaches it. The in-place extension of the
  // earlier candidate wins over appended branches.
  NavAdjacency g(8);
  auto link = [&](int a, int b) {
    g[a].push_back(b);
    g[b].push_back(a);
  };
  link(0, 1);
  link(0, 2);
  link(1, 3);
  link(2, 4);
  link(2, 5);
  link(1, 7);
  link(5, 6);
  link(7, 6);
  link(4, 6);
  // 1's first free link is 3 (in place, dead), 7 is appended; 2 extends in place to 4, appends 5.
  // Pass 2 visits [0,1,3] (dead), [0,2,4] -> 6 first.
  EXPECT_EQ(Both(g, 0, 6), (std::vector<int>{0, 2, 4, 6}));
}

TEST(NavPathSearch, UnreachableGoalGivesNoPathAtOnce) {
  // Two dense clusters with no link between them: the literal search runs out of paths only after
  // exploring every simple path of its cluster, the fast one answers from the hop distances.
  NavAdjacency g(24);
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      if (a != b) {
        g[a].push_back(b);
        g[12 + a].push_back(12 + b);
      }
  EXPECT_TRUE(FewestLinks(g, 0, 20).empty());
  NavAdjacency none{{}, {0}};
  EXPECT_TRUE(Both(none, 0, 1).empty());  // start has no links
  // Links only towards the start: nothing leads on.
  NavAdjacency oneWay{{1}, {}, {1}};
  EXPECT_TRUE(Both(oneWay, 0, 2).empty());
  EXPECT_TRUE(FewestLinks(none, 0, 5).empty());  // out of range
}

// Random graphs of up to 9 nodes: symmetric links in random order, sometimes one-way links,
// self links and repeated entries (content could carry them), every start and goal pair.
TEST(NavPathSearch, FastSearchEqualsLiteralOnRandomGraphs) {
  engine::Rng rng(20261223);
  int compared = 0, found = 0, longPaths = 0;
  for (int graph = 0; graph < 1500; ++graph) {
    const int n = rng.Range(2, 10);
    const float density = rng.Range(0.15f, 0.9f);
    const bool odd = rng.Range(0, 5) == 0;
    NavAdjacency g(n);
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        if (rng.Value() < density) {
          g[a].push_back(b);
          if (!odd || rng.Range(0, 4) != 0) g[b].push_back(a);
        }
    if (odd) {
      for (int k = 0; k < 3; ++k) {
        int a = rng.Range(0, n);
        g[a].push_back(rng.Range(0, 2) ? a : rng.Range(0, n));
      }
    }
    for (auto& list : g)
      for (size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[rng.Range(0, int(i))]);
    for (int s = 0; s < n; ++s)
      for (int t = 0; t < n; ++t) {
        NavLiteralResult literal = LiteralFewestLinks(g, s, t, LIMIT);
        if (literal.gaveUp) continue;
        ASSERT_EQ(FewestLinks(g, s, t), literal.path)
            << "graph " << graph << " start " << s << " goal " << t;
        ++compared;
        if (!literal.path.empty()) ++found;
        if (literal.path.size() >= 4) ++longPaths;
      }
  }
  // The sample must cover found and unreachable goals and paths of several links.
  EXPECT_GT(compared, 40000);
  EXPECT_GT(found, compared / 2);
  EXPECT_LT(found, compared);
  EXPECT_GT(longPaths, 1000);
}

// A route three nodes wide and 120 rows long, every node linked to each node of its own and the
// next rows (as the bake links nodes within reach): its shortest paths are countless, yet the
// search answers with one of them.
TEST(NavPathSearch, AWideDenseRouteStillGivesAShortestPath) {
  const int rows = 120, n = rows * 3;
  NavAdjacency g(n);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c)
      for (int r2 = std::max(0, r - 1); r2 <= std::min(rows - 1, r + 1); ++r2)
        for (int c2 = 0; c2 < 3; ++c2)
          if (r2 != r || c2 != c) g[r * 3 + c].push_back(r2 * 3 + c2);
  const int start = 1, goal = n - 2;
  std::vector<int> path = FewestLinks(g, start, goal);
  ASSERT_EQ(path.size(), static_cast<size_t>(rows));  // one row a link
  EXPECT_EQ(path.front(), start);
  EXPECT_EQ(path.back(), goal);
  for (size_t i = 1; i < path.size(); ++i) {
    const auto& from = g[path[i - 1]];
    EXPECT_NE(std::find(from.begin(), from.end(), path[i]), from.end()) << "link " << i;
  }
  // A short stretch of the same route, where the literal expansion can finish: the same answer.
  NavAdjacency shortRoute(18);
  for (int a = 0; a < 18; ++a)
    for (int b : g[a])
      if (b < 18) shortRoute[a].push_back(b);
  Both(shortRoute, 1, 16);
}

TEST(NavPathSearch, HopDistancesFollowLinkDirection) {
  NavAdjacency g{{1}, {2}, {}, {0}};
  EXPECT_EQ(HopsToGoal(g, 2), (std::vector<int>{2, 1, 0, 3}));
  EXPECT_EQ(HopsToGoal(g, 0), (std::vector<int>{0, -1, -1, 1}));
}

}  // namespace
}  // namespace game

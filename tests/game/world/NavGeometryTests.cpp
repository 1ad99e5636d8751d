// The cell grid, the nearest point of a segment and the steering point along a path.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/world/NavGeometry.h"

namespace game {
namespace {

using engine::Vector3;

TEST(NavGeometry, CellsRoundHalfToEven) {
  struct Case {
    float x, z;
    long long cx, cz;
  };
  const Case cases[] = {
      {125, -75, 2, -2},  // 2.5 and -1.5 cells
      {175, 0, 4, 0},     // 3.5
      {-125, 25, -2, 0},  // -2.5 and 0.5
      {124.99f, 74.99f, 2, 1}, {125.01f, -125.01f, 3, -3},
  };
  for (const Case& c : cases) {
    NavCell cell = NavGeometry::CellOf({c.x, 1000.0f, c.z});
    EXPECT_EQ(cell.x, c.cx) << c.x;
    EXPECT_EQ(cell.z, c.cz) << c.z;
  }
}

TEST(NavGeometry, SearchCellsLieOnThePointsSide) {
  // Exactly on the centre lines of cell (2, -1): the positive side on both axes.
  auto onLine = NavGeometry::SearchCells({100, 0, -50});
  EXPECT_EQ(onLine[0], (NavCell{2, -1}));
  EXPECT_EQ(onLine[1], (NavCell{3, -1}));
  EXPECT_EQ(onLine[2], (NavCell{3, 0}));
  EXPECT_EQ(onLine[3], (NavCell{2, 0}));
  // Below the centre on x, above it on z.
  auto mixed = NavGeometry::SearchCells({99, 0, -40});
  EXPECT_EQ(mixed[1], (NavCell{1, -1}));
  EXPECT_EQ(mixed[2], (NavCell{1, 0}));
  // A huge point saturates its cell and still has neighbours without overflow.
  auto far = NavGeometry::SearchCells({3e38f, 0, -3e38f});
  EXPECT_EQ(far[2].x, far[0].x + 1);
  EXPECT_EQ(far[2].z, far[0].z - 1);
}

TEST(NavGeometry, ClosestPointClampsAndSurvivesCoincidentEnds) {
  const Vector3 a{0, 0, 0}, b{10, 0, 0};
  EXPECT_EQ(NavGeometry::ClosestPoint(a, b, {15, 3, 0}), b);  // beyond l1: l1 exactly
  EXPECT_EQ(NavGeometry::ClosestPoint(a, b, {-4, 3, 0}), a);  // before l0
  EXPECT_EQ(NavGeometry::ClosestPoint(a, b, {4, 3, 7}), (Vector3{4, 0, 0}));
  // Coincident ends would divide 0 by 0.
  const Vector3 same{3, 1, 2};
  Vector3 p = NavGeometry::ClosestPoint(same, same, {9, 9, 9});
  EXPECT_TRUE(p.IsFinite());
  EXPECT_EQ(p, same);
}

struct Wall {
  // Blocks every line that crosses the plane x = at.
  float at;
  bool operator()(Vector3 a, Vector3 b) const { return (a.x - at) * (b.x - at) < 0; }
};

TEST(NavGeometry, PointOnPathSeesTheGoalUpTo50Metres) {
  const auto clear = [](Vector3, Vector3) { return false; };
  const std::vector<Vector3> path{{0, 0, 5}, {10, 0, 5}};
  EXPECT_EQ(NavGeometry::PointOnPath(path, {0, 0, 0}, {50, 0, 0}, 3, clear), (Vector3{50, 0, 0}));
  Vector3 beyond = NavGeometry::PointOnPath(path, {0, 0, 0}, {50.01f, 0, 0}, 3, clear);
  EXPECT_EQ(beyond.z, 5.0f);  // on the path's last stretch, not the goal
  EXPECT_NE(beyond.x, 50.01f);
  // A one-node path gives that node whatever the walker sees; an empty one gives the goal.
  EXPECT_EQ(NavGeometry::PointOnPath({{7, 0, 7}}, {0, 0, 0}, {90, 0, 0}, 3, clear),
            (Vector3{7, 0, 7}));
  EXPECT_EQ(NavGeometry::PointOnPath({}, {0, 0, 0}, {90, 0, 0}, 3, clear), (Vector3{90, 0, 0}));
  // A goal beyond 50 m is never looked at: no sight line goes to it.
  std::vector<Vector3> ends;
  auto record = [&](Vector3, Vector3 b) {
    ends.push_back(b);
    return false;
  };
  NavGeometry::PointOnPath(path, {0, 0, 0}, {50.01f, 0, 0}, 3, record);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].z, 5.0f);
}

TEST(NavGeometry, PointOnPathSteersToTheFarthestVisibleStretch) {
  // Path along z = 0 from x = 0 to x = 30, walker at the origin side; a wall at x = 15 hides the
  // last stretch and the goal.
  const std::vector<Vector3> path{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  const Vector3 start{2, 0, 0};
  Vector3 p = NavGeometry::PointOnPath(path, start, {40, 0, 0}, 3, Wall{15});
  // The look-ahead point is x = 5. On stretch 2-3 it clamps to node 2 (x = 20), behind the wall;
  // on stretch 1-2 it clamps to node 1 (x = 10), in sight.
  EXPECT_EQ(p, (Vector3{10, 0, 0}));
  // Nothing in sight at all: node 0.
  Vector3 none = NavGeometry::PointOnPath(path, {-1, 0, 0}, {40, 0, 0}, 3, Wall{-0.5f});
  EXPECT_EQ(none, path[0]);
  // The goal's sight line is lifted by RAY_OFFSET; candidates are not.
  std::vector<std::pair<Vector3, Vector3>> asked;
  auto record = [&](Vector3 a, Vector3 b) {
    asked.emplace_back(a, b);
    return true;
  };
  NavGeometry::PointOnPath(path, start, {40, 0, 0}, 3, record);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0].first.y, 0.5f);
  EXPECT_EQ(asked[0].second.y, 0.5f);
  EXPECT_EQ(asked[1].first.y, 0.5f);
  EXPECT_EQ(asked[1].second.y, 0.0f);
}

TEST(NavGeometry, PointOnPathWithCoincidentNodesStaysFinite) {
  // A line cast with a NaN end may well report no hit: such a sight test would hand a NaN point
  // to the walker. Here every real line is blocked and only NaN ends look clear.
  const auto nanLooksClear = [](Vector3, Vector3 b) { return b.IsFinite(); };
  const std::vector<Vector3> path{{0, 0, 0}, {0, 0, 0}, {5, 0, 0}};
  Vector3 p = NavGeometry::PointOnPath(path, {0, 0, 0}, {90, 0, 0}, 3, nanLooksClear);
  EXPECT_EQ(p, path[0]);
}

}  // namespace
}  // namespace game

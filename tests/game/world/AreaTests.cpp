// Planar areas: inside tests, depth, the strict box, and the segment rules they rest on.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Node.h"
#include "game/world/Area.h"
#include "game/world/Line2D.h"
#include "game/world/Quad.h"
#include "game/world/Triangle.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using engine::Vector3;

// An area on a node at `at` with the default square of radius 10, or the given corners.
struct AreaFixture {
  testing_support::TestWorld t;
  Area* area = nullptr;
  explicit AreaFixture(Vector3 at = {}, std::vector<Vector3> corners = {}) {
    engine::Node* n = t.world.CreateNode("Area");
    n->SetPosition(at);
    area = n->AddComponent<Area>();
    area->_points = std::move(corners);
    if (area->_points.empty()) area->Initialize();
  }
};

TEST(Area, InitializeGivesTheSquareAndKeepsRealShapes) {
  AreaFixture f;
  ASSERT_EQ(f.area->_points.size(), 4u);
  const Vector3 square[] = {{10, 0, 0}, {0, 0, -10}, {-10, 0, 0}, {0, 0, 10}};
  for (int i = 0; i < 4; ++i) EXPECT_LT((f.area->_points[i] - square[i]).Magnitude(), 1e-4f) << i;

  f.area->_points = {{1, 0, 1}, {2, 0, 2}};
  f.area->Initialize();
  EXPECT_EQ(f.area->_points.size(), 3u);
  const std::vector<Vector3> five = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 1}};
  f.area->_points = five;
  f.area->Initialize();
  EXPECT_EQ(f.area->_points, five);
}

TEST(Area, InsideAndDepthTable) {
  // The square sits on a node away from the origin, so corners are offsets from it.
  const Vector3 o{100, 5, -50};
  AreaFixture f(o);
  struct Case {
    Vector3 p;
    bool inside;
    float depth;
  };
  const float nearEdge = (10 - 1 - 2) / std::sqrt(2.0f);
  const Case cases[] = {
      {{1, 0, 2}, true, nearEdge},  // depth to the nearest edge, not to the box
      {{0, 0, 0}, true, 10 / std::sqrt(2.0f)},
      {{8, 0, 8}, false, 0},  // in the box, outside the diamond
      {{1, 7.4f, 2}, true, nearEdge},
      {{1, 7.5f, 2}, false, 0},  // on the band's edge: outside
      {{1, -8, 2}, false, 0},
      {{10, 0, 0}, false, 0},  // on the box boundary: the box test is strict
      {{-9.9f, 0, 0}, true, 0.0707f},
      {{30, 0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    const Vector3 p = c.p + o;
    EXPECT_EQ(f.area->IsPointInside(p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_NEAR(f.area->GetDepth(p), c.depth, 1e-3f) << c.p.x << " " << c.p.z;
  }
  Vector3 center, extents;
  f.area->GetBoundingBox(center, extents);
  EXPECT_EQ(center, o);
  EXPECT_EQ(extents, Vector3(10, 7.5f, 10));
}

TEST(Area, RectangleOnItsBoxCorners) {
  // The polygon's corners are the corners of its bounding box, and rays through corners meet
  // two edges at once: neither may flip the answer.
  AreaFixture f({}, {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {0, 0, 6}});
  EXPECT_TRUE(f.area->IsPointInside({3, 0, 3}));
  EXPECT_TRUE(f.area->IsPointInside({1, 0, 1}));
  EXPECT_NEAR(f.area->GetDepth({1, 0, 2}), 1.0f, 1e-6f);
  AreaFixture diamond;
  EXPECT_TRUE(diamond.area->IsPointInside({-5, 0, 0}));  // level with two corners
  EXPECT_FALSE(diamond.area->IsPointInside({-9, 0, 5}));
}

TEST(Area, ConcaveShapeCountsCrossings) {
  // A U: the notch between the arms is outside.
  AreaFixture f(
      {}, {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {4, 0, 6}, {4, 0, 2}, {2, 0, 2}, {2, 0, 6}, {0, 0, 6}});
  EXPECT_TRUE(f.area->IsPointInside({1, 0, 5}));
  EXPECT_TRUE(f.area->IsPointInside({5, 0, 5}));
  EXPECT_FALSE(f.area->IsPointInside({3, 0, 5}));
  EXPECT_TRUE(f.area->IsPointInside({3, 0, 1}));
  EXPECT_NEAR(f.area->GetDepth({3, 0, 1.5f}), 0.5f, 1e-5f);
}

TEST(Area, DegenerateCornersStayFinite) {
  // No corners: nothing is inside and the closest point is the origin.
  AreaFixture none;
  none.area->_points.clear();
  none.area->_boundingBoxCalculated = false;
  EXPECT_FALSE(none.area->IsPointInside({0, 0, 0}));
  EXPECT_EQ(none.area->GetClosestPoint({3, 1, 4}), Vector3::Zero());
  Vector3 c, e;
  none.area->GetBoundingBox(c, e);
  EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(e.x) && std::isfinite(e.z));

  // A repeated corner never wins the closest-point search.
  AreaFixture repeated({}, {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  const Vector3 q = repeated.area->GetClosestPoint({2, 3, 1});
  EXPECT_EQ(q, Vector3(2, 3, 0));
  EXPECT_NEAR(repeated.area->GetDepth({2, 0, 1}), 1.0f, 1e-6f);

  // Every corner in one place: the outline is that point.
  AreaFixture point({}, {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}});
  const Vector3 only = point.area->GetClosestPoint({4, 2, 5});
  EXPECT_EQ(only, Vector3(1, 2, 1));
}

TEST(Line2D, IntersectionRules) {
  struct Case {
    float a[4], b[4];
    bool meet;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 2, 2}, {0, 2, 2, 0}, true, "crossing"},
      {{0, 0, 1, 0}, {3, 0, 4, 0}, true, "collinear and disjoint still meet"},
      {{0, 0, 1, 0}, {0, 1, 1, 1}, false, "parallel, not collinear"},
      {{0, 0, 1, 1}, {1, 1, 2, 0}, true, "shared end point"},
      {{0, 0, 2, 0}, {1, 0, 1, 5}, true, "end on the other segment"},
      {{0, 0, 2, 0}, {1, 0.5f, 1, 5}, false, "short of the other segment"},
      {{0, 0, 1, 1}, {3, 0, 2, 1}, false, "lines cross beyond the ends"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line2D::Intersect(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]),
              c.meet)
        << c.what;
}

TEST(Line2D, ClosestPointClampsToTheEnds) {
  const Vector3 a{0, 0, 0}, b{10, 0, 0};
  EXPECT_EQ(Line2D::ClosestPoint(a, b, {-5, 3, 0}), a);
  EXPECT_EQ(Line2D::ClosestPoint(a, b, {15, 3, 0}), b);
  EXPECT_EQ(Line2D::ClosestPoint(a, b, {4, 3, 2}), Vector3(4, 0, 0));
  EXPECT_EQ(Line2D::ClosestPoint(a, a, {4, 3, 2}), a);  // zero length: no division
}

TEST(Triangle, SegmentCrossingsAndMisses) {
  const Vector3 p1{0, 0, 0}, p2{4, 0, 0}, p3{0, 0, 4};
  Vector3 hit;
  EXPECT_TRUE(Triangle::IntersectLineSegment(p1, p2, p3, {1, 1, 1}, {1, -1, 1}, hit));
  EXPECT_EQ(hit, Vector3(1, 0, 1));
  // Either winding.
  EXPECT_TRUE(Triangle::IntersectLineSegment(p1, p3, p2, {1, -1, 1}, {1, 2, 1}, hit));
  // On an edge counts as inside.
  EXPECT_TRUE(Triangle::IntersectLineSegment(p1, p2, p3, {2, 1, 0}, {2, -1, 0}, hit));
  EXPECT_FALSE(Triangle::IntersectLineSegment(p1, p2, p3, {3, 1, 3}, {3, -1, 3}, hit));
  EXPECT_FALSE(Triangle::IntersectLineSegment(p1, p2, p3, {1, 0, 1}, {2, 0, 1}, hit));  // in plane
  EXPECT_FALSE(
      Triangle::IntersectLineSegment(p1, p2, p3, {1, 1, 1}, {1, 0, 1}, hit));  // ends on it
  EXPECT_FALSE(Triangle::IntersectLineSegment(p1, p2, p3, {1, 2, 1}, {1, 1, 1}, hit));  // short
}

TEST(Quad, EitherHalfIsHit) {
  const Vector3 p0{0, 0, 0}, p1{4, 0, 0}, p2{4, 0, 4}, p3{0, 0, 4};
  Vector3 hit;
  EXPECT_TRUE(Quad::IntersectsLineSegment({{1, 1, 1}, {0, -1, 0}}, 2, p0, p1, p2, p3, hit));
  EXPECT_EQ(hit, Vector3(1, 0, 1));
  EXPECT_TRUE(Quad::IntersectsLineSegment({{3, 1, 3}, {0, -1, 0}}, 2, p0, p1, p2, p3, hit));
  EXPECT_EQ(hit, Vector3(3, 0, 3));
  EXPECT_FALSE(Quad::IntersectsLineSegment({{3, 1, 3}, {0, -1, 0}}, 0.5f, p0, p1, p2, p3, hit));
  EXPECT_FALSE(Quad::IntersectsLineSegment({{5, 1, 3}, {0, -1, 0}}, 2, p0, p1, p2, p3, hit));
}

}  // namespace
}  // namespace game

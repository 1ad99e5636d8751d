// Arc-length splines and Bezier chains: closed-form lengths, parameter mapping and the
// degenerate inputs that must stay finite.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "game/world/CatmullRomSpline.h"
#include "game/world/QuadraticBezierCurve.h"

namespace game {
namespace {

using engine::Vector3;

float Polyline(Vector3 p0, Vector3 p1, Vector3 p2, int n = 20000) {
  double length = 0;
  Vector3 last = p0;
  for (int k = 1; k <= n; ++k) {
    const float u = static_cast<float>(k) / n;
    const Vector3 q = p0 * ((1 - u) * (1 - u)) + p1 * (2 * u * (1 - u)) + p2 * (u * u);
    length += Vector3::Distance(last, q);
    last = q;
  }
  return static_cast<float>(length);
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(QuadraticBezierCurve, LengthsMatchAFinePolyline) {
  struct Case {
    Vector3 p0, p1, p2;
    const char* what;
  };
  // The leap builds a straight-up arc with its quarter point at 0.6 h and its mid point at
  // 0.85 h: collinear, doubling back, where the closed form divides by zero.
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, "the arch of about 2.96"},
      {{0, 0, 0}, {0, 0, 0}, {4, 1, 0}, "control point on the start"},
      {{0, 0, 0}, {0, 0.6f, 0}, {0, 0.85f, 0}, "straight up, doubling back"},
      {{0, 0, 0}, {0, 3, 0}, {0, 1, 0}, "collinear, overshooting"},
      {{1, 1, 1}, {4, 9, -2}, {7, 1, 5}, "a steep arch"},
      {{0, 0, 0}, {0.999f, 2.0f, 0}, {2, 0.001f, 0}, "near symmetric"},
  };
  for (const Case& c : cases) {
    const float length = QuadraticBezierCurve::CalculateCurveLength(c.p0, c.p1, c.p2);
    const float expected = Polyline(c.p0, c.p1, c.p2);
    ASSERT_TRUE(std::isfinite(length)) << c.what;
    EXPECT_NEAR(length, expected, 2e-3f * expected + 1e-4f) << c.what;
  }
  EXPECT_NEAR(QuadraticBezierCurve::CalculateCurveLength({0, 0, 0}, {1, 2, 0}, {2, 0, 0}), 2.9579f,
              1e-3f);
}

TEST(QuadraticBezierCurve, NearlyStraightSegmentsUseTheChord) {
  // p1 half-way: a = 0; and a bent segment with |a|^2 just under 0.01 counts as straight.
  EXPECT_FLOAT_EQ(QuadraticBezierCurve::CalculateCurveLength({0, 0, 0}, {2, 0, 0}, {4, 0, 0}), 4);
  EXPECT_FLOAT_EQ(QuadraticBezierCurve::CalculateCurveLength({0, 0, 0}, {2, -0.049f, 0}, {4, 0, 0}),
                  4);
}

TEST(QuadraticBezierCurve, ParameterMapsByArcLength) {
  // Two straight segments of lengths 3 and 1.
  QuadraticBezierCurve c;
  c.AddSegment({0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0});
  c.AddSegment({3, 0, 0}, {3, 0, 0.5f}, {3, 0, 1});
  EXPECT_FLOAT_EQ(c.GetLength(), 4);
  Vector3 p, tan;
  c.Evaluate(0.75f, p, tan);  // the boundary: the first segment with offset 1
  EXPECT_EQ(p, Vector3(3, 0, 0));
  EXPECT_EQ(tan, Vector3(1, 0, 0));
  c.Evaluate(-0.5f, p, tan);
  EXPECT_EQ(p, Vector3(0, 0, 0));
  c.Evaluate(2.0f, p, tan);
  EXPECT_EQ(p, Vector3(3, 0, 1));
  EXPECT_EQ(tan, Vector3(0, 0, 1));
  c.Evaluate(0.5f, p, tan);
  EXPECT_NEAR(p.x, 2, 1e-5f);
  EXPECT_EQ(c.GetSegmentLength(5), 0);
}

TEST(QuadraticBezierCurve, DegenerateCurvesStayFinite) {
  engine::LogCapture log;
  QuadraticBezierCurve empty;
  Vector3 p{9, 9, 9}, tan;
  empty.Evaluate(0.5f, p, tan);
  EXPECT_EQ(p, Vector3::Zero());
  EXPECT_EQ(tan, Vector3(1, 0, 0));
  empty.Evaluate(0.5f, p, tan);
  EXPECT_EQ(log.Count("Error finding index and offset on curve."), 2);

  // A leap whose landing point is its start: every point equal, length 0.
  QuadraticBezierCurve still;
  const Vector3 at{2, 1, 3};
  still.AddSegment(at, at, at);
  still.AddSegment(at, at, at);
  EXPECT_EQ(still.GetLength(), 0);
  for (float t : {0.0f, 0.5f, 1.0f, NAN}) {
    still.Evaluate(t, p, tan);
    EXPECT_EQ(p, at);
    EXPECT_EQ(tan, Vector3::Zero());
  }

  // A zero-length segment between real ones is its start point.
  QuadraticBezierCurve mixed;
  mixed.AddSegment({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  mixed.AddSegment({2, 0, 0}, {2, 0, 0}, {2, 0, 0});
  mixed.AddSegment({2, 0, 0}, {3, 0, 0}, {4, 0, 0});
  for (int i = 0; i <= 20; ++i) {
    mixed.Evaluate(i / 20.0f, p, tan);
    EXPECT_TRUE(Finite(p) && Finite(tan)) << i;
  }
  EXPECT_EQ(log.Count("Error finding"), 2);
}

TEST(QuadraticBezierCurve, DebugRenderDrawsCurveAndCrosses) {
  QuadraticBezierCurve c;
  c.AddSegment({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
  int lines = 0;
  auto sink = [&](Vector3 a, Vector3 b, const engine::Color&) {
    EXPECT_TRUE(Finite(a) && Finite(b));
    ++lines;
  };
  c.DebugRender(engine::Color::White(), 10, sink);
  EXPECT_EQ(lines, 9 + 2 * 3);  // 9 curve lines, crosses on the two ends
  lines = 0;
  c.DebugRender(engine::Color::White(), 1, true, engine::Color::Black(), sink);
  EXPECT_EQ(lines, 3 * 3);  // one sample draws no line; three crosses
  lines = 0;
  c.DebugRender(engine::Color::White(), 0, sink);
  EXPECT_EQ(lines, 2 * 3);
}

TEST(CatmullRomSpline, TwoPointsMakeAStraightLine) {
  CatmullRomSpline s;
  s.Add({0, 0, 0});
  s.Add({10, 0, 0});
  s.Build(false);
  EXPECT_EQ(s.SegmentCount(), 1);
  EXPECT_NEAR(s.GetLength(), 10, 1e-4f);
  Vector3 p, tan;
  s.Evaluate(0.5f, p, tan);
  EXPECT_NEAR(p.x, 5, 1e-4f);
  EXPECT_NEAR(tan.x, 10, 1e-4f);
  s.Evaluate(1.0f, p, tan);  // the half-open last segment: back to the first point
  EXPECT_EQ(p, Vector3(0, 0, 0));
  s.Evaluate(1.5f, p, tan);
  EXPECT_EQ(p, Vector3(0, 0, 0));
  s.Evaluate(-1.0f, p, tan);
  EXPECT_EQ(p, Vector3(0, 0, 0));
  s.Evaluate(0.99f, p, tan);
  EXPECT_NEAR(p.x, 9.9f, 1e-3f);
}

TEST(CatmullRomSpline, LoopsInsertionsAndRepeatedPoints) {
  const Vector3 a{0, 0, 0}, b{4, 0, 0};
  CatmullRomSpline loop;
  loop.Add(b);
  loop.Add(a, 0);  // inserted in front: a, b
  EXPECT_EQ(loop.Points(), (std::vector<Vector3>{a, b}));
  loop.Build(true, 0.05f);
  EXPECT_EQ(loop.SegmentCount(), 2);
  EXPECT_TRUE(loop.IsLooping());
  Vector3 p0, p1, p2, p3;
  loop.GetControlPoints(0, p0, p1, p2, p3);
  EXPECT_EQ(p0, b);
  EXPECT_EQ(p1, a);
  EXPECT_EQ(p2, b);
  EXPECT_EQ(p3, a);
  loop.GetControlPoints(1, p0, p1, p2, p3);
  EXPECT_EQ(p0, a);
  EXPECT_EQ(p1, b);
  EXPECT_EQ(p2, a);
  EXPECT_EQ(p3, b);

  // A repeated point gives a segment of length 0 that evaluation never selects.
  CatmullRomSpline repeated;
  for (Vector3 v : {a, b, b, Vector3{4, 0, 4}}) repeated.Add(v);
  repeated.Build(false);
  EXPECT_EQ(repeated.GetSegmentLength(1), 0);
  EXPECT_EQ(repeated.GetSegmentLength(7), 0);
  Vector3 p, tan;
  for (int i = 0; i <= 100; ++i) {
    repeated.Evaluate(i / 100.0f, p, tan);
    EXPECT_TRUE(Finite(p) && Finite(tan)) << i;
  }
}

TEST(CatmullRomSpline, TooFewPointsOrABadStepAreRefused) {
  engine::LogCapture log;
  CatmullRomSpline s;
  s.Add({3, 1, 2});
  s.Build(false);
  EXPECT_EQ(log.Count("At least two points needs to be provided."), 1);
  EXPECT_FALSE(s.IsBuilt());
  Vector3 p, tan;
  s.Evaluate(0.5f, p, tan);  // unbuilt: the first point, no direction
  EXPECT_EQ(p, Vector3(3, 1, 2));
  EXPECT_EQ(tan, Vector3::Zero());

  // A step of 0 would ask for endless samples; the default step is used instead.
  s.Add({13, 1, 2});
  s.Build(false, 0.0f);
  ASSERT_TRUE(s.IsBuilt());
  EXPECT_NEAR(s.GetLength(), 10, 1e-4f);
  s.Build(false, -1.0f);
  EXPECT_NEAR(s.GetLength(), 10, 1e-4f);
}

}  // namespace
}  // namespace game

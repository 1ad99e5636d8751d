// Math conventions the game depends on: axes, angle signs, Euler order, degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

using namespace engine;

namespace {
// Compares each component on its own, not the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// The axes are left-handed: up (0, 1, 0) cross forward (0, 0, 1) is right (1, 0, 0). A positive
// turn about right tips forward downwards, so looking up takes a negative pitch or one such as
// 270.
TEST(Axes, RightIsUpCrossForwardAndPositiveYawIsClockwiseFromAbove) {
  ExpectNear(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  ExpectNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward(), Vector3::Down());
}

TEST(Euler, OrderIsZThenXThenY) {
  // 270 about x points the forward axis straight up.
  ExpectNear(Quaternion::Euler(270, 0, 0) * Vector3::Forward(), Vector3::Up());
  // A product of quaternions applies its rightmost factor first: 50 about z, then 30 about x, then
  // 40 about y.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) *
                      Quaternion::AngleAxis(30, Vector3::Right()) *
                      Quaternion::AngleAxis(50, Vector3::Forward());
  ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
  // Angles read back (including the claw poses content uses).
  for (Vector3 e : {Vector3(30, 40, 50), Vector3(25, 25, 320), Vector3(325, 275, 15),
                    Vector3(90, 0, 0), Vector3(0, 180, 0)}) {
    // The angles themselves are not compared, since several triples describe one rotation. At 90
    // about x, the y and z turns share an axis and cannot be told apart, yet the rotation must
    // survive.
    Quaternion back = Quaternion::Euler(Quaternion::Euler(e).EulerAngles());
    ExpectNear(back * Vector3(0.3f, -1, 2), Quaternion::Euler(e) * Vector3(0.3f, -1, 2), 1e-4f);
  }
}

TEST(LookRotation, BuildsForwardAndUpAndFallsBackWithoutNaN) {
  Vector3 f = Vector3(1, 0, 1).Normalized();
  Quaternion q = Quaternion::LookRotation(f, Vector3::Up());
  // The forward vector is horizontal, so world up is already at right angles to it and both can be
  // met exactly.
  ExpectNear(q * Vector3::Forward(), f);
  ExpectNear(q * Vector3::Up(), Vector3::Up());
  // A zero vector has no direction to look along, so the result is no rotation at all.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Up hint parallel to forward: forward still honoured, nothing is NaN.
  Quaternion p = Quaternion::LookRotation(Vector3::Down(), Vector3::Down());
  EXPECT_TRUE(p.IsFinite());
  ExpectNear(p * Vector3::Forward(), Vector3::Down());
}

TEST(Vectors, NormalizeMoveTowardsProjectAngle) {
  // A length of 1e-5 or less counts as zero, so callers get a zero vector instead of amplified
  // rounding noise; 2e-5 is already normalized.
  EXPECT_EQ(Vector3(1e-5f, 0, 0).Normalized(), Vector3::Zero());
  ExpectNear(Vector3(2e-5f, 0, 0).Normalized(), Vector3::Right());
  // MoveTowards arrives exactly and never overshoots.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 2.0f), Vector3(1, 0, 0));
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 0.25f), {0.25f, 0, 0});
  // A full step would reach 1.4; the result is the target itself, so callers may compare with ==.
  EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.5f), 1.0f);
  // The projection divides by the squared length of the second vector, so a zero vector needs an
  // answer of its own.
  EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::Zero()), Vector3::Zero());
  ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::Up()), {1, 0, 3});
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
  // Zero counts as positive, so the sign is never 0 and can be used as a factor.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
}

TEST(Vectors, SlerpCopesWithZeroAndOppositeVectors) {
  // With zero or opposite vectors, the angle or the plane of the turn is undefined, and the plain
  // formula would divide by zero.
  struct Case {
    Vector3 a, b;
    float t;
  } cases[] = {
      {Vector3::Zero(), Vector3::Up(), 0.5f},
      {Vector3::Forward(), Vector3::Back(), 0.5f},
      {Vector3::Up(), Vector3::Down(), 0.3f},
      {Vector3::Zero(), Vector3::Zero(), 0.5f},
      {Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Vector3 r = Vector3::Slerp(c.a, c.b, c.t);
    EXPECT_TRUE(r.IsFinite());
  }
  // Opposite vertical vectors turn through a horizontal direction.
  EXPECT_NEAR(Vector3::Slerp(Vector3::Up(), Vector3::Down(), 0.5f).y, 0.0f, 1e-5f);
  // Length is interpolated linearly, direction spherically.
  Vector3 m = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
  // Halfway between the lengths 1 and 3 is 2, and half of the right angle is 45 degrees.
  EXPECT_NEAR(m.Magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(m, Vector3::Forward()), 45.0f, 1e-3f);
}

TEST(Vectors, SlerpBetweenHorizontalVectorsTurnsAboutWorldUp) {
  // An upright creature reversing exactly (or nearly, with a trace of vertical noise) turns on
  // the spot, always clockwise seen from above; it never tips through up or down.
  struct Case {
    Vector3 a, b;
  } cases[] = {
      {Vector3::Forward(), Vector3::Back()},
      {Vector3::Right() * 2.0f, Vector3::Left() * 2.0f},
      {Vector3(1, 0, 1), Vector3(-1, 0, -1)},
      {Vector3(0.6f, 1e-6f, -0.8f), Vector3(-0.6f, 0, 0.8f)},
      {Vector3::Forward(), Vector3(1e-5f, 0, -1)},
      {Vector3::Forward(), Vector3::Right()},
  };
  for (const Case& c : cases) {
    // Both vectors of a case are equally long up to the trace of noise, so the length must stay
    // the same all the way.
    float len = c.a.Magnitude(), previous = 0.0f;
    for (int i = 1; i <= 10; ++i) {
      float t = static_cast<float>(i) / 10.0f;
      Vector3 r = Vector3::Slerp(c.a, c.b, t);
      EXPECT_NEAR(r.y, 0.0f, 1e-4f) << i;
      EXPECT_NEAR(r.Magnitude(), len, 1e-4f) << i;
      // Clockwise from above is positive about up, so a turn the other way gives a negative angle
      // and fails at the first step.
      float turned = Vector3::SignedAngle(c.a, r, Vector3::Up());
      // The last step is left out because a half turn may read as 180 or -180 degrees; the
      // direction reached is checked after the loop instead.
      if (i < 10) {
        EXPECT_GT(turned, previous) << i;
        previous = turned;
      }
    }
    ExpectNear(Vector3::Slerp(c.a, c.b, 1.0f).Normalized(), c.b.Normalized(), 1e-3f);
  }
  // Forward to back passes through right, and right to left passes through back: clockwise both
  // times.
  ExpectNear(Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f), Vector3::Right());
  ExpectNear(Vector3::Slerp(Vector3::Right(), Vector3::Left(), 0.5f), Vector3::Back());
}

TEST(Mathf, PingPongStaysFiniteForAnyLength) {
  const float big = std::numeric_limits<float>::max();
  // A full cycle is twice the length, which overflows to infinity for lengths above half the
  // largest float. The last two lengths cover that.
  for (float length : {1.0f, big / 2.0f, big * 0.75f, big})
    for (float t : {0.0f, 0.5f, 1.5f, -2.0f, 1e30f, big})
      EXPECT_TRUE(std::isfinite(Mathf::PingPong(t, length))) << length << " " << t;
  // Past the length the value runs back: 2 * 1 - 1.5 = 0.5.
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 1.0f), 0.5f);
  // Below the length the value comes back unchanged, however large it is.
  EXPECT_FLOAT_EQ(Mathf::PingPong(1e30f, big), 1e30f);
}

TEST(Mathf, FitsFloatAcceptsWhatRoundsToAFiniteFloat) {
  // The first value is the largest float. 3.4028235e38 is slightly above it but nearer to it than
  // to the next step, so it rounds down and fits; 3.4028236e38 is past the midpoint. 1e-50 rounds
  // to zero, which is finite.
  struct Case {
    double v;
    bool fits;
  } cases[] = {{3.4028234663852886e38, true},
               {3.4028235e38, true},
               {-3.4028235e38, true},
               {3.4028236e38, false},
               {1e39, false},
               {1e-50, true},
               {HUGE_VAL, false},
               {std::nan(""), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::FitsFloat(c.v), c.fits) << c.v;
    // Converting a double outside float's range is undefined in C++, so the cast is made only for
    // values that fit.
    if (c.fits) {
      EXPECT_TRUE(std::isfinite(static_cast<float>(c.v))) << c.v;
    }
  }
}

TEST(Mathf, RoundHalfToEvenAndSafeConversion) {
  EXPECT_EQ(Mathf::RoundToInt(1.25f * 100 / 50), 2);  // 2.5 -> 2
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  // -1.5 lies halfway between -2 and -1 and goes to the even one.
  EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
  // A plain cast to int is undefined for NaN and for values out of range, so NaN gives 0 and large
  // values stop at the limit.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_GT(Mathf::EPSILON, 0.0f);
  EXPECT_LT(Mathf::EPSILON, std::numeric_limits<float>::min());  // a denormal, not flushed
}

TEST(Mathf, PerlinNoiseStaysInRangeAndIsSmooth) {
  for (int i = 0; i < 200; ++i) {
    // The odd steps put the samples at varied places inside the noise cells, as gradient noise has
    // the same value at every whole-number point. x starts at -30, so negative coordinates are
    // covered too.
    float x = i * 0.37f - 30, y = i * 0.11f + 5;
    float v = Mathf::PerlinNoise(x, y);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // A step of 0.001 may change the value by 0.01 at most; a jump at a cell border would exceed
    // that.
    EXPECT_NEAR(v, Mathf::PerlinNoise(x + 0.001f, y), 0.01f);
  }
}

TEST(Matrix4, TrsInverseRoundTrip) {
  Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  Vector3 p{0.5f, -1, 4};
  ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
}

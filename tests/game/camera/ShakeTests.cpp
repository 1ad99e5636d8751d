// Camera shakes: the envelope of each type, the noise, and types the table does not know.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/Shake.h"

namespace game::testing {
namespace {

using ST = Shake::ShakeType;

// Each row gives an age in seconds and the strength expected then. The numbers fit a straight rise
// to 1 followed by a straight fall: TREE peaks at 0.05 s and then loses 1 over 0.5 s, so at 0.3 s
// it is 1 - 0.25 / 0.5 = 0.5. The fall is not clamped at 0, which is why ages just past the end
// expect a small negative value together with finished.
TEST(ShakeTest, EnvelopeRisesThenFallsAsTheTableSays) {
  struct Case {
    ST type;
    float age;
    float envelope;
    bool finished;
  } cases[] = {
      {ST::TREE, 0.0f, 0.0f, false},           {ST::TREE, 0.025f, 0.5f, false},
      {ST::TREE, 0.05f, 1.0f, false},          {ST::TREE, 0.3f, 0.5f, false},
      {ST::TREE, 0.549f, 0.002f, false},       {ST::TREE, 0.551f, -0.002f, true},
      {ST::LOG_FALL, 1.75f, 0.5f, false},      {ST::LOG_FALL, 3.5f, 1.0f, false},
      {ST::LOG_FALL, 4.0f, 0.5f, false},       {ST::LOG_FALL, 4.49f, 0.01f, false},
      {ST::LOG_FALL, 4.51f, -0.01f, true},     {ST::WAVE, 0.1f, 0.5f, false},
      {ST::WAVE, 0.95f, 0.5f, false},          {ST::BIRD, 1.41f, -0.00833f, true},
      {ST::ATTACKED_SMALL, 0.2f, 0.5f, false}, {ST::ATTACKED_LARGE, 0.45f, 0.0f, false},
      {ST::LOG_SHAKE, 0.75f, 0.5f, false},
  };
  const float start = 0.0f;
  for (const Case& c : cases) {
    const Shake s(c.type, start);
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " age " << c.age);
    EXPECT_NEAR(s.Envelope(start + c.age), c.envelope, 1e-4f);
    EXPECT_EQ(s.FinishedAt(start + c.age), c.finished);
  }
}

TEST(ShakeTest, AnAgeBelowZeroCountsAsZero) {
  // Stamped on the frame clock, read in a physics step whose clock is a little behind.
  const Shake s(ST::TREE, 5.0f);
  // The age here is -0.01 s. Without the clamp the rise would start from a negative strength; with
  // it the shake is neutral, and it must not count as finished before it has begun.
  EXPECT_EQ(s.Envelope(4.99f), 0.0f);
  EXPECT_EQ(s.OffsetAt(4.99f), engine::Vector3::Zero());
  EXPECT_EQ(s.RotationAt(4.99f), 0.0f);
  EXPECT_FALSE(s.FinishedAt(4.99f));
}

TEST(ShakeTest, AttackedSmallMovesButNeverRolls) {
  const Shake s(ST::ATTACKED_SMALL, 0.0f);
  float moved = 0;
  for (float t = 0.01f; t < 0.35f; t += 0.01f) {
    EXPECT_EQ(s.RotationAt(t), 0.0f) << t;
    // Keeps the largest offset, because the noise may be close to zero at a single sample. Without
    // the check after the loop, a shake that did nothing at all would pass.
    moved = std::max(moved, s.OffsetAt(t).Magnitude());
  }
  EXPECT_GT(moved, 0.0f);
}

TEST(ShakeTest, OffsetAndRollStayWithinTheirPeaks) {
  for (ST type : {ST::TREE, ST::ATTACKED_LARGE, ST::WAVE, ST::LOG_FALL}) {
    const Shake s(type, 1.0f);
    float roll = 0;
    // Times are clock readings, not ages, so the loop begins at the shake's own start of 1.0 and
    // covers its whole rise and fall.
    for (float t = 1.0f; t < 1.0f + s._enterTime + s._exitTime; t += 0.01f) {
      const engine::Vector3 o = s.OffsetAt(t);
      EXPECT_LE(std::fabs(o.x), s._intensity * 0.6f);
      EXPECT_LE(std::fabs(o.y), s._intensity * 0.6f);
      EXPECT_EQ(o.z, 0.0f);
      EXPECT_LE(std::fabs(s.RotationAt(t)), s._rotIntensity * 0.6f);
      roll = std::max(roll, std::fabs(s.RotationAt(t)));
    }
    // The limits above also hold for a roll that stays at zero, so this proves that these types do
    // roll.
    EXPECT_GT(roll, 0.0f) << static_cast<int>(type);
  }
}

TEST(ShakeTest, AnUnknownTypeHasNoStrengthAndIsFinished) {
  for (int raw : {-1, 7, 1000}) {
    const Shake s(static_cast<ST>(raw), 2.0f);
    // 1.99 lies before the start at 2.0. A known type is unfinished there, but an unknown one has
    // to be finished at any time, so that it cannot linger.
    for (float t : {1.99f, 2.0f, 2.5f}) {
      EXPECT_EQ(s.Envelope(t), 0.0f);
      const engine::Vector3 o = s.OffsetAt(t);
      EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y)) << raw;
      EXPECT_EQ(o, engine::Vector3::Zero());
      EXPECT_EQ(s.RotationAt(t), 0.0f);
      EXPECT_TRUE(s.FinishedAt(t));
    }
  }
}

}  // namespace
}  // namespace game::testing

// Keyframed float curves: Hermite spans, wrap modes past either end, content records.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/core/Data.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::test {
namespace {

// The pre mode governs times before the first key and the post mode those after the last.
struct CurveCase {
  AnimationCurve::WrapMode pre, post;
  float time, value;
};

// The span is 2 long. LOOP at 10.5 is 9.5 past the first key, which leaves 1.5 after four cycles,
// so 0.75. PING_PONG at 3.5 is 0.5 into the way back, again 0.75. The last case has LOOP only
// before the curve, so a time past its end still clamps to 1.
TEST(AnimationCurve, WrapModesRepeatTheCurvePastItsEnds) {
  using W = AnimationCurve::WrapMode;
  // A ramp from 0 at t=1 to 1 at t=3.
  const CurveCase cases[] = {
      {W::CLAMP, W::CLAMP, 2.0f, 0.5f},      {W::CLAMP, W::CLAMP, 7.5f, 1.0f},
      {W::CLAMP, W::CLAMP, -4.0f, 0.0f},     {W::CLAMP, W::LOOP, 3.5f, 0.25f},
      {W::CLAMP, W::LOOP, 10.5f, 0.75f},     {W::CLAMP, W::LOOP, 1001.5f, 0.25f},
      {W::CLAMP, W::PING_PONG, 3.5f, 0.75f}, {W::CLAMP, W::PING_PONG, 5.5f, 0.25f},
      {W::LOOP, W::CLAMP, 0.5f, 0.75f},      {W::PING_PONG, W::CLAMP, 0.5f, 0.25f},
      {W::LOOP, W::CLAMP, 3.5f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.time);
    // The arguments are start time, start value, end time and end value.
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
    curve.SetPreWrapMode(c.pre);
    curve.SetPostWrapMode(c.post);
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
  }
}

TEST(AnimationCurve, HermiteSpansFollowTheTangents) {
  // Flat tangents give the smooth step; a steep out tangent overshoots early in the span.
  AnimationCurve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // The smooth step 3s² - 2s³ at 0.25 is 0.1875 - 0.03125.
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
  AnimationCurve steep({{0, 0, 0, 4}, {1, 1, 0, 0}});
  // The out tangent of 4 adds 4 * 0.140625 to the smooth step's 0.15625, giving about 0.72.
  EXPECT_GT(steep.Evaluate(0.25f), 0.5f);
  // Three keys added out of order; the middle one is hit exactly.
  AnimationCurve c;
  c.AddKey({2, 5, 0, 0});
  c.AddKey({0, 1, 0, 0});
  c.AddKey({1, 3, 0, 0});
  // The key added last sits in the middle, so AddKey keeps the keys ordered by time.
  EXPECT_EQ(c.Keys()[1].time, 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 4.0f);
  // Degenerate curves are safe.
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  AnimationCurve one({{2, 7, 0, 0}});
  // One key spans no time, so there is no cycle length to wrap by and the key's value must come
  // back.
  one.SetPostWrapMode(AnimationCurve::WrapMode::LOOP);
  EXPECT_EQ(one.Evaluate(9.0f), 7.0f);
  // An infinite tangent holds the key's value until the next key; put into the Hermite formula it
  // would give infinity.
  AnimationCurve step({{0, 1, 0, INFINITY}, {1, 2, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
}

// Curve records refer to no nodes or assets, so these overrides only satisfy the interface.
class NoContext : public FieldReadContext {
 public:
  void DeferNode(std::string, std::function<bool(Node*, std::string&)>) override {}
  std::shared_ptr<Asset> FindAsset(std::string_view, std::string_view, std::string&) override {
    return nullptr;
  }
  Node* FindTemplate(std::string_view, std::string&) override { return nullptr; }
};

TEST(AnimationCurve, ContentHoldsCurvesAsRecords) {
  RegisterAnimationTypes(TypeRegistry::Get());
  auto parsed = ParseDataText(R"({
    "_keys": [ { "time": 0, "value": 0, "inTangent": 1, "outTangent": 1 },
               { "time": 1, "value": 1, "inTangent": 1, "outTangent": 1 } ],
    "_postWrapMode": "LOOP"
  })");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  AnimationCurve curve;
  NoContext ctx;
  ASSERT_TRUE(FieldCodec<AnimationCurve>::Instance().Read(&curve, parsed.value, ctx)) << ctx.error;
  EXPECT_EQ(curve.Keys().size(), 2u);
  EXPECT_EQ(curve.PostWrapMode(), AnimationCurve::WrapMode::LOOP);
  // Tangents of 1 over a unit span make a straight ramp, and 2.25 loops back to 0.25.
  EXPECT_NEAR(curve.Evaluate(2.25f), 0.25f, 1e-5f);  // the limp curve keeps cycling

  auto bad = ParseDataText(R"({ "_postWrapMode": "BOUNCE" })");
  // An unknown mode name must fail the read and be quoted in the context's error.
  EXPECT_FALSE(FieldCodec<AnimationCurve>::Instance().Read(&curve, bad.value, ctx));
  EXPECT_NE(ctx.error.find("BOUNCE"), std::string::npos);
}

}  // namespace
}  // namespace engine::test

// The wind: blends between settings, the values it publishes, and joints bent by it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Shader.h"
#include "engine/scene/Node.h"
#include "game/world/Wind.h"
#include "game/world/WindAffected.h"
#include "game/world/WindTrigger.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using engine::Vector3;

struct WindFixture {
  testing_support::TestWorld t;
  Wind* wind = nullptr;
  WindFixture() {
    engine::Shader::ClearGlobals();
    wind = t.world.CreateNode("Wind")->AddComponent<Wind>();
    wind->OnStart();  // forward axis (0, 0, 1), clock 0; the tests step the wind themselves
  }
};

Wind::Settings Strong() {
  Wind::Settings s;
  s._direction = {1, 0, 0};
  s._masterStrength = 3;
  s._persistance = 0.9f;
  return s;
}

TEST(Wind, BlendReachesHalfWayAtHalfTheFadeTimeAndTurnsAlongTheShortArc) {
  WindFixture f;
  f.wind->ChangeSettings(Strong(), 3.0f);
  for (int i = 0; i < 3; ++i) f.wind->Advance(0.5f);
  const Wind::Settings& s = f.wind->CurrentSettings();
  EXPECT_NEAR(s._masterStrength, 2.0f, 1e-4f);
  EXPECT_NEAR(s._persistance, 0.7f, 1e-4f);
  // Half-way between +z and +x on the shortest arc: 45 degrees, unit length.
  EXPECT_NEAR(s._direction.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(s._direction.z, std::sqrt(0.5f), 1e-3f);
  EXPECT_TRUE(f.wind->Blending());
  for (int i = 0; i < 3; ++i) f.wind->Advance(0.5f);
  EXPECT_FALSE(f.wind->Blending());
  EXPECT_NEAR(f.wind->CurrentSettings()._masterStrength, 3.0f, 1e-4f);
}

TEST(Wind, ZeroFadeTimeSwitchesAtOnceEvenWithAZeroFrameTime) {
  WindFixture f;
  f.wind->ChangeSettings(Strong());
  f.wind->Advance(0.0f);  // 0 / 0 must not turn the settings into NaN
  const Wind::Settings& s = f.wind->CurrentSettings();
  EXPECT_FLOAT_EQ(s._masterStrength, 3.0f);
  EXPECT_NEAR(s._direction.x, 1.0f, 1e-5f);
  EXPECT_FALSE(f.wind->Blending());
  engine::Vector4 d = engine::Shader::GetGlobalVector("_WindDirection");
  EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 3.0f, 1e-3f);
}

TEST(Wind, ClampsContentValuesAndPublishesThem) {
  WindFixture f;
  Wind::Settings s;
  s._persistance = 1.4f;
  s._vertexPositionDifference = NAN;
  f.wind->ChangeSettings(s);
  f.wind->Advance(0.1f);
  engine::Vector4 p = engine::Shader::GetGlobalVector("_WindParams");
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_NEAR(engine::Shader::GetGlobalVector("_WindDirection").w, 0.1f, 1e-6f);
}

TEST(Wind, AtTimeZeroAndTheOriginEveryOctaveHasTheSameGust) {
  WindFixture f;
  float k = Vector3{500, 100, 0}.Magnitude() * 0.3f;
  float g = std::sin(k) * 0.5f + 0.5f;
  Vector3 w = f.wind->GetWindAtPoint({0, 0, 0});
  Vector3 d = f.wind->GetDirection(0);
  EXPECT_NEAR(w.Magnitude(), d.Magnitude() * g * (1 + 0.5f + 0.25f + 0.125f), 1e-4f);
}

TEST(WindTrigger, BlendsTheWindAlongItsNodeAndDoesNothingWithoutOne) {
  {
    testing_support::TestWorld t;
    auto* lone = t.world.CreateNode("Gust")->AddComponent<WindTrigger>();
    lone->Activate();  // no wind in this world
  }
  WindFixture f;
  engine::Node* n = f.t.world.CreateNode("Gust");
  n->SetEulerAngles({0, 90, 0});
  auto* trigger = n->AddComponent<WindTrigger>();
  trigger->_settings._masterStrength = 5;
  trigger->Activate();
  EXPECT_TRUE(f.wind->Blending());
  f.wind->Advance(1.5f);
  EXPECT_NEAR(f.wind->CurrentSettings()._masterStrength, 3.0f, 1e-4f);
  f.wind->Advance(1.5f);
  EXPECT_NEAR(f.wind->CurrentSettings()._direction.x, n->Forward().x, 1e-4f);
}

// A joint at the origin with its tip at `tip`, in a world with a strong wind along +x.
struct JointFixture : WindFixture {
  engine::Node* bone = nullptr;
  WindAffected::WindAffectedJoint joint;
  explicit JointFixture(Vector3 tip) {
    f_wind();
    bone = t.world.CreateNode("Bone");
    engine::Node* end = t.world.CreateNode("Tip", bone);
    end->SetLocalPosition(tip);
    joint._transform0 = bone;
    joint._transform1 = end;
    joint._originalRotation = bone->LocalRotation();
  }
  void f_wind() {
    wind->ChangeSettings(Strong());
    wind->Advance(0.0f);
  }
  float Bend() {
    for (int i = 0; i < 30; ++i) joint.Simulate(*wind, 50.0f, 0.2f);
    return engine::Quaternion::Angle(bone->LocalRotation(), engine::Quaternion::Identity());
  }
};

TEST(WindAffected, BendsAcrossTheWindButNotAlongIt) {
  JointFixture along({2, 0, 0});
  // The wobble tilts the wind by a few degrees at most, so a bone along it barely turns.
  EXPECT_LT(along.Bend(), 1.0f);
  JointFixture across({0, 2, 0});
  float bend = across.Bend();
  EXPECT_GT(bend, 3.0f);
  // The tip leans downwind.
  EXPECT_GT(across.bone->Child(0)->Position().x, 0.05f);
}

TEST(WindAffected, FrozenJointsAndMissingNodesStayPut) {
  JointFixture frozen({0, 2, 0});
  frozen.joint._flexibility = 0;
  EXPECT_FLOAT_EQ(frozen.Bend(), 0.0f);
  JointFixture noTip({0, 2, 0});
  noTip.joint._transform1 = nullptr;
  EXPECT_FLOAT_EQ(noTip.Bend(), 0.0f);
  JointFixture flat({0, 2, 0});
  flat.bone->SetLocalScale({0, 1, 1});  // a zero scale along x would divide by zero
  flat.Bend();
  engine::Quaternion q = flat.bone->LocalRotation();
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
}

}  // namespace
}  // namespace game

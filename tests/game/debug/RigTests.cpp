// The keyboard test rig's movement numbers and the teaser's capture switch.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/debug/Player.h"
#include "game/debug/Teaser.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using engine::Vector3;

TEST(PlayerRig, FrictionGravityAndJumpNumbers) {
  // Friction: 25 m/s² off the horizontal speed, never past zero, the vertical speed untouched.
  Vector3 v = Player::ApplyFriction({3, 5, 4}, 0.1f);
  EXPECT_NEAR(Vector3(v.x, 0, v.z).Magnitude(), 2.5f, 1e-4f);
  EXPECT_NEAR(v.x / v.z, 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(v.y, 5.0f);
  EXPECT_FLOAT_EQ(Player::ApplyFriction({1, 0, 0}, 0.1f).x, 0.0f);
  // Gravity: 120 m/s², half while the jump key is held, capped at 120 m/s down.
  EXPECT_NEAR(Player::ApplyGravity({}, 0.1f, false).y, -12.0f, 1e-4f);
  EXPECT_NEAR(Player::ApplyGravity({}, 0.1f, true).y, -6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Player::ApplyGravity({0, -119, 0}, 0.1f, false).y, -120.0f);
  EXPECT_FLOAT_EQ(Player::JUMP_SPEED, 30.0f);
}

TEST(PlayerRig, RunsWithoutModelControllerOrCamera) {
  testing_support::TestWorld t;
  engine::Node* n = t.world.CreateNode("Rig");
  n->SetPosition({0, 10, 0});
  auto* rig = n->AddComponent<Player>();
  t.Frames(10);
  // Nothing below: it falls (in its velocity only; the node stays where it is).
  EXPECT_LT(rig->Velocity().y, -10.0f);
  EXPECT_FLOAT_EQ(n->Position().y, 10.0f);
  EXPECT_FALSE(rig->OnGround());
}

TEST(Teaser, ActivationFixesTheFrameRatesAndHidesTheObjects) {
  testing_support::TestWorld t;
  auto* teaser = t.world.CreateNode("Teaser")->AddComponent<Teaser>();
  engine::Node* hidden = t.world.CreateNode("Hud");
  teaser->_teaserObjects = {hidden};
  teaser->_captureFramerate = 25;
  teaser->Activate();
  EXPECT_TRUE(teaser->Active());
  EXPECT_EQ(engine::Time::TargetFrameRate(), Teaser::TARGET_FRAME_RATE);
  EXPECT_EQ(engine::Time::CaptureFrameRate(), 25);
  EXPECT_FALSE(hidden->ActiveSelf());
  teaser->ActivateObjects();
  EXPECT_TRUE(hidden->ActiveSelf());
}

}  // namespace
}  // namespace game

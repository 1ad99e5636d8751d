// The character controller: sweeps, slides, slope limit and the hit hook.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Keeps each hit the controller reports, and the point of the other collider's bounds nearest to
// this node. That point is taken inside the hook, so it depends on where the node is at that
// moment.
struct HitLog : Component {
  std::vector<ControllerHit> hits;
  std::vector<Vector3> nearest;
  void OnControllerHit(const ControllerHit& h) override {
    hits.push_back(h);
    nearest.push_back(h.collider->ClosestPointOnBounds(GetNode().Position()));
  }
};

using ControllerTest = PhysicsFixture;

TEST_F(ControllerTest, StopsAtTheWallAndReportsTheHit) {
  Node* n = world.CreateNode("Rig");
  n->SetPosition({5, 1.1f, 0});
  auto* cc = n->AddComponent<CharacterController>();
  auto* log = n->AddComponent<HitLog>();
  int flags = cc->Move({10, 0, 0});
  EXPECT_TRUE(flags & CharacterController::SIDES);
  // The wall's face is at x = 9.5 and the controller's side is 0.5 from its centre, so the centre
  // stops at 9.0 less the skin.
  EXPECT_NEAR(n->Position().x, 9.0f - cc->SkinWidth(), 5e-3f);
  ASSERT_FALSE(log->hits.empty());
  EXPECT_EQ(log->hits[0].collider, wall);
  EXPECT_NEAR(log->hits[0].normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(log->nearest[0].x, 9.5f, 1e-3f);
  EXPECT_NEAR(log->nearest[0].y, 1.1f, 1e-3f);
  // Down onto the ground: grounded, standing a skin above it.
  log->hits.clear();
  // The move asks for a full unit down from about y = 1.1, but the ground allows only the small
  // gap beneath.
  flags = cc->Move({0, -1, 0});
  EXPECT_TRUE(flags & CharacterController::BELOW);
  EXPECT_TRUE(cc->IsGrounded());
  EXPECT_NEAR(n->Position().y, 1.0f + cc->SkinWidth(), 5e-3f);
  ASSERT_FALSE(log->hits.empty());
  EXPECT_EQ(log->hits[0].collider, ground);
}

TEST_F(ControllerTest, TriggersDoNotBlockAndSlidingKeepsTheTangentialPart) {
  Node* n = world.CreateNode("Rig");
  n->SetPosition({0, 1.1f, -6});
  auto* cc = n->AddComponent<CharacterController>();
  // Goes from z = -6 to -14 in one move, with the trigger box in between.
  cc->Move({0, 0, -8});
  EXPECT_NEAR(n->Position().z, -14.0f, 1e-3f);  // straight through the trigger box
  n->SetPosition({8.9f, 1.1f, 0});
  // The wall takes the x part of the move almost at once; the z part must survive whole, from 0 to
  // 2.
  cc->Move({1, 0, 2});
  EXPECT_LT(n->Position().x, 9.0f);
  EXPECT_NEAR(n->Position().z, 2.0f, 1e-2f);  // slid along the wall
}

}  // namespace
}  // namespace engine::testing

// Bodies: defaults, kinematic carrying, compound children, moves by code, removal, settings.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using BodyTest = PhysicsFixture;

struct Carrier : Component {
  Vector3 step;
  void OnPhysicsStep() override { GetNode().SetPosition(GetNode().Position() + step); }
};

TEST_F(BodyTest, DefaultBodyFallsUnderGravity) {
  Rigidbody* rb = MakeBall("Ball", {0, 10, 5});
  EXPECT_EQ(rb->Mass(), 1.0f);
  EXPECT_TRUE(rb->UseGravity());
  EXPECT_FALSE(rb->IsKinematic());
  EXPECT_TRUE(rb->DetectCollisions());
  EXPECT_EQ(Physics::Gravity(), (Vector3{0, -9.81f, 0}));
  // Fifty steps of 0.02 s make one second. The sum 1 + 2 + ... + 50 is 1275, so the ball falls
  // 9.81 * 0.0004 * 1275 = 5.003 and is near y = 4.997, still in free fall.
  Steps(50);
  // Semi-implicit Euler: y = 10 - g h^2 n (n + 1) / 2.
  EXPECT_NEAR(rb->GetNode().Position().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 1e-3f);
  Steps(150);
  EXPECT_NEAR(rb->GetNode().Position().y, 0.5f, 0.03f);  // resting on the ground
}

TEST_F(BodyTest, KinematicBodyFollowsAMovingParent) {
  Node* claw = world.CreateNode("Claw");
  claw->SetPosition({0, 5, 5});
  claw->AddComponent<Carrier>()->step = {0.1f, 0, 0};
  Rigidbody* food = MakeBall("Food", {0, 4, 5}, 0.3f, claw);
  food->SetKinematic(true);
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    // The food was made at y = 4 under a claw at y = 5, so it has to stay one below the claw.
    Vector3 expected = claw->Position() + Vector3{0, -1, 0};
    EXPECT_NEAR((food->Position() - expected).Magnitude(), 0.0f, 1e-4f);
    RaycastHit hit;
    // The cast must find the body at its new place in the same step, so the collision shape has to
    // move along with the node.
    ASSERT_TRUE(Physics::LineCast(expected + Vector3{0, 2, 0}, expected, hit, Layers::ALL));
    EXPECT_EQ(hit.Body(), food);
  }
  // Also under a parent moved by physics (no transform events): placed before each step.
  Rigidbody* carrier = MakeBall("Falling", {5, 8, 5});
  Rigidbody* rider = MakeBall("Rider", {5, 9.5f, 5}, 0.3f, &carrier->GetNode());
  rider->SetKinematic(true);
  // Keeps the two from pushing each other, so that the carrier falls freely.
  Physics::IgnoreCollision(rider->GetComponent<Collider>(), carrier->GetComponent<Collider>());
  Steps(10);
  Vector3 before = rider->GetNode().Position();
  Steps(1);
  // The rider's body is placed from its node's pose before the step, and the carrier falls during
  // the step. The body therefore matches the position saved before it, one step behind the node.
  EXPECT_NEAR((rider->Position() - before).Magnitude(), 0.0f, 1e-4f);
  // Ten steps of falling lower the pair by 9.81 * 0.0004 * 55 = 0.216, from 9.5 to about 9.284.
  EXPECT_LT(rider->Position().y, 9.3f);
}

TEST_F(BodyTest, ChildColliderMovesWithItsAncestorsBody) {
  Rigidbody* rb = MakeBall("Body", {0, 6, 5});
  Node* child = world.CreateNode("Part", &rb->GetNode());
  child->SetLocalPosition({1.5f, 0, 0});
  auto* part = child->AddComponent<BoxCollider>();
  part->SetSize({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(part->AttachedRigidbody(), rb);
  EXPECT_EQ(child->GetComponent<BoxCollider>(), part);
  Steps(30);
  Vector3 p = rb->GetNode().Position();
  EXPECT_LT(p.y, 5.0f);
  // The offset is turned by the body's rotation first, because an off-centre part can make the
  // body spin as it falls.
  EXPECT_NEAR(
      (child->Position() - (p + rb->GetNode().Rotation() * Vector3{1.5f, 0, 0})).Magnitude(), 0.0f,
      1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::LineCast(child->Position() + Vector3{0, 3, 0}, child->Position(), hit, Layers::ALL));
  // The hit names the child's own collider, while Body() gives the ancestor's body that it belongs
  // to.
  EXPECT_EQ(hit.collider, part);
  EXPECT_EQ(hit.Body(), rb);
  // Removing the body leaves the part static at once, where it is.
  world.Destroy(rb);
  EXPECT_EQ(part->AttachedRigidbody(), nullptr);
  Vector3 held = child->Position();
  Steps(10);
  EXPECT_EQ(child->Position(), held);
  ASSERT_TRUE(Physics::LineCast(held + Vector3{0, 3, 0}, held, hit, Layers::ALL));
  EXPECT_EQ(hit.collider, part);
}

TEST_F(BodyTest, SettingThePositionMovesTheBodyAtOnceAndKeepsItsVelocity) {
  Rigidbody* rb = MakeBall("Ball", {0, 3, 5});
  rb->SetUseGravity(false);
  rb->SetVelocity({2, 0, 0});
  Steps(2);
  rb->GetNode().SetPosition({-3, 5, 8});
  EXPECT_EQ(rb->Position(), (Vector3{-3, 5, 8}));
  EXPECT_EQ(rb->Velocity(), (Vector3{2, 0, 0}));
  // No step has run since the move, so this shows that queries see the new place at once.
  EXPECT_TRUE(Physics::LineCast({-3, 8, 8}, {-3, 4, 8}, Layers::ALL));
  Steps(1);
  // One step of 0.02 s at speed 2 adds 0.04, giving x = -2.96. A velocity lost in the move would
  // leave it at -3.
  EXPECT_NEAR(rb->GetNode().Position().x, -3.0f + 2 * STEP, 1e-5f);
}

TEST_F(BodyTest, RemovedBodyAndColliderLeaveAtOnce) {
  Rigidbody* rb = MakeBall("Ball", {0, 3, 5});
  Collider* sphere = rb->GetComponent<SphereCollider>();
  world.Destroy(rb);
  Steps(10);
  EXPECT_NEAR(sphere->GetNode().Position().y, 3.0f, 1e-6f);  // no body: it no longer falls
  // Without its body the sphere is still there as a static collider; it goes only when it is
  // destroyed itself.
  EXPECT_TRUE(Physics::LineCast({0, 5, 5}, {0, 3, 5}, Layers::ALL));
  world.Destroy(sphere);
  EXPECT_FALSE(Physics::LineCast({0, 5, 5}, {0, 3, 5}, Layers::ALL));
}

TEST_F(BodyTest, ConstraintsDragAndSleep) {
  Rigidbody* rb = MakeBall("Ball", {0, 3, 5});
  rb->SetUseGravity(false);
  rb->SetConstraints(Rigidbody::FREEZE_POSITION_X | Rigidbody::FREEZE_ROTATION);
  rb->SetVelocity({3, 1, 0});
  EXPECT_EQ(rb->Velocity(), (Vector3{0, 1, 0}));  // as just set, frozen axis zeroed
  rb->SetConstraints(Rigidbody::NONE);
  rb->SetDrag(10);
  rb->SetVelocity({6, 0, 0});
  Steps(1);
  // Drag divides the speed by 1 + drag * step: 1 + 10 * 0.02 = 1.2, so 6 becomes 5.
  EXPECT_NEAR(rb->Velocity().x, 6.0f / 1.2f, 1e-3f);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Vector3 p = rb->GetNode().Position();
  rb->SetUseGravity(true);  // wakes it
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_LT(rb->GetNode().Position().y, p.y);
  rb->Sleep();
  // Setting a velocity wakes a sleeping body too; otherwise the new speed would have no effect.
  rb->SetVelocity({0, 1, 0});
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(BodyTest, DetectCollisionsOffPassesThroughTheGround) {
  Rigidbody* rb = MakeBall("Ball", {0, 2, 5});
  rb->SetDetectCollisions(false);
  Steps(60);
  // A free fall of 60 steps covers 9.81 * 0.0004 * 1830 = 7.18, so the ball is near y = -5.2. Held
  // by the ground it would stay near 0.5.
  EXPECT_LT(rb->GetNode().Position().y, -2.0f);
}

TEST_F(BodyTest, LayerMatrixKeepsLayersApart) {
  // The settings are shared by the whole process, so a copy is kept and put back at the end. An
  // early return before that would leave layers 0 and 9 apart for later tests.
  ProjectSettings saved = ProjectSettings::Get();
  ProjectSettings::Get().SetLayersCollide(0, 9, false);
  Rigidbody* rb = MakeBall("Ball", {0, 2, 5});
  // The layer changes after the body exists, so the physics side has to take up the new layer for
  // this to pass.
  rb->GetNode().SetLayer(9);
  Steps(60);
  EXPECT_LT(rb->GetNode().Position().y, -2.0f);
  ProjectSettings::Get() = saved;
}

}  // namespace
}  // namespace engine::testing

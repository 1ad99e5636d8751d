// Casts and overlaps: the rules the physics layer adds on top of Bullet.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, SphereCastDownTheRampGivesTheRampNormalAndDistance) {
  const float r = 0.3f;
  Vector3 origin{-10.5f, 9, 0.5f};
  Vector3 n = RampNormal();
  Vector3 c = rampBox->GetNode().Position();
  // The centre stops when it is r above the top face (0.5 above the box centre along n).
  float expected = (Vector3::Dot(origin - c, n) - 0.5f - r) / n.y;
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(origin, r, Vector3::Down(), hit, 20.0f, Layers::ALL));
  EXPECT_EQ(hit.collider, rampBox);
  EXPECT_NEAR(hit.distance, expected, 2e-3f);
  EXPECT_NEAR(hit.normal.x, n.x, 1e-3f);
  EXPECT_NEAR(hit.normal.y, n.y, 1e-3f);
  EXPECT_NEAR(hit.normal.z, n.z, 1e-3f);
  // The hit point lies on the ramp's top face.
  EXPECT_NEAR(Vector3::Dot(hit.point - c, n), 0.5f, 2e-3f);
}

TEST_F(QueryTest, LineCastRules) {
  const uint32_t ALL = Layers::ALL;
  const uint32_t NOT_DEFAULT = ~1u;
  struct Case {
    const char* what;
    Vector3 a, b;
    uint32_t mask;
    bool hits;
    float distance;
    int target;  // 0 ground, 1 trigger, 2 terrain
  } cases[] = {
      {"down onto the ground", {0, 5, 0}, {0, -5, 0}, ALL, true, 5.0f, 0},
      {"zero length on the surface", {0, 0, 0}, {0, 0, 0}, ALL, false, 0, 0},
      {"zero length inside the ground", {0, -0.5f, 0}, {0, -0.5f, 0}, ALL, false, 0, 0},
      {"start inside the ground", {0, -0.5f, 0}, {0, 5, 0}, ALL, false, 0, 0},
      {"ground masked out", {0, 5, 0}, {0, -5, 0}, NOT_DEFAULT, false, 0, 0},
      {"triggers are found", {0, 1, -5}, {0, 1, -15}, ALL, true, 4.0f, 1},
      {"terrain from above",
       {35, 5, 0},
       {35, -5, 0},
       ALL,
       true,
       5.0f - (0.5f * std::sin(2.5f) + 0.25f),
       2},
      {"terrain from below is inside", {35, -5, 0}, {35, 5, 0}, ALL, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = Physics::LineCast(c.a, c.b, hit, c.mask);
    ASSERT_EQ(got, c.hits);
    if (!got) continue;
    Collider* targets[] = {ground, trigger, terrain};
    EXPECT_EQ(hit.collider, targets[c.target]);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR((hit.point - c.a).Magnitude(), c.distance, 1e-3f);
    EXPECT_LT(Vector3::Dot(hit.normal, c.b - c.a), 0.0f);  // faces the caster
  }
}

// A cell whose corners do not lie in one plane: the surface is the two triangles the collision
// uses (split from the far-x near-z corner to the near-x far-z corner), not a bilinear patch. A
// cast that starts just above those triangles is outside and finds them; one just below is
// inside.
TEST_F(QueryTest, TerrainInsideTestFollowsTheCollisionTriangles) {
  Node* n = world.CreateNode("Fold");
  n->SetPosition({100, 5, 100});
  auto* fold = n->AddComponent<TerrainCollider>();
  fold->SetHeights(2, 2, 1, 1, {0, 0, 0, 1});  // only the far corner raised
  struct Case {
    const char* what;
    float x, z, startY;
    bool hits;
    float surfaceY;
  } cases[] = {
      {"the cell centre lies on the split at height 0", 0.5f, 0.5f, 0.1f, true, 0.0f},
      {"below the split", 0.5f, 0.5f, -0.05f, false, 0},
      {"the far triangle rises", 0.75f, 0.75f, 0.55f, true, 0.5f},
      {"the near triangle is flat", 0.25f, 0.25f, 0.02f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 a = n->Position() + Vector3{c.x, c.startY, c.z};
    RaycastHit hit;
    bool got = Physics::LineCast(a, a - Vector3{0, 2, 0}, hit, Layers::ALL);
    ASSERT_EQ(got, c.hits);
    if (!got) continue;
    EXPECT_EQ(hit.collider, fold);
    EXPECT_NEAR(hit.point.y, n->Position().y + c.surfaceY, 1e-3f);
  }
}

TEST_F(QueryTest, TriggerOnIgnoreRaycastIsSkippedByTheDefaultMask) {
  trigger->GetNode().SetLayer(Layers::NameToLayer("Ignore Raycast"));
  EXPECT_FALSE(Physics::LineCast({0, 1, -5}, {0, 1, -15}));
  EXPECT_TRUE(Physics::LineCast({0, 1, -5}, {0, 1, -15}, Layers::ALL));
}

TEST_F(QueryTest, DisabledAndInactiveCollidersAreAbsent) {
  Vector3 a{0, 1, -5}, b{0, 1, -15};
  ASSERT_TRUE(Physics::LineCast(a, b, Layers::ALL));
  trigger->SetEnabled(false);
  EXPECT_FALSE(Physics::LineCast(a, b, Layers::ALL));
  EXPECT_TRUE(Physics::OverlapSphere({0, 1, -10}, 0.5f).empty());
  trigger->SetEnabled(true);
  ASSERT_TRUE(Physics::LineCast(a, b, Layers::ALL));
  trigger->GetNode().SetActive(false);
  EXPECT_FALSE(Physics::LineCast(a, b, Layers::ALL));
}

TEST_F(QueryTest, OverlapKeepsRealOverlapsOnlyOnceEachInCreationOrder) {
  // 5 mm above the ground: inside Bullet's contact threshold, but not touching.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0.505f, 3}, 0.5f).empty());
  auto touching = Physics::OverlapSphere({0, 0.49f, 3}, 0.5f);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0], ground);
  // Ground and wall at once, the ground (made first) first.
  auto both = Physics::OverlapSphere({9.3f, 0.3f, 0}, 0.4f);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], ground);
  EXPECT_EQ(both[1], wall);
  // A body made of two parts is listed per part.
  Rigidbody* rb = MakeBall("Ball", {0, 5, 3});
  Node* part = world.CreateNode("Part", &rb->GetNode());
  part->SetLocalPosition({0.6f, 0, 0});
  auto* box = part->AddComponent<BoxCollider>();
  box->SetSize({0.5f, 0.5f, 0.5f});
  auto parts = Physics::OverlapSphere({0.3f, 5, 3}, 0.6f);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], rb->GetComponent<SphereCollider>());
  EXPECT_EQ(parts[1], box);
  // Masks filter by each collider's own layer.
  part->SetLayer(4);
  auto masked = Physics::OverlapSphere({0.3f, 5, 3}, 0.6f, 1u << 4);
  ASSERT_EQ(masked.size(), 1u);
  EXPECT_EQ(masked[0], box);
  // A wide probe holding the whole body gives the same answer, per part and layer.
  auto wideMasked = Physics::OverlapSphere({0.3f, 5, 3}, 4.0f, 1u << 4);
  ASSERT_EQ(wideMasked.size(), 1u);
  EXPECT_EQ(wideMasked[0], box);
  part->SetLayer(rb->GetNode().Layer());
  EXPECT_EQ(Physics::OverlapSphere({0.3f, 5, 3}, 4.0f),
            (std::vector<Collider*>{rb->GetComponent<SphereCollider>(), box}));
  // A probe that holds the ball but stops 0.15 m short of the box lists the ball alone.
  EXPECT_EQ(Physics::OverlapSphere({-2, 5, 3}, 2.2f),
            (std::vector<Collider*>{rb->GetComponent<SphereCollider>()}));
}

TEST_F(QueryTest, SphereCastSkipsCollidersOverlappingAtTheStart) {
  RaycastHit hit;
  // Sunk into the ground and casting down: the ground is not reported.
  EXPECT_FALSE(Physics::SphereCast({0, 0.3f, 0}, 0.5f, Vector3::Down(), hit, 5.0f, Layers::ALL));
  // Sunk into the ground and casting at the wall: the wall is still found.
  ASSERT_TRUE(Physics::SphereCast({5, 0.3f, 0}, 0.5f, Vector3::Right(), hit, 10.0f, Layers::ALL));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(QueryTest, SphereCastIgnoresTheNamedColliderAndZeroDirections) {
  RaycastHit hit;
  Rigidbody* rb = MakeBall("Caster", {0, 3, 0});
  auto* own = rb->GetComponent<SphereCollider>();
  ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.25f, Vector3::Down(), hit, 10.0f, Layers::ALL, own));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(hit.distance, 2.75f, 2e-3f);
  RaycastHit same;
  ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.25f, Vector3::Down(), same, 10.0f, Layers::ALL));
  EXPECT_EQ(same.collider, ground);
  EXPECT_FALSE(
      Physics::SphereCast({5, 1, 0}, 0.5f, Vector3::Right(), hit, 10.0f, Layers::ALL, wall));
  EXPECT_FALSE(Physics::SphereCast({5, 1, 0}, 0.5f, Vector3::Zero(), hit, 10.0f, Layers::ALL));
  EXPECT_TRUE(Physics::SphereCastAll({5, 1, 0}, 0.5f, Vector3::Zero(), 10.0f, Layers::ALL).empty());
}

TEST_F(QueryTest, SphereCastAllReturnsEveryHitNearestFirst) {
  BoxCollider* behind = MakeBox("Behind", {0, 1, -14}, {1, 1, 1});
  auto hits = Physics::SphereCastAll({0, 1, -5}, 0.5f, Vector3::Back(), 20.0f, Layers::ALL);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, trigger);
  EXPECT_NEAR(hits[0].distance, 3.5f, 2e-3f);
  EXPECT_EQ(hits[1].collider, behind);
  EXPECT_NEAR(hits[1].distance, 8.0f, 2e-3f);
}

TEST_F(QueryTest, IgnoreCollisionIsRememberedPerPair) {
  Rigidbody* rb = MakeBall("Ball", {0, 3, 0});
  auto* s = rb->GetComponent<SphereCollider>();
  Physics::IgnoreCollision(s, ground);
  EXPECT_TRUE(Physics::IsCollisionIgnored(ground, s));
  Steps(100);
  EXPECT_LT(rb->GetNode().Position().y, -1.0f);  // fell through the ground
  Physics::IgnoreCollision(s, ground, false);
  EXPECT_FALSE(Physics::IsCollisionIgnored(s, ground));
}

TEST_F(QueryTest, LinesHitAStandingCapsuleFromTheSide) {
  Node* n = world.CreateNode("Trunk");
  n->SetPosition({0, 1.6f, 20});
  auto* trunk = n->AddComponent<CapsuleCollider>();
  trunk->SetRadius(0.3f);
  trunk->SetHeight(3.2f);
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::LineCast({-2, 0.45f, 20}, {2, 0.45f, 20}, hit, Layers::ALL));
  EXPECT_EQ(hit.collider, trunk);
  EXPECT_NEAR(hit.distance, 1.7f, 2e-3f);
  // A line from inside it does not report it.
  EXPECT_FALSE(Physics::LineCast({0.1f, 2.9f, 20}, {2, 2.9f, 20}, hit, Layers::ALL));
}

}  // namespace
}  // namespace engine::testing

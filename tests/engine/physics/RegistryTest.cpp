// Registry entries of the physics components: content fields, inheritance, template copies.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Tests the physics components from two sides: the first test only looks up names in the type
// registry, while the fixture tests build nodes in a world and judge them mainly by line casts
// against points worked out from the shapes' positions and sizes. The copy test registers the
// physics types itself before instantiating, so it does not depend on the first test having run.
TEST(PhysicsRegistryTest, EveryComponentHasItsContentFields) {
  TypeRegistry& r = TypeRegistry::Get();
  RegisterPhysicsTypes(r);
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  } cases[] = {
      {"Rigidbody",
       {"_mass", "_drag", "_angularDrag", "_useGravity", "_isKinematic", "_detectCollisions",
        "_continuousCollision", "_constraints"}},
      {"SphereCollider", {"_isTrigger", "_material", "_center", "_radius"}},
      {"BoxCollider", {"_isTrigger", "_center", "_size"}},
      {"CapsuleCollider", {"_isTrigger", "_center", "_radius", "_height", "_direction"}},
      {"TerrainCollider",
       {"_isTrigger", "_samplesX", "_samplesZ", "_width", "_length", "_heights"}},
      {"MeshCollider", {"_isTrigger", "_vertices", "_triangles"}},
      {"CharacterController",
       {"_center", "_radius", "_height", "_slopeLimit", "_skinWidth", "_detectCollisions"}},
  };
  const TypeInfo* collider = r.Find("Collider");
  ASSERT_NE(collider, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* t = r.Find(c.type);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isComponent);
    for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << f;
    // Rigidbody is the one entry not expected to descend from Collider; the character controller
    // is held to it like the shapes. Wrapping the name in std::string compares text rather than
    // pointers.
    if (std::string(c.type) != "Rigidbody") {
      EXPECT_TRUE(t->IsA(collider));
    }
  }
}

using PhysicsCopyTest = PhysicsFixture;

TEST_F(PhysicsCopyTest, InstantiatedCopyKeepsItsSettingsAndJoinsPhysics) {
  RegisterPhysicsTypes(TypeRegistry::Get());
  Rigidbody* rb = MakeBall("Original", {0, 5, 5}, 0.7f);
  rb->SetMass(3);
  rb->SetKinematic(true);
  // The copy stands 4 units along x from the original, whose radius of 0.7 keeps it clear of the
  // cast below, so only the copy can answer.
  Node* copy = world.Instantiate(rb->GetNode(), {4, 5, 5}, Quaternion::Identity());
  auto* crb = copy->GetComponent<Rigidbody>();
  auto* cs = copy->GetComponent<SphereCollider>();
  ASSERT_NE(crb, nullptr);
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(crb->Mass(), 3.0f);
  EXPECT_TRUE(crb->IsKinematic());
  EXPECT_EQ(cs->Radius(), 0.7f);
  // The copied collider must belong to the copied body; a link still pointing at the original
  // would fail here.
  EXPECT_EQ(cs->AttachedRigidbody(), crb);
  RaycastHit hit;
  ASSERT_TRUE(Physics::LineCast({4, 8, 5}, {4, 4, 5}, hit, Layers::ALL));
  EXPECT_EQ(hit.collider, cs);
  // Centre height 5 plus the copied radius 0.7 gives 5.7.
  EXPECT_NEAR(hit.point.y, 5.7f, 1e-3f);
}

TEST_F(PhysicsCopyTest, CapsuleMeshAndBrokenContent) {
  Node* c = world.CreateNode("Capsule");
  c->SetPosition({0, 3, 5});
  auto* cap = c->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.25f);
  cap->SetHeight(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::LineCast({0, 6, 5}, {0, 2.5f, 5}, hit, Layers::ALL));
  // The height includes the round ends: 3 + 2 / 2 = 4, where adding the radius on top would give
  // 4.25.
  EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);  // the top of the capsule
  // A mesh triangle; an out-of-range index is logged and dropped.
  Node* m = world.CreateNode("Mesh");
  m->SetPosition({0, 3, -5});
  auto* mesh = m->AddComponent<MeshCollider>();
  LogCapture capture;
  // Six indices make two triangles; the second names vertex 7 of three, and the casts below show
  // that the first survives.
  mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7});
  EXPECT_TRUE(capture.Contains("out of range"));
  ASSERT_TRUE(Physics::LineCast({0, 4, -5}, {0, 2, -5}, hit, Layers::ALL));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
  // From below too: a mesh is a surface, not a volume.
  EXPECT_TRUE(Physics::LineCast({0, 2, -5}, {0, 4, -5}, Layers::ALL));
  // A broken height field is logged and stays out of physics.
  Node* t = world.CreateNode("Broken");
  auto* broken = t->AddComponent<TerrainCollider>();
  // A 3 by 3 grid needs nine heights and gets three.
  broken->SetHeights(3, 3, 10, 10, {0, 1, 2});
  EXPECT_TRUE(capture.Contains("left out of physics"));
  EXPECT_EQ(broken->GetBounds().Size(), Vector3::Zero());
  // A mass that is not positive would make Bullet divide by zero: it is refused and logged.
  Rigidbody* rb = MakeBall("Ball", {0, 3, 0});
  rb->SetMass(0);
  // NaN compares false with everything, so a plain "mass <= 0" test would let it through.
  rb->SetMass(std::nanf(""));
  EXPECT_EQ(rb->Mass(), 1.0f);
  EXPECT_EQ(capture.Count("is not positive"), 2);
  Steps(5);
  EXPECT_LT(rb->GetNode().Position().y, 3.0f);  // still a falling dynamic body
}

}  // namespace
}  // namespace engine::testing

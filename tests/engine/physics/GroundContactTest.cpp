// The step's contacts against a height field, with pairs whose inputs did not change adding their
// last run's points again, leave Bullet exactly where its own triangle walk does: the same poses
// and the same manifolds, point by point and bit by bit (friction from the material callback,
// impulses, lifetimes, parts and triangle indices), with balls, a capsule and a compound body
// coming to rest on the hills, a kinematic box held still and moved now and then, and a resting
// body pushed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/internal/WorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/SameRuns.h"

namespace engine::testing {
namespace {

class GroundContacts : public PhysicsFixture {
 public:
  void TestBody() override {}

  uint64_t kept = 0;  // pair runs that added their last points again

  std::vector<uint32_t> Run(bool keep) {
    SetUp();
    physics_detail::WorldImpl& impl = Physics::System()->Impl();
    impl.groundContacts.keep = keep;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
      bodies.push_back(MakeBall("OnHills", {32.0f + 4.0f * i, 2.0f, -6.0f + 3.0f * i}, 0.5f));
      bodies.back()->GetNode().GetComponent<SphereCollider>()->SetMaterial({0.6f, 0.1f});
    }
    // A sphere with a box part.
    Rigidbody* compound = MakeBall("Compound", {44, 2, -4}, 0.4f);
    compound->GetNode().GetComponent<SphereCollider>()->SetMaterial({0.8f, 0.0f});
    Node* part = world.CreateNode("Part", &compound->GetNode());
    part->SetLocalPosition({0.7f, 0, 0});
    part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    bodies.push_back(compound);
    Node* c = world.CreateNode("Capsule");
    c->SetPosition({38, 2, 2});
    c->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    bodies.push_back(c->AddComponent<Rigidbody>());
    // A kinematic box sunk a little into the hills.
    Node* k = world.CreateNode("Held");
    k->SetPosition({40, 0, -2});
    k->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Rigidbody* held = k->AddComponent<Rigidbody>();
    held->SetKinematic(true);
    bodies.push_back(held);

    physics_detail::StepWorld& bullet = impl.BulletWorld();
    std::vector<uint32_t> out;
    auto put = [&out](float f) { out.push_back(std::bit_cast<uint32_t>(f)); };
    auto putVector = [&put](const btVector3& v) {
      for (int i = 0; i < 3; ++i) put(v[i]);
    };
    for (int step = 0; step < 600; ++step) {
      if (step % 90 == 45) k->SetPosition({40, 0.05f * (step % 4), -2});
      if (step == 400) bodies[1]->SetVelocity({0, 0, 3});
      Steps(1);
      for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->GetNode().Position();
        const Quaternion q = rb->GetNode().Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) put(f);
      }
      btDispatcher& d = *bullet.getDispatcher();
      out.push_back(static_cast<uint32_t>(d.getNumManifolds()));
      for (int m = 0; m < d.getNumManifolds(); ++m) {
        const btPersistentManifold& man = *d.getManifoldByIndexInternal(m);
        out.push_back(static_cast<uint32_t>(man.getNumContacts()));
        for (int i = 0; i < man.getNumContacts(); ++i) {
          const btManifoldPoint& pt = man.getContactPoint(i);
          for (const btVector3* v : {&pt.m_localPointA, &pt.m_localPointB, &pt.m_positionWorldOnA,
                                     &pt.m_positionWorldOnB, &pt.m_normalWorldOnB,
                                     &pt.m_lateralFrictionDir1, &pt.m_lateralFrictionDir2})
            putVector(*v);
          for (float f : {pt.m_distance1, pt.m_combinedFriction, pt.m_combinedRestitution,
                          pt.m_appliedImpulse, pt.m_appliedImpulseLateral1})
            put(f);
          for (int n : {pt.m_lifeTime, pt.m_partId0, pt.m_partId1, pt.m_index0, pt.m_index1,
                        pt.m_contactPointFlags})
            out.push_back(static_cast<uint32_t>(n));
        }
      }
    }
    kept = impl.groundContacts.kept;
    return out;
  }
};

TEST(GroundContactTest, KeptPointsLeaveBulletWhereItsTriangleWalkDoes) {
  // The held box in most steps, the bodies once they rest.
  ExpectSameRuns<GroundContacts>(600);
}

}  // namespace
}  // namespace engine::testing

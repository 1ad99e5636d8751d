// The step's box update that keeps the boxes of unchanged objects leaves Bullet exactly where its
// own update of every box does: the same poses after every step, the same broadphase boxes,
// stages and pairs, with statics, sleeping and resting bodies, kinematic bodies, triggers that
// follow bodies, compound bodies whose parts move, and objects moved away and back between steps.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/SameRuns.h"

namespace engine::testing {
namespace {

class StepBoxes : public PhysicsFixture {
 public:
  void TestBody() override {}

  uint64_t kept = 0;  // boxes the run kept

  // Everything observable after each step, as raw bits.
  std::vector<uint32_t> Run(bool keepUnchanged) {
    SetUp();
    physics_detail::StepWorld& bullet = Physics::System()->Impl().BulletWorld();
    bullet.keepUnchangedBoxes = keepUnchanged;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 5; ++i)
      bodies.push_back(MakeBall("Ball", {-4.0f + 2.0f * i, 1.0f + i, 0.5f * i}, 0.4f));
    for (int i = 0; i < 3; ++i)
      bodies.push_back(MakeBall("OnHills", {32.0f + 4.0f * i, 3.0f, -6.0f + 3.0f * i}, 0.5f));
    // A body of a sphere and a box part, with a trigger that follows it.
    Rigidbody* compound = MakeBall("Compound", {2, 3, 4}, 0.5f);
    Node* part = world.CreateNode("Part", &compound->GetNode());
    part->SetLocalPosition({0.8f, 0, 0});
    part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    Node* sensor = world.CreateNode("Sensor", &compound->GetNode());
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetSize({2, 2, 2});
    sensorBox->SetTrigger(true);
    bodies.push_back(compound);
    Rigidbody* carried = MakeBall("Carried", {-2, 4, -3}, 0.3f);
    carried->SetKinematic(true);
    bodies.push_back(carried);
    Node* post = &MakeBox("Post", {6, 1, 6}, {0.5f, 2, 0.5f})->GetNode();

    std::vector<uint32_t> out;
    auto put = [&out](float f) { out.push_back(std::bit_cast<uint32_t>(f)); };
    auto putVector = [&put](const btVector3& v) {
      for (int i = 0; i < 3; ++i) put(v[i]);
    };
    for (int step = 0; step < 400; ++step) {
      if (step % 40 == 10) carried->GetNode().SetPosition({-2.0f + 0.1f * step / 40, 4, -3});
      if (step % 50 == 20) part->SetLocalPosition({0.8f, 0.1f * (step % 3), 0});
      if (step % 60 == 30) {
        // Away and back before the step: the box inputs are the old ones, the box was moved.
        post->SetPosition({6, 1.5f, 6});
        post->SetPosition({6, 1, 6});
      }
      if (step % 70 == 35) post->SetPosition({6, 1 + 0.01f * (step % 7), 6});
      if (step == 200) bodies[2]->Sleep();
      Steps(1);
      for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->GetNode().Position();
        const Quaternion q = rb->GetNode().Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) put(f);
      }
      const btCollisionObjectArray& all = bullet.getCollisionObjectArray();
      for (int i = 0; i < all.size(); ++i) {
        const auto* proxy = static_cast<const btDbvtProxy*>(all[i]->getBroadphaseHandle());
        putVector(proxy->m_aabbMin);
        putVector(proxy->m_aabbMax);
        out.push_back(static_cast<uint32_t>(proxy->stage));
      }
      out.push_back(static_cast<uint32_t>(bullet.getPairCache()->getNumOverlappingPairs()));
      out.push_back(static_cast<uint32_t>(bullet.getDispatcher()->getNumManifolds()));
      const auto& bp = static_cast<const btDbvtBroadphase&>(*bullet.getBroadphase());
      out.push_back(static_cast<uint32_t>(bp.m_sets[0].m_leaves));
      out.push_back(static_cast<uint32_t>(bp.m_sets[1].m_leaves));
      out.push_back(bp.m_updates_call);
      out.push_back(bp.m_updates_done);
    }
    kept = bullet.keptBoxes;
    return out;
  }
};

TEST(StepBoxTest, KeptBoxesLeaveBulletWhereItsOwnUpdateDoes) {
  // The statics in every step, and the bodies while they rest.
  ExpectSameRuns<StepBoxes>(400u * 6);
}

}  // namespace
}  // namespace engine::testing

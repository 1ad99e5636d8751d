// The same scene stepped the same way gives bit-identical transforms, run after run.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// FNV-1a over the bits of every ball's pose after every step.
class Determinism : public PhysicsFixture {
 public:
  void TestBody() override {}
  uint64_t Run() {
    SetUp();
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 6; ++i) {
      Rigidbody* rb =
          MakeBall("Ball", {-12.0f + 3.0f * i, 6.0f + i, 0.7f * i - 1.5f}, 0.3f + 0.05f * i);
      rb->SetAngularDrag(i % 2 ? 10.0f : 0.05f);
      balls.push_back(rb);
    }
    for (int i = 0; i < 4; ++i)
      balls.push_back(MakeBall("Hill", {32.0f + 4.0f * i, 4.0f, -6.0f + 3.0f * i}, 0.5f));
    balls[0]->GetNode().GetComponent<SphereCollider>()->SetMaterial({0.6f, 0.5f});
    balls[1]->SetVelocity({8, 0, 0});  // into the wall
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      for (int k = 0; k < 4; ++k) {
        h ^= (bits >> (8 * k)) & 0xFFu;
        h *= 1099511628211ull;
      }
    };
    for (int step = 0; step < 500; ++step) {
      Steps(1);
      for (Rigidbody* rb : balls) {
        Vector3 p = rb->GetNode().Position();
        Quaternion q = rb->GetNode().Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
      }
    }
    return h;
  }
};

// Recorded from this scene; a change means the simulation no longer matches earlier runs.
constexpr uint64_t GOLDEN = 3500931184210771288ull;

TEST(DeterminismTest, FiveHundredStepsGiveTheGoldenHashTwice) {
  uint64_t first, second;
  {
    Determinism d;
    first = d.Run();
  }
  {
    Determinism d;
    second = d.Run();
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, GOLDEN) << "hash " << first;
}

}  // namespace
}  // namespace engine::testing

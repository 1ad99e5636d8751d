// The broadphase's ray walk through its grid hands a ray's callback exactly the proxies Bullet's
// own tree walk hands it, in the same order: rays and swept boxes of every direction (along the
// axes and straight down among them, long ones and ones starting far away) through a field of
// proxies small and wide that move (between steps and between rays), teleport, rest until the
// broadphase moves them to its fixed set, come and go; and the world's casts through it answer
// as they do through Bullet's walk.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/internal/RayBroadphase.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using physics_detail::RayBroadphase;

// Notes every proxy the walk hands it, set up as Bullet sets up its ray callbacks.
struct Recorder : btBroadphaseRayCallback {
  std::vector<const btBroadphaseProxy*> seen;
  Recorder(const btVector3& from, const btVector3& to) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
};

class RayBroadphaseTest : public ::testing::Test {
 protected:
  RayBroadphaseTest() : dispatcher(&config) {}

  btBroadphaseProxy* Make(const btVector3& lo, const btVector3& hi) {
    return broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher);
  }

  // The proxies a ray reaches through the grid and through Bullet's walk.
  void ExpectSameWalk(const btVector3& from, const btVector3& to, const btVector3& lo,
                      const btVector3& hi) {
    Recorder grid(from, to), walk(from, to);
    broadphase.gridRays = true;
    broadphase.rayTest(from, to, grid, lo, hi);
    broadphase.gridRays = false;
    broadphase.rayTest(from, to, walk, lo, hi);
    ASSERT_EQ(grid.seen, walk.seen) << "ray " << from.x() << " " << from.y() << " " << from.z()
                                    << " to " << to.x() << " " << to.y() << " " << to.z();
    reached += walk.seen.size();
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  RayBroadphase broadphase;
  size_t reached = 0;
};

TEST_F(RayBroadphaseTest, GridRaysReachTheWalksProxiesInItsOrder) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> ux(-30, 30), uy(-3, 12), uz(-20, 320), unit(0, 1);
  std::uniform_real_distribution<float> size(0.2f, 3), step(-0.4f, 0.4f);
  struct Box {
    btBroadphaseProxy* proxy;
    btVector3 lo, hi;
    bool moves;
  };
  std::vector<Box> boxes;
  auto add = [&](const btVector3& lo, const btVector3& hi, bool moves) {
    boxes.push_back({Make(lo, hi), lo, hi, moves});
  };
  // A ground box over everything, walls along the sides, thin bands across, small things.
  add({-25, -3, -15}, {25, 17, 315}, false);
  add({-26, -4, -16}, {-25, 12, 316}, false);
  add({25, -4, -16}, {26, 12, 316}, false);
  for (int i = 0; i < 8; ++i) {
    const float z = 10 + 37.0f * i;
    add({-24, -1, z}, {24, 4, z + 2}, false);
  }
  for (int i = 0; i < 250; ++i) {
    const btVector3 at(ux(rng), uy(rng), uz(rng));
    const btVector3 half(size(rng), size(rng), size(rng));
    add(at - half, at + half, i % 5 == 0);
  }
  btVector3 zero(0, 0, 0);
  int fixedSeen = 0;
  for (int round = 0; round < 40; ++round) {
    for (Box& b : boxes) {
      // Movers drift every round; a few things jump; the rest stay put and go to the fixed set
      // (not updated), until some of them are touched again.
      const bool touch = round % 4 != 1 && (b.moves || (round % 7 == 3 && unit(rng) < 0.1f));
      if (!touch) continue;
      btVector3 d(step(rng), step(rng) * 0.2f, step(rng));
      if (unit(rng) < 0.05f) d = btVector3(ux(rng), 0, ux(rng));
      b.lo += d;
      b.hi += d;
      broadphase.setAabb(b.proxy, b.lo, b.hi, &dispatcher);
    }
    if (round % 5 == 4) {
      // Some come and go.
      for (int k = 0; k < 6; ++k) {
        const size_t at = 11 + rng() % (boxes.size() - 11);
        broadphase.destroyProxy(boxes[at].proxy, &dispatcher);
        boxes.erase(boxes.begin() + static_cast<long>(at));
        const btVector3 c(ux(rng), uy(rng), uz(rng)), half(size(rng), size(rng), size(rng));
        add(c - half, c + half, k % 2 == 0);
      }
    }
    // Every fourth round nothing moves: the broadphase reshapes its trees on its own.
    for (int k = 0; k < (round % 4 == 1 ? 30 : 1); ++k)
      broadphase.calculateOverlappingPairs(&dispatcher);
    fixedSeen += broadphase.m_sets[1].m_leaves > 0 && broadphase.m_sets[0].m_leaves > 0;
    for (int r = 0; r < 150; ++r) {
      // Now and then a mover moves between rays (as creatures do between the steps).
      if (r % 10 == 5 && round % 4 != 1) {
        Box& b = boxes[11 + rng() % (boxes.size() - 11)];
        const btVector3 d(step(rng) * 3, 0, step(rng) * 3);
        b.lo += d;
        b.hi += d;
        broadphase.setAabb(b.proxy, b.lo, b.hi, &dispatcher);
      }
      const btVector3 from(ux(rng), uy(rng), uz(rng));
      btVector3 to;
      switch (r % 6) {
        case 0:  // straight down
          to = from - btVector3(0, 1 + unit(rng) * 10, 0);
          break;
        case 1:  // along an axis
          to = from + btVector3(r % 4 == 1 ? 20 : 0, 0, r % 4 == 1 ? 0 : -40);
          break;
        case 2:  // long, across the field
          to = btVector3(ux(rng), uy(rng), uz(rng));
          break;
        default:  // short, any way
          to = from + btVector3(step(rng), step(rng), step(rng)) * 20;
      }
      if (r % 3 == 0) {
        const float s = unit(rng) * 0.6f;
        ExpectSameWalk(from, to, btVector3(-s, -s * 2, -s), btVector3(s, s * 2, s));
      } else {
        ExpectSameWalk(from, to, zero, zero);
      }
    }
  }
  // Far away, and longer than the grid takes: the walk's answers as well.
  ExpectSameWalk({500, 2, 500}, {0, 2, 100}, zero, zero);
  ExpectSameWalk({0, 50, -4000}, {0, 50, 8000}, zero, zero);
  EXPECT_GT(fixedSeen, 10);
  // Every ray of the rounds went through the grid (the walk was only the reference).
  EXPECT_GE(broadphase.gridRayCount, 40u * 150u);
  EXPECT_GT(reached, 6000u);
}

// The world's casts through the grid: the same answers as through Bullet's walk.
class WorldRays : public PhysicsFixture {};

TEST_F(WorldRays, CastsThroughTheGridAnswerAsThroughTheWalk) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> ux(-20, 60), uy(0, 6), uz(-20, 20), unit(-1, 1);
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 12; ++i) balls.push_back(MakeBall("Ball", {ux(rng), 4, uz(rng)}, 0.4f));
  for (int i = 0; i < 30; ++i)
    MakeBox("Post", {ux(rng), 1, uz(rng)}, {0.5f + unit(rng) * 0.3f, 2, 0.5f});
  RayBroadphase& grid = Physics::System()->Impl().Broadphase();
  physics_detail::WorldImpl& impl = Physics::System()->Impl();
  int hits = 0;
  for (int frame = 0; frame < 60; ++frame) {
    world.Frame(0.02f);
    for (int r = 0; r < 40; ++r) {
      const Vector3 a{ux(rng), uy(rng), uz(rng)};
      const Vector3 b = r % 2 ? Vector3{ux(rng), uy(rng), uz(rng)} : a + Vector3{0, -8, 0};
      RaycastHit want, got;
      grid.gridRays = false;
      const bool wantHit = impl.LineCast(a, b, want, Layers::ALL);
      const auto wantSweep = impl.SphereCast(a, 0.3f, b - a, 10, Layers::ALL, nullptr, true);
      grid.gridRays = true;
      ASSERT_EQ(impl.LineCast(a, b, got, Layers::ALL), wantHit);
      const auto gotSweep = impl.SphereCast(a, 0.3f, b - a, 10, Layers::ALL, nullptr, true);
      hits += wantHit;
      if (wantHit) {
        EXPECT_EQ(got.collider, want.collider);
        EXPECT_EQ(got.distance, want.distance);
        EXPECT_EQ(got.point, want.point);
        EXPECT_EQ(got.normal, want.normal);
      }
      ASSERT_EQ(gotSweep.size(), wantSweep.size());
      for (size_t i = 0; i < gotSweep.size(); ++i) {
        EXPECT_EQ(gotSweep[i].collider, wantSweep[i].collider);
        EXPECT_EQ(gotSweep[i].distance, wantSweep[i].distance);
        EXPECT_EQ(gotSweep[i].point, wantSweep[i].point);
      }
    }
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(grid.gridRayCount, 4000u);
}

}  // namespace
}  // namespace engine::testing

// Physics costs: the engine's line cast, sphere cast and overlap against raw Bullet calls on the
// same shapes (reported as ratios measured in the same run), one physics step of 20 creature
// spheres on a heightfield with 100 static boxes, and Bullet's own ray test over that scene with
// the broadphase's grid (argument 1) and with Bullet's tree walk (argument 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// The constructor builds the scene from one fixed seed, so each program run measures the same
// layout.
struct Scene {
  std::unique_ptr<World> world;
  PhysicsSystem* physics = nullptr;
  std::vector<Rigidbody*> creatures;
  std::vector<Vector3> probes;

  Scene() {
    world = std::make_unique<World>();
    world->CreateScene("Bench");
    physics = InstallPhysics(*world);
    Node* t = world->CreateNode("Terrain");
    // Centres the 100 by 100 ground on the origin, so boxes and probes placed from -45 to 45 lie
    // over it. The height function stays between -1.5 and 1.5.
    t->SetPosition({-50, 0, -50});
    t->AddComponent<TerrainCollider>()->Generate(101, 101, 100, 100, [](float x, float z) {
      return 1.5f * std::sin(x * 0.13f) * std::cos(z * 0.11f);
    });
    uint32_t seed = 12345;
    // The seed wraps modulo 2^32 and its top 24 bits become a fraction from 0 up to but not
    // including 1: seed >> 8 = 8388608 gives 0.5, so rnd(-45, 45) is 0. Braced lists evaluate left
    // to right, so the draw order is fixed; an added draw shifts those after it.
    auto rnd = [&seed](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 100; ++i) {
      Node* n = world->CreateNode("Box");
      n->SetPosition({rnd(-45, 45), rnd(0, 2), rnd(-45, 45)});
      n->SetEulerAngles({0, rnd(0, 360), 0});
      n->AddComponent<BoxCollider>()->SetSize({rnd(0.5f, 3), rnd(0.5f, 3), rnd(0.5f, 3)});
    }
    for (int i = 0; i < 20; ++i) {
      Node* n = world->CreateNode("Creature");
      n->SetPosition({rnd(-30, 30), 3, rnd(-30, 30)});
      n->SetLayer(2);
      auto* s = n->AddComponent<SphereCollider>();
      s->SetRadius(0.4f);
      s->SetMaterial({0, 0});
      auto* rb = n->AddComponent<Rigidbody>();
      rb->SetFreezeRotation(true);
      creatures.push_back(rb);
    }
    for (int i = 0; i < 64; ++i) probes.push_back({rnd(-45, 45), 0, rnd(-45, 45)});
    // Half a second of steps lets the creatures drop from y 3 before anything is timed.
    for (int i = 0; i < 25; ++i) Step(i);
  }

  // Sets a horizontal speed of 3 whose heading turns 0.1 rad per step, with neighbouring creatures
  // one radian apart. v.y is kept so that falling and ground contact stay with the solver.
  void Step(int k) {
    for (size_t i = 0; i < creatures.size(); ++i) {
      float a = 0.1f * static_cast<float>(k) + static_cast<float>(i);
      Vector3 v = creatures[i]->Velocity();
      creatures[i]->SetVelocity({3 * std::cos(a), v.y, 3 * std::sin(a)});
    }
    physics->StepPhysics(0.02f);
    physics->AfterPhysicsStep(0.02f);
  }

  btDiscreteDynamicsWorld& Raw() { return physics->Impl().BulletWorld(); }
};

// Built at the first call, outside the timed loops, then shared: what one benchmark moves or
// switches, the next one finds.
Scene& Shared() {
  static Scene s;
  return s;
}

// Times both calls back to back on each probe, so the ratio compares them under the same machine
// conditions. Each interval also holds the cost of a clock reading, and the benchmark's own time
// covers both calls for all 64 probes; read the counters instead.
template <class Engine, class Raw>
void Compare(benchmark::State& state, Engine&& engineCall, Raw&& rawCall) {
  Scene& s = Shared();
  double engineNs = 0, rawNs = 0;
  int64_t calls = 0, agree = 0;
  for (auto _ : state) {
    for (const Vector3& p : s.probes) {
      auto t0 = Clock::now();
      bool e = engineCall(s, p);
      auto t1 = Clock::now();
      bool r = rawCall(s, p);
      auto t2 = Clock::now();
      engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
      rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
      // Counts probes where both sides give the same yes or no, which also keeps the results in
      // use.
      agree += e == r;
      ++calls;
    }
  }
  state.counters["engine_ns"] = engineNs / static_cast<double>(calls);
  state.counters["raw_ns"] = rawNs / static_cast<double>(calls);
  state.counters["ratio"] = engineNs / rawNs;
  state.counters["agree"] = static_cast<double>(agree) / static_cast<double>(calls);
}

// Both rays run straight down from y 10 to y -10, through the whole height range of the ground.
// Only the engine call passes a layer mask.
void BM_LineCast(benchmark::State& state) {
  Compare(
      state,
      [](Scene&, Vector3 p) {
        RaycastHit hit;
        return Physics::LineCast(p + Vector3{0, 10, 0}, p + Vector3{0, -10, 0}, hit,
                                 Layers::DefaultRaycastMask());
      },
      [](Scene& s, Vector3 p) {
        btVector3 a(p.x, p.y + 10, p.z), b(p.x, p.y - 10, p.z);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        s.Raw().rayTest(a, b, cb);
        return cb.hasHit();
      });
}

void BM_SphereCast(benchmark::State& state) {
  Compare(
      state,
      [](Scene&, Vector3 p) {
        RaycastHit hit;
        return Physics::SphereCast(p + Vector3{0, 6, 0}, 0.3f, Vector3::Down(), hit, 12.0f,
                                   Layers::DefaultRaycastMask());
      },
      [](Scene& s, Vector3 p) {
        btSphereShape sphere(0.3f);
        // The sweep is given by its two end poses: from y + 6 to y - 6 is the engine call's 12
        // units down.
        btTransform from(btQuaternion::getIdentity(), btVector3(p.x, p.y + 6, p.z));
        btTransform to(btQuaternion::getIdentity(), btVector3(p.x, p.y - 6, p.z));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        s.Raw().convexSweepTest(&sphere, from, to, cb);
        return cb.hasHit();
      });
}

void BM_OverlapSphere(benchmark::State& state) {
  struct Count : btCollisionWorld::ContactResultCallback {
    int n = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet can also report points that are still a small distance apart; only touching or
      // overlapping ones count.
      if (cp.getDistance() <= 0) ++n;
      return 0;
    }
  };
  Compare(
      state,
      [](Scene&, Vector3 p) {
        return !Physics::OverlapSphere(p + Vector3{0, 1, 0}, 2.0f).empty();
      },
      [](Scene& s, Vector3 p) {
        btSphereShape sphere(2.0f);
        // The probe is never added to the world, and it only points to the sphere, which must
        // outlive the test.
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 1, p.z)));
        Count cb;
        s.Raw().contactTest(&probe, cb);
        return cb.n > 0;
      });
}

// k restarts at 1 in each run, but the creatures go on from where the last run left them.
void BM_Step20CreaturesOnTerrain(benchmark::State& state) {
  Scene& s = Shared();
  int k = 0;
  for (auto _ : state) s.Step(++k);
}

// Sight lines a few metres long a metre above the ground, through Bullet's ray test.
void BM_BroadphaseRays(benchmark::State& state) {
  Scene& s = Shared();
  auto& broadphase = s.physics->Impl().Broadphase();
  broadphase.gridRays = state.range(0) != 0;
  int64_t hits = 0;
  for (auto _ : state)
    for (const Vector3& p : s.probes) {
      btVector3 a(p.x, 1, p.z), b(p.x + 6, 1.5f, p.z - 4);
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      s.Raw().rayTest(a, b, cb);
      hits += cb.hasHit();
    }
  // The switch belongs to the shared scene, so the grid is put back on for whatever runs next.
  broadphase.gridRays = true;
  // Both arguments cast the same rays over an unmoved scene, so their shares should match.
  state.counters["hit_share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * s.probes.size());
}

// In registration order the three query benchmarks see the creatures where the constructor left
// them; the ray benchmark sees them after the stepping one.
BENCHMARK(BM_LineCast);
BENCHMARK(BM_SphereCast);
BENCHMARK(BM_OverlapSphere);
BENCHMARK(BM_Step20CreaturesOnTerrain);
BENCHMARK(BM_BroadphaseRays)->Arg(0)->Arg(1);

}  // namespace

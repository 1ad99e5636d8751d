// The query shortcuts answer exactly as Bullet's own queries do: the sphere sweep that casts only
// the height-field triangles within reach, the line casts settled from the samples, and the
// overlap probes that go through the objects on the mask's layers alone and settle objects from
// their boxes, each against the same query with its shortcuts switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/internal/TerrainLine.h"
#include "engine/physics/internal/WorldImpl.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine::testing {
namespace {

// A rough 50 x 120 m valley in 2 m cells with rocks and posts standing on it.
class QueryShortcutTest : public ::testing::Test {
 protected:
  static constexpr int SAMPLES_X = 26, SAMPLES_Z = 61;
  static constexpr float WIDTH = 50, LENGTH = 120;

  void SetUp() override {
    world.CreateScene("Terrain");
    InstallPhysics(world);
    Node* h = world.CreateNode("Valley");
    h->SetPosition({-20, 3, 7});
    terrain = h->AddComponent<TerrainCollider>();
    terrain->Generate(SAMPLES_X, SAMPLES_Z, WIDTH, LENGTH, [](float x, float z) {
      const float side = (x - WIDTH * 0.5f) / (WIDTH * 0.5f);
      return 6.0f * side * side + 1.5f * std::sin(z * 0.21f) * std::cos(x * 0.37f) +
             0.4f * std::sin(x * 1.9f + z * 1.3f);
    });
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(2, WIDTH - 2), uz(2, LENGTH - 2), size(0.5f, 3);
    for (int i = 0; i < 40; ++i) {
      const Vector3 at = Surface(ux(rng), uz(rng));
      Node* n = world.CreateNode("Thing");
      n->SetPosition(at + Vector3{0, 0.3f, 0});
      if (i % 2) {
        n->AddComponent<BoxCollider>()->SetSize({size(rng), size(rng) * 2, size(rng)});
      } else {
        n->AddComponent<SphereCollider>()->SetRadius(size(rng) * 0.5f);
      }
    }
    world.Frame(0.02f);
  }

  // The world point on the collision surface at terrain-local (x, z).
  Vector3 Surface(float x, float z) const {
    const Vector3 o = terrain->GetNode().Position();
    return o + Vector3{x, terrain->SampleHeight(x, z), z};
  }

  physics_detail::WorldImpl& Impl() { return Physics::System()->Impl(); }

  World world;
  TerrainCollider* terrain = nullptr;
};

void ExpectSameHit(const RaycastHit& a, const RaycastHit& b) {
  EXPECT_EQ(a.collider, b.collider);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.point, b.point);
  EXPECT_EQ(a.normal, b.normal);
}

TEST_F(QueryShortcutTest, SphereSweepsGiveBulletsHitsBitForBit) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> ux(-4, WIDTH + 4), uz(-4, LENGTH + 4), lift(-0.3f, 2.5f);
  std::uniform_real_distribution<float> unit(-1, 1), reach(0.2f, 6);
  const float radii[] = {0.05f, 0.12f, 0.25f, 0.6f, 1.5f};
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vector3 origin = Surface(std::clamp(ux(rng), 0.0f, WIDTH), uz(rng)) +
                           Vector3{0, lift(rng), 0} + Vector3{unit(rng), 0, 0};
    const float r = radii[i % 5];
    // Most casts go straight down (the creatures' ground probe), the rest any way.
    const Vector3 dir = i % 3 ? Vector3::Down() : Vector3{unit(rng), unit(rng), unit(rng)};
    const float distance = reach(rng);
    SCOPED_TRACE(i);
    Impl().sweepTerrainOwn = false;
    const auto want = Impl().SphereCast(origin, r, dir, distance, Layers::ALL, nullptr, true);
    Impl().sweepTerrainOwn = true;
    const auto got = Impl().SphereCast(origin, r, dir, distance, Layers::ALL, nullptr, true);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) ExpectSameHit(got[k], want[k]);
    hits += !want.empty() && want.front().collider == terrain;
  }
  EXPECT_GT(hits, 1000);  // the terrain was really in reach of most casts
  // Triangles were left out as off to the side of straight sweeps as well as by their boxes.
  EXPECT_GT(Impl().TerrainTrianglesApart(), 500u);
}

TEST_F(QueryShortcutTest, LineCastsGiveBulletsAnswersBitForBit) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> ux(0, WIDTH), uz(0, LENGTH), lift(-0.5f, 3);
  std::uniform_real_distribution<float> step(-40, 40);
  int blocked = 0, clear = 0;
  for (int i = 0; i < 4000; ++i) {
    const float x = ux(rng), z = uz(rng);
    const Vector3 a = Surface(x, z) + Vector3{0, lift(rng), 0};
    // Short and long lines, most ending near the ground; a few leave the height field.
    const float s = i % 4 ? 0.25f : 1.0f;
    const float bx = i % 10 ? std::clamp(x + step(rng) * s, 0.0f, WIDTH) : x + step(rng);
    const float bz = i % 10 ? std::clamp(z + step(rng) * s * 3, 0.0f, LENGTH) : z + step(rng);
    const Vector3 b =
        Surface(std::clamp(bx, 0.0f, WIDTH), std::clamp(bz, 0.0f, LENGTH)) +
        Vector3{bx - std::clamp(bx, 0.0f, WIDTH), lift(rng), bz - std::clamp(bz, 0.0f, LENGTH)};
    SCOPED_TRACE(i);
    Impl().probeTerrainLines = false;
    RaycastHit want;
    const bool wantHit = Impl().LineCast(a, b, want, Layers::ALL);
    Impl().probeTerrainLines = true;
    RaycastHit got;
    ASSERT_EQ(Impl().LineCast(a, b, got, Layers::ALL), wantHit);
    if (wantHit) ExpectSameHit(got, want);
    ASSERT_EQ(Impl().LineBlocked(a, b, Layers::ALL), wantHit);
    ASSERT_EQ(Physics::LineCast(a, b, Layers::ALL), wantHit);
    (wantHit ? blocked : clear)++;
  }
  EXPECT_GT(blocked, 500);
  EXPECT_GT(clear, 500);
}

// A line probe that passes rows crossed well above their highest corners settles every line as
// the probe that looks at each cell does: lines low and high, short and long, along the rows and
// across them, looking for a crossing and not.
TEST_F(QueryShortcutTest, LineProbesPassingHighRowsSettleAsCellByCell) {
  using physics_detail::ProbeTerrainLine;
  using physics_detail::TerrainLine;
  physics_detail::ColliderSlot& slot = *terrain->Slot();
  ASSERT_TRUE(slot.object);
  const physics_detail::RowMaxima rows(slot.heights, SAMPLES_X, SAMPLES_Z);
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> ux(0, WIDTH), uz(0, LENGTH), high(-0.5f, 9), low(0, 0.8f);
  std::uniform_real_distribution<float> step(-30, 30);
  int counts[3] = {};
  for (int i = 0; i < 12000; ++i) {
    // High lines, and lines skimming the ground (passing near the highest corners of rows).
    auto lift = [&] { return i % 2 ? high(rng) : low(rng); };
    const float x = ux(rng), z = uz(rng);
    const Vector3 a = Surface(x, z) + Vector3{0, lift(), 0};
    const float bx = std::clamp(x + step(rng) * (i % 3 ? 0.3f : 1.0f), 0.0f, WIDTH);
    const float bz = i % 5 == 0 ? z : std::clamp(z + step(rng) * 2, 0.0f, LENGTH);
    const Vector3 b = Surface(bx, bz) + Vector3{0, lift(), 0};
    const bool crossing = i % 4 < 2;
    SCOPED_TRACE(i);
    const TerrainLine want = ProbeTerrainLine(slot, *slot.object, physics_detail::ToBt(a),
                                              physics_detail::ToBt(b), crossing, nullptr);
    const TerrainLine got = ProbeTerrainLine(slot, *slot.object, physics_detail::ToBt(a),
                                             physics_detail::ToBt(b), crossing, &rows);
    ASSERT_EQ(got, want);
    ++counts[static_cast<int>(want)];
  }
  EXPECT_GT(counts[static_cast<int>(TerrainLine::CLEAR)], 1000);
  EXPECT_GT(counts[static_cast<int>(TerrainLine::CROSSES)], 300);
  EXPECT_GT(counts[static_cast<int>(TerrainLine::UNSURE)], 100);
}

// Casts and lines asked again bit for bit are answered from the memos with what the computation
// gave the first time (and the same as with the memos off).
TEST_F(QueryShortcutTest, RepeatedCastsAndLinesGiveTheirFirstAnswers) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<float> ux(0, WIDTH), uz(0, LENGTH), lift(-0.3f, 2.5f);
  std::uniform_real_distribution<float> unit(-1, 1), step(-20, 20), reach(0.2f, 3);
  int hits = 0, blocked = 0;
  for (int i = 0; i < 1500; ++i) {
    SCOPED_TRACE(i);
    const Vector3 origin = Surface(ux(rng), uz(rng)) + Vector3{0, lift(rng), 0};
    const float r = 0.1f + 0.2f * static_cast<float>(i % 4);
    const Vector3 dir = i % 3 ? Vector3::Down() : Vector3{unit(rng), unit(rng), unit(rng)};
    const float distance = reach(rng);
    Impl().memoTerrainSweeps = false;
    const auto want = Impl().SphereCast(origin, r, dir, distance, Layers::ALL, nullptr, true);
    Impl().memoTerrainSweeps = true;
    for (int again = 0; again < 2; ++again) {
      const auto got = Impl().SphereCast(origin, r, dir, distance, Layers::ALL, nullptr, true);
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < got.size(); ++k) ExpectSameHit(got[k], want[k]);
    }
    hits += !want.empty();

    const Vector3 local = origin - terrain->GetNode().Position();
    const float ex = std::clamp(local.x + step(rng), 0.0f, WIDTH);
    const float ez = std::clamp(local.z + step(rng), 0.0f, LENGTH);
    const Vector3 end = Surface(ex, ez) + Vector3{0, lift(rng), 0};
    Impl().memoTerrainLines = false;
    RaycastHit wantHit;
    const bool wantBlocked = Impl().LineCast(origin, end, wantHit, Layers::ALL);
    ASSERT_EQ(Impl().LineBlocked(origin, end, Layers::ALL), wantBlocked);
    Impl().memoTerrainLines = true;
    for (int again = 0; again < 2; ++again) {
      RaycastHit got;
      ASSERT_EQ(Impl().LineCast(origin, end, got, Layers::ALL), wantBlocked);
      if (wantBlocked) ExpectSameHit(got, wantHit);
      ASSERT_EQ(Impl().LineBlocked(origin, end, Layers::ALL), wantBlocked);
    }
    blocked += wantBlocked;
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(blocked, 300);
  EXPECT_GT(Impl().TerrainSweepsRemembered(), 500u);
  EXPECT_GT(Impl().TerrainLinesRemembered(), 1000u);
}

// A body's part moved within it (the body's pose unchanged) is found where it now is by a probe
// that asked about the body just before.
TEST_F(QueryShortcutTest, OverlapsFollowPartsMovedWithinTheirBody) {
  const int own = 22;
  const uint32_t mask = 1u << own;
  Node* body = world.CreateNode("Body");
  body->SetPosition(Surface(20, 60) + Vector3{0, 3, 0});
  body->SetLayer(own);
  body->AddComponent<SphereCollider>()->SetRadius(0.3f);
  Node* part = world.CreateNode("Part", body);
  part->SetLayer(own);
  part->SetLocalPosition({1, 0, 0});
  auto* box = part->AddComponent<BoxCollider>();
  box->SetSize({0.4f, 0.4f, 0.4f});
  body->AddComponent<Rigidbody>()->SetKinematic(true);
  world.Frame(0.02f);
  const Vector3 at = body->Position();
  // The body deep inside a large probe, then clear of a small one beside it.
  ASSERT_EQ(Impl().OverlapSphere(at, 10, mask).size(), 2u);
  ASSERT_EQ(Impl().OverlapSphere(at + Vector3{6, 0, 0}, 1, mask).size(), 0u);
  part->SetLocalPosition({6, 0, 0});
  const auto found = Impl().OverlapSphere(at + Vector3{6, 0, 0}, 1, mask);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], box);
}

// Overlaps with the probe's layers holding few objects: bodies of one and of several parts
// (parts on different layers), triggers and static things, all turned every way, moved without a
// step between probes, parts moved within their bodies, and layers changed between probes (the
// per-layer lists must follow).
TEST_F(QueryShortcutTest, OverlapsOnFewLayersGiveBulletsAnswers) {
  const int food = 20, hidden = 21;
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> ux(0, WIDTH), uz(0, LENGTH), unit(-1, 1), size(0.2f, 1.5f);
  std::vector<Node*> few, parts;
  for (int i = 0; i < 24; ++i) {
    Node* n = world.CreateNode("Item");
    n->SetPosition(Surface(ux(rng), uz(rng)) + Vector3{0, 0.5f, 0});
    n->SetRotation(Quaternion::Euler(unit(rng) * 180, unit(rng) * 180, unit(rng) * 180));
    n->SetLayer(i % 3 ? food : hidden);
    if (i % 4 == 0) {
      n->AddComponent<SphereCollider>()->SetRadius(size(rng));
    } else if (i % 4 == 1) {
      auto* box = n->AddComponent<BoxCollider>();
      box->SetSize({size(rng), size(rng), size(rng)});
      box->SetTrigger(true);
    } else {
      n->AddComponent<SphereCollider>()->SetRadius(size(rng) * 0.5f);
      Node* part = world.CreateNode("Part", n);
      part->SetLocalPosition({size(rng), 0, 0});
      parts.push_back(part);
      part->SetLayer(i % 4 == 2 ? food : 0);
      part->AddComponent<BoxCollider>()->SetSize({size(rng), size(rng), size(rng)});
      n->AddComponent<Rigidbody>()->SetKinematic(i % 8 == 2);
    }
    few.push_back(n);
  }
  world.Frame(0.02f);
  const uint32_t masks[] = {1u << food, (1u << food) | (1u << hidden), 1u << hidden, Layers::ALL};
  int found = 0;
  for (int i = 0; i < 1500; ++i) {
    SCOPED_TRACE(i);
    if (i % 50 == 25)
      few[i % few.size()]->SetLayer(few[i % few.size()]->Layer() == food ? hidden : food);
    if (i % 7 == 3)
      few[i % few.size()]->SetPosition(Surface(ux(rng), uz(rng)) + Vector3{0, 0.4f, 0});
    // A part moved within its body: the body's compound changes under an unchanged pose.
    if (i % 11 == 5) parts[i % parts.size()]->SetLocalPosition({size(rng), 0, size(rng) - 0.5f});
    if (i % 100 == 99) world.Frame(0.02f);
    const Vector3 centre =
        Surface(ux(rng), uz(rng)) + Vector3{unit(rng), unit(rng) + 0.5f, unit(rng)};
    const float radius = i % 5 ? size(rng) * 4 : size(rng) * 25;
    const uint32_t mask = masks[i % 4];
    Impl().overlapFromLayerLists = false;
    Impl().settleOverlapsFromBoxes = false;
    const auto want = Impl().OverlapSphere(centre, radius, mask);
    Impl().overlapFromLayerLists = true;
    Impl().settleOverlapsFromBoxes = true;
    ASSERT_EQ(Impl().OverlapSphere(centre, radius, mask), want);
    found += static_cast<int>(want.size());
  }
  EXPECT_GT(found, 1500);
}

}  // namespace
}  // namespace engine::testing

// The creatures' query shortcuts against the plain queries they stand in for.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/CoverLine.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace {

using engine::Vector3;
using game::CoverLine;
using gameplay_test::GameplayWorld;

uint32_t Bit(const char* layer) {
  return 1u << engine::Layers::NameToLayer(layer);
}

// Cover on its layers (boxes, a tilted box, a sphere, a trigger, one switched off) and a box on
// a layer the masks leave out; creature points scattered over and around them, some inside,
// some at the edge of a box, some far off. At each, the cover line with and without its probe
// gives the same answer and the same hit, on each mask; and the probe rules out most far points.
TEST(CoverLine, GivesThePlainCastsAnswersWithAndWithoutCoverNearby) {
  engine::LogCapture quiet;
  GameplayWorld w;
  w.Floor();
  w.Box("Bush", {0, 0.5f, 0}, {2, 1, 2}, "Hide");
  w.Box("Grass", {6, 0.3f, 0}, {3, 0.6f, 1}, "HideSlow");
  w.Box("Canopy", {0, 12, 8}, {4, 0.5f, 4}, "Hide");
  w.Box("Rock", {-6, 1, 0}, {2, 2, 2}, "Default");
  w.Box("Safe", {0, 0.5f, -6}, {2, 1, 2}, "Safe", true);
  w.Box("Off", {10, 0.5f, 10}, {2, 1, 2}, "Hide")->SetEnabled(false);
  engine::BoxCollider* tilted = w.Box("Tilted", {-8, 3, -8}, {1, 6, 1}, "HideSlow");
  tilted->GetNode().SetRotation(engine::Quaternion::Euler(0, 0, 60));
  engine::Node* ball = w.world.CreateNode("Ball");
  ball->SetPosition({12, 20, -3});
  ball->SetLayer(engine::Layers::NameToLayer("Hide"));
  ball->AddComponent<engine::SphereCollider>()->SetRadius(1.5f);
  w.Step();

  const uint32_t masks[] = {Bit("Hide") | Bit("HideSlow"), Bit("Safe"), Bit("Default"), 0u};
  uint32_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<Vector3> points = {{0, 0.2f, 0},    {1, 0.2f, 1},  {1.0001f, 0, 0}, {6, 0.1f, 0.5f},
                                 {0, 30, 8},      {0, -1.9f, 8}, {-6, 0.5f, 0},   {12, 5, -3},
                                 {12, -3, -1.6f}, {10, 0, 10},   {300, 0, -300}};
  for (int i = 0; i < 400; ++i)
    points.push_back({next() * 16 - 8, next() * 6 - 2, next() * 16 - 8});
  int hits = 0, ruledOut = 0, asked = 0;
  for (const Vector3& p : points)
    for (const uint32_t mask : masks) {
      SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
                   " mask " + std::to_string(mask));
      const Vector3 top = p + Vector3::Up() * 25.0f, bottom = p - Vector3::Up() * 2.0f;
      engine::RaycastHit plain, fast;
      plain.distance = fast.distance = -7;  // a miss leaves the hit as it was
      const bool a = engine::Physics::LineCast(top, bottom, plain, mask);
      const bool b = CoverLine::Cast(p, fast, mask);
      ASSERT_EQ(a, b);
      EXPECT_EQ(plain.collider, fast.collider);
      EXPECT_EQ(plain.point, fast.point);
      EXPECT_EQ(plain.normal, fast.normal);
      EXPECT_EQ(plain.distance, fast.distance);
      EXPECT_EQ(engine::Physics::LineCast(top, bottom, mask), CoverLine::Blocked(p, mask));
      ++asked;
      hits += a ? 1 : 0;
      ruledOut += CoverLine::MayMeet(p, mask) ? 0 : 1;
    }
  EXPECT_GT(hits, asked / 50);
  EXPECT_GT(ruledOut, asked / 4);
}

}  // namespace

#pragma once
// A river for hazard tests: the gameplay world with silent audio and rendering, a floor, the
// mother standing at a spot of her own, and helpers that lay out spline holders, river waves
// and cubs in code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/RiverWave.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace hazards_test {

using engine::Vector3;

constexpr float STEP = gameplay_test::STEP;

// A node whose children are spline points at `points`, named so that their names sort in order.
inline engine::Node* SplineHolder(engine::World& world, const std::vector<Vector3>& points) {
  engine::Node* holder = world.CreateNode("Spline");
  for (size_t i = 0; i < points.size(); ++i) {
    engine::Node* p = world.CreateNode("Point_" + std::to_string(10 + i), holder);
    p->SetPosition(points[i]);
  }
  return holder;
}

// Evenly spaced points on a straight line from `a` to `b`.
inline std::vector<Vector3> Line(Vector3 a, Vector3 b, int count) {
  std::vector<Vector3> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Vector3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(count - 1)));
  return out;
}

// A wave node under `parent` (a root when none) with one mesh, a hit box at the wave's centre
// and a spline through `points`; the component is added before the first frame runs it.
inline game::RiverWave* Wave(engine::World& world, engine::Node* parent,
                             const std::vector<Vector3>& points, float speed = 30.0f) {
  engine::Node* node = world.CreateNode("Wave", parent);
  engine::Node* mesh = world.CreateNode("WaveMesh", node);
  engine::Node* box = world.CreateNode("HitBox", node);
  auto* wave = node->AddComponent<game::RiverWave>();
  wave->_splineHolder = SplineHolder(world, points);
  wave->_waves = {mesh};
  wave->_hitBox = box;
  wave->_movementSpeed = speed;
  return wave;
}

// A cub of a given size, the mother's.
inline game::PlayerChild* Cub(engine::World& world, const std::string& name, Vector3 at,
                              game::PlayerPhysics* mother, float size) {
  game::PlayerChild* cub = gameplay_test::MakeCub(world, name, at);
  cub->_player = mother;
  cub->_sizeMod = size / game::PlayerChild::MAX_SIZE;
  return cub;
}

class RiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.InstallAll();
    w.Floor();
    mother = w.Mother(motherAt, gameplay_test::GameplayWorld::MotherClips());
  }
  // A log on the "Safe" layer over `at`, 16 m along the river and 8 m across: a cub under it is
  // on a safe spot even after the splash and its walk to its place have moved it a few metres.
  void SafeSpot(Vector3 at) {
    w.Box("SafeSpot", at + Vector3(0, 1.3f, 0), {16, 0.3f, 8}, "Safe", true);
  }

  engine::LogCapture quiet;
  gameplay_test::GameplayWorld w;
  Vector3 motherAt{0, 0.35f, -30};
  game::PlayerPhysics* mother = nullptr;
};

}  // namespace hazards_test

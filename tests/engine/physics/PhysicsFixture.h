/*
 * Builds one fixed scene in SetUp and keeps pointers to its colliders, so that tests can compare a
 * reported hit with the exact object expected. The helpers add boxes and balls to the same world,
 * and Steps then moves that world on. Everything depends on SetUp having run: the pointers are
 * null before it.
 */
#pragma once
// A small physics world for the physics tests: flat ground, a 30 degree ramp, a wall, a trigger
// box and a heightfield, stepped at 0.02 s.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine::testing {

class PhysicsFixture : public ::testing::Test {
 protected:
  static constexpr float STEP = 0.02f;
  static constexpr float RAMP_DEGREES = 30.0f;

  void SetUp() override {
    world.CreateScene("Physics");
    InstallPhysics(world);
    // Centre -0.5 and height 1 put the top face at y = 0, the level the tests measure heights
    // from.
    ground = MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    // Ramp: a box tilted about z; its top face passes through (rampTop) with normal rampNormal.
    Node* ramp = world.CreateNode("Ramp");
    ramp->SetPosition({-10, 2, 0});
    ramp->SetRotation(Quaternion::Euler(0, 0, RAMP_DEGREES));
    rampBox = ramp->AddComponent<BoxCollider>();
    rampBox->SetSize({8, 1, 6});
    // The near face is at x = 9.5, so a 0.5 sphere cast along +x from x = 5 travels 4.
    wall = MakeBox("Wall", {10, 2, 0}, {1, 4, 10});
    Node* t = world.CreateNode("Trigger");
    t->SetPosition({0, 1, -10});
    trigger = t->AddComponent<BoxCollider>();
    trigger->SetSize({2, 2, 2});
    trigger->SetTrigger(true);
    Node* h = world.CreateNode("Hills");
    h->SetPosition({30, 0, -10});
    terrain = h->AddComponent<TerrainCollider>();
    // The function takes terrain-local coordinates: world (35, 0) is local (5, 10), height 0.5 *
    // sin(2.5) + 0.25.
    terrain->Generate(21, 21, 20, 20, [](float x, float z) {
      return 0.5f * std::sin(x * 0.5f) + 0.25f * z * 0.1f;
    });
  }

  // The size is the full extent, and no Rigidbody is added.
  BoxCollider* MakeBox(const char* name, Vector3 p, Vector3 size) {
    Node* n = world.CreateNode(name);
    n->SetPosition(p);
    auto* b = n->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }

  // A dynamic ball with a zero-friction sphere.
  Rigidbody* MakeBall(const char* name, Vector3 p, float radius = 0.5f, Node* parent = nullptr) {
    Node* n = world.CreateNode(name, parent);
    n->SetPosition(p);
    auto* s = n->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetMaterial({0.0f, 0.0f});
    return n->AddComponent<Rigidbody>();
  }

  // Waits on the step counter instead of counting frames, so a frame that runs no step is not
  // counted. Zero or less runs nothing.
  void Steps(int n) {
    int64_t target = Time::PhysicsStepCount() + n;
    while (Time::PhysicsStepCount() < target) world.Frame(STEP);
  }

  Vector3 RampNormal() const { return Quaternion::Euler(0, 0, RAMP_DEGREES) * Vector3::Up(); }

  World world;
  BoxCollider* ground = nullptr;
  BoxCollider* rampBox = nullptr;
  BoxCollider* wall = nullptr;
  BoxCollider* trigger = nullptr;
  TerrainCollider* terrain = nullptr;
};

}  // namespace engine::testing

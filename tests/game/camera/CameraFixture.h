#pragma once
// A world for the camera tests: physics installed, a mother standing still at (0, 0.5, 0) facing
// +z (her component is switched off at engine level so that she neither moves nor reads input),
// and a node with the orbit camera, stepped in frames of one physics step each.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/support/TestWorld.h"

namespace game::testing {

class CameraFixture : public ::testing::Test {
 protected:
  static constexpr float STEP = 0.02f;

  void SetUp() override { Reset(); }
  void TearDown() override {
    MouseCamera::UpdateInvert(false);
    tw.reset();
  }

  // A fresh world (table tests take one per case).
  void Reset() {
    tw.reset();
    MouseCamera::UpdateInvert(false);
    tw = std::make_unique<testing_support::TestWorld>();
    std::string error;
    ASSERT_TRUE(tw->Content().LoadProject(error)) << error;  // the project's layer names
    LayerMasks::Reset();
    engine::InstallPhysics(tw->world);
    motherNode = tw->world.CreateNode("Mother");
    motherNode->SetPosition({0, 0.5f, 0});
    mother = motherNode->AddComponent<PlayerPhysics>();
    mother->engine::Component::SetEnabled(false);
    camNode = tw->world.CreateNode("Camera");
    cam = camNode->AddComponent<MouseCamera>();
  }

  void Steps(int n) { tw->Frames(n, STEP); }
  void Input(std::string_view script) { tw->Input(script); }
  // Steps until the run's real time reaches `time`.
  void Until(double time) {
    while (tw->world.GetTime().realtimeSinceStartup < time - 1e-9) Steps(1);
  }

  // Where the orbit puts the camera for the camera's current angle and distance.
  engine::Vector3 OrbitTarget() const {
    const engine::Vector3 p = motherNode->Position();
    const engine::Vector2 a = cam->Angle();
    return {p.x + std::cos(a.x) * cam->_distance, p.y + cam->_height + a.y,
            p.z + std::sin(a.x) * cam->_distance};
  }

  // A box whose top face is the plane y = 0, on the "Terrain" layer.
  engine::Node* MakeGround() {
    engine::Node* g = tw->world.CreateNode("Ground");
    g->SetPosition({0, -5.0f, 0});
    g->SetLayer(engine::Layers::NameToLayer("Terrain"));
    g->AddComponent<engine::BoxCollider>()->SetSize({100, 10, 100});
    return g;
  }

  std::unique_ptr<testing_support::TestWorld> tw;
  engine::Node* motherNode = nullptr;
  PlayerPhysics* mother = nullptr;
  engine::Node* camNode = nullptr;
  MouseCamera* cam = nullptr;
};

}  // namespace game::testing

// The rules every playable scene keeps so that play never breaks on content: the ground is
// closed (a long run in any direction keeps the mother on it), and every wall and large rock
// sits on a layer the camera collides with (so the camera never stands behind one, losing her;
// Sandbox's obstacles are the nodes under "02_Obstacles").

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/LayerMasks.h"
#include "game/camera/BaseCamera.h"
#include "game/camera/CameraLens.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {
namespace {

namespace fs = std::filesystem;
using engine::Vector3;

// Solid things at least this tall block the camera's view of the mother.
constexpr float CAMERA_BLOCKER_HEIGHT = 0.5f;
// ... unless they are thinner than this both ways (a tree trunk, a post: the camera sees past).
constexpr float CAMERA_BLOCKER_WIDTH = 1.0f;

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const auto& e :
       fs::directory_iterator(fs::path(testing_support::ContentFolder()) / "scenes"))
    if (e.path().extension() == ".scene") names.push_back(e.path().stem().string());
  return names;
}

// Whether the node or one above it is a creature or carries a body (things that move).
bool Moves(const engine::Node& n) {
  for (const engine::Node* p = &n; p; p = p->Parent())
    if (p->GetComponent<game::ZiraMovement>() || p->GetComponent<engine::Rigidbody>()) return true;
  return false;
}

TEST(LevelRules, EveryWallAndLargeRockOfAPlayableSceneIsOnACameraLayer) {
  int playable = 0;
  for (const std::string& name : SceneNames()) {
    SCOPED_TRACE(name);
    engine::LogCapture quiet;
    GameplayWorld w;
    w.InstallAll();
    engine::Scene* scene = w.t.LoadScene(name);
    ASSERT_NE(scene, nullptr);
    if (!game::PlayerPhysics::Get()) continue;  // not a level (no mother)
    ++playable;
    game::LayerMasks::Compute();
    for (engine::Node* root : scene->Roots())
      for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(true)) {
        const engine::Node& n = c->GetNode();
        if (c->IsTrigger() || Moves(n)) continue;
        const Vector3 size = c->GetBounds().Size();
        if (size.y < CAMERA_BLOCKER_HEIGHT) continue;
        if (size.x < CAMERA_BLOCKER_WIDTH && size.z < CAMERA_BLOCKER_WIDTH) continue;
        EXPECT_NE(game::BaseCamera::TERRAIN_MASKS & (1u << n.Layer()), 0u)
            << n.Path() << " (layer \"" << engine::Layers::LayerToName(n.Layer())
            << "\") blocks the camera's view but the camera passes through it";
      }
  }
  EXPECT_GT(playable, 0);
}

// A long sprint in one screen direction; the drag is held to the end.
std::string Sprint(int dx, int dy) {
  return "0.5 touch 1 began 300 300\n0.6 touch 1 moved " + std::to_string(300 + dx) + " " +
         std::to_string(300 + dy) + "\n";
}

TEST(LevelRules, ALongRunInAnyDirectionKeepsTheMotherOnTheGroundAndInTheCamerasView) {
  const struct {
    const char* name;
    int dx, dy;
  } drags[] = {{"up", 0, 150}, {"down", 0, -150}, {"left", -150, 0}, {"right", 150, 0}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    engine::LogCapture quiet;
    GameplayWorld w;
    w.InstallAll();
    ASSERT_NE(w.t.LoadScene("Sandbox"), nullptr);
    game::PlayerPhysics* mother = game::PlayerPhysics::Get();
    ASSERT_NE(mother, nullptr);
    w.t.Input(Sprint(d.dx, d.dy));
    float hidden = 0, longestHidden = 0;
    std::string blocker, where;
    for (int i = 0; i < static_cast<int>(20.0f / FRAME); ++i) {
      w.t.Frame(FRAME);
      const Vector3 p = mother->GetNode().Position();
      ASSERT_GT(p.y, 0.0f) << "she left the ground at t " << i * FRAME << ", x " << p.x << " z "
                           << p.z;
      // The camera never stands behind a wall or rock: none is between it and her for long.
      const engine::Node* cam = game::MainCameraNode();
      ASSERT_NE(cam, nullptr);
      const Vector3 c = cam->Position();
      engine::RaycastHit hit;
      const bool blocked = engine::Physics::LineCast(p + Vector3::Up() * 0.3f, c, hit,
                                                     game::LayerMasks::RAY_MASKS) &&
                           hit.GetNode() && hit.GetNode()->Path().rfind("02_Obstacles/", 0) == 0;
      hidden = blocked ? hidden + FRAME : 0.0f;
      if (hidden > longestHidden) {
        longestHidden = hidden;
        blocker = hit.GetNode() ? hit.GetNode()->Path() : "?";
        where = "mother " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                std::to_string(p.z) + ", camera " + std::to_string(cam->Position().x) + " " +
                std::to_string(cam->Position().y) + " " + std::to_string(cam->Position().z);
      }
    }
    EXPECT_TRUE(mother->OnGround());
    EXPECT_LT(longestHidden, 0.5f)
        << "the camera lost her behind " << blocker << " (" << where << ")";
  }
}

}  // namespace
}  // namespace gameplay_test

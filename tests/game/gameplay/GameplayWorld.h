#pragma once
// A gameplay test world: the game's layer table, every engine and game type registered, physics,
// animation and rendering installed, stepped in frames of exactly one 0.02 s physics step.
// Helpers build flat ground, boxes and a bare mother (no model) in code.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/AnimationClipTable.h"
#include "engine/core/Log.h"
#include "engine/core/Vector.h"
#include "engine/scene/Node.h"
#include "game/gameplay/Food.h"
#include "tests/support/TestWorld.h"

namespace engine {
class BoxCollider;
}

namespace game {
class PlayerChild;
class PlayerPhysics;
}  // namespace game

namespace gameplay_test {

using testing_support::FRAME;

constexpr float STEP = 0.02f;

// The project settings of content/project.json (layers, tags, collision matrix).
void UseGameLayers();
// Registers every type the gameplay content uses (once per process).
void RegisterTypes();
// Asset loaders for the real content folder (clips, materials, textures, sounds).
void UseContentAssets();

// A cub node in code: a sphere of radius 0.35 at half scale on "Ignore Raycast", tag "Player".
game::PlayerChild* MakeCub(engine::World& world, const std::string& name, engine::Vector3 at);

class GameplayWorld {
 public:
  GameplayWorld();
  ~GameplayWorld();

  testing_support::TestWorld t;
  engine::World& world = t.world;

  // Adds rendering and (silent) audio and the content's asset loaders, for scenes from content.
  void InstallAll();
  // One frame holding exactly one physics step.
  void Step(int n = 1);
  engine::BoxCollider* Box(const char* name, engine::Vector3 centre, engine::Vector3 size,
                           const char* layer = "Default", bool trigger = false);
  // A wide flat floor on "Terrain" with its top at y = 0.
  engine::BoxCollider* Floor();
  // A mother node: sphere of radius 0.35 on "Ignore Raycast", tag "Player", an Animation with
  // `clips` under "_graphics/_animation" (none when null).
  game::PlayerPhysics* Mother(engine::Vector3 at,
                              std::shared_ptr<engine::AnimationClipTable> clips = nullptr);
  // A cub node in code: a sphere of radius 0.35 at half scale on "Ignore Raycast", tag "Player".
  static game::PlayerChild* Cub(engine::World& world, const std::string& name, engine::Vector3 at);
  // A clip table with the clips the mother's state timers wait on (the bite and the bash carry
  // their events, for a relay to pass on).
  static std::shared_ptr<engine::AnimationClipTable> MotherClips();
  // Gives the mother her mouth bone (with the bones above it), `local` from its parent.
  engine::Node* AddMouth(game::PlayerPhysics* mother, engine::Vector3 local);
};

// A cub node in code: a sphere of radius 0.35 at half scale on "Ignore Raycast", tag "Player",
// an empty "_graphics" (no model, so the cub is its own mouth).
game::PlayerChild* MakeCub(engine::World& world, const std::string& name, engine::Vector3 at);
// A food item as content makes it: tag "Food", layer "NoPlayerCollision", a sphere collider of
// `radius` and (unless `body` is off) a rigid body on the node itself.
game::Food* MakeFood(engine::World& world, const std::string& name, engine::Vector3 at,
                     game::Food::FoodType type, bool startActive, bool body = true,
                     float radius = 0.1f);

// A test with the mother standing on a floor, her clips loaded, one frame run.
class MotherOnFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
    w.Step();
  }
  engine::LogCapture quiet;
  GameplayWorld w;
  game::PlayerPhysics* mother = nullptr;
};

// The mother at the origin on a floor, and cubs and food items added by the test.
class MotherAndCubs : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Floor();
    mother = w.Mother({0, 0.35f, 0}, GameplayWorld::MotherClips());
  }
  game::PlayerChild* Cub(engine::Vector3 at) {
    return MakeCub(w.world, "Cub" + std::to_string(++cubs), at);
  }
  void Seconds(float s) { w.Step(static_cast<int>(s / STEP + 0.5f)); }
  engine::LogCapture quiet;
  GameplayWorld w;
  game::PlayerPhysics* mother = nullptr;
  int cubs = 0;
};

}  // namespace gameplay_test

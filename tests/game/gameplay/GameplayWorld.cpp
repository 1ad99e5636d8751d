/*
 * Builds the worlds that gameplay tests run in, along with floors, boxes, cubs and a mother made
 * in code. The constructor loads the project settings, registers the types and installs physics
 * and animation; InstallAll is a second, optional stage for tests that also need assets, rendering
 * and sound. The settings and the type registration are shared by the whole process, not held by
 * one world. Settings must be loaded before a builder runs, because the builders look up their
 * layers by name.
 */
#include "tests/game/gameplay/GameplayWorld.h"

#include <gtest/gtest.h>

#include "app/runner/GameSetup.h"
#include "engine/animation/Animation.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RegisterRender.h"
#include "engine/scene/Layers.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/ZiraMovement.h"

namespace gameplay_test {

using engine::Vector3;

void UseGameLayers() {
  // Starts from default settings, so nothing an earlier test changed carries over into this load.
  // A failed load is reported as a test failure but does not stop the caller.
  engine::ProjectSettings::Get() = engine::ProjectSettings();
  engine::ContentLibrary library(testing_support::ContentFolder());
  std::string error;
  EXPECT_TRUE(library.LoadProject(error)) << error;
  // The masks are static too, so they are reset after the layer table has been replaced.
  game::ZiraMovement::ResetLayerMasks();
}

void RegisterTypes() {
  app::RegisterAllTypes();
}

void UseContentAssets() {
  // Later calls return at once, so the loaders are registered a single time however many worlds a
  // test run builds.
  static bool done = false;
  if (done) return;
  done = true;
  app::RegisterAssets(testing_support::ContentFolder());
}

void GameplayWorld::InstallAll() {
  UseContentAssets();
  engine::InstallRender(world);
  engine::AudioSettings audio;
  audio.nullBackend = true;
  engine::InstallAudio(world, audio);
}

GameplayWorld::GameplayWorld() {
  UseGameLayers();
  RegisterTypes();
  engine::InstallPhysics(world);
  engine::InstallAnimation(world);
}

GameplayWorld::~GameplayWorld() = default;

void GameplayWorld::Step(int n) {
  // 0.02 s a frame, so Step(50) advances one second. A count of zero or less runs nothing.
  for (int i = 0; i < n; ++i) world.Frame(STEP);
}

engine::BoxCollider* GameplayWorld::Box(const char* name, Vector3 centre, Vector3 size,
                                        const char* layer, bool trigger) {
  engine::Node* n = world.CreateNode(name);
  n->SetPosition(centre);
  n->SetLayer(engine::Layers::NameToLayer(layer));
  auto* b = n->AddComponent<engine::BoxCollider>();
  b->SetSize(size);
  b->SetTrigger(trigger);
  return b;
}

engine::BoxCollider* GameplayWorld::Floor() {
  // The box is centred on its node: 1 m thick around y = -0.5, it reaches from -1 up to 0.
  return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, "Terrain");
}

game::PlayerChild* MakeCub(engine::World& world, const std::string& name, Vector3 at) {
  engine::Node* n = world.CreateNode(name);
  n->SetPosition(at);
  n->SetLocalScale({0.5f, 0.5f, 0.5f});
  n->SetTag("Player");
  n->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
  world.CreateNode("_graphics", n);
  n->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
  return n->AddComponent<game::PlayerChild>();
}

game::PlayerPhysics* GameplayWorld::Mother(Vector3 at,
                                           std::shared_ptr<engine::AnimationClipTable> clips) {
  engine::Node* m = world.CreateNode("Mother");
  m->SetPosition(at);
  m->SetTag("Player");
  m->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
  engine::Node* g = world.CreateNode("_graphics", m);
  engine::Node* a = world.CreateNode("_animation", g);
  // Without clips the "_animation" node still exists but carries no Animation component.
  if (clips) {
    auto* anim = a->AddComponent<engine::Animation>();
    anim->SetClips(clips);
  }
  m->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
  // Added last, when the tag, layer, child nodes and collider are already in place.
  return m->AddComponent<game::PlayerPhysics>();
}

std::shared_ptr<engine::AnimationClipTable> GameplayWorld::MotherClips() {
  std::string error;
  auto table = engine::AnimationClipTable::Parse(R"({
    "defaultClip": "idle_01",
    "clips": [
      { "name": "idle_01", "length": 2, "wrapMode": "LOOP" },
      { "name": "sneak_idle", "length": 2, "wrapMode": "LOOP" },
      { "name": "walk", "length": 0.8, "wrapMode": "LOOP" },
      { "name": "walk_right", "length": 0.8, "wrapMode": "LOOP" },
      { "name": "walk_left", "length": 0.8, "wrapMode": "LOOP" },
      { "name": "run", "length": 0.5, "wrapMode": "LOOP" },
      { "name": "run_right", "length": 0.5, "wrapMode": "LOOP" },
      { "name": "run_left", "length": 0.5, "wrapMode": "LOOP" },
      { "name": "sneak", "length": 1.2, "wrapMode": "LOOP" },
      { "name": "sneak_right", "length": 1.2, "wrapMode": "LOOP" },
      { "name": "sneak_left", "length": 1.2, "wrapMode": "LOOP" },
      { "name": "limp", "length": 1.0, "wrapMode": "LOOP" },
      { "name": "water_shake", "length": 1.0 },
      { "name": "water_shake_head", "length": 0.8 },
      { "name": "knocked_down", "length": 1.5 },
      { "name": "bash", "length": 0.9, "events": [{ "time": 0.4, "method": "Bash" }] },
      { "name": "pick_up_apple", "length": 1.0, "events": [{ "time": 0.45, "method": "PickUp" }] },
      { "name": "apple_picked", "length": 1.0, "wrapMode": "LOOP" },
      { "name": "kill_frog", "length": 2.0 },
      { "name": "kill_fox", "length": 2.5 },
      { "name": "bark", "length": 0.6 }
    ] })",
                                                 "MotherTest.clips", error);
  // On a parse error the test is marked failed and null is returned, which Mother accepts as
  // having no clips.
  EXPECT_TRUE(table) << error;
  return table;
}

}  // namespace gameplay_test

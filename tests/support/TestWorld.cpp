/*
 * Wires a world to a content library, then lets a test step it, feed it scripted input and load
 * scenes into it; a failure on the way becomes either a test failure or an error text.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace testing_support {

std::string ContentFolder() {
  return BRANNOK_CONTENT_DIR;
}

TestWorld::TestWorld(bool createScene)
    : _content(std::make_unique<engine::ContentLibrary>(ContentFolder())) {
  world.SetSceneSource(_content.get());
  if (createScene) world.CreateScene("Test");
  // Every test starts from the runner's default seed, whatever ran before it.
  engine::Random::Seed(1);
}

TestWorld::~TestWorld() = default;

void TestWorld::RunSeconds(double seconds, float dt) {
  // Adding 0.5 rounds to the nearest whole frame: 0.1 s at 1/60 s gives 6 frames even when the
  // division lands just under 6.
  int frames = static_cast<int>(seconds / dt + 0.5);
  Frames(frames, dt);
}

void TestWorld::Input(std::string_view script) {
  std::string error;
  auto parsed = engine::ParseInputScript(script, error);
  if (!parsed) {
    ADD_FAILURE() << "bad input script: " << error;
    return;
  }
  _input = std::make_unique<engine::ScriptInputSource>(std::move(*parsed));
  world.SetInputSource(_input.get());
}

engine::Scene* TestWorld::LoadScene(std::string_view name) {
  std::string error;
  engine::Scene* s = world.LoadSceneNow(name, error);
  if (!s) ADD_FAILURE() << error;
  return s;
}

// Hands a build failure back through `error` instead of failing the test, so a test can expect bad
// text.
engine::Scene* TestWorld::LoadSceneText(std::string_view text, std::string& error) {
  auto scene = _content->BuildSceneFromText("TextScene", text, "TextScene.scene", error);
  if (!scene) return nullptr;
  return world.AddScene(std::move(scene), true);
}

}  // namespace testing_support

#pragma once
// A world for tests: steps fixed frames, feeds scripted input, loads content scenes headless.
//
//   TestWorld t;                       // an empty scene "Test" is active
//   auto* n = t.world.CreateNode("A");
//   t.Frames(3);                       // three frames of 1/60 s
//   t.Input("0 touch 0 began 100 100\n0.1 touch 0 ended 100 100");
//   t.RunSeconds(1.0);

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/ContentLibrary.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"

namespace testing_support {

// The frame time most tests step their worlds by: 60 frames a second.
inline constexpr float FRAME = 1.0f / 60.0f;

class TestWorld {
 public:
  // `installSystems` (if given) adds engine systems to the world before anything runs.
  explicit TestWorld(bool createScene = true);
  ~TestWorld();

  engine::World world;
  engine::ContentLibrary& Content() { return *_content; }

  void Frame(float dt = 1.0f / 60.0f) { world.Frame(dt); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  void RunSeconds(double seconds, float dt = 1.0f / 60.0f);
  // Replays an input script from now on (its times count from the start of the run).
  void Input(std::string_view script);
  // Loads a scene from the real content folder; fails the test on error.
  engine::Scene* LoadScene(std::string_view name);
  engine::Scene* LoadSceneText(std::string_view text, std::string& error);

 private:
  std::unique_ptr<engine::ContentLibrary> _content;
  std::unique_ptr<engine::ScriptInputSource> _input;
};

// The repository's content folder.
std::string ContentFolder();

}  // namespace testing_support

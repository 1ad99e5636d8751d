#pragma once
// A level-flow test world: the gameplay world (every type registered, one physics step a frame)
// on a fresh data folder, so the save file and the settings store start empty; a mother on a
// floor and cubs made in code; the process-wide flow flags cleared before and after.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Vector.h"
#include "engine/scene/World.h"
#include "tests/game/gameplay/GameplayWorld.h"
#include "tests/game/persistence/SaveFolder.h"

namespace game {
class PlayerChild;
class PlayerPhysics;
class SaveManager;
class TutorialManager;
}  // namespace game

namespace flow_test {

using gameplay_test::STEP;

// A scene source without any level. A level end in a world reading from it saves and then fails
// to load its level, so the test's scene (its mother, cubs and save manager) stays the running
// one: from the content folder, once any test of the process has registered the content's
// assets, the real level loads and replaces it.
class NoLevels : public engine::SceneSource {
 public:
  bool Exists(std::string_view) const override { return false; }
  std::unique_ptr<engine::Scene> Build(std::string_view name, std::string& error) override {
    error = "no scene \"" + std::string(name) + "\" here";
    return nullptr;
  }
};

class FlowTest : public game::SaveFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A cub node like the gameplay tests' cubs.
  static game::PlayerChild* MakeCub(engine::World& world, const std::string& name,
                                    engine::Vector3 at);
  // A level in `w`: floor, mother at the origin, `cubs` cubs in a row behind her, a tutorial
  // manager and a save manager (`save`, or a new one); one frame run (everything has started).
  struct Level {
    game::PlayerPhysics* mother = nullptr;
    std::vector<game::PlayerChild*> cubs;
    game::SaveManager* save = nullptr;
    game::TutorialManager* fades = nullptr;
  };
  static Level MakeLevel(gameplay_test::GameplayWorld& w, int cubs,
                         game::SaveManager* save = nullptr);
};

}  // namespace flow_test

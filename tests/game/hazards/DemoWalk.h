#pragma once
// A level walked headless by its demo: the scene loaded from content into the gameplay world,
// content/demos/<scene>.input queued as the input, the mother and her five cubs looked up, and
// the log kept so a test can check that no error was written.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace hazards_test {

class DemoWalk : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;

  // Loads `scene` and queues its demo; fatal failures when the scene, the demo or the family is
  // missing (call it under ASSERT_NO_FATAL_FAILURE).
  void Start(const std::string& scene) {
    w.InstallAll();
    ASSERT_NE(w.t.LoadScene(scene), nullptr);
    std::ifstream in(testing_support::ContentFolder() + "/demos/" + scene + ".input");
    std::stringstream s;
    s << in.rdbuf();
    ASSERT_FALSE(s.str().empty());
    w.t.Input(s.str());
    mother = game::PlayerPhysics::Get();
    ASSERT_NE(mother, nullptr);
    for (int i = 1; i <= 5; ++i) {
      engine::Node* n = w.world.FindByPath("Cub" + std::to_string(i));
      ASSERT_NE(n, nullptr);
      cubs.emplace_back(n->GetComponent<game::PlayerChild>());
    }
  }
  int Alive() const {
    int n = 0;
    for (const auto& c : cubs) n += c ? 1 : 0;
    return n;
  }
  void ExpectNoErrors() const {
    for (const engine::LogEntry& e : log.Entries())
      EXPECT_NE(e.level, engine::LogLevel::ERROR) << e.text;
  }

  engine::LogCapture log;
  gameplay_test::GameplayWorld w;
  game::PlayerPhysics* mother = nullptr;
  std::vector<engine::Ref<game::PlayerChild>> cubs;
};

}  // namespace hazards_test

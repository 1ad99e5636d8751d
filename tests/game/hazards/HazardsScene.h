#pragma once
// The Hazards test scene loaded headless from content, with its bird: the base of the bird's
// scenario tests (the hunt over the meadow, the attack on the mother).

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdAnimationCallbackRelay.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace gameplay_test {

class HazardsScene : public ::testing::Test {
 protected:
  // Loads "Hazards" and finds its bird (a fatal failure when either is missing).
  void LoadHazards() {
    w.InstallAll();
    ASSERT_NE(w.t.LoadScene("Hazards"), nullptr);
    bird = game::Bird::Get();
    ASSERT_NE(bird, nullptr);
  }
  // The relay on the bird's model that passes its clips' events on.
  game::BirdAnimationCallbackRelay* Relay() const {
    return bird->GetNode().Find("_graphics")->GetComponent<game::BirdAnimationCallbackRelay>();
  }

  engine::LogCapture quiet;
  GameplayWorld w;
  game::Bird* bird = nullptr;
};

}  // namespace gameplay_test

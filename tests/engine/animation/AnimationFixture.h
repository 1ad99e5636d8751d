#pragma once
// A world with the animation pass and the test marker (content/clips/TestMarker.clips): a node
// "Marker" with bones "Body/Leg_L" and "Body/Leg_R", an event relay and an Animation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClipTable.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine::test {

// Records the animation events it receives, with the clip time of the walk at each call.
class EventRelay : public Component {
 public:
  std::vector<std::string> calls;
  bool destroyNodeOnBash = false;
  int* bashCount = nullptr;  // outlives the relay when an event destroys its node
  void StepLeft() { calls.push_back("StepLeft"); }
  void StepRight() { calls.push_back("StepRight"); }
  void Bash() {
    calls.push_back("Bash");
    if (bashCount) ++*bashCount;
    if (destroyNodeOnBash) GetWorld().Destroy(&GetNode());
  }
  void PickUp() { calls.push_back("PickUp"); }
  void Sway() { calls.push_back("Sway"); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
  static void Register(TypeRegistry& r) {
    r.AddComponent<EventRelay, Component>("EventRelay")
        .Method("StepLeft", &EventRelay::StepLeft)
        .Method("StepRight", &EventRelay::StepRight)
        .Method("Bash", &EventRelay::Bash)
        .Method("PickUp", &EventRelay::PickUp)
        .Method("Sway", &EventRelay::Sway);
  }
};

class AnimationFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAnimationTypes(TypeRegistry::Get());
    EventRelay::Register(TypeRegistry::Get());
    RegisterAnimationAssets(BRANNOK_CONTENT_DIR);
    table = Assets::Find<AnimationClipTable>("TestMarker");
    ASSERT_TRUE(table) << "content/clips/TestMarker.clips did not load";
    InstallAnimation(world);
    world.CreateScene("Test");
    marker = world.CreateNode("Marker");
    Node* body = world.CreateNode("Body", marker);
    legL = world.CreateNode("Leg_L", body);
    legR = world.CreateNode("Leg_R", body);
    relay = marker->AddComponent<EventRelay>();
    anim = marker->AddComponent<Animation>();
    anim->SetClips(table);
  }

  // Frames of exactly representable length, so that times add up exactly.
  void Run(float seconds, float dt = 0.125f) {
    for (float t = 0; t < seconds; t += dt) world.Frame(dt);
  }
  AnimationState& S(const char* name) {
    AnimationState* s = anim->GetState(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }

  World world;
  std::shared_ptr<AnimationClipTable> table;
  Node* marker = nullptr;
  Node* legL = nullptr;
  Node* legR = nullptr;
  EventRelay* relay = nullptr;
  Animation* anim = nullptr;
};

}  // namespace engine::test

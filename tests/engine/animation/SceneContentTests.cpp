// An Animation loaded from scene content: clip table by name, default clip held by speed 0.

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClipTable.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine::test {
namespace {

// Builds a scene from JSON text and checks that its Animation component finds its clip table by
// name and starts its default clip. Types, assets and the animation system are set up before the
// library builds the scene, which is then added to the world and run by frames. A second scene
// naming an unknown table must fail to build.
TEST(AnimationContent, SceneStartPlaysTheDefaultClipHeldBySpeedZero) {
  RegisterAnimationTypes(TypeRegistry::Get());
  RegisterAnimationAssets(BRANNOK_CONTENT_DIR);
  World world;
  InstallAnimation(world);
  ContentLibrary library(BRANNOK_CONTENT_DIR);
  std::string error;
  auto scene = library.BuildSceneFromText("Crash", R"({
    "nodes": [
      { "name": "Log",
        "components": [ { "type": "Animation", "_clips": "TestMarker", "_defaultClip": "pick_up",
                          "_defaultSpeed": 0 } ],
        "children": [ { "name": "Body", "children": [ { "name": "Leg_L" }, { "name": "Leg_R" } ] } ] }
    ]
  })",
                                          "Crash.scene", error);
  ASSERT_TRUE(scene) << error;
  world.AddScene(std::move(scene), true);
  Node* log = world.FindByPath("Log");
  ASSERT_NE(log, nullptr);
  auto* anim = log->GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  // 1.25 s of frames would move a running clip well forward; at speed 0 it plays but stays at 0.
  for (int i = 0; i < 10; ++i) world.Frame(0.125f);
  ASSERT_TRUE(anim->IsPlaying("pick_up"));
  EXPECT_EQ(anim->NormalizedTime("pick_up"), 0.0f);
  anim->GetState("pick_up")->SetSpeed(1);
  // Eight frames of 0.125 s add exactly 1 s, enough to bring the clip to its end.
  for (int i = 0; i < 8; ++i) world.Frame(0.125f);
  EXPECT_GE(anim->NormalizedTime("pick_up"), 0.99f);
  EXPECT_TRUE(anim->IsPlaying("pick_up"));  // clamp-forever stays playing

  // A wrong table name fails the whole build, and the error must contain that name so the content
  // can be corrected.
  auto bad = library.BuildSceneFromText("Bad", R"({
    "nodes": [ { "name": "X", "components": [ { "type": "Animation", "_clips": "NoSuchTable" } ] } ]
  })",
                                        "Bad.scene", error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("NoSuchTable"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::test

// Render and scene helpers: scrolling texture offsets, one texture manager per scene, followers
// and billboards without their targets.

#include <gtest/gtest.h>

#include <array>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "game/world/Billboard.h"
#include "game/world/CopyPosition.h"
#include "game/world/ScreenEffects.h"
#include "game/world/TextureManager.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Each test builds its own TestWorld, attaches helper components to nodes, drives them by whole
// frames or by direct calls such as Scroll and OnPreRender, then reads the result back from
// materials, nodes or cameras. Direct calls give exact step sizes, while frames let the
// components' own hooks run. Fields a helper needs are filled in before the call or frame that
// reads them.
TEST(TextureManager, ScrollingOffsetsWrapBackToZero) {
  testing_support::TestWorld t;
  auto* m = t.world.CreateNode("Textures")->AddComponent<TextureManager>();
  auto forward = std::make_shared<engine::Material>();
  auto backward = std::make_shared<engine::Material>();
  m->_scrollingMaterials = {{forward, {0.5f, 0}, {}}, {backward, {0, -0.25f}, {}}};
  // Three steps make 1.5 s, so the forward offset is 0.5 * 1.5 = 0.75, still short of a wrap.
  for (int i = 0; i < 3; ++i) m->Scroll(0.5f);
  EXPECT_NEAR(forward->GetFloat("_OffsetX"), 0.75f, 1e-5f);
  m->Scroll(0.5f);  // 2 s at 0.5 per second: back to the start
  EXPECT_NEAR(forward->GetFloat("_OffsetX"), 0.0f, 1e-5f);
  EXPECT_NEAR(backward->GetFloat("_OffsetY"), 0.5f, 1e-5f);  // -0.5 wraps to 0.5
  // The total is now 4 s and the raw offset -0.25 * 4 = -1, a whole turn. The accepted range is
  // half open: 0 passes, 1 does not.
  for (int i = 0; i < 4; ++i) m->Scroll(0.5f);
  EXPECT_GE(backward->GetFloat("_OffsetY"), 0.0f);
  EXPECT_LT(backward->GetFloat("_OffsetY"), 1.0f);
}

TEST(TextureManager, TheFirstInstanceSetsTexturesAndASecondRemovesItself) {
  testing_support::TestWorld t;
  auto* first = t.world.CreateNode("A")->AddComponent<TextureManager>();
  // Held through a Ref because this component is gone after the frame; a raw pointer could not be
  // tested then.
  engine::Ref<TextureManager> second = t.world.CreateNode("B")->AddComponent<TextureManager>();
  t.Frame();
  EXPECT_EQ(TextureManager::Get().Get(), first);
  EXPECT_FALSE(second);
}

TEST(SceneHelpers, FollowersAndBillboardsWithoutTargetsDoNothing) {
  testing_support::TestWorld t;
  engine::Node* n = t.world.CreateNode("Sprite");
  n->SetPosition({1, 2, 3});
  n->AddComponent<Billboard>();  // no camera in this world
  auto* follow = n->AddComponent<CopyPosition>();
  t.Frames(2);
  EXPECT_FLOAT_EQ(n->Position().y, 2.0f);
  engine::Node* target = t.world.CreateNode("Target");
  target->SetPosition({5, 0, 0});
  target->SetEulerAngles({0, 90, 0});
  // Set only after the frames without a target, so the same follower must pick it up within one
  // frame.
  follow->_target = target;
  follow->_rotateY = true;
  t.Frame();
  EXPECT_FLOAT_EQ(n->Position().x, 5.0f);
  EXPECT_NEAR(n->EulerAngles().y, 90.0f, 1e-3f);
}

TEST(ScreenEffects, HalfSizeTargetNeverEmptyAndOneReplacementRenderPerFrame) {
  // Halving 1 in integers gives 0, so the second row requires a minimum of 1 in each direction.
  for (auto [w, h, tw, th] : {std::array{1280, 720, 640, 360}, std::array{1, 1, 1, 1}}) {
    testing_support::TestWorld t;
    t.world.GetInput().SetScreenSize(w, h);
    engine::Node* cam = t.world.CreateNode("Main Camera");
    auto* main = cam->AddComponent<engine::Camera>();
    auto* fx = cam->AddComponent<ScreenEffects>();
    fx->_intermediateShader = std::make_shared<engine::Material>();
    t.Frame();
    ASSERT_NE(fx->IntermediateTarget(), nullptr);
    EXPECT_EQ(fx->IntermediateTarget()->Width(), tw);
    EXPECT_EQ(fx->IntermediateTarget()->Height(), th);
    engine::Node* second = t.world.FindByPath("ScreenEffects Camera");
    ASSERT_NE(second, nullptr);
    auto* c = second->GetComponent<engine::Camera>();
    // The second camera stays disabled, so the single pending render checked below comes from the
    // OnPreRender call.
    EXPECT_FALSE(c->Enabled());
    fx->OnPreRender();
    ASSERT_EQ(c->PendingRenders().size(), 1u);
    EXPECT_EQ(c->PendingRenders()[0].replacementTag, "RenderType");
    EXPECT_EQ(c->TargetTexture().get(), fx->IntermediateTarget());
    EXPECT_FLOAT_EQ(c->FieldOfView(), main->FieldOfView());
  }
}

}  // namespace
}  // namespace game

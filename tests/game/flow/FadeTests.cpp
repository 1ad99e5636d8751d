// Screen fades and tutorial pictures: the cover's three phases on real time, the delayed fade,
// the pause gate, zero fade times, and the tutorial queue's timing, placement and empty pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/World.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/MenuBase.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::TutorialManager;

class Fades : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    fades = w.world.CreateNode("Tutorials")->AddComponent<TutorialManager>();
    w.Step();  // the first frame hook moves nothing
  }
  // Runs `seconds` of frames of STEP and returns the cover then.
  float After(float seconds) {
    // Rounds to the nearest frame count. Plain truncation could lose a frame when the float
    // division lands just below a whole number.
    const int n = static_cast<int>(std::lround(seconds / STEP));
    w.Step(n);
    return fades->WhiteFade();
  }
  gameplay_test::GameplayWorld w;
  TutorialManager* fades = nullptr;
};

// The checks form one running timeline, so their order matters. With a fade of 2 s the cover is
// 0.5 after 1 s and 1 after 2 s, stays for half a second and is clear again 2 s later. The second
// case runs the same course after a delay of 3 s.
TEST_F(Fades, FadeToColourHoldsHalfASecondAndFadesBack) {
  struct Case {
    float fade, delay;
  } cases[] = {{2.0f, 0.0f}, {1.0f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade);
    // Clears what the previous case left, so that each one starts from an uncovered screen.
    fades->KillFade();
    if (c.delay > 0)
      fades->FadeToWhite(c.fade, c.delay);
    else
      fades->FadeToWhite(c.fade);
    if (c.delay > 0) {
      // Stops one frame short of the delay; the single step that follows must be the one that
      // starts the fade.
      EXPECT_FLOAT_EQ(After(c.delay - STEP), 0.0f) << "nothing while the delay runs";
      EXPECT_FALSE(fades->FadingToColor());
      After(STEP);
      EXPECT_TRUE(fades->FadingToColor());
    }
    EXPECT_NEAR(After(c.fade / 2), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(After(c.fade / 2), 1.0f);
    EXPECT_FLOAT_EQ(After(0.5f - STEP), 1.0f) << "held";
    // The previous check ended one step before the hold was over, so two steps land one step past
    // it, where the cover must already be falling.
    EXPECT_LT(After(2 * STEP), 1.0f) << "fading back";
    EXPECT_FALSE(fades->FadingToColor());
    EXPECT_FLOAT_EQ(After(c.fade), 0.0f);
  }
}

// Time spent paused does not count towards the fade. The cover stays at 1 for the paused second,
// then 0.75 s of the 1.5 s run under the exception and bring it to 0.5. The last 0.8 s, with the
// pause lifted, are enough for the rest.
TEST_F(Fades, FadeFromWhiteStopsWhilePausedUnlessExcepted) {
  fades->FadeFromWhite(1.5f);
  EXPECT_FLOAT_EQ(fades->WhiteFade(), 1.0f) << "covered at once";
  game::MenuBase::FORCE_PAUSE = true;
  EXPECT_FLOAT_EQ(After(1.0f), 1.0f);
  TutorialManager::PAUSE_ECXEPTION = true;
  EXPECT_NEAR(After(0.75f), 0.5f, 0.02f);
  TutorialManager::PAUSE_ECXEPTION = false;
  game::MenuBase::FORCE_PAUSE = false;
  EXPECT_FLOAT_EQ(After(0.8f), 0.0f);
}

TEST_F(Fades, ZeroFadeTimeAndZeroDeltaStayFinite) {
  // A fresh manager's fade time is 0; frames at the same real time give dt = 0.
  EXPECT_EQ(TutorialManager::MoveCover(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
  // The third argument is the frame's time and the fourth the fade time. A fade time of zero or
  // below jumps to the target instead of dividing by it, while a zero frame with a real fade time
  // of 2 s leaves the cover at 0.3.
  EXPECT_EQ(TutorialManager::MoveCover(0.3f, 1.0f, 0.0f, 0.0f), 1.0f);
  EXPECT_EQ(TutorialManager::MoveCover(0.3f, 1.0f, 0.0f, -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(TutorialManager::MoveCover(0.3f, 1.0f, 0.0f, 2.0f), 0.3f);
  fades->FadeToWhite(0.0f);
  // Frames of no length must still complete a fade of no length, although both sides of the
  // division are zero.
  for (int i = 0; i < 3; ++i) w.world.Frame(0.0f);
  EXPECT_TRUE(std::isfinite(fades->WhiteFade()));
  EXPECT_FLOAT_EQ(fades->WhiteFade(), 1.0f);
  fades->FadeFromWhite(0.0f);
  w.world.Frame(0.0f);
  EXPECT_FLOAT_EQ(fades->WhiteFade(), 0.0f) << "the cover clears";
}

TEST_F(Fades, TutorialFadesInStaysAndFadesOutThenTheNextStarts) {
  // The first argument is the time left, not the time passed. With 5.5 of 6 s left the picture is
  // half a second into a fade-in of one second, hence 0.5; the fade-out takes the last second.
  EXPECT_FLOAT_EQ(TutorialManager::TutorialAlpha(6.0f, 6.0f), 0.0f);
  EXPECT_FLOAT_EQ(TutorialManager::TutorialAlpha(5.5f, 6.0f), 0.5f);
  EXPECT_FLOAT_EQ(TutorialManager::TutorialAlpha(3.0f, 6.0f), 1.0f);
  EXPECT_FLOAT_EQ(TutorialManager::TutorialAlpha(0.25f, 6.0f), 0.25f);
  game::Tutorial a, b;
  a._time = 6.0f;
  b._time = 2.0f;
  fades->AddTutorial(a);
  fades->AddTutorial(b);
  ASSERT_EQ(fades->Queue().size(), 2u);
  // The test set only _time. The full length is recorded when the tutorial is added, because _time
  // itself counts down and the fade-in needs to know where it began.
  EXPECT_FLOAT_EQ(fades->Queue()[0]._startTime, 6.0f);
  After(6.0f - STEP);
  EXPECT_EQ(fades->Queue().size(), 2u);
  After(2 * STEP);
  ASSERT_EQ(fades->Queue().size(), 1u) << "the first left after its 6 s";
  // Only the front of the queue counts down. Had both run together, the second one's 2 s would
  // have been used up long before the first one left.
  EXPECT_GT(fades->Queue()[0]._time, 1.9f) << "the next started right after";
}

// A drawn picture of 400 x 200 leaves 600 x 300 of the screen free. Offset 0 puts it in the middle
// at 300, 150; 1 and -1 push it to the edges at 600 and 0. An offset of 5 is limited to 1, so it
// ends at 600, 300 and stays on the screen. A picture with no height would make the aspect ratio a
// division by zero, so it is not drawn.
TEST_F(Fades, TutorialPicturePlacementAndPicturesWithoutSize) {
  auto picture = [](int width, int height) {
    return std::make_shared<engine::TextureAsset>(
        std::make_shared<engine::Texture>(width, height, "p"));
  };
  struct Case {
    engine::Vector2 offset;
    int width, height;
    bool drawn;
    float x, y;  // on a 1000 x 500 screen: h = 200, w = 2 h
  } cases[] = {
      {{0, 0}, 400, 200, true, 300, 150}, {{1, -1}, 400, 200, true, 600, 0},
      {{5, 5}, 400, 200, true, 600, 300}, {{0, 0}, 400, 0, false, 0, 0},
      {{0, 0}, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " " << c.height);
    fades->KillFade();
    game::Tutorial t;
    t._time = 3.0f;
    t._offset = c.offset;
    t._tutorialTexture = picture(c.width, c.height);
    fades->AddTutorial(t);
    // Half-way through 3 s is past the fade-in and before the fade-out, so the picture is drawn
    // with full alpha.
    After(1.5f);
    engine::Gui::BeginFrame(1000, 500);
    engine::Gui::BeginComponent();
    fades->OnGui();
    const engine::DrawList list = engine::Gui::EndFrame();
    ASSERT_EQ(list.Items().size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_FLOAT_EQ(list.Items()[0].rect.x, c.x);
      EXPECT_FLOAT_EQ(list.Items()[0].rect.y, c.y);
      EXPECT_FLOAT_EQ(list.Items()[0].rect.height, 200.0f);
      EXPECT_FLOAT_EQ(list.Items()[0].color.a, 1.0f);
    }
    After(2.0f);
    EXPECT_TRUE(fades->Queue().empty()) << "counts down, drawn or not";
  }
}

}  // namespace
}  // namespace flow_test

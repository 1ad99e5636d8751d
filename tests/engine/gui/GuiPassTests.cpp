// The world's GUI pass: every enabled component draws into one frame, and a depth set by one
// component does not leak into the next.
#include <gtest/gtest.h>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class Panel : public Component {
 public:
  std::string text;
  int depth = 0;
  bool setDepth = false;
  void OnGui() override {
    if (setDepth) Gui::SetDepth(depth);
    Gui::Label(Rect(0, 0, 100, 20), text);
  }
};
}  // namespace

TEST(GuiPass, ComponentsDrawInOrderAndLowerDepthLandsOnTop) {
  testing_support::TestWorld t;
  GuiSystem* gui = InstallGui(t.world);
  auto* cover = t.world.CreateNode("Cover")->AddComponent<Panel>();
  cover->text = "cover";
  cover->setDepth = true;
  cover->depth = -10;  // drawn over everything
  auto* menu = t.world.CreateNode("Menu")->AddComponent<Panel>();
  menu->text = "menu";
  auto* hidden = t.world.CreateNode("Hidden")->AddComponent<Panel>();
  hidden->text = "hidden";
  hidden->SetEnabled(false);
  t.Frame();
  const auto& items = gui->LastDrawList().Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "menu");   // depth 0: the cover's depth did not carry over
  EXPECT_EQ(items[1].text, "cover");  // last drawn, on top
  EXPECT_EQ(Gui::ScreenWidth(), 1280);
}

// The menu framework: input only past half opacity and never in the first frame after
// enabling (also while the game is paused), a tap as a click, highlighted entries, slider steps,
// and colour lists of any length.

#include <cmath>

#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "game/ui/MenuEntry.h"
#include "tests/game/ui/MenuFixture.h"

namespace game::test {
namespace {

// A menu of two selectable lines that records which one was chosen.
class ListMenu : public MenuBase {
 public:
  bool lightable = false;
  std::vector<std::string> hits;
  void OnStart() override {
    MenuBase::OnStart();
    const char* lines[] = {"one", "two"};
    for (size_t i = 0; i < 2; ++i) {
      MenuEntry& e = AddLine(lines[i], i, 640.0f, 200.0f + 100.0f * static_cast<float>(i));
      e._lightable = lightable;
      e.RegisterCallback([](MenuBase& mb, MenuEntry* me) {
        static_cast<ListMenu&>(mb).hits.push_back(me->Describe());
      });
    }
  }
};

class MenuFrameworkTest : public MenuFixture {
 protected:
  ListMenu* AddList(bool pauses, bool lightable = false) {
    auto* m = t.world.CreateNode("List")->AddComponent<ListMenu>();
    m->_pauseGame = pauses;
    m->lightable = lightable;
    return m;
  }
};

TEST_F(MenuFrameworkTest, InputOnlyPastHalfOpacityAndNeverInTheFirstFrameAfterEnabling) {
  ListMenu* m = AddList(true);
  m->Open();
  Click({640, 200});  // the first frame after enabling only records the time
  EXPECT_TRUE(m->hits.empty());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);  // paused: the fade runs on real time

  while (m->Alpha() < 0.45f) t.Frame(FRAME);
  Click({640, 200});  // the click lands at about 0.47
  EXPECT_LE(m->Alpha(), 0.5f + 2 * FRAME);
  EXPECT_TRUE(m->hits.empty());

  Settle();
  EXPECT_EQ(m->Alpha(), 1.0f);
  Click({640, 200});
  EXPECT_EQ(m->hits, (std::vector<std::string>{"one"}));

  // Enabled again while fully opaque: the click in the first frame is still ignored.
  m->SetEnabled(false);
  m->SetEnabled(true);
  Click({640, 300});
  EXPECT_EQ(m->hits.size(), 1u);
  Click({640, 300});
  EXPECT_EQ(m->hits, (std::vector<std::string>{"one", "two"}));
  m->SetEnabled(false);
}

// A finger on a touch screen drives the pointer: a short tap chooses a line.
TEST_F(MenuFrameworkTest, ATapIsAClick) {
  ListMenu* m = AddList(false);
  m->Open();
  Settle();
  input.desktop = true;
  engine::InputEvent touch;
  touch.type = engine::InputEvent::Type::TOUCH;
  touch.id = 7;
  touch.phase = engine::TouchPhase::BEGAN;
  touch.x = 640;
  touch.y = 720 - 300;
  input.next.push_back(touch);
  t.Frame(FRAME);
  touch.phase = engine::TouchPhase::ENDED;
  input.next.push_back(touch);
  t.Frame(FRAME);
  EXPECT_EQ(m->hits, (std::vector<std::string>{"two"}));
}

// A chosen lightable line turns grey and cannot be chosen again until another one is chosen.
TEST_F(MenuFrameworkTest, HighlightedEntryIsGreyAndIgnoredUntilAnotherIsChosen) {
  ListMenu* m = AddList(false, true);
  m->Open();
  Settle();
  Click({640, 200});
  Click({640, 200});
  EXPECT_EQ(m->hits, (std::vector<std::string>{"one"}));
  MenuEntry& one = *m->Entry(0);
  EXPECT_TRUE(one._highLighted);
  EXPECT_FALSE(one._selected);  // the pointer over it does not select it

  engine::Gui::BeginFrame(1280, 720);
  one.Render(1.0f);
  const engine::DrawList drawn = engine::Gui::EndFrame();
  ASSERT_EQ(drawn.Items().size(), 1u);
  EXPECT_EQ(drawn.Items()[0].color, engine::Color(0.65f, 0.65f, 0.65f, 1.0f));

  Click({640, 300});
  EXPECT_EQ(m->hits, (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(one._highLighted);
  EXPECT_TRUE(m->Entry(1)->_highLighted);
}

struct SliderCase {
  int parts;
  bool isInt;
  float f;
  float slider;
  float stored;  // slider x parts
};

TEST_F(MenuFrameworkTest, SliderStepsRoundHalvesToEvenAndClamp) {
  const SliderCase cases[] = {
      {1, false, 0.3f, 0.3f, 0.3f},    {4, false, 0.375f, 0.5f, 2.0f},
      {4, false, 0.125f, 0.0f, 0.0f},  {10, false, 0.33f, 0.3f, 3.0f},
      {10, false, 0.97f, 1.0f, 10.0f}, {1, false, -2.0f, 0.0f, 0.0f},
      {1, false, 7.0f, 1.0f, 1.0f},    {4, true, 0.6f, 0.5f, 2.0f},
      {3, true, 1.0f, 1.0f, 3.0f},     {1, false, NAN, 0.0f, 0.0f},
  };
  engine::GuiStyle style;
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts << " parts at " << c.f);
    Store().DeleteAll();
    MenuEntry e("volume", {}, {640, 300}, style, false, true);
    e.SetSlider(MenuBase::WhiteTexture(), "TestSlider", c.parts);
    if (c.isInt) e.SetSliderInt();
    e.SetSliderPos(c.f);
    EXPECT_NEAR(e._slider, c.slider, 1e-6f);
    if (c.isInt) {
      EXPECT_EQ(Store().GetInt("TestSlider", -1), static_cast<int>(c.stored));
    } else {
      EXPECT_NEAR(Store().GetFloat("TestSlider", -1.0f), c.stored, 1e-6f);
    }
  }
}

// Every colour lookup takes the index modulo the list's length; an empty list draws white.
TEST_F(MenuFrameworkTest, EmptyColourListsDrawWhite) {
  engine::GuiStyle style;
  style.fontSize = 48;
  MenuEntry title("brannok", {}, {640, 144}, style, true, false);
  MenuEntry slider("music", {}, {640, 300}, style, false, true);
  slider.SetSlider(MenuBase::WhiteTexture(), "");
  MenuEntry toggle("invert", {}, {640, 400}, style, false, true);
  toggle.SetToggle(MenuBase::WhiteTexture(), "");
  engine::Gui::BeginFrame(1280, 720);
  title.Render(1.0f);
  slider.Render(1.0f);
  toggle.Render(1.0f);
  const engine::DrawList drawn = engine::Gui::EndFrame();
  ASSERT_EQ(drawn.Items().size(), 7u + 1u + 3u + 1u + 4u);
  for (const engine::DrawItem& item : drawn.Items()) EXPECT_EQ(item.color, engine::Color::White());

  const std::vector<engine::Color> two = {engine::Color(1, 0, 0), engine::Color(0, 0, 1)};
  EXPECT_EQ(ColorOf(two, 3), two[1]);
  EXPECT_EQ(ColorOf({}, 3), engine::Color::White());
}

}  // namespace
}  // namespace game::test

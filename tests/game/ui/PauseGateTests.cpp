// The pause gate: the count of pausing menus, time scale and listed sounds on its steps, the
// delayed unpause across frames, and the forced pause.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/audio/AudioFixture.h"

namespace game::test {
namespace {

// Records what the gate says in each of its hooks; runs an optional action in its frame hook.
class GateProbe : public engine::Component {
 public:
  std::vector<std::string> seen;
  std::function<void()> action;
  void OnPhysicsStep() override {
    seen.push_back(std::string("step:") + (MenuBase::Paused() ? "1" : "0"));
  }
  void OnFrame() override {
    if (action) action();
    seen.push_back(std::string("frame:") + (MenuBase::Paused() ? "1" : "0"));
  }
};

using PauseGateTest = AudioFixture;

struct GateCase {
  const char* name;
  std::vector<std::pair<int, bool>> calls;  // (menu 0/1 pause, menu 2 does not; enable?)
  bool withManager;
  int count;
  float timeScale;
  bool listedPlaying;
};

// Each case in a world of its own, with or without an audio manager.
TEST(PauseGateSteps, CountTimeScaleAndListedSounds) {
  const GateCase cases[] = {
      {"one pausing menu", {{0, true}}, true, 1, 0.0f, false},
      {"two on, one off", {{0, true}, {1, true}, {0, false}}, true, 1, 0.0f, false},
      {"one menu enabled twice, disabled once",
       {{0, true}, {0, true}, {0, false}},
       true,
       1,
       0.0f,
       false},
      {"on then off", {{0, true}, {0, false}}, true, 0, 1.0f, true},
      {"off without on goes below zero", {{0, false}}, true, -1, 1.0f, true},
      {"back up from below zero does not pause", {{0, false}, {0, true}}, true, 0, 1.0f, true},
      {"a menu that does not pause", {{2, true}}, true, 0, 1.0f, true},
      {"no audio manager: time still stops", {{0, true}}, false, 1, 0.0f, true},
      {"no audio manager: time runs again", {{0, true}, {0, false}}, false, 0, 1.0f, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    engine::AudioSettings settings;
    settings.nullBackend = true;
    engine::InstallAudio(w.world, settings);
    ResetGate(w.world);
    ASSERT_FALSE(MenuBase::Paused());
    MenuBase* menus[] = {AddMenu(w.world, "Pause", true), AddMenu(w.world, "Options", true),
                         AddMenu(w.world, "Main", false)};

    AudioManager* m =
        c.withManager ? w.world.CreateNode("Audio")->AddComponent<AudioManager>() : nullptr;
    ASSERT_EQ(AudioManager::Get().Get(), m);
    engine::Ref<AudioObject> listed, unlisted;
    if (m) {
      listed = m->PlaySound(MakeClip("listed", 5.0f), {});
      unlisted = m->PlaySound(MakeClip("unlisted", 5.0f), {}, 5.0f, 30.0f, true, false);
    }
    for (auto [menu, on] : c.calls) menus[menu]->SetEnabled(on);

    EXPECT_EQ(MenuBase::PauseMenuCount(), c.count);
    EXPECT_EQ(engine::Time::TimeScale(), c.timeScale);
    const bool anyRemove = std::any_of(c.calls.begin(), c.calls.end(), [&](auto& p) {
      return !p.second && menus[p.first]->_pauseGame;
    });
    // Closed by the count, or by the delayed unpause of a removal in this frame.
    EXPECT_EQ(MenuBase::Paused(), c.count > 0 || anyRemove);
    if (m) {
      EXPECT_EQ(listed->Source()->IsPlaying(), c.listedPlaying);
      EXPECT_TRUE(unlisted->Source()->IsPlaying());
    }
  }
  MenuBase::ClearPause();
  MenuBase::FORCE_PAUSE = false;
}

// The last pausing menu closes in frame N: time runs at once, but the gate stays closed for
// every hook after it in frame N, for the physics steps of frame N+1 and for the frame hooks
// that run before a menu's frame hook in N+1.
TEST_F(PauseGateTest, DelayedUnpauseHoldsUntilAMenuFrameHookOfTheNextFrame) {
  auto* early = t.world.CreateNode("Early")->AddComponent<GateProbe>();
  MenuBase* menu = AddMenu(t.world, "Pause", true);
  auto* late = t.world.CreateNode("Late")->AddComponent<GateProbe>();
  menu->SetEnabled(true);
  t.Frame(0.02f);
  early->seen.clear();
  late->seen.clear();

  early->action = [&] {
    menu->SetEnabled(false);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  };
  t.Frame(0.02f);  // frame N: paused, so no physics step runs
  early->action = nullptr;
  EXPECT_EQ(early->seen, (std::vector<std::string>{"frame:1"}));
  EXPECT_EQ(late->seen, (std::vector<std::string>{"frame:1"}));
  early->seen.clear();
  late->seen.clear();

  t.Frame(0.02f);  // frame N+1: one physics step, then the frame hooks in order
  EXPECT_EQ(early->seen, (std::vector<std::string>{"step:1", "frame:1"}));
  EXPECT_EQ(late->seen, (std::vector<std::string>{"step:1", "frame:0"}));
  EXPECT_FALSE(MenuBase::Paused());
}

TEST_F(PauseGateTest, ForcedPauseKeepsTheGateClosedWithTimeRunning) {
  MenuBase* menu = AddMenu(t.world, "Pause", true);
  menu->SetEnabled(true);
  MenuBase::ClearPause();  // leaving the level from the pause menu
  t.Frames(3, FRAME);
  EXPECT_EQ(MenuBase::PauseMenuCount(), 0);
  EXPECT_TRUE(MenuBase::Paused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);  // untouched by ClearPause
  MenuBase::FORCE_PAUSE = false;               // the boot scene's start hook
  EXPECT_FALSE(MenuBase::Paused());
}

// The menu fades by real time, also while the game is paused, and takes input only above half
// opacity; the first frame after enabling only records the time.
TEST_F(PauseGateTest, MenuFadesInByRealTimeWhilePaused) {
  MenuBase* menu = AddMenu(t.world, "Pause", true);
  menu->SetEnabled(true);
  t.Frame(FRAME);  // first frame: time recorded, no fade
  EXPECT_EQ(menu->Alpha(), 0.0f);
  t.RunSeconds(0.5, FRAME);
  EXPECT_NEAR(menu->Alpha(), 0.5f, 1e-4f);
  EXPECT_FALSE(menu->Active());
  t.RunSeconds(0.6, FRAME);
  EXPECT_EQ(menu->Alpha(), 1.0f);
  EXPECT_TRUE(menu->Active());
  menu->SetVisible(false);
  t.RunSeconds(1.1, FRAME);
  EXPECT_EQ(menu->Alpha(), 0.0f);
  menu->SetEnabled(false);
}

}  // namespace
}  // namespace game::test

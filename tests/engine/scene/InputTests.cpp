// What physics steps and frame hooks see of touches and keys, and the script format.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputScript.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// One touch as one physics step saw it. The step number is kept beside the phase so a test can
// tell two phases in one step from phases in two.
struct Seen {
  int step;
  TouchPhase phase;
};
// Journals touches and key presses from inside the physics hook. The counter goes up before
// anything is recorded, so steps are numbered from 1 and the first step is 1 in both lists.
class TouchProbe : public Component {
 public:
  std::vector<Seen> seen;
  int steps = 0;
  std::vector<int> keyDownSteps;
  void OnPhysicsStep() override {
    ++steps;
    for (const Touch& tch : Input::Touches()) seen.push_back({steps, tch.phase});
    // At most one entry per step, so a press that several steps see leaves several entries.
    if (Input::GetKeyDown(KeyCode::ESCAPE)) keyDownSteps.push_back(steps);
  }
};
}  // namespace

// A tap shorter than a step must not collapse. Four frames at 60 fps reach 0.0667 s, which gives
// steps at 0.02, 0.04 and 0.06: the first sees the began phase, the second the ended phase, and
// the third must find no touch.
TEST(Input, BeganAndEndedInOneFrameReachTwoSteps) {
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<TouchProbe>();
  // At 60 fps with 0.02 s steps, the first frame runs no step: the queue must wait.
  t.Input("0 touch 3 began 10 10\n0 touch 3 ended 10 10\n");
  t.Frames(4);
  // Stops the test here if too little was recorded, since the lines below index the first two
  // entries.
  ASSERT_GE(p->seen.size(), 2u);
  EXPECT_EQ(p->seen[0].phase, TouchPhase::BEGAN);
  EXPECT_EQ(p->seen[1].phase, TouchPhase::ENDED);
  EXPECT_NE(p->seen[0].step, p->seen[1].step);
  EXPECT_EQ(p->seen.size(), 2u);  // gone after its ended phase
}

namespace {
// Adds up the horizontal movement of all touches over all steps, so a delta that is lost or handed
// out twice shows as a wrong total.
class DeltaProbe : public Component {
 public:
  float stepSum = 0;
  void OnPhysicsStep() override {
    for (const Touch& tch : Input::Touches()) stepSum += tch.deltaPosition.x;
  }
};
}  // namespace

TEST(Input, StepDeltasAddUpToTheDragWhateverTheFrameRate) {
  // 100 pixels of drag: frames with no step or several steps must neither lose nor repeat any.
  for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 0.05f}) {
    // A fresh world for each frame length, so the clock and the probe's sum start from zero.
    TestWorld t;
    auto* p = t.world.CreateNode("P")->AddComponent<DeltaProbe>();
    std::string script = "0 touch 0 began 0 0\n";
    // Ten moves of 10 pixels each, at 0.05 s to 0.5 s. The release at 2 s repeats position 100 and
    // so adds nothing to the sum.
    for (int i = 1; i <= 10; ++i)
      script += std::to_string(i * 0.05) + " touch 0 moved " + std::to_string(i * 10) + " 0\n";
    script += "2 touch 0 ended 100 0\n";
    t.Input(script);
    t.RunSeconds(3.0, dt);
    EXPECT_FLOAT_EQ(p->stepSum, 100.0f) << dt;
  }
}

namespace {
// Reads the same call from both hooks. The two sums are kept apart because a click has to arrive
// once for steps and once for frames, however many of either run.
class ScrollProbe : public Component {
 public:
  float stepSum = 0, frameSum = 0;
  void OnPhysicsStep() override { stepSum += Input::ScrollDelta(); }
  void OnFrame() override { frameSum += Input::ScrollDelta(); }
};
}  // namespace

TEST(Input, StepScrollAddsUpToTheWheelWhateverTheFrameRate) {
  // Ten wheel clicks: each reaches exactly one physics step and exactly one frame.
  for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f}) {
    TestWorld t;
    auto* p = t.world.CreateNode("P")->AddComponent<ScrollProbe>();
    std::string script;
    // One click every 0.07 s, the last at 0.7 s, well inside the 2 s run.
    for (int i = 1; i <= 10; ++i) script += std::to_string(i * 0.07) + " scroll 1\n";
    t.Input(script);
    t.RunSeconds(2.0, dt);
    EXPECT_FLOAT_EQ(p->stepSum, 10.0f) << dt;
    EXPECT_FLOAT_EQ(p->frameSum, 10.0f) << dt;
  }
}

// Every finger starts at x = 0 and only two move: finger 1 by 5, then finger 0 by 7 after it ended
// and began again, which makes 12. A move credited to the wrong finger or measured from a stale
// position would change the total.
TEST(Input, ManyFingersDownAtOnceKeepTheirOwnTouches) {
  // Finger ids are looked up by id: a finger that ends and begins again under the same id while
  // others come and go keeps reporting its own position.
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<DeltaProbe>();
  std::string script;
  for (int id = 0; id < 2000; ++id) script += "0 touch " + std::to_string(id) + " began 0 0\n";
  for (int id = 0; id < 2000; id += 2) script += "0.1 touch " + std::to_string(id) + " ended 0 0\n";
  script += "0.2 touch 1 moved 5 0\n0.3 touch 0 began 0 0\n0.4 touch 0 moved 7 0\n";
  t.Input(script);
  t.RunSeconds(1.0);
  EXPECT_FLOAT_EQ(p->stepSum, 12.0f);
}

namespace {
class FramePhaseProbe : public Component {
 public:
  std::vector<TouchPhase> seen;
  void OnFrame() override {
    for (const Touch& tch : Input::Touches()) seen.push_back(tch.phase);
  }
};
}  // namespace

// The touch begins at 0 and ends at 0.01 s, with frames about 0.0069 s apart. The frame between
// the two events reads STATIONARY, and the frames after the third see no touch, hence three
// entries from eight frames.
TEST(Input, FrameReadersSeeAPhaseChangeOnlyInTheFrameItArrived) {
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<FramePhaseProbe>();
  t.Input("0 touch 2 began 5 5\n0.01 touch 2 ended 5 5\n");
  // At 144 fps the first frames run no physics step: the phases wait in the queue for the
  // steps, but frame readers see each only once.
  t.Frames(8, 1.0f / 144.0f);
  ASSERT_EQ(p->seen.size(), 3u);
  EXPECT_EQ(p->seen[0], TouchPhase::BEGAN);
  EXPECT_EQ(p->seen[1], TouchPhase::STATIONARY);
  EXPECT_EQ(p->seen[2], TouchPhase::ENDED);
}

// The last frame reaches 0.1167 s and so runs steps 4 and 5 as well. Their absence from the list
// shows that the press ended with its frame.
TEST(Input, KeyDownSeenByEveryStepOfItsFrameAndCarriedOverAFrameWithoutSteps) {
  TestWorld t;
  auto* p = t.world.CreateNode("P")->AddComponent<TouchProbe>();
  t.Input("0 key escape down\n0.02 key escape up\n");
  t.Frame(1.0f / 60.0f);  // no step: carried
  t.Frame(0.05f);         // three steps catch up to 0.0667 s: all see it
  t.Frame(0.05f);         // gone
  EXPECT_EQ(p->keyDownSteps, (std::vector<int>{1, 2, 3}));
}

TEST(InputScript, ParsesEveryLineKindAndNamesTheBadLine) {
  std::string error;
  auto s = ParseInputScript(
      "# a comment\n0 touch 0 began 1 2\n0.5 key 119 down\n0.5 key left_shift up\n1 mouse 3 4\n"
      "1 button 0 down\n1 scroll -1\n1 size 800 600\n0 seed 42\n0 dt 0.016\n2 quit\n",
      error);
  ASSERT_TRUE(s) << error;
  // Every line but the comment yields an event. The seed line does so too, besides setting the
  // script's own seed field.
  EXPECT_EQ(s->events.size(), 10u);
  EXPECT_EQ(s->seed, 42u);
  // Sorted by time (stable): the two keys at 0.5 s follow the three lines at 0.
  EXPECT_EQ(s->events[3].id, 119);
  EXPECT_EQ(s->events[4].id, 304);  // "left_shift" by name
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"0 touch 0 began 1\n", "line 1"},
      {"0 key 1 down\nfoo\n", "line 2"},
      {"\n\n0 wiggle 1\n", "line 3: unknown event 'wiggle'"},
      {"x touch 0 began 1 2\n", "line 1: bad time"},
      {"0 key nosuchkey down\n", "unknown key"},
      {"0 size 0 10\n", "bad screen size"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParseInputScript(b.text, error)) << b.text;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

// Case and the underscore between words do not matter, but a hyphen, swapped words, a doubled
// letter or a lone underscore must not match a key.
TEST(InputScript, KeyNamesInEitherSpelling) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"w", 119},          {"W", 119},      {"left_shift", 304}, {"LeftShift", 304},
               {"LEFT_SHIFT", 304}, {"escape", 27},  {"Escape", 27},      {"F1", 282},
               {"mouse_0", 323},    {"Mouse0", 323}, {"RightCtrl", 305},  {"space", 32}};
  std::string error;
  for (const Case& c : cases) {
    auto s = ParseInputScript("0 key " + std::string(c.name) + " down\n", error);
    ASSERT_TRUE(s) << c.name << ": " << error;
    EXPECT_EQ(s->events[0].id, c.code) << c.name;
  }
  for (const char* bad : {"Left-Shift", "shiftleft", "ww", "_"})
    EXPECT_FALSE(ParseInputScript("0 key " + std::string(bad) + " down\n", error)) << bad;
}

TEST(InputScript, ErrorsQuoteOnlyTheStartOfAHugeToken) {
  // 1048576 digits. The x appended below makes each token 1048577 bytes, the size the error must
  // report in place of the text. The four lines put the token where a time, a key name, an event
  // kind and a touch phase belong.
  const std::string huge(1 << 20, '7');
  std::string error;
  for (const std::string& line : {huge + "x touch 0 began 1 2", "0 key " + huge + "x down",
                                  "0 " + huge + "x", "0 touch 0 " + huge + "x 1 2"}) {
    EXPECT_FALSE(ParseInputScript(line + "\n", error));
    EXPECT_LT(error.size(), 160u) << error;
    EXPECT_NE(error.find("(1048577 bytes)"), std::string::npos) << error;
  }
}

TEST(InputScript, FrameDeltasOutsideTheirRangeAreRefused) {
  std::string error;
  // Besides plain values just outside either end, 1e-50 is too small for a float and would become
  // zero, and nan compares false with both limits, so a check that only looks for too small or too
  // large would let it through.
  for (const char* dt : {"1e-50", "0", "-0.01", "5e-5", "11", "nan"}) {
    EXPECT_FALSE(ParseInputScript("0 dt " + std::string(dt) + "\n", error)) << dt;
    EXPECT_NE(error.find("from 0.0001 to 10"), std::string::npos) << dt << ": " << error;
  }
  // The shortest delta a journal records reads back as itself.
  InputEvent e;
  e.type = InputEvent::Type::FRAME_DELTA;
  e.x = MIN_FRAME_DELTA;
  auto back = ParseInputScript(FormatInputEvent(e) + "\n", error);
  ASSERT_TRUE(back) << error;
  // Exact on purpose: if the text rounded the value down even slightly, the parser would refuse it
  // as below the range.
  EXPECT_EQ(back->events[0].x, MIN_FRAME_DELTA);
}

// The delta 0.0166666675 needs its nine digits: written with six it would read back as 0.0166667,
// a different number, and a replay would drift from the recorded run.
TEST(InputScript, FormattedEventsParseBack) {
  std::string error;
  auto s = ParseInputScript("0.25 touch 1 moved 10.5 20\n0.5 key 27 down\n0.75 dt 0.0166666675\n",
                            error);
  ASSERT_TRUE(s);
  std::string text;
  for (const auto& e : s->events) text += FormatInputEvent(e) + "\n";
  auto back = ParseInputScript(text, error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->events.size(), s->events.size());
  for (size_t i = 0; i < s->events.size(); ++i) {
    EXPECT_EQ(back->events[i].time, s->events[i].time);
    EXPECT_EQ(back->events[i].x, s->events[i].x);
  }
}

// The region decides between the two Chinese variants, and the encoding suffix may be absent. An
// unknown, empty or "C" locale falls back to English.
TEST(Input, SystemLanguageFromLocale) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "German"},
               {"zh_TW.UTF-8", "ChineseTraditional"},
               {"zh_CN", "ChineseSimplified"},
               {"ko_KR.UTF-8", "Korean"},
               {"C", "English"},
               {"", "English"},
               {"xx_YY", "English"}};
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

// Each delta holds from its own time, inclusive, until the next one: 0.049 still gives 0.03, while
// 0.05 gives 0.01. The times are the running sum of the deltas before them, 0.02 and then 0.02 +
// 0.03.
TEST(InputScript, JournalFrameDeltasApplyFromTheirTimeOn) {
  std::string error;
  auto s = ParseInputScript("0 dt 0.02\n0.02 dt 0.03\n0.05 dt 0.01\n", error);
  ASSERT_TRUE(s) << error;
  ScriptInputSource src(std::move(*s));
  EXPECT_EQ(src.FrameDeltaAt(0.0), 0.02f);
  EXPECT_EQ(src.FrameDeltaAt(0.02), 0.03f);
  EXPECT_EQ(src.FrameDeltaAt(0.049), 0.03f);
  EXPECT_EQ(src.FrameDeltaAt(0.05), 0.01f);
  // A script without delta lines gives no value at all, not zero, so a caller can tell that
  // nothing was set.
  ScriptInputSource none(InputScript{});
  EXPECT_FALSE(none.FrameDeltaAt(1.0));
}

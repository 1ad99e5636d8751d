// A run fed by desktop input with uneven frame times, journaled as the window does it, and then
// replayed headless from the journal alone: the traces must match to the last digit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/frontend/Journal.h"
#include "app/runner/Session.h"
#include "engine/core/Files.h"
#include "engine/input/DesktopInput.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"

namespace app {
namespace {

// Raw mouse input at given frames, through the desktop translation (like SdlInput).
class MouseDrag : public engine::InputSource {
 public:
  // Builds this frame's raw mouse events, all stamped with t, and hands them to the desktop
  // translation, which appends the resulting events to out. The script depends only on how often
  // Poll has been called, not on the time.
  void Poll(double t, std::vector<engine::InputEvent>& out) override {
    std::vector<engine::InputEvent> raw;
    auto add = [&](engine::InputEvent::Type type, float x, float y, bool down = false) {
      engine::InputEvent e;
      e.time = t;
      e.type = type;
      e.x = x;
      e.y = y;
      e.down = down;
      raw.push_back(e);
    };
    // Counted before the tests below, so the first poll is frame 1.
    ++_frame;
    // The move comes before the press because button events carry no position of their own; the
    // press belongs where the mouse was last moved.
    if (_frame == 5) add(engine::InputEvent::Type::MOUSE_MOVE, 200, 300);
    if (_frame == 5) add(engine::InputEvent::Type::BUTTON, 0, 0, true);
    // Frames 6 to 39 move the mouse by 7.3 and 2.1 a frame, ending at about (448.2, 371.4). The
    // fractions give the journal coordinates that are not whole numbers.
    if (_frame > 5 && _frame < 40)
      add(engine::InputEvent::Type::MOUSE_MOVE, 200.0f + 7.3f * (_frame - 5),
          300.0f + 2.1f * (_frame - 5));
    if (_frame == 40) add(engine::InputEvent::Type::BUTTON, 0, 0, false);
    if (_frame == 50)
      add(engine::InputEvent::Type::MOUSE_MOVE, 900, 100);  // a tap on the right half
    if (_frame == 50) add(engine::InputEvent::Type::BUTTON, 0, 0, true);
    if (_frame == 52) add(engine::InputEvent::Type::BUTTON, 0, 0, false);
    // The translator is a member because a press and its release reach it in different polls.
    _desktop.Translate(raw, out);
  }

 private:
  engine::DesktopInput _desktop{1280, 720};
  int _frame = 0;
};

// Keeps the trace rows and drops the lines starting with '#', which may differ between a live run
// and its replay.
std::vector<std::string> TraceLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  return lines;
}

TEST(JournalTest, ReplayOfAJournaledRunGivesTheSameTrace) {
  // The process id keeps test processes running at the same time out of each other's folders.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brannok-journal-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  RunOptions o;
  o.headless = true;
  o.headlessGiven = true;
  o.scene = "FrontendTest";
  o.trace = {"Marker"};
  // Enough frames for the drag, which ends at frame 40, and for the tap at frames 50 to 52.
  o.frames = 70;
  o.dataDir = (dir / "data").string();

  // The recorded run: uneven frame times like a real window's.
  std::ostringstream out1, err1;
  std::filesystem::path journalPath;
  {
    Session s(out1, err1);
    ASSERT_TRUE(s.Begin(o)) << err1.str();
    MouseDrag input;
    s.SetLiveInput(&input);
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Open(dir / "journals", s.Options().seed, 1280, 720, error)) << error;
    // The hook receives the events with the time they are given to the world, so the journal holds
    // what the game saw and not the raw mouse input.
    s.World().onInputFrame = [&](double t, const std::vector<engine::InputEvent>& ev) {
      journal.Events(t, ev);
    };
    int i = 0;
    while (!s.Finished()) {
      // The frame time cycles through five values between about 0.0137 and 0.0285 s, so a replay
      // at a fixed rate could not match.
      float dt = 1.0f / 60.0f + 0.0037f * static_cast<float>((i * 7) % 5) - 0.003f;
      // The delta is journaled before the frame runs, stamped with the clock as it stands before
      // advancing, so it precedes the events of its own frame.
      journal.FrameDelta(s.World().GetTime().realtimeSinceStartup, dt);
      s.Frame(dt);
      ++i;
    }
    s.End();
    // The path is copied out because the journal goes out of scope before the replay.
    journalPath = journal.Path();
  }
  auto recorded = TraceLines(out1.str());
  // One row for each frame; this also keeps the final comparison from passing on two empty lists.
  ASSERT_EQ(recorded.size(), 70u);
  // Cuts off the frame number and time, which differ on every row anyway.
  auto position = [](const std::string& line) { return line.substr(line.find("Marker,")); };
  EXPECT_NE(position(recorded.front()), position(recorded.back())) << "the drag moved the marker";

  // The replay: only the journal.
  RunOptions r = o;
  r.inputFile = journalPath.string();
  std::ostringstream out2, err2;
  {
    Session s(out2, err2);
    ASSERT_TRUE(s.Begin(r)) << err2.str();
    while (!s.Finished()) s.Frame(s.NextDelta());
    s.End();
  }
  // The rows are compared as text, so a difference in the last printed digit of any value fails.
  EXPECT_EQ(TraceLines(out2.str()), recorded);
  std::filesystem::remove_all(dir);
}

TEST(JournalTest, KeepsOnlyTheNewestJournals) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brannok-journals-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Seven old journals, numbered 00 to 06 in the day's place. Opening one more makes eight, and
  // the three oldest must go, which leaves 03 to 06 and the new one.
  for (int i = 0; i < 7; ++i)
    if (std::FILE* f = std::fopen(
            (dir / ("journal-2020010" + std::to_string(i) + "-000000-1.input")).c_str(), "w"))
      std::fclose(f);
  Journal j;
  std::string error;
  ASSERT_TRUE(j.Open(dir, 1, 640, 480, error)) << error;
  j.Close();
  auto all = Journal::List(dir);
  EXPECT_EQ(all.size(), static_cast<size_t>(Journal::KEEP));
  EXPECT_EQ(all.back(), j.Path()) << "the new journal is the newest";
  EXPECT_EQ(all.front().filename().string(), "journal-20200103-000000-1.input");
  std::filesystem::remove_all(dir);
}

TEST(JournalTest, EventTimesAreWrittenExactly) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::TOUCH;
  e.id = 0;
  e.phase = engine::TouchPhase::MOVED;
  e.x = 12.5f;
  e.y = 3;
  // The comparison below is exact, so the line must carry enough digits to give back the same
  // double; rounding to a few decimals would fail.
  double t = 0.1 + 0.2 + 1.0 / 3.0;  // a sum of frame times with many digits
  std::string line = Journal::Line(e, t);
  std::string error;
  // Read back by the ordinary script parser, so a journal line must also be a valid line of an
  // input script.
  auto s = engine::ParseInputScript(line, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->events[0].time, t) << line;
}

}  // namespace
}  // namespace app

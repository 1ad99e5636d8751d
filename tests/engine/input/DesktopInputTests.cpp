/*
 * Feeds raw desktop events, written as script lines, through DesktopInput and compares the result
 * as text. The translator turns a drag with button 0 into a touch, and the first real touch into
 * pointer events. It remembers held buttons and fingers between calls, so successive Translate
 * calls on one object continue the same gesture and their order matters. A new object starts with
 * nothing held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/DesktopInput.h"
#include "engine/input/InputScript.h"

namespace engine {
namespace {

// Raw desktop events from script lines; the translation as script lines (times dropped).
std::vector<std::string> Translate(DesktopInput& d, const std::string& script) {
  std::string error;
  auto s = ParseInputScript(script, error);
  EXPECT_TRUE(s) << error;
  std::vector<InputEvent> out;
  if (s) d.Translate(s->events, out);
  std::vector<std::string> lines;
  for (const InputEvent& e : out) {
    std::string l = FormatInputEvent(e);
    // Cuts the time off the front: "0 mouse 100 200" becomes "mouse 100 200".
    lines.push_back(l.substr(l.find(' ') + 1));
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(DesktopInputTest, LeftHalfDragIsTheSteeringFingerAndRightHalfTheCameraFinger) {
  DesktopInput d(1280, 720);
  // The move to 150 210 is missing from the result because the next event is another move. The
  // move to 100 200 stays, since the button press after it needs that position.
  EXPECT_EQ(Translate(d, "0 mouse 100 200\n0 button 0 down\n0 mouse 150 210\n0 mouse 180 230\n"),
            (Lines{"mouse 100 200", "button 0 down", "touch 0 began 100 200", "mouse 180 230",
                   "touch 0 moved 180 230"}))
      << "moves within a frame read as the last one";
  EXPECT_EQ(
      Translate(d, "0 mouse 900 230\n0 button 0 up\n"),
      (Lines{"mouse 900 230", "touch 0 moved 900 230", "button 0 up", "touch 0 ended 900 230"}))
      << "a drag stays the finger it began as, wherever it goes";

  EXPECT_EQ(Translate(d, "0 mouse 700 300\n0 button 0 down\n0 mouse 650 310\n0 button 0 up\n"),
            (Lines{"mouse 700 300", "button 0 down", "touch 1 began 700 300", "mouse 650 310",
                   "touch 1 moved 650 310", "button 0 up", "touch 1 ended 650 310"}));
  // The exact middle belongs to the camera side, as the game's steering wants x < half.
  EXPECT_EQ(Translate(d, "0 mouse 640 10\n0 button 0 down\n")[2], "touch 1 began 640 10");
}

TEST(DesktopInputTest, ShortClickIsOneShortTouchAndOtherInputPassesThrough) {
  DesktopInput d(1280, 720);
  EXPECT_EQ(Translate(d, "0 mouse 300 300\n0 button 0 down\n0 button 0 up\n"),
            (Lines{"mouse 300 300", "button 0 down", "touch 0 began 300 300", "button 0 up",
                   "touch 0 ended 300 300"}));
  // The key named w comes out as its character code, 119; a key given as a number keeps it.
  EXPECT_EQ(Translate(d, "0 button 1 down\n0 scroll -1.5\n0 key w down\n0 key 304 up\n0 quit\n"),
            (Lines{"button 1 down", "scroll -1.5", "key 119 down", "key 304 up", "quit"}))
      << "other buttons, the wheel and keys are not touches";
  EXPECT_FALSE(d.MouseTouchActive());
}

TEST(DesktopInputTest, WindowSizeMovesTheMiddle) {
  DesktopInput d(1280, 720);
  Translate(d, "0 size 400 300\n");
  // With a width of 400 the middle is at 200, so 250 is now on the camera side. At the first width
  // of 1280 it would have been touch 0.
  EXPECT_EQ(Translate(d, "0 mouse 250 10\n0 button 0 down\n")[2], "touch 1 began 250 10");
}

TEST(DesktopInputTest, RealTouchesGetSmallIdsAndTheFirstDrivesThePointerOnce) {
  DesktopInput d(1280, 720);
  // The ids 5001 and 7002 become 0 and 1 in order of arrival. The first finger also presses button
  // 0, after moving the pointer to its place so that the press lands there.
  EXPECT_EQ(
      Translate(d, "0 touch 5001 began 100 100\n0 touch 7002 began 900 100\n"),
      (Lines{"touch 0 began 100 100", "mouse 100 100", "button 0 down", "touch 1 began 900 100"}));
  EXPECT_EQ(Translate(d, "0 touch 7002 moved 950 120\n0 touch 5001 moved 110 100\n"),
            (Lines{"touch 1 moved 950 120", "touch 0 moved 110 100", "mouse 110 100"}))
      << "only the first finger moves the pointer";
  EXPECT_EQ(Translate(d, "0 touch 5001 ended 110 100\n0 touch 9 moved 1 1\n"),
            (Lines{"touch 0 ended 110 100", "mouse 110 100", "button 0 up"}))
      << "a finger that never began is dropped";
  // The pointer button made from a touch is not turned into a touch again, and a mouse press
  // while finger 1 is down takes a free id.
  EXPECT_EQ(Translate(d, "0 mouse 800 50\n0 button 0 down\n"),
            (Lines{"mouse 800 50", "button 0 down", "touch 0 began 800 50"}));
}

TEST(DesktopInputTest, CancelAllEndsEveryHeldTouch) {
  DesktopInput d(1280, 720);
  // Holds one touch of each kind: the mouse press is touch 0, and the real finger 3 becomes touch
  // 1.
  Translate(d, "0 mouse 10 10\n0 button 0 down\n0 touch 3 began 900 500\n");
  std::vector<InputEvent> out;
  d.CancelAll(1.0, out);
  std::vector<std::string> lines;
  for (const InputEvent& e : out) lines.push_back(FormatInputEvent(e));
  // The leading 1 is the time passed to CancelAll. Each touch is cancelled at its last known
  // position, and the button is released after them.
  EXPECT_EQ(lines,
            (Lines{"1 touch 0 cancelled 10 10", "1 touch 1 cancelled 900 500", "1 button 0 up"}));
  out.clear();
  // The first call cleared the held state, so a second one has nothing to end.
  d.CancelAll(2.0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace engine

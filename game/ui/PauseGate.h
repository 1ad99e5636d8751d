#pragma once
// PauseGate: the state of the game's pause gate, in a room of its own so that everything that
// reads the gate (gameplay, sound objects) depends only on this, while the menus (which drive
// it and pause the sounds through the audio manager) sit above audio.
//
// The gate is closed while the count of pausing menus is positive, while a delayed unpause is
// pending (the rest of the frame in which the last pausing menu closed, until a menu frame hook
// of a later frame clears it) and while FORCE_PAUSE is set. It survives scene loads and belongs
// to the World that last changed it: when that World is destroyed the gate opens again and the
// count goes back to 0, so one test's pause never reaches the next one.

#include <cstdint>

namespace game {

class PauseGate {
 public:
  // Closes the gate regardless of the count (set while leaving a level for the main menu).
  static inline bool FORCE_PAUSE = false;
  // Lets the tutorial manager's screen fade run while the gate is closed (set by the pause
  // menu's exit, cleared by the boot scene).
  static inline bool PAUSE_ECXEPTION = false;

  // Three static reads, no side effect.
  static bool Paused() { return PAUSE_MENUS > 0 || DELAY_UNPAUSE || FORCE_PAUSE; }
  static int Count() { return PAUSE_MENUS; }

  // Raises the count; true when it was exactly 0 before (the caller then stops time and sounds).
  static bool Add();
  // Lowers the count; true when it is now 0 or less (the caller then restarts time and sounds).
  // Also sets the delayed unpause in that case.
  static bool Remove();
  // Count to 0 and FORCE_PAUSE set.
  static void Clear();
  // Called by every menu frame hook: drops a delayed unpause set in an earlier frame.
  static void ClearDelayedUnpause();

  // Back to the state of a new process (count 0, no delay, no forced pause).
  static void Reset();

 private:
  // Makes sure the current World resets the gate when it goes.
  static void BindToWorld();

  static inline int PAUSE_MENUS = 0;
  static inline bool DELAY_UNPAUSE = false;
  static inline int64_t DELAY_FRAME = 0;
};

}  // namespace game

/*
 * Records what a suspended coroutine waits for and decides when it may go on. Each await_suspend
 * writes a TaskWait into the promise, Ready compares it with the current clocks or load, and
 * Resume runs the body to its next wait or its end. Resume does not look at the wait, so callers
 * ask Ready first.
 */
#include "engine/scene/Task.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace engine {

void Task::promise_type::unhandled_exception() {
  // Nothing may escape a hook: log and let the task end.
  try {
    // Rethrows the exception being handled, so that the handlers below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Log::Error("staged task failed: ", e.what());
  } catch (...) {
    Log::Error("staged task failed");
  }
  wait = TaskWait{};
}

bool Task::Ready() const {
  if (!_h || _h.done()) return false;
  const TaskWait& w = _h.promise().wait;
  const TimeState& t = Time::S();
  // Every wait lasts at least until the next frame's task pass, even one that is already over.
  if (w.kind != TaskWait::Kind::NONE && w.kind != TaskWait::Kind::LOAD && t.frameCount <= w.frame)
    return false;
  switch (w.kind) {
    case TaskWait::Kind::NONE:
      return true;
    case TaskWait::Kind::FRAME:
      return t.frameCount > w.frame;
    case TaskWait::Kind::GAME_SECONDS:
      return t.frameClock >= w.until;
    case TaskWait::Kind::REAL_SECONDS:
      return t.realtimeSinceStartup >= w.until;
    case TaskWait::Kind::LOAD:
      // A failed load ends the wait too; it will never activate, and the task would hang.
      return !w.load || w.load->Activated() || w.load->Failed();
  }
  return true;
}

void Task::Resume() {
  if (!_h || _h.done()) return;
  // Cleared before resuming, because the body may write its next wait; clearing afterwards would
  // erase that one and make the task ready at once.
  _h.promise().wait = TaskWait{};
  _h.resume();
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
  h.promise().wait = TaskWait{TaskWait::Kind::FRAME, 0, Time::S().frameCount, nullptr};
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
  // With frameClock at 10, a wait of 3.5 seconds gives a deadline of 13.5.
  h.promise().wait = TaskWait{TaskWait::Kind::GAME_SECONDS, Time::S().frameClock + seconds,
                              Time::S().frameCount, nullptr};
}

void WaitRealSeconds::await_suspend(Task::Handle h) const noexcept {
  h.promise().wait =
      TaskWait{TaskWait::Kind::REAL_SECONDS, Time::S().realtimeSinceStartup + seconds,
               Time::S().frameCount, nullptr};
}

bool LoadAwaiter::await_ready() const noexcept {
  // In these cases the coroutine goes straight on, without giving up a frame.
  return !load || load->Activated() || load->Failed();
}

void LoadAwaiter::await_suspend(Task::Handle h) const noexcept {
  load->_awaited = true;  // waiting on a held load lets it activate
  h.promise().wait = TaskWait{TaskWait::Kind::LOAD, 0, Time::S().frameCount, load};
}

LoadAwaiter operator co_await(std::shared_ptr<SceneLoad> load) {
  return LoadAwaiter{std::move(load)};
}

}  // namespace engine

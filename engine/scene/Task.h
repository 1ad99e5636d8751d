#pragma once
// Staged tasks: C++20 coroutines that wait for a frame, for game-time or real-time seconds, or
// for a scene load, and then go on. A task runs at once up to its first wait; the World resumes it
// once per frame after the frame hooks. It ends when its component or node is destroyed, or the
// node is deactivated; it keeps running while only its component is disabled.
//
//   Task Fade() {
//     co_await WaitSeconds(3.5f);   // stands still while the time scale is 0
//     co_await NextFrame();
//     co_await load;                // a std::shared_ptr<SceneLoad>; activates a held load
//   }

#include <coroutine>
#include <memory>

namespace engine {

class SceneLoad;

struct TaskWait {
  enum class Kind { NONE, FRAME, GAME_SECONDS, REAL_SECONDS, LOAD };
  Kind kind = Kind::NONE;
  double until = 0;     // clock value to reach
  long long frame = 0;  // frame at which the wait began
  std::shared_ptr<SceneLoad> load;
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : _h(h) {}
  Task(Task&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = o._h;
      o._h = nullptr;
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Done() const { return !_h || _h.done(); }
  // Whether its wait is over (checked by the World once per frame).
  bool Ready() const;
  void Resume();
  void Reset() {
    if (_h) _h.destroy();
    _h = nullptr;
  }
  const TaskWait* Wait() const { return _h ? &_h.promise().wait : nullptr; }

 private:
  Handle _h;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct LoadAwaiter {
  std::shared_ptr<SceneLoad> load;
  bool await_ready() const noexcept;
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
LoadAwaiter operator co_await(std::shared_ptr<SceneLoad> load);

}  // namespace engine

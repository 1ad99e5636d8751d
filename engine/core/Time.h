#pragma once
// The game's clocks. The World owns one TimeState and advances it; game code reads it through
// the static Time facade. Inside a physics step hook, DeltaTime() is the step length and
// GameTime() the physics clock; elsewhere they are the frame's scaled delta and the frame clock.

#include <cstdint>

namespace engine {

// The frame delta cap: a longer frame (a stall) plays as this long, which bounds the catch-up
// physics steps of one frame. The front-end caps the real frame delta it measures with it too.
constexpr float MAX_FRAME_DELTA = 1.0f / 3.0f;
// The shortest frame delta the front-end measures and a journal may record.
constexpr float MIN_FRAME_DELTA = 1e-4f;
// The range of the physics step length, so that one frame runs a bounded number of steps.
constexpr float MIN_FIXED_DELTA = 1e-3f;
constexpr float MAX_FIXED_DELTA = 1.0f;

struct TimeState {
  float fixedDeltaTime = 0.02f;              // physics step length
  float maximumDeltaTime = MAX_FRAME_DELTA;  // frame delta cap (bounds the catch-up steps)
  float timeScale = 1.0f;
  int targetFrameRate = 60;
  int captureFrameRate = 0;  // > 0: game time advances exactly 1 / rate per frame

  // Advanced by the World.
  double frameClock = 0;     // scaled game time at the start of this frame's hooks
  int64_t physicsSteps = 0;  // steps taken since the first scene began
  float frameDelta = 0;      // scaled, capped
  float unscaledDelta = 0;
  float smoothDelta = 0;
  double realtimeSinceStartup = 0;
  int64_t frameCount = 0;
  bool inPhysicsStep = false;

  double PhysicsClock() const { return static_cast<double>(physicsSteps) * fixedDeltaTime; }
};

class Time {
 public:
  static float DeltaTime() { return S().inPhysicsStep ? S().fixedDeltaTime : S().frameDelta; }
  static float FixedDeltaTime() { return S().fixedDeltaTime; }
  static float UnscaledDeltaTime() { return S().unscaledDelta; }
  static float SmoothDeltaTime() { return S().smoothDelta; }
  // Game time: the physics clock inside physics hooks, the frame clock otherwise.
  static float GameTime() { return static_cast<float>(GameTimeDouble()); }
  static double GameTimeDouble() { return S().inPhysicsStep ? S().PhysicsClock() : S().frameClock; }
  // The physics clock (end of the step being run, or of the last step taken).
  static double FixedTimeDouble() { return S().PhysicsClock(); }
  static int64_t PhysicsStepCount() { return S().physicsSteps; }
  static float RealtimeSinceStartup() { return static_cast<float>(S().realtimeSinceStartup); }
  static float TimeScale() { return S().timeScale; }
  static void SetTimeScale(float s) { S().timeScale = s < 0 ? 0 : s; }
  static int FrameCount() { return static_cast<int>(S().frameCount); }
  static int TargetFrameRate() { return S().targetFrameRate; }
  static void SetTargetFrameRate(int r) { S().targetFrameRate = r; }
  static int CaptureFrameRate() { return S().captureFrameRate; }
  static void SetCaptureFrameRate(int r) { S().captureFrameRate = r < 0 ? 0 : r; }
  static bool InPhysicsStep() { return S().inPhysicsStep; }

  // The state the facade reads (the current World's); a default one exists before any World.
  static TimeState& S() { return *Current(); }
  static void SetCurrent(TimeState* s) { Current() = s ? s : &Fallback(); }

 private:
  static TimeState*& Current() {
    static TimeState* current = &Fallback();
    return current;
  }
  static TimeState& Fallback() {
    static TimeState fallback;
    return fallback;
  }
};

}  // namespace engine

#pragma once
// AutoplayBrain: the decisions of the autoplay, kept free of the world so that they can be tested
// on their own. It looks at a snapshot of the game (where the mother, her litter, the route and the
// bird are) and answers with what a player's fingers should do: which way to drag the steering
// finger, and whether to tap. It also watches the progress towards the level's end and says when
// the game has been stuck too long.

#include <string>

#include "engine/core/Vector.h"

namespace app {

// What the autoplay sees of the game in one frame.
struct AutoplayView {
  double time = 0;           // game seconds
  engine::Vector3 mother;    // the mother's position
  engine::Vector3 goal;      // the level's end trigger
  engine::Vector3 waypoint;  // the next point on the route towards the goal
  engine::Vector3 cameraForward = engine::Vector3::Forward();  // the main camera's axes
  engine::Vector3 cameraRight = engine::Vector3::Right();
  int cubsAlive = 0;
  float farthestCub = 0;  // metres from the mother to her farthest living cub
  bool birdDiving = false;
  bool motherHidden = false;  // under cover
  bool hasCover = false;      // a cover point is known nearby
  engine::Vector3 cover;      // the nearest cover point
};

enum class AutoplayMode { LEAD, WAIT, HIDE, ARRIVED };
const char* AutoplayModeName(AutoplayMode m);

// What the fingers do: the steering finger's offset from where it went down (pixels, y up; zero:
// stand still) and a tap on the other half of the screen.
struct AutoplayDecision {
  AutoplayMode mode = AutoplayMode::LEAD;
  engine::Vector2 drag;
  bool tap = false;
};

class AutoplayBrain {
 public:
  // The litter is waited for when a cub is farther than this, until all are within RESUME.
  static constexpr float WAIT_DISTANCE = 9.0f;
  static constexpr float RESUME_DISTANCE = 4.5f;
  // Within this of the goal the mother stands and calls the cubs in.
  static constexpr float ARRIVE_DISTANCE = 1.5f;
  // Seconds between two calls (taps) while waiting.
  static constexpr double CALL_INTERVAL = 2.0;
  // The steering drag, as a share of the screen height: a walk (between the sneak and sprint
  // thresholds of the mother's controls) and a sneak.
  static constexpr float WALK_DRAG = 0.075f;
  static constexpr float SNEAK_DRAG = 0.03f;
  // Game seconds without getting this much closer to the goal count as stuck.
  static constexpr double STUCK_TIME = 120.0;
  static constexpr float PROGRESS_STEP = 1.0f;

  // Starts a new level: forgets the waiting state and the progress record.
  void Reset(double time);
  AutoplayDecision Decide(const AutoplayView& v, float screenHeight);
  // True once STUCK_TIME has passed without progress; `why` then says what it was doing.
  bool Stuck(const AutoplayView& v, std::string& why) const;

  // The screen drag that walks towards `direction` (world, y ignored) with the given camera axes;
  // `length` pixels long; zero for a direction too short to steer by.
  static engine::Vector2 DragTowards(engine::Vector3 direction, engine::Vector3 cameraForward,
                                     engine::Vector3 cameraRight, float length);

 private:
  void NoteProgress(const AutoplayView& v);
  bool _waiting = false;
  double _lastCall = -1e9;
  double _progressTime = 0;
  float _bestDistance = -1;
  AutoplayMode _mode = AutoplayMode::LEAD;
};

}  // namespace app

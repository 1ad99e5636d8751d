#include "app/runner/AutoplayBrain.h"

#include <cmath>
#include <cstdio>

namespace app {

using engine::Vector2;
using engine::Vector3;

const char* AutoplayModeName(AutoplayMode m) {
  switch (m) {
    case AutoplayMode::LEAD:
      return "leading the family along the route";
    case AutoplayMode::WAIT:
      return "waiting for the litter";
    case AutoplayMode::HIDE:
      return "hiding from the bird";
    case AutoplayMode::ARRIVED:
      return "calling the cubs into the end trigger";
  }
  return "?";
}

namespace {
float FlatDistance(Vector3 a, Vector3 b) {
  return Vector2(a.x - b.x, a.z - b.z).Magnitude();
}
}  // namespace

void AutoplayBrain::Reset(double time) {
  _waiting = false;
  _lastCall = -1e9;
  _progressTime = time;
  _bestDistance = -1;
  _mode = AutoplayMode::LEAD;
}

Vector2 AutoplayBrain::DragTowards(Vector3 direction, Vector3 cameraForward, Vector3 cameraRight,
                                   float length) {
  const Vector3 d = Vector3(direction.x, 0, direction.z);
  const Vector3 f = Vector3(cameraForward.x, 0, cameraForward.z).Normalized();
  const Vector3 r = Vector3(cameraRight.x, 0, cameraRight.z).Normalized();
  const Vector2 screen = Vector2(Vector3::Dot(d, r), Vector3::Dot(d, f)).Normalized();
  return screen * length;
}

void AutoplayBrain::NoteProgress(const AutoplayView& v) {
  const float d = FlatDistance(v.mother, v.goal);
  if (_bestDistance < 0 || d < _bestDistance - PROGRESS_STEP) {
    _bestDistance = d;
    _progressTime = v.time;
  }
}

AutoplayDecision AutoplayBrain::Decide(const AutoplayView& v, float screenHeight) {
  NoteProgress(v);
  AutoplayDecision out;
  const float h = screenHeight > 0 ? screenHeight : 1.0f;

  if (v.cubsAlive > 0) {
    if (v.farthestCub > WAIT_DISTANCE) _waiting = true;
    if (v.farthestCub < RESUME_DISTANCE) _waiting = false;
  } else {
    _waiting = false;
  }

  if (v.birdDiving && !v.motherHidden) {
    out.mode = AutoplayMode::HIDE;
    if (v.hasCover)
      out.drag = DragTowards(v.cover - v.mother, v.cameraForward, v.cameraRight, WALK_DRAG * h);
  } else if (v.birdDiving) {
    out.mode = AutoplayMode::HIDE;  // under cover: keep still until the dive is over
  } else if (FlatDistance(v.mother, v.goal) < ARRIVE_DISTANCE) {
    out.mode = AutoplayMode::ARRIVED;
  } else if (_waiting) {
    out.mode = AutoplayMode::WAIT;
  } else {
    out.mode = AutoplayMode::LEAD;
    out.drag = DragTowards(v.waypoint - v.mother, v.cameraForward, v.cameraRight, WALK_DRAG * h);
  }
  // Calls bring the cubs in when she waits for them or stands at the goal.
  if ((out.mode == AutoplayMode::WAIT || out.mode == AutoplayMode::ARRIVED) &&
      v.time - _lastCall >= CALL_INTERVAL) {
    out.tap = true;
    _lastCall = v.time;
  }
  _mode = out.mode;
  return out;
}

bool AutoplayBrain::Stuck(const AutoplayView& v, std::string& why) const {
  if (v.time - _progressTime < STUCK_TIME) return false;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "no progress towards the end trigger for %.0f s at (%.1f, %.1f, %.1f), %.1f m "
                "from it, while %s (%d cubs, the farthest %.1f m away)",
                v.time - _progressTime, v.mother.x, v.mother.y, v.mother.z,
                FlatDistance(v.mother, v.goal), AutoplayModeName(_mode), v.cubsAlive,
                v.farthestCub);
  why = buf;
  return true;
}

}  // namespace app

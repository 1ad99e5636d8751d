// The mother's touch controls and the rules that turn them into a movement type and turn rate.

#include <algorithm>

#include "game/gameplay/PlayerPhysics.h"

namespace game {

using engine::TouchPhase;
using engine::Vector2;

// Folds one batch of touches into state kept between calls: the steering finger, its start and
// current points, and each finger's press time. The gesture starts at NONE on every call and stays
// so unless the steering finger moved or rested in this batch, with a drag outside the two limits.
PlayerPhysics::Gesture PlayerPhysics::ProcessTouches(const std::vector<engine::Touch>& touches,
                                                     double now, float screenWidth,
                                                     float screenHeight) {
  Gesture gesture = Gesture::NONE;
  const float height = screenHeight > 0 ? screenHeight : 1.0f;
  // A finger lifted sooner than TAP_TIME after its press is a tap, on either half of the screen;
  // one with no recorded press cannot tap.
  auto release = [&](int id) {
    if (auto it = _fingerTapTimes.find(id); it != _fingerTapTimes.end()) {
      if (now - it->second < TAP_TIME) _bTapped = true;
      _fingerTapTimes.erase(it);
    }
    if (id == _fingerId) {
      _fingerId = -1;
      _fingerStartPosition = _fingerCurrentPosition = Vector2();
    }
  };

  bool steeringSeen = false;
  for (const engine::Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::BEGAN:
        if (!_fingerTapTimes.count(t.fingerId)) _fingerTapTimes[t.fingerId] = now;
        // One finger steers at a time and must land in the left half: on a screen 1000 wide, x 499
        // steers and 500 does not.
        if (_fingerId == -1 && t.position.x < screenWidth * 0.5f) {
          _fingerId = t.fingerId;
          _fingerStartPosition = _fingerCurrentPosition = t.position;
        }
        break;
      case TouchPhase::MOVED:
      case TouchPhase::STATIONARY:
        if (t.fingerId == _fingerId) {
          _fingerCurrentPosition = t.position;
          const float d = Vector2::Distance(_fingerStartPosition, _fingerCurrentPosition) / height;
          if (d < SNEAK_DRAG)
            gesture = Gesture::SNEAK;
          else if (d > SPRINT_DRAG)
            gesture = Gesture::SPRINT;
        }
        break;
      case TouchPhase::ENDED:
      case TouchPhase::CANCELED:
        release(t.fingerId);
        break;
    }
    if (_fingerId != -1 && t.fingerId == _fingerId) steeringSeen = true;
  }
  // A steering finger that is no longer touching counts as lifted.
  if (_fingerId != -1 && !steeringSeen) release(_fingerId);
  return gesture;
}

ZiraMovement::MovementType PlayerPhysics::ChooseMovementType(Gesture g, bool canSprint,
                                                             bool limping, bool nightLevel,
                                                             bool nightRunAllowed, bool nightRun) {
  if (g == Gesture::SPRINT && canSprint && !limping && (!nightLevel || nightRunAllowed))
    return MovementType::SPRINTING;
  // Ignores the gesture, canSprint and limping: a limping mother with nightRun set still sprints
  // on a night level.
  if (nightLevel && nightRun) return MovementType::SPRINTING;
  if (g == Gesture::SNEAK && !limping) return MovementType::SNEAKING;
  return MovementType::WALKING;
}

float PlayerPhysics::ChooseTurnSpeed(float magnitude, bool limping) {
  // Limping comes first, so she turns at the sneak rate however fast she moves.
  if (limping || magnitude < SNEAK_LIMIT) return TURN_SPEED_SNEAK;
  return magnitude >= RUN_LIMIT ? TURN_SPEED_RUN : TURN_SPEED_WALK;
}

}  // namespace game

/*
 * Drags a node with one chosen finger. Of the touches read in a physics step, the first with that
 * finger's id is handled and ends the step.
 */
#include "engine/render/DragMarker.h"

#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void DragMarker::Register(TypeRegistry& r) {
  r.AddComponent<DragMarker, Component>("DragMarker")
      .Field("_metresPerPixel", &DragMarker::_metresPerPixel)
      .Field("_finger", &DragMarker::_finger);
}

void DragMarker::OnPhysicsStep() {
  for (const Touch& t : Input::Touches()) {
    if (t.fingerId != _finger) continue;
    switch (t.phase) {
      case TouchPhase::BEGAN:
        _tracking = true;
        _last = t.position;
        return;
      case TouchPhase::MOVED:
      case TouchPhase::STATIONARY:
      case TouchPhase::ENDED:
      case TouchPhase::CANCELED: {
        // A touch first met midway only sets the reference point, so the node doesn't jump by an
        // unknown distance.
        if (!_tracking) {
          _tracking = t.phase == TouchPhase::MOVED || t.phase == TouchPhase::STATIONARY;
          _last = t.position;
          return;
        }
        Vector2 d = t.position - _last;
        _last = t.position;
        if (d.x != 0 || d.y != 0) {
          // At 0.01, a finger movement of 30 pixels to the right adds 0.3 to x.
          GetNode().SetPosition(GetNode().Position() + Vector3{d.x, 0, d.y} * _metresPerPixel);
          ++_moves;
        }
        // Tracking stops only after the finger's last movement has been applied above.
        if (t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED) _tracking = false;
        return;
      }
    }
  }
}

}  // namespace engine

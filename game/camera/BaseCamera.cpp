/*
 * Feeds a derived camera's Logic from the physics step and gives it the subject to follow. The
 * subject is looked up once, in OnStart, so one made current later is not picked up here.
 */
#include "game/camera/BaseCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/camera/CameraLens.h"
#include "game/camera/CameraSubject.h"

namespace game {

void BaseCamera::Register(engine::TypeRegistry& r) {
  r.AddComponent<BaseCamera, engine::Component>("BaseCamera");
}

int EnabledCameraCount(const engine::Node& node) {
  int count = 0;
  for (BaseCamera* c : node.GetComponents<BaseCamera>())
    if (c->Enabled()) ++count;
  return count;
}

void BaseCamera::OnCreate() {
  LayerMasks::Compute();
  const int count = EnabledCameraCount(GetNode());
  // A count of zero is reported as well, for instance when this behaviour itself is disabled.
  if (count != 1)
    engine::Log::Error("There are ", count, " camera scripts enabled. Only one is allowed.");
}

void BaseCamera::OnStart() {
  _subject = dynamic_cast<engine::Component*>(CameraSubject::Current());
}

void BaseCamera::OnPhysicsStep() {
  // A smoothed delta of 0.05 s is cut to about 0.033 s, so a slow frame cannot make the camera
  // take a larger step.
  Logic(std::min(engine::Time::SmoothDeltaTime(), MAX_LOGIC_DT));
}

CameraSubject* BaseCamera::Subject() const {
  return dynamic_cast<CameraSubject*>(_subject.Get());
}

float BaseCamera::NearClip() const {
  return CameraNearClip(GetNode());
}

}  // namespace game

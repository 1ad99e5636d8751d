#pragma once
// BaseCamera: the common base of the game's camera behaviours on the main camera node. It finds
// the creature it follows (the mother, through CameraSubject), checks that its node carries exactly
// one enabled camera behaviour (a second one is only reported in the log), and runs the camera's
// logic once per physics step with the smoothed frame delta capped at 1/30 s. While the game is
// paused no physics steps run, so the camera stands still.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/LayerMasks.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class CameraSubject;

class BaseCamera : public engine::Component {
 public:
  // The longest time step the logic is given.
  static constexpr float MAX_LOGIC_DT = 0.033333335f;
  // Layers "Terrain" and "Foliage" (game/LayerMasks.h): the camera collides only with these.
  static inline uint32_t& TERRAIN_MASKS = LayerMasks::CAMERA_TERRAIN_MASKS;

  static void Register(engine::TypeRegistry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

  // The creature the camera follows (the mother), or null.
  CameraSubject* Subject() const;
  // Runs one step of the camera's logic (the physics step hook calls it).
  void Step(float dt) { Logic(dt); }

 protected:
  virtual void Logic(float /*dt*/) {}
  // The near clip distance of the camera on this node (0.3 without one).
  float NearClip() const;

  engine::Ref<engine::Component> _subject;
};

// The number of enabled camera behaviours on `node`.
int EnabledCameraCount(const engine::Node& node);

}  // namespace game

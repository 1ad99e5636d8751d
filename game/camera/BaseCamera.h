#pragma once
// BaseCamera: the common base of the game's camera behaviours on the main camera node. It finds
// the mother, checks that its node carries exactly one enabled camera behaviour (a second one is
// only reported in the log), and runs the camera's logic once per physics step with the smoothed
// frame delta capped at 1/30 s. While the game is paused no physics steps run, so the camera
// stands still.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class PlayerPhysics;

class BaseCamera : public engine::Component {
 public:
  // The longest time step the logic is given.
  static constexpr float MAX_LOGIC_DT = 0.033333335f;
  // Layers "Terrain" and "Foliage"; computed by the first creation hook that finds it 0.
  static inline uint32_t TERRAIN_MASKS = 0;

  static void Register(engine::TypeRegistry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

  PlayerPhysics* Player() const { return _player.Get(); }
  // Runs one step of the camera's logic (the physics step hook calls it).
  void Step(float dt) { Logic(dt); }

 protected:
  virtual void Logic(float /*dt*/) {}
  // The near clip distance of the camera on this node (0.3 without one).
  float NearClip() const;

  engine::Ref<PlayerPhysics> _player;
};

// The number of enabled camera behaviours on `node`.
int EnabledCameraCount(const engine::Node& node);

}  // namespace game

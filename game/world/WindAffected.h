#pragma once
// WindAffected: bends chains of joints (branches, reeds) with the level's wind while the main
// camera is within 100 units horizontally. Each joint turns from its rest rotation about the axis
// across the wind, most when the wind blows across the bone, not at all along it.

#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class Wind;

class WindAffected : public engine::Component {
 public:
  struct WindAffectedJoint {
    static constexpr float ANGLE_PER_LENGTH = 0.1f;
    static constexpr float ANGLE_PER_WIND_STRENGTH = 0.1f;

    engine::Quaternion _originalRotation;
    engine::Ref<engine::Node> _transform0;  // the joint
    engine::Ref<engine::Node> _transform1;  // its tip
    float _flexibility = 1;

    // One frame of bending with the wind; dt smooths the turn. Nothing without both nodes, with
    // flexibility 0, or with a joint scale of 0.
    void Simulate(const Wind& wind, float masterStiffness, float dt);
  };

  static constexpr float CAMERA_DISTANCE_SQR = 10000.0f;

  static void Register(engine::TypeRegistry& r);

  void OnStart() override;
  void OnFrame() override;

  float _masterFlexibility = 1;
  std::vector<WindAffectedJoint> _joints;
};

}  // namespace game

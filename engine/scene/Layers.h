#pragma once
// The project's layer and tag tables and physics settings (from content/project.json):
// 32 named layers, the known tags, the layer collision matrix, gravity and the physics step.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

struct ProjectSettings {
  std::array<std::string, 32> layers;  // empty = unnamed
  std::vector<std::string> tags{"Untagged", "MainCamera", "Player"};
  std::string mainCameraTag = "MainCamera";
  std::array<uint32_t, 32> collisionMatrix;  // bit j of row i: layer i collides with layer j
  Vector3 gravity{0, -9.81f, 0};
  float fixedDeltaTime = 0.02f;

  ProjectSettings();
  static ProjectSettings& Get();
  // Marks a pair of layers as colliding or not (symmetric).
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
};

class Layers {
 public:
  // Number of a layer by name, -1 when the name is unknown.
  static int NameToLayer(std::string_view name);
  // Name of a layer, "" when unnamed or out of range.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names add no bit.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t ALL = 0xFFFFFFFFu;
  // Every layer except "Ignore Raycast".
  static uint32_t DefaultRaycastMask();
};

}  // namespace engine

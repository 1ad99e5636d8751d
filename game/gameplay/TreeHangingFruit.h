#pragma once
// TreeHangingFruit: a fruit tree, on the trunk whose collider the mother rams. At start it
// gathers the fruit hanging under the tree's root node (the trunk's parent) and hides the leaf
// particles among the trunk's children. Release() lets the fruit that still hangs there fall,
// lets the leaves fall, and removes the component: a tree gives fruit once. While the component
// exists, creatures do not treat the trunk as a wall they slide along.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class TypeRegistry;
}  // namespace engine

namespace game {

class Food;

class TreeHangingFruit : public engine::Component {
 public:
  static constexpr float BOUNCE = 2.0f;

  static void Register(engine::TypeRegistry& r);

  void Release();
  bool Activated() const { return _activated; }
  const std::vector<engine::Ref<Food>>& HangingFood() const { return _hangingFood; }

  void OnStart() override;

  // Content: log the number of fruit at start.
  bool _debug = false;

 private:
  // The node whose descendants are the tree's fruit (the trunk's parent, else the trunk).
  engine::Node& TreeRoot() const;

  std::vector<engine::Ref<Food>> _hangingFood;
  bool _activated = false;
  engine::Ref<engine::ParticleSystem> _pSystem;
};

}  // namespace game

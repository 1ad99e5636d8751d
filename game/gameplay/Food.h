#pragma once
// Food: an edible item (fruit, root, carcass). Stand-in until the food items are built: it gives
// the mother's carried-food reference a type and holds what prey content sets on it (its type
// and the growth it gives). A caught prey enables it and settles its rigid body; its finishing
// particles are not built yet.

#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

class Food : public engine::Component {
 public:
  enum class FoodType : int32_t { HANGING = 0, BURRIED = 1, ALIVE = 2, ALIVE_LARGE = 3 };

  // Angular drag of the node's rigid body <- 10, if it has one.
  void FixRigidbody();
  // Finishing particles at the item (mouth false) or its holder (stand-in: none).
  void SpawnParticles(bool /*mouth*/ = true) {}

  FoodType _type = FoodType::HANGING;
  float _startAmount = 1;
};

}  // namespace game

#pragma once
// The mother's placeholder state: what her placeholder operations (PlayerPhysicsStandIns.cpp)
// keep until prey, food and fruit trees exist. Nothing sets it yet but those operations.

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"

namespace game {

class Food;
class TreeHangingFruit;

struct PlayerStandInState {
  engine::Vector3 lastVelocity;               // her heading when a leap would start
  engine::Ref<Food> currentFood;              // the food she carries (never any)
  engine::Ref<TreeHangingFruit> currentTree;  // the tree she rams (never any)
  bool largeAnimal = false;                   // the prey she leaps at is large (never any prey)
};

}  // namespace game

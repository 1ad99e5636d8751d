#pragma once
// TreeHangingFruit: a fruit tree that lets its hanging fruit fall when the mother rams it.
// Stand-in until the food items are built: it only marks a tree, so that creatures do not treat
// its trunk as a wall they slide along and the mother's tree probe can recognise it. Release()
// lets nothing fall yet.

#include "engine/scene/Component.h"

namespace game {

class TreeHangingFruit : public engine::Component {
 public:
  void Release() {}
};

}  // namespace game

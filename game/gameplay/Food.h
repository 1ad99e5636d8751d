#pragma once
// Food: an edible item (fruit, root, carcass). Stand-in until the food items are built: it only
// gives the mother's carried-food reference a type; no operation exists yet.

#include "engine/scene/Component.h"

namespace game {

class Food : public engine::Component {};

}  // namespace game

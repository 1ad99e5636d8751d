#pragma once
// ChildSoundContainer: a voice sound of a cub, tagged with when it plays.

#include <cstdint>

#include "game/gameplay/sounds/SoundContainer.h"

namespace game {

class ChildSoundContainer : public SoundContainer {
 public:
  enum class ChildSoundType : int32_t {
    DISTANCE_WHIMPER = 0,
    HAPPY_YELPING = 1,
    DEATH_BY_NIGHT = 2,
    LOOK_UP = 3,
    TURN = 4,
    SNIFF = 5,
    BURN = 6,
    FOOD_YELPING = 7,
    FOOD_WHIMPER = 8,
    SHAKE = 9,
  };

  ChildSoundType _type = ChildSoundType::DISTANCE_WHIMPER;
};

}  // namespace game

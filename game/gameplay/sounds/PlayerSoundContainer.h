#pragma once
// PlayerSoundContainer: a voice sound of the mother, tagged with when it plays.

#include <cstdint>

#include "game/gameplay/sounds/SoundContainer.h"

namespace game {

class PlayerSoundContainer : public SoundContainer {
 public:
  enum class PlayerSoundType : int32_t {
    SNEAK_START = 0,
    SNEAK_END = 1,
    SPRINT_END = 2,
    MOUSE_PRESS = 3,
    MOUSE_CALL = 4,
    DARKNESS_TIMER = 5,
    CUBS_SCARED = 6,
    ATTACK = 7,
    CUB_FED = 8,
    TALL_GRASS = 9,
    LOOK_UP = 10,
    SNIFF = 11,
    BURN = 12,
    SHAKE = 13,
  };

  PlayerSoundType _type = PlayerSoundType::SNEAK_START;
};

}  // namespace game

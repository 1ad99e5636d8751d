#pragma once
// SoundFamily: one set of footstep or effort sounds of a walking creature (walking forwards,
// running, sneaking, the blow of a bash...). Animation events play it through the creature; it
// picks its clip from a shuffle bag and never overlaps itself: a footstep that arrives while the
// family's last clip is still sounding is dropped. Each sound stays where it started.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
}

namespace game {

class AudioObject;

class SoundFamily {
 public:
  enum class FamilyType : int32_t {
    WALKFRONT = 0,
    WALKBACK = 1,
    RUNFRONT = 2,
    RUNBACK = 3,
    SNEAK = 4,
    STOP = 5,
    BASH = 6,
  };

  // Pitch and volume of every sound, and a full shuffle bag. The owner's start hook calls it
  // once.
  void Setup(float p, float v);
  void Setup() { Setup(1.0f, 1.0f); }
  // One footstep at a world position (audible range 5 x and 30 x the volume). Nothing plays
  // before the last clip has ended, without clips, or without an audio manager.
  void PlaySound(engine::Vector3 position);
  // Stops the sound last started, if it still exists.
  void StopSound();

  const engine::Ref<AudioObject>& LastAudio() const { return _lastAudio; }
  int32_t LastPlayed() const { return _lastPlayed; }

  // Content fields.
  std::vector<std::shared_ptr<engine::AudioClip>> _clips;
  FamilyType _type = FamilyType::WALKFRONT;

  // State.
  engine::Ref<AudioObject> _lastAudio;
  int32_t _lastPlayed = -1;
  std::vector<int32_t> _random;
  float _pitch = 1.0f;
  float _volume = 1.0f;
  // Game time at which the clip last started will have ended.
  float _lastTime = 0.0f;
};

}  // namespace game

#pragma once
// Track: one layer of the music. A piece of music is an array of layers that loop together and
// fade in and out independently (scene content, or built by the code that plays it).

#include <memory>

#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
}

namespace game {

class AudioObject;

struct Track {
  // The layer's looping clip; a layer without a clip is skipped.
  std::shared_ptr<engine::AudioClip> _clip;
  // Seconds for the layer's volume to travel 0 -> 1 (and back while it is current); 0 = instant.
  float _fadeIn = 0.0f;
  // Seconds to fade 1 -> 0 once the layer has been replaced; 0 or less = removed at once.
  float _fadeOut = 0.0f;
  // The sound object playing this layer (set by AudioManager::PlayMusic).
  engine::Ref<AudioObject> _ao;
  // Active (target volume 1) or silent (target volume 0).
  bool _playing = false;
};

}  // namespace game

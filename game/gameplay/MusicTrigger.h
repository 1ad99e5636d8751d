#pragma once
// MusicTrigger: a trigger volume that changes the music when the mother walks in: it plays its
// layers (or stops the music when it has none) and then removes its own node, so it acts once.
// Levels put one around the mother's start to begin their music.

#include <vector>

#include "engine/scene/Component.h"
#include "game/audio/Track.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MusicTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);
  void OnTriggerEnter(engine::Collider& other) override;

  std::vector<Track> _tracks;
};

}  // namespace game

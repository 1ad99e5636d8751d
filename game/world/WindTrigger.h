#pragma once
// WindTrigger: other wind settings for part of a level. Activate() (called by content events)
// points them along the trigger node's forward axis and blends the level's wind to them.

#include "engine/scene/Component.h"
#include "game/world/Wind.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WindTrigger : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // Nothing when the level has no wind.
  void Activate();

  float _fadeTimeInSeconds = 3;
  Wind::Settings _settings;
};

}  // namespace game

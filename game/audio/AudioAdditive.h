#pragma once
// AudioAdditive: an ambient loop that fades in as the mother walks into the Area on the same
// node: silent outside, rising linearly to `_volumeModifier` at `_fadeDistance` inside the
// outline. It plays from the start (paused and silent until she first enters) and is kept out of
// the pause gate's list, so opening a menu does not pause it. Leaving the area silences it at
// once; with `_restartOnEnter` it also stops, so that the next entry starts the clip afresh.
// A missing clip or audio manager is logged and leaves it silent.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class Area;
class AudioObject;
class PlayerPhysics;

class AudioAdditive : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // The volume factor for depth `depth` inside the area: depth / fade distance, within 0..1.
  static float Fade(float depth, float fadeDistance);

  AudioObject* Sound() const { return _audioObject.Get(); }

  void OnStart() override;
  void OnFrame() override;

  // Content fields.
  std::shared_ptr<engine::AudioClip> _clip;
  float _fadeDistance = 5.0f;
  float _volumeModifier = 1.0f;
  float _pitchModifer = 1.0f;
  bool _restartOnEnter = false;

 private:
  engine::Ref<PlayerPhysics> _player;
  engine::Ref<Area> _area;
  engine::Ref<AudioObject> _audioObject;
};

}  // namespace game

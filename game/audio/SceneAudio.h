#pragma once
// SceneAudio: makes an audio source placed in the scene obey the game's volume model (through an
// AudioObject on its node) and switches it off while the main camera is beyond its maximum
// distance; when the camera comes back within range the source is enabled and starts again.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;

class SceneAudio : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // Whether a source with range `maxDistance` is on for a camera `distance` away.
  static bool InRange(float distance, float maxDistance) { return distance <= maxDistance; }

  AudioObject* Object() const { return _aObject.Get(); }

  void OnStart() override;
  void OnLateFrame() override;

 private:
  engine::Ref<AudioObject> _aObject;
  engine::Ref<engine::AudioSource> _source;
  engine::Ref<engine::Node> _camera;
};

}  // namespace game

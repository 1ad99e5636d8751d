#pragma once
// PlayLoopingSound: starts a looping positional sound at its node when the scene starts; the
// sound follows the node and plays until the scene ends.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;

class PlayLoopingSound : public engine::Component {
 public:
  // A clip of this name is never played by a looping sound.
  static constexpr const char* SILENCED_CLIP = "flying_insect_AFX";

  static void Register(engine::TypeRegistry& r);

  AudioObject* Sound() const { return _sound.Get(); }

  void OnStart() override;

  // Content fields.
  std::shared_ptr<engine::AudioClip> _clip;
  float _minDistance = 5.0f;
  float _maxDistance = 30.0f;

 private:
  engine::Ref<AudioObject> _sound;
};

}  // namespace game

#pragma once
// AudioObject: one playing sound or music layer, on its own scene node with its audio source.
// It applies the game's volume model to the source every frame:
//   source volume = (MUSIC_VOLUME if music, else SOUND_VOLUME) x own volume x global volume,
// fades itself out on request, follows a parent node's position, and destroys its node once the
// source has stopped playing (never while the game is paused: a paused source is not playing).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject : public engine::Component {
 public:
  static void Register(engine::TypeRegistry& r);

  // Stores the source and takes its current volume as the object's own volume.
  void SetSource(engine::AudioSource* source);
  // Sets the own volume and applies the volume model to the source at once.
  void SetVolume(float v);
  void SetMusic() { _music = true; }
  void SetParent(engine::Node* t);
  // < 0: no fade; 0: silent at once; > 0: fades to silence over `f` seconds of game time, then
  // stops the source.
  void FadeOut(float f) { _fadeOutTime = f; }

  engine::AudioSource* Source() const { return _source.Get(); }
  float Volume() const { return _volume; }
  // The volume the model gives for `ownVolume` right now.
  float ModelVolume(float ownVolume) const;

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Fields (the owner may set them directly).
  engine::Ref<engine::AudioSource> _source;
  bool _destroyAutomatically = true;
  engine::Ref<engine::Node> _parent;
  bool _music = false;
  float _volume = 1.0f;
  float _fadeOutTime = -1.0f;
};

}  // namespace game

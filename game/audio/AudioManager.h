#pragma once
// AudioManager: the one per-scene player of every sound and of the layered music, reached
// through Get(). Each PlaySound makes a scene node "Audio <clip>" with an AudioObject and a
// positional audio source (linear roll-off between the minimum and maximum distance). Music is
// an array of looping Track layers that fade in and out independently; replaced layers fade out
// by their own fade-out time. The manager keeps the list of sounds the pause gate pauses and
// resumes, and the global volume that fades in over a second when a scene starts and fades out
// when a level is left (FadeOut).
//
// No clip means no sound: PlaySound without a clip returns none, and callers treat none as
// "nothing plays".

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSingleton.h"
#include "game/audio/AudioObject.h"
#include "game/audio/Track.h"

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioManager : public engine::Component {
 public:
  static constexpr float STANDARD_MIN_RANGE = 5.0f;
  static constexpr float STANDARD_MAX_RANGE = 30.0f;

  // The player's music and sound-effect volumes, 0..1 (settings "MusicVolume", "SoundVolume").
  static inline float MUSIC_VOLUME = 1.0f;
  static inline float SOUND_VOLUME = 1.0f;

  static void Register(engine::TypeRegistry& r);

  // The scene's manager, or none.
  static engine::Ref<AudioManager> Get() { return engine::SceneSingleton<AudioManager>::Get(); }
  // The manager's global volume factor (1 when there is no manager).
  static float GlobalVolume();
  // Reads MUSIC_VOLUME and SOUND_VOLUME from the settings store (default 1 each).
  static void UpdateVolumes();

  using Clip = std::shared_ptr<engine::AudioClip>;
  // Starts a positional sound; `destroy`: the object removes itself once the sound has ended;
  // `sound`: the pause gate pauses and resumes it. Returns none when `clip` is none.
  engine::Ref<AudioObject> PlaySound(const Clip& clip, engine::Vector3 pos);
  engine::Ref<AudioObject> PlaySound(const Clip& clip, engine::Vector3 pos, bool destroy);
  engine::Ref<AudioObject> PlaySound(const Clip& clip, engine::Vector3 pos, float min, float max);
  engine::Ref<AudioObject> PlaySound(const Clip& clip, engine::Vector3 pos, float min, float max,
                                     bool destroy);
  engine::Ref<AudioObject> PlaySound(const Clip& clip, engine::Vector3 pos, float min, float max,
                                     bool destroy, bool sound);

  // Pauses (false) or resumes (true) every listed sound; only paused sources are resumed, and
  // sounds destroyed by their owners are skipped. The pause gate calls it.
  void SetAllPlay(bool play);
  void RemoveSound(AudioObject* ao);

  // Starts a new set of music layers: the first is always active, the others as their
  // `_playing` says. Layers replaced by the previous call that are still fading stop at once;
  // the layers replaced now fade out. An empty array acts as StopMusic; layers without a clip
  // are skipped.
  void PlayMusic(std::vector<Track> tracks);
  // The current layers fade out by their `_fadeOut`; layers still fading from an earlier change
  // go on fading.
  void StopMusic();
  // Switches current layer `i` on or off (it fades by its `_fadeIn`); out of range: ignored.
  void SetMusicLayerActive(int i, bool a);
  // Global fade: > 0 fades to silence over `f` seconds, 0 silences at once, < 0 fades back in.
  void FadeOut(float f) { _fadeOutGlobal = f; }

  const std::vector<Track>& CurrentTracks() const { return _currentTracks; }
  const std::vector<Track>& OldTracks() const { return _oldTracks; }
  const std::vector<engine::Ref<AudioObject>>& Sounds() const { return _sounds; }
  float GlobalVolumeFactor() const { return _globalVolume; }

  void OnCreate() override;
  void OnFrame() override;

  // Content: false mutes all audio through the listener.
  bool _playSound = true;

 private:
  // When set, PlayMusic does nothing.
  static inline bool NO_MUSIC = false;

  std::vector<engine::Ref<AudioObject>> _sounds;
  std::vector<Track> _currentTracks;
  std::vector<Track> _oldTracks;
  float _fadeOutGlobal = -1.0f;
  float _globalVolume = 0.0f;
};

}  // namespace game

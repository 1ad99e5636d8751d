#pragma once
// AudioSource: plays a clip, at its node's position when spatial. Volume 0..1; pitch 0..10
// (speed and frequency factor); spatial sources fade linearly from full volume at MinDistance to
// silence at MaxDistance from the listener. A source plays through the world's AudioSystem and
// only while it is active and enabled: disabling it stops its sound.
//
//   Play()     starts from the beginning (or from a position set with SetTime while stopped);
//   Pause()    freezes a playing source; UnPause() resumes only a paused one, never one that was
//              stopped or that finished;
//   Stop()     stops and rewinds;
//   IsPlaying  true only while sounding: false when paused, stopped or finished.
//
// With "_playOnStart" set the source plays whenever it becomes enabled (the first time included).

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;
class TypeRegistry;
struct VoiceParams;

class AudioSource : public Component {
 public:
  static constexpr float MAX_PITCH = 10.0f;
  static void Register(TypeRegistry& r);

  const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
  // Changing the clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float Volume() const;
  void SetVolume(float v);
  float Pitch() const;
  void SetPitch(float p);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  bool Spatial() const { return _spatial; }
  void SetSpatial(bool spatial) { _spatial = spatial; }
  float MinDistance() const;
  void SetMinDistance(float d);
  float MaxDistance() const;
  void SetMaxDistance(float d);
  bool PlayOnStart() const { return _playOnStart; }
  void SetPlayOnStart(bool on) { _playOnStart = on; }

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const;
  // Play position in seconds (0 when stopped or finished, unless a start position was set).
  float Time() const;
  // Seeks a playing or paused source; on a stopped one, sets where the next Play starts.
  // Clamped to the clip; ignored without a clip.
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool EnsureVoice();
  int State() const;
  VoiceParams Params() const;

  std::shared_ptr<AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _spatial = false;
  float _minDistance = 1;
  float _maxDistance = 500;
  bool _playOnStart = false;

  AudioSystem* _system = nullptr;
  int _voice = 0;
  int64_t _startFrame = 0;
};

}  // namespace engine

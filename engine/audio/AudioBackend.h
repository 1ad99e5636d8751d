#pragma once
// AudioBackend (internal to engine/audio): the mixer behind AudioSystem. Voices are numbered
// from 1; positions are in clip frames. Two implementations: the OpenAL Soft loopback mixer and
// the null backend that only advances play positions. Callers serialise every call (AudioSystem
// holds its mutex around them).

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Vector.h"

namespace engine {

enum class VoiceState { INITIAL, PLAYING, PAUSED, STOPPED };

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = false;
  Vector3 position;
  float minDistance = 1;
  float maxDistance = 500;
  bool highPass = false;
  float cutoff = 10;
};

struct ListenerParams {
  Vector3 position;
  Vector3 forward = Vector3::Forward();
  Vector3 up = Vector3::Up();
  float gain = 1;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsNull() const = 0;
  virtual int SampleRate() const = 0;
  virtual int CreateVoice() = 0;  // 0 when no voice can be made
  virtual void DestroyVoice(int v) = 0;
  // Stops the voice and binds the clip (null unbinds).
  virtual void SetClip(int v, std::shared_ptr<const AudioClip> clip) = 0;
  virtual void SetParams(int v, const VoiceParams& p) = 0;
  // Starts from `frame` (restarting a playing or paused voice).
  virtual void Play(int v, int64_t frame) = 0;
  virtual void Pause(int v) = 0;
  virtual void Resume(int v) = 0;
  virtual void Stop(int v) = 0;
  virtual VoiceState State(int v) = 0;
  virtual int64_t Offset(int v) = 0;
  virtual void Seek(int v, int64_t frame) = 0;
  virtual void SetListener(const ListenerParams& p) = 0;
  // Mixes `frames` frames of interleaved stereo float into `out`.
  virtual void Render(float* out, int frames) = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend(int sampleRate);
// The OpenAL Soft loopback mixer, or null with `error` set when it cannot be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int sampleRate, std::string& error);

}  // namespace engine

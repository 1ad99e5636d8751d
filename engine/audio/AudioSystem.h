#pragma once
// AudioSystem: the world's one mixer, OpenAL Soft through its loopback device (or, when OpenAL
// cannot be opened, a null backend that plays nothing but moves play positions the same way).
//
// Headless (the default) the system renders the mixer by the UNSCALED frame delta at the end of
// every frame (AfterLateFrame), so sounds advance and end in real time whatever the time scale,
// exactly as on a device. A front-end with a sound device calls SetDeviceDriven(true) and pulls
// samples with RenderSamples() from its audio callback instead; the frame then only passes
// positions and settings to the mixer.
//
// Threading rule: every mixer call, from the game thread (sources, listener, the frame) and from
// the device callback (RenderSamples), runs under one process-wide mutex held by this class;
// nothing else may call OpenAL. RenderSamples() is the only member meant for another thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class AudioBackend;
class AudioClip;
class AudioSource;
class AudioListener;
struct VoiceParams;

struct AudioSettings {
  // Mixer rate. Clips at this rate advance exactly one clip frame per rendered frame; other rates
  // go through OpenAL's fixed-point resampler, whose step is rounded, so such a clip can end up
  // to a few samples (one 60 Hz frame at most) later than its length says. The null backend
  // always advances by the exact ratio.
  int sampleRate = 44100;
  bool nullBackend = false;  // skip OpenAL (silent runs); positions still advance
};

class AudioSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "audio"; }
  static constexpr int CHANNELS = 2;  // RenderSamples writes interleaved stereo float

  explicit AudioSystem(AudioSettings settings = {});
  ~AudioSystem() override;

  // True when OpenAL is mixing; false on the null backend.
  bool HasMixer() const { return _hasMixer; }
  int SampleRate() const { return _sampleRate; }

  void SetDeviceDriven(bool on);
  bool DeviceDriven() const;
  // Thread-safe: mixes `frames` frames into `out` (2 x frames floats) and advances every sound.
  void RenderSamples(float* out, int frames);

  void AfterLateFrame(float unscaledDt) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  // Voice operations for AudioSource (each takes the mutex).
  int Join(AudioSource* s);
  void Leave(AudioSource* s, int voice);
  void SetVoiceClip(int voice, std::shared_ptr<const AudioClip> clip);
  void PlayVoice(AudioSource* s, int voice, int64_t frame);
  void PauseVoice(int voice);
  void ResumeVoice(int voice);
  void StopVoice(int voice);
  int VoiceStateCode(int voice);  // VoiceState as int
  int64_t VoiceOffset(int voice);
  void SeekVoice(int voice, int64_t frame);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  void SyncLocked();
  void SyncListenerLocked();

  std::unique_ptr<AudioBackend> _backend;
  bool _hasMixer = false;
  int _sampleRate = 44100;
  bool _deviceDriven = false;
  double _carry = 0;  // fraction of a frame left over from the last headless render
  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;
  std::vector<float> _scratch;
};

}  // namespace engine

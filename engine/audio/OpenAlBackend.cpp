// The OpenAL Soft loopback mixer: one loopback device and context per AudioSystem, rendering
// interleaved stereo float on request. Engine coordinates (+z forward, left-handed) map to
// OpenAL's (-z forward) by negating z. Distance attenuation is AL_LINEAR_DISTANCE_CLAMPED with
// the reference distance at the source's minimum and the maximum distance at its maximum.
//
// High-pass filter: OpenAL's EFX high-pass is a low shelf at a fixed 250 Hz whose gain below the
// shelf is set, not a cut-off frequency. A cut-off fc is mapped to the gain a first-order
// high-pass at fc has at 250 Hz, 250 / sqrt(250^2 + fc^2): 10 Hz leaves the sound untouched,
// 22 kHz takes the low end down by about 39 dB. Without EFX the filter is ignored (one log line).

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <climits>
#include <cmath>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Maps voice ids to OpenAL sources on one loopback device and its context. Open() has to succeed
// before the other calls are made. A clip is uploaded into a buffer that its voices share, and the
// voices' shared_ptrs keep the clip, and so the buffer, in use. Voice parameters and listener
// values are compared with the last ones sent, and unchanged ones are not sent again. Render()
// pulls the mixed samples, which is also what moves the play positions.
constexpr float SHELF_HZ = 250.0f;

class OpenAlBackend : public AudioBackend {
 public:
  // On failure returns false with the reason in `error`. The device may be open by then; the
  // destructor copes with that half-built state and closes it.
  bool Open(int rate, std::string& error) {
    _rate = rate;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
      return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    _render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !_render) {
      error = "OpenAL loopback entry points are missing";
      return false;
    }
    _device = openLoopback(nullptr);
    if (!_device) {
      error = "the OpenAL loopback device cannot be opened";
      return false;
    }
    if (!formatSupported(_device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      error = "the OpenAL loopback device cannot render stereo float at " + std::to_string(rate) +
              " Hz";
      return false;
    }
    // Key and value pairs, closed by a 0. The channel, type and rate entries must be the format
    // checked above, since Render() hands the mixer a buffer of two floats per frame. HRTF and the
    // output limiter are switched off, so neither alters the mix.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            ALC_MONO_SOURCES,
                            1024,
                            ALC_STEREO_SOURCES,
                            256,
                            0};
    _context = alcCreateContext(_device, attrs);
    if (!_context) {
      error = "no OpenAL context on the loopback device";
      return false;
    }
    Use();
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // Runs after Use() because alGetProcAddress works on the current context. Without EFX the four
    // pointers stay null, and SetFilter() takes a null _genFilters to mean that there are no
    // filters.
    if (alcIsExtensionPresent(_device, "ALC_EXT_EFX")) {
      _genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
      _deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
      _filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
      _filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    }
    alGetError();
    return true;
  }

  // The order matters: OpenAL refuses to delete a buffer that a source still uses, so the voices
  // go before the buffers. The context is then made non-current before it is destroyed, and the
  // device is closed last.
  ~OpenAlBackend() override {
    if (_context) {
      Use();
      for (auto& [id, v] : _voices) ReleaseVoice(v);
      for (auto& [clip, b] : _buffers) alDeleteBuffers(1, &b.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(_context);
    }
    if (_device) alcCloseDevice(_device);
  }

  bool IsNull() const override { return false; }
  int SampleRate() const override { return _rate; }

  int CreateVoice() override {
    Use();
    // OpenAL holds an error until it is read; clearing an old one here keeps it from being taken
    // for a failure of alGenSources.
    alGetError();
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
      if (!_warnedSources)
        Log::Error("Audio: the mixer has no free voices; further sounds stay silent");
      _warnedSources = true;
      // 0 is never a valid id, as _next is raised before use. Find(0) returns null, so later calls
      // for such a voice do nothing.
      return 0;
    }
    _voices[++_next] = v;
    return _next;
  }

  void DestroyVoice(int id) override {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    Use();
    ReleaseVoice(it->second);
    _voices.erase(it);
  }

  void SetClip(int id, std::shared_ptr<const AudioClip> clip) override {
    Voice* v = Find(id);
    if (!v) return;
    // A source accepts a new buffer only when it is not playing or paused, hence the rewind. The
    // old buffer is detached before the clip is released, because BufferFor() may delete buffers
    // of expired clips and cannot delete one that is still attached.
    alSourceRewind(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->clip = std::move(clip);
    if (v->clip) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(BufferFor(v->clip)));
  }

  void SetParams(int id, const VoiceParams& p) override {
    Voice* v = Find(id);
    if (!v) return;
    // The mixer keeps what it was given: only a change is passed on.
    if (v->sentParams && SameParams(v->sent, p)) return;
    v->sent = p;
    v->sentParams = true;
    const ALuint s = v->source;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
      alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
      alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    } else {
      // A sound without a place sits on the listener itself, with no roll-off, so distance and
      // direction have no effect on it. The distance limits need no reset: the spatial branch
      // sends them again when the voice switches back.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
    SetFilter(*v, p.highPass, p.cutoff);
  }

  void Play(int id, int64_t frame) override {
    Voice* v = Find(id);
    if (!v || !v->clip) return;
    // Starts from the initial state whatever the voice was doing; alSourcePlay on a paused source
    // would only resume it. The offset is set before playing so the first sample rendered is
    // already the one at `frame`.
    alSourceRewind(v->source);
    if (frame > 0) alSourcei(v->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    alSourcePlay(v->source);
  }
  void Pause(int id) override {
    if (Voice* v = Find(id); v && State(id) == VoiceState::PLAYING) alSourcePause(v->source);
  }
  void Resume(int id) override {
    // The state check is needed: alSourcePlay would restart a voice that is playing and start a
    // stopped one again.
    if (Voice* v = Find(id); v && State(id) == VoiceState::PAUSED) alSourcePlay(v->source);
  }
  void Stop(int id) override {
    if (Voice* v = Find(id); v && v->clip) alSourceStop(v->source);
  }
  VoiceState State(int id) override {
    Voice* v = Find(id);
    if (!v) return VoiceState::INITIAL;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    switch (state) {
      case AL_PLAYING:
        return VoiceState::PLAYING;
      case AL_PAUSED:
        return VoiceState::PAUSED;
      case AL_STOPPED:
        return VoiceState::STOPPED;
      default:
        return VoiceState::INITIAL;
    }
  }
  int64_t Offset(int id) override {
    Voice* v = Find(id);
    if (!v) return 0;
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    return offset;
  }
  void Seek(int id, int64_t frame) override {
    if (Voice* v = Find(id); v && v->clip)
      alSourcei(v->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
  }
  void SetListener(const ListenerParams& p) override {
    if (_sentListener && SameListener(_listener, p)) return;
    _listener = p;
    _sentListener = true;
    Use();
    alListener3f(AL_POSITION, p.position.x, p.position.y, -p.position.z);
    // OpenAL wants forward and up in one array of six. Both get the same z flip as positions: the
    // engine's forward (0, 0, 1) becomes (0, 0, -1).
    const ALfloat orientation[] = {p.forward.x, p.forward.y, -p.forward.z, p.up.x, p.up.y, -p.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, p.gain);
  }
  // The loopback call takes the device itself, so no context has to be made current first.
  void Render(float* out, int frames) override { _render(_device, out, frames); }

 private:
  struct Voice {
    ALuint source = 0;
    ALuint filter = 0;
    bool filterOn = false;
    // Real gains lie above 0 and up to 1, so -1 matches none of them.
    float filterGain = -1;
    // Keeps the clip alive while the voice uses it, and so keeps BufferFor() from dropping its
    // buffer.
    std::shared_ptr<const AudioClip> clip;
    VoiceParams sent;  // the parameters the mixer has
    // False until the first SetParams(), which must go through even if its values equal the
    // defaults in `sent`.
    bool sentParams = false;
  };

  static bool SameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  static bool SameParams(const VoiceParams& a, const VoiceParams& b) {
    return a.gain == b.gain && a.pitch == b.pitch && a.loop == b.loop && a.spatial == b.spatial &&
           SameVector(a.position, b.position) && a.minDistance == b.minDistance &&
           a.maxDistance == b.maxDistance && a.highPass == b.highPass && a.cutoff == b.cutoff;
  }
  static bool SameListener(const ListenerParams& a, const ListenerParams& b) {
    return SameVector(a.position, b.position) && SameVector(a.forward, b.forward) &&
           SameVector(a.up, b.up) && a.gain == b.gain;
  }
  ListenerParams _listener;  // what the mixer has
  bool _sentListener = false;
  struct Buffer {
    // Weak, so that the cache does not keep a clip in memory that no one else holds.
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  // The current context is process-wide, and another AudioSystem may have made its own current, so
  // this runs ahead of calls that act on sources, buffers or the listener.
  void Use() {
    if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
  }
  // Also makes the context current, so a caller that gets a voice back can go straight on to
  // OpenAL calls.
  Voice* Find(int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return nullptr;
    Use();
    return &it->second;
  }
  // Stops the source and detaches its buffer and filter before deleting anything, so neither is
  // still in use when its own turn comes. The caller must have made the context current.
  void ReleaseVoice(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    alDeleteSources(1, &v.source);
    if (v.filter && _deleteFilters) _deleteFilters(1, &v.filter);
  }

  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = _buffers.find(clip.get());
    // The address alone is not proof of a match, since a new clip can be allocated where a dead
    // one was. lock() gives null for a dead clip, so a stale entry fails the comparison and is
    // removed by the sweep below.
    if (it != _buffers.end() && it->second.clip.lock() == clip) return it->second.id;
    // Clips that are gone (no voice holds them) give their buffers back.
    for (auto b = _buffers.begin(); b != _buffers.end();) {
      if (b->second.clip.expired()) {
        alDeleteBuffers(1, &b->second.id);
        b = _buffers.erase(b);
      } else {
        ++b;
      }
    }
    const size_t bytes = clip->Samples().size() * sizeof(int16_t);
    // ALsizei is an int. Buffer 0 means no buffer, so a clip too large for it leaves the voice
    // without sound.
    if (bytes > static_cast<size_t>(INT_MAX)) return 0;
    Buffer b;
    b.clip = clip;
    alGenBuffers(1, &b.id);
    // OpenAL copies the samples, so the buffer does not depend on the clip's memory afterwards.
    alBufferData(b.id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 clip->Samples().data(), static_cast<ALsizei>(bytes), clip->SampleRate());
    _buffers[clip.get()] = b;
    return b.id;
  }

  void SetFilter(Voice& v, bool on, float cutoff) {
    if (on && !_genFilters) {
      if (!_warnedFilter)
        Log::Warning("Audio: the mixer has no EFX filters; high-pass filters are ignored");
      _warnedFilter = true;
      on = false;
    }
    if (!on) {
      if (v.filterOn) alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
      v.filterOn = false;
      return;
    }
    // Made the first time a voice needs it and kept when the filter is switched off, until
    // ReleaseVoice() deletes it.
    if (!v.filter) {
      _genFilters(1, &v.filter);
      _filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
      _filterf(v.filter, AL_HIGHPASS_GAIN, 1.0f);
    }
    // Example: a cut-off of 1000 Hz gives 250 / sqrt(62500 + 1000000) = 0.243, about 12 dB less
    // below the shelf.
    const float gainLf = SHELF_HZ / std::sqrt(SHELF_HZ * SHELF_HZ + cutoff * cutoff);
    // The source holds a copy of the filter's settings, so a changed gain has to be written to the
    // filter and the filter attached again, in that order.
    if (!v.filterOn || gainLf != v.filterGain) {
      _filterf(v.filter, AL_HIGHPASS_GAINLF, gainLf);
      alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(v.filter));  // copies the settings
      v.filterGain = gainLf;
      v.filterOn = true;
    }
  }

  int _rate = 48000;
  ALCdevice* _device = nullptr;
  ALCcontext* _context = nullptr;
  LPALCRENDERSAMPLESSOFT _render = nullptr;
  LPALGENFILTERS _genFilters = nullptr;
  LPALDELETEFILTERS _deleteFilters = nullptr;
  LPALFILTERI _filteri = nullptr;
  LPALFILTERF _filterf = nullptr;
  std::map<int, Voice> _voices;
  std::map<const AudioClip*, Buffer> _buffers;
  int _next = 0;
  bool _warnedSources = false;
  bool _warnedFilter = false;
};

}  // namespace

// On failure the unfinished backend is destroyed here, which closes what Open() had opened, and
// the caller gets null with the reason in `error`.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int sampleRate, std::string& error) {
  auto b = std::make_unique<OpenAlBackend>();
  if (!b->Open(sampleRate, error)) return nullptr;
  return b;
}

}  // namespace engine

// The null backend: no sound, but play positions advance by rendered time x pitch and non-looping
// voices stop at the end of their clip, exactly as the mixer would move them.

#include <cmath>
#include <cstring>
#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

// Keeps a table of voices by id and moves their play positions by arithmetic alone. The owner
// gives a voice its clip and parameters and starts it; each Render() call then advances the
// playing voices and wraps or stops them at the clip's end. Calls with an unknown id do nothing,
// or answer INITIAL or 0. A voice is PLAYING only while it has a clip: Play() refuses a voice
// without one and SetClip() puts the voice back to INITIAL, so Render() can use the clip
// unchecked.
class NullBackend : public AudioBackend {
 public:
  explicit NullBackend(int rate) : _rate(rate) {}
  bool IsNull() const override { return true; }
  int SampleRate() const override { return _rate; }
  int CreateVoice() override {
    // Ids start at 1, so 0 never names a voice.
    _voices[++_next] = Voice{};
    return _next;
  }
  void DestroyVoice(int v) override { _voices.erase(v); }
  void SetClip(int v, std::shared_ptr<const AudioClip> clip) override {
    if (Voice* x = Find(v)) {
      *x = Voice{std::move(clip), x->params, VoiceState::INITIAL, 0};
    }
  }
  void SetParams(int v, const VoiceParams& p) override {
    if (Voice* x = Find(v)) x->params = p;
  }
  void Play(int v, int64_t frame) override {
    Voice* x = Find(v);
    if (!x || !x->clip) return;
    x->state = VoiceState::PLAYING;
    x->offset = static_cast<double>(frame);
  }
  void Pause(int v) override {
    if (Voice* x = Find(v); x && x->state == VoiceState::PLAYING) x->state = VoiceState::PAUSED;
  }
  void Resume(int v) override {
    if (Voice* x = Find(v); x && x->state == VoiceState::PAUSED) x->state = VoiceState::PLAYING;
  }
  void Stop(int v) override {
    if (Voice* x = Find(v); x && x->clip) {
      x->state = VoiceState::STOPPED;
      x->offset = 0;
    }
  }
  VoiceState State(int v) override {
    Voice* x = Find(v);
    return x ? x->state : VoiceState::INITIAL;
  }
  int64_t Offset(int v) override {
    Voice* x = Find(v);
    if (!x || (x->state != VoiceState::PLAYING && x->state != VoiceState::PAUSED)) return 0;
    return static_cast<int64_t>(std::floor(x->offset));
  }
  void Seek(int v, int64_t frame) override {
    if (Voice* x = Find(v)) x->offset = static_cast<double>(frame);
  }
  void SetListener(const ListenerParams&) override {}
  void Render(float* out, int frames) override {
    if (out) std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (auto& [id, x] : _voices) {
      if (x.state != VoiceState::PLAYING) continue;
      const double total = static_cast<double>(x.clip->Frames());
      // Example: 735 frames at 44100 Hz with pitch 1 and a 22050 Hz clip add 735 x 22050 / 44100 =
      // 367.5. The position is a double so the half frame carries over to the next call; Offset()
      // rounds down and reports 367.
      x.offset += static_cast<double>(frames) * x.params.pitch * x.clip->SampleRate() / _rate;
      if (x.offset < total) continue;
      if (x.params.loop) {
        // Keeps the overshoot so a loop stays in time: position 1100 in a clip of 1000 frames goes
        // on from 100.
        x.offset = std::fmod(x.offset, total);
      } else {
        x.state = VoiceState::STOPPED;
        x.offset = 0;
      }
    }
  }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    VoiceState state = VoiceState::INITIAL;
    double offset = 0;
  };
  Voice* Find(int v) {
    auto it = _voices.find(v);
    return it == _voices.end() ? nullptr : &it->second;
  }
  int _rate;
  int _next = 0;
  std::map<int, Voice> _voices;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend(int sampleRate) {
  return std::make_unique<NullBackend>(sampleRate);
}

}  // namespace engine

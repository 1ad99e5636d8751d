/*
 * Connects the world's audio mixer to an SDL device whose callback thread asks the mixer for
 * samples. Open tries the default driver, then the dummy one, and tells the mixer that a device
 * now drives it; Close undoes this, and the destructor calls it. The mixer must outlive the open
 * device.
 */
#include "app/frontend/AudioDevice.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/audio/AudioSystem.h"

namespace app {

namespace {
// Sound drivers print their own complaints to stderr while SDL probes them (a machine without a
// sound card gets a screenful); the game says once what it found instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    _saved = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If either descriptor is missing, stderr stays as it was.
    if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (_saved >= 0) {
      ::dup2(_saved, STDERR_FILENO);
      ::close(_saved);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int _saved = -1;
};
}  // namespace

AudioDevice::~AudioDevice() {
  Close();
}

void AudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  int frames = bytes / static_cast<int>(sizeof(float) * engine::AudioSystem::CHANNELS);
  if (d->_mixer)
    d->_mixer->RenderSamples(reinterpret_cast<float*>(stream), frames);
  else
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

bool AudioDevice::Open(engine::AudioSystem* mixer, std::string& info) {
  Close();
  if (!mixer) {
    info = "no audio mixer in this world";
    return false;
  }
  // Set before the device exists, since the callback reads it from SDL's audio thread.
  _mixer = mixer;
  SDL_AudioSpec want{}, have{};
  want.freq = mixer->SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = engine::AudioSystem::CHANNELS;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  std::string why;
  QuietStderr quiet;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The second try uses SDL's dummy driver, which pulls in real time without a sound card.
    if (attempt == 1) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      continue;
    }
    // No format changes are allowed, so SDL converts and the callback gets the float layout asked
    // for.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device) {
      _subsystem = true;
      const char* name = SDL_GetCurrentAudioDriver();
      info = name ? name : "?";
      _silent = attempt == 1;
      // Here why still holds the error of the first attempt.
      if (_silent) info = "no sound device here: " + why;
      mixer->SetDeviceDriven(true);
      // Devices open paused, so no callback runs before the mixer knows it is device driven.
      SDL_PauseAudioDevice(_device, 0);
      return true;
    }
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  info = "no sound device (" + why + ")";
  _mixer = nullptr;
  return false;
}

void AudioDevice::Close() {
  if (_device) {
    // Returns once the callback can no longer run, so clearing _mixer below cannot race with it.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    if (_mixer) _mixer->SetDeviceDriven(false);
  }
  _mixer = nullptr;
  _silent = false;
  if (_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
  }
}

}  // namespace app

#pragma once
// AudioDevice: an SDL audio device (the default driver, else "dummy" when there is no sound
// card) whose callback pulls stereo float samples from the world's AudioSystem mixer. Failing to
// open a device never stops the game: the mixer then keeps running headless.

#include <cstdint>
#include <string>

namespace engine {
class AudioSystem;
}

namespace app {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens a device for `mixer` and starts pulling; false (with `info` saying why) otherwise.
  // `info` names the driver on success.
  bool Open(engine::AudioSystem* mixer, std::string& info);
  void Close();
  bool IsOpen() const { return _device != 0; }
  // True when the open device is SDL's dummy driver: the game runs in time but nobody hears it.
  bool Silent() const { return _silent; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  engine::AudioSystem* _mixer = nullptr;
  uint32_t _device = 0;
  bool _subsystem = false;
  bool _silent = false;
};

}  // namespace app

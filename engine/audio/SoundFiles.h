#pragma once
// Sound files: the "sound" asset loader and its decoders. A sound named N is read from the sound
// folder (default "content/sounds") as N.ogg (Ogg Vorbis), else N.wav (RIFF PCM: 8/16/24/32-bit
// integer or 32-bit float, mono or stereo), else N.sound: a small text description of a
// generated placeholder sound, JSON with comments:
//
//   {
//     "kind": "tone",        // tone, noise, chirp (frequency sweep) or silence
//     "waveform": "sine",    // tone and chirp: sine, square, saw or triangle
//     "frequency": 440,      // Hz (chirp: start)
//     "frequencyEnd": 880,   // chirp: end, Hz
//     "length": 0.5,         // seconds (0 < length <= 60)
//     "volume": 0.5,         // peak level 0..1
//     "attack": 0.01,        // linear fade-in, seconds
//     "release": 0.05,       // linear fade-out, seconds
//     "sampleRate": 44100,   // optional, 8000..96000
//     "channels": 1,         // optional, 1 or 2 (the same signal on both)
//     "seed": 1              // noise: the random seed
//   }
//
// The clip has exactly round(length x sampleRate) frames. Broken or missing files log one error
// line naming the sound and the reason, and give null.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundFiles {
 public:
  static void SetFolder(const std::filesystem::path& folder);
  static std::filesystem::path Folder();
  // Installs the loader for kind "sound" (RegisterAudioTypes does this).
  static void RegisterLoader();
  // Loads a sound by name from the folder; logs and returns null on failure.
  static std::shared_ptr<AudioClip> Load(const std::string& name, std::string& error);

  static std::shared_ptr<AudioClip> DecodeWav(const std::string& name,
                                              const std::vector<uint8_t>& bytes,
                                              std::string& error);
  static std::shared_ptr<AudioClip> DecodeOgg(const std::string& name,
                                              const std::vector<uint8_t>& bytes,
                                              std::string& error);
  static std::shared_ptr<AudioClip> Generate(const std::string& name, std::string_view text,
                                             std::string& error);
  // Whether generated sounds make their samples only when a mixer first takes them (set while
  // no mixer plays: headless runs never compute them) or at once (a mixer would stall on them
  // at the first play).
  static void SetDeferGenerated(bool on);
};

}  // namespace engine

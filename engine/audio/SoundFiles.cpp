/*
 * Turns a sound name into a clip of 16-bit samples. Load() checks the name, looks for a file with
 * one of three extensions and passes its bytes to the matching decoder: Ogg Vorbis, WAV, or a text
 * description from which Generate() computes the sound. Each decoder validates its input, returns
 * null with a reason in `error` when it fails, and otherwise ends in an AudioClip factory. The
 * folder and the switch for deferred generation are process-wide state, read at the time of each
 * load.
 */
#include "engine/audio/SoundFiles.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the folder can be read or set even during
// static initialisation. The default is relative to the process's working directory.
std::filesystem::path& FolderRef() {
  static std::filesystem::path folder = "content/sounds";
  return folder;
}

// Longest clip the loaders accept (10 minutes of 48 kHz stereo): bounds memory on damaged files.
constexpr int64_t MAX_FRAMES = 48000LL * 600;
constexpr double PI = 3.14159265358979323846;

// Accepts names with subfolders, such as "steps/grass", but not an empty name, a leading slash, a
// backslash or a ".." component. The comparison is with whole components, so "a..b" passes.
bool NameIsSafe(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

// Little-endian whatever the host. The top byte is widened to unsigned before the shift, as a
// value of 0x80 or more would otherwise reach the sign bit of an int. Example: 44 AC 00 00 gives
// 44100.
uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Maps 1.0 to 32767 and -1.0 to -32767; louder input is clamped, so 1.5 gives 32767 and -1.5 gives
// -32768. `v` must not be NaN, which would slip past both comparisons.
int16_t ToPcm16(double v) {
  double s = std::round(v * 32767.0);
  if (s > 32767.0) s = 32767.0;
  if (s < -32768.0) s = -32768.0;
  return static_cast<int16_t>(s);
}

}  // namespace

void SoundFiles::SetFolder(const std::filesystem::path& folder) {
  FolderRef() = folder;
}
std::filesystem::path SoundFiles::Folder() {
  return FolderRef();
}

void SoundFiles::RegisterLoader() {
  Assets::RegisterLoader(AudioClip::KIND, [](const std::string& name, std::string& error) {
    return std::static_pointer_cast<Asset>(Load(name, error));
  });
}

// The first file found decides: with both an .ogg and a .wav present the .ogg is used, and if it
// is damaged the load fails without trying the .wav. Failures are logged here as well as returned
// in `error`.
std::shared_ptr<AudioClip> SoundFiles::Load(const std::string& name, std::string& error) {
  if (!NameIsSafe(name)) {
    error = "sound name \"" + name + "\" is not a plain name inside the sound folder";
    Log::Error("Sound \"", name, "\": ", error);
    return nullptr;
  }
  const std::filesystem::path base = Folder() / name;
  for (const char* ext : {".ogg", ".wav", ".sound"}) {
    std::filesystem::path path = base;
    // Appends instead of replacing an extension, so the name "hit.1" looks for "hit.1.ogg".
    path += ext;
    // Selects the overload that does not throw; a path that cannot be examined counts as absent.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    auto bytes = Files::ReadBytes(path);
    std::shared_ptr<AudioClip> clip;
    if (!bytes) {
      error = "cannot read the file";
    } else if (std::strcmp(ext, ".ogg") == 0) {
      clip = DecodeOgg(name, *bytes, error);
    } else if (std::strcmp(ext, ".wav") == 0) {
      clip = DecodeWav(name, *bytes, error);
    } else {
      clip = Generate(name,
                      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      error);
    }
    if (!clip) {
      error = path.string() + ": " + error;
      Log::Error("Sound \"", name, "\" cannot be loaded: ", error);
    }
    return clip;
  }
  error = "not found in " + Folder().string() + " (looked for .ogg, .wav and .sound)";
  Log::Error("Sound \"", name, "\" ", error);
  return nullptr;
}

// ---------------------------------------------------------------- WAV

std::shared_ptr<AudioClip> SoundFiles::DecodeWav(const std::string& name,
                                                 const std::vector<uint8_t>& bytes,
                                                 std::string& error) {
  // Walks the chunks up to the data chunk, then checks the format and converts. The format chunk
  // must come before the data, since the walk ends there.
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= n) {
    const uint8_t* chunk = d + pos;
    // Held in 64 bits, so comparing and padding a size near the 32-bit limit cannot wrap. The loop
    // condition guarantees 8 header bytes, so `avail` below cannot go negative.
    uint64_t size = U32(chunk + 4);
    size_t body = pos + 8;
    size_t avail = n - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The last field read, the bit depth, ends at byte 16 of the chunk.
      if (size < 16 || size > avail) {
        error = "damaged format chunk";
        return nullptr;
      }
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      bits = U16(d + body + 14);
      if (format == 0xFFFE) {  // extensible: the sub-format's first two bytes are the format tag
        if (size < 26) {
          error = "damaged extensible format chunk";
          return nullptr;
        }
        format = U16(d + body + 24);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = d + body;
      dataSize =
          static_cast<size_t>(size > avail ? avail : size);  // a cut-off file keeps what is there
      break;
    }
    if (size > avail) break;
    // Chunks start on even offsets, so an odd size is followed by a pad byte: a chunk of 5 bytes
    // with its body at 20 puts the next one at 26.
    pos = body + static_cast<size_t>(size) + (size & 1);
  }
  if (format == 0) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  const bool isFloat = format == 3 && bits == 32;
  const bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!isFloat && !isInt) {
    error = "unsupported sample format (tag " + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels);
    return nullptr;
  }
  // Compared as unsigned, so a huge rate is refused here and cannot turn negative in the cast to
  // int further down.
  if (rate < static_cast<uint32_t>(AudioClip::MIN_SAMPLE_RATE) ||
      rate > static_cast<uint32_t>(AudioClip::MAX_SAMPLE_RATE)) {
    error = "unsupported sample rate " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  // The checks above leave at least one byte per sample and one or two channels, so neither
  // division is by zero. A partial sample at the end is dropped: 101 bytes of 16-bit data give 50
  // samples.
  size_t count = dataSize / bytesPerSample;
  // Tested before the vector is allocated.
  if (static_cast<int64_t>(count / channels) > MAX_FRAMES) {
    error = "too long";
    return nullptr;
  }
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * bytesPerSample;
    if (isFloat) {
      float f;
      // Copied because the data may start at an address not aligned for a float.
      std::memcpy(&f, p, 4);
      // NaN and infinities become silence, which keeps ToPcm16()'s precondition.
      samples[i] = ToPcm16(std::isfinite(f) ? f : 0.0);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
      // 32512.
      samples[i] = static_cast<int16_t>((p[0] - 128) * 256);
    } else {
      // The top two bytes of a little-endian sample are its 16-bit value.
      samples[i] = static_cast<int16_t>(U16(p + bytesPerSample - 2));
    }
  }
  return AudioClip::Create(name, static_cast<int>(rate), channels, std::move(samples), error);
}

// ---------------------------------------------------------------- OGG

std::shared_ptr<AudioClip> SoundFiles::DecodeOgg(const std::string& name,
                                                 const std::vector<uint8_t>& bytes,
                                                 std::string& error) {
  // The decoder takes the length as an int.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "empty or oversized file";
    return nullptr;
  }
  int channels = 0, rate = 0;
  short* out = nullptr;
  // Returns the number of frames per channel and allocates `out` with malloc, so every path below
  // must free it.
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                        &rate, &out);
  if (frames < 0 || !out) {
    if (out) std::free(out);
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  std::vector<int16_t> samples;
  if (channels == 1 || channels == 2)
    samples.assign(out, out + static_cast<size_t>(frames) * channels);
  // Freed before the channel count is reported, so an unsupported stream does not leak its
  // samples.
  std::free(out);
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels);
    return nullptr;
  }
  return AudioClip::Create(name, rate, channels, std::move(samples), error);
}

// ---------------------------------------------------------------- generated sounds

namespace {

// A missing key is no error: `value` keeps the default the caller put there. The range includes
// both ends. A failure names the line and the allowed range.
bool ReadNumber(const Data& root, const char* key, double& value, double lo, double hi,
                std::string& error) {
  const Data* v = root.Get(key);
  if (!v) return true;
  // The isfinite test is needed because NaN compares false with both limits.
  if (!v->IsNumber() || !std::isfinite(v->AsNumber()) || v->AsNumber() < lo || v->AsNumber() > hi) {
    error = std::string("line ") + std::to_string(v->Line()) + ": \"" + key +
            "\" must be a number from " + Log::Join(lo) + " to " + Log::Join(hi);
    return false;
  }
  value = v->AsNumber();
  return true;
}

// Generated sounds make their samples when first asked for (SetDeferGenerated).
std::atomic<bool> deferGenerated{false};

// A generator's kind and waveform, read once from the text before any sample is made.
enum class Kind { TONE, NOISE, CHIRP, SILENCE };
enum class Waveform { SINE, SQUARE, SAW, TRIANGLE };

// Gives -1 to 1, repeating with each whole cycle. At phase 2.25, f is 0.25: sine gives 1, square
// 1, saw -0.5 and triangle 0.
double Wave(Waveform waveform, double phase) {  // phase in cycles
  double f = phase - std::floor(phase);
  switch (waveform) {
    case Waveform::SQUARE:
      return f < 0.5 ? 1.0 : -1.0;
    case Waveform::SAW:
      return 2.0 * f - 1.0;
    case Waveform::TRIANGLE:
      return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
    case Waveform::SINE:
      break;
  }
  return std::sin(2.0 * PI * f);
}

}  // namespace

// Everything that can be wrong with the text is checked before `make` is built, because a deferred
// clip computes its samples after this call has returned and `error` is out of reach.
std::shared_ptr<AudioClip> SoundFiles::Generate(const std::string& name, std::string_view text,
                                                std::string& error) {
  DataParseResult parsed = ParseDataText(text);
  if (!parsed.ok) {
    error = parsed.error;
    return nullptr;
  }
  const Data& root = parsed.value;
  if (!root.IsObject()) {
    error = "expected an object";
    return nullptr;
  }
  static const char* const KNOWN[] = {"kind",       "waveform", "frequency", "frequencyEnd",
                                      "length",     "volume",   "attack",    "release",
                                      "sampleRate", "channels", "seed"};
  for (const auto& [key, value] : root.Members()) {
    bool known = false;
    for (const char* k : KNOWN) known = known || key == k;
    if (!known)
      Log::Warning("Sound \"", name, "\": line ", value.Line(), ": unknown key \"", key,
                   "\" ignored");
  }
  std::string kind = "tone", waveform = "sine";
  if (const Data* k = root.Get("kind")) {
    // A value that is not a string becomes empty and so fails the check below.
    kind = k->IsString() ? k->AsString() : "";
    if (kind != "tone" && kind != "noise" && kind != "chirp" && kind != "silence") {
      error = "\"kind\" must be \"tone\", \"noise\", \"chirp\" or \"silence\"";
      return nullptr;
    }
  }
  if (const Data* w = root.Get("waveform")) {
    waveform = w->IsString() ? w->AsString() : "";
    if (waveform != "sine" && waveform != "square" && waveform != "saw" && waveform != "triangle") {
      error = "\"waveform\" must be \"sine\", \"square\", \"saw\" or \"triangle\"";
      return nullptr;
    }
  }
  double rate = 44100, channels = 1, length = -1, volume = 0.5, attack = 0.005, release = 0.005,
         seed = 1;
  // Stops at the first bad value, so `error` describes that one.
  if (!ReadNumber(root, "sampleRate", rate, 8000, 96000, error) ||
      !ReadNumber(root, "channels", channels, 1, 2, error) ||
      !ReadNumber(root, "length", length, 0, 60, error) ||
      !ReadNumber(root, "volume", volume, 0, 1, error) ||
      !ReadNumber(root, "attack", attack, 0, 60, error) ||
      !ReadNumber(root, "release", release, 0, 60, error) ||
      !ReadNumber(root, "seed", seed, 0, 4294967295.0, error))
    return nullptr;
  // ReadNumber() lets 0 through, so it is refused here along with a missing key.
  if (!root.Has("length") || length <= 0) {
    error = "\"length\" (seconds, above 0) is required";
    return nullptr;
  }
  // Uses the rate rounded down, as it is when converted to int below, so the limit is half of the
  // rate really used.
  const double nyquist = std::floor(rate) / 2;
  double freq = 440, freqEnd = 880;
  if (!ReadNumber(root, "frequency", freq, 1, nyquist, error) ||
      !ReadNumber(root, "frequencyEnd", freqEnd, 1, nyquist, error))
    return nullptr;

  const int sampleRate = static_cast<int>(rate);
  const int ch = static_cast<int>(channels);
  // Rounded to the nearest frame: 0.5 s at 44100 Hz is 22050 frames, while 0.00001 s is 0.44 and
  // rounds to none.
  const int64_t frames = static_cast<int64_t>(std::llround(length * sampleRate));
  if (frames < 1) {
    error = "\"length\" is shorter than one sample";
    return nullptr;
  }
  const Kind kindOf = kind == "noise"     ? Kind::NOISE
                      : kind == "chirp"   ? Kind::CHIRP
                      : kind == "silence" ? Kind::SILENCE
                                          : Kind::TONE;
  const Waveform wave = waveform == "square"     ? Waveform::SQUARE
                        : waveform == "saw"      ? Waveform::SAW
                        : waveform == "triangle" ? Waveform::TRIANGLE
                                                 : Waveform::SINE;
  // Captures by value, since in the deferred case the locals are gone when it runs.
  auto make = [=] {
    std::vector<int16_t> samples(static_cast<size_t>(frames * ch));
    // Seeded from the file, so the same text gives the same noise each time.
    Rng rng(static_cast<uint64_t>(seed));
    double phase = 0;
    // Taken from the rounded frame count, not from `length`, so the release fades towards the
    // clip's actual end.
    const double duration = static_cast<double>(frames) / sampleRate;
    for (int64_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      double v = 0;
      if (kindOf == Kind::NOISE) {
        v = rng.Range(-1.0f, 1.0f);
      } else if (kindOf != Kind::SILENCE) {
        v = Wave(wave, phase);
        // A chirp's frequency moves in a straight line: from 440 to 880 Hz it is 660 halfway.
        double f = kindOf == Kind::CHIRP ? freq + (freqEnd - freq) * (t / duration) : freq;
        // The phase is summed sample by sample, so a changing frequency causes no jump in the
        // wave. Computing it as f x t would make a chirp sweep too far.
        phase += f / sampleRate;
      }
      double env = 1.0;
      if (attack > 0 && t < attack) env = t / attack;
      const double left = duration - t;
      // The lower ramp wins where attack and release overlap: in a 0.1 s sound with attack 0.08
      // and release 0.05, time 0.06 gives min(0.75, 0.8) = 0.75.
      if (release > 0 && left < release) env = std::min(env, left / release);
      const int16_t s = ToPcm16(v * env * volume);
      // Each channel gets the same sample, so a stereo sound is the mono one twice.
      for (int c = 0; c < ch; ++c) samples[static_cast<size_t>(i * ch + c)] = s;
    }
    return samples;
  };
  if (!deferGenerated.load(std::memory_order_relaxed))
    return AudioClip::Create(name, sampleRate, ch, make(), error);
  // The frame count is handed over now, so it must agree with the frames x ch samples that `make`
  // returns later.
  return AudioClip::CreateDeferred(name, sampleRate, ch, frames, std::move(make), error);
}

// Affects sounds generated from now on; existing clips stay as they were made. Relaxed order is
// enough because the flag guards no other data.
void SoundFiles::SetDeferGenerated(bool on) {
  deferGenerated.store(on, std::memory_order_relaxed);
}

}  // namespace engine

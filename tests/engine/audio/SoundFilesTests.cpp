// Sound assets: generated placeholder sounds, WAV reading, and broken or missing files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs each test against a folder of its own under the system's temporary directory. The process
// id in the name keeps test processes that run side by side apart. The sound folder and the loaded
// assets belong to the whole process, so both are set up before and reset after each test.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("brannok-audio-" + std::to_string(getpid()));
    fs::create_directories(_dir);
    SoundFiles::SetFolder(_dir);
    SoundFiles::RegisterLoader();
    // Tests look sounds up by name, so nothing loaded before may answer for a file of this test.
    Assets::Clear();
  }
  void TearDown() override {
    Assets::Clear();
    // The setting outlives the test, so it is pointed away from the folder that is deleted next.
    SoundFiles::SetFolder("content/sounds");
    fs::remove_all(_dir);
  }
  // Binary mode keeps bytes such as 0x0A as they are. The stream is a temporary that closes at the
  // end of the statement, so the file is complete before a test loads it.
  void Write(const std::string& file, const std::string& bytes) {
    std::ofstream(_dir / file, std::ios::binary) << bytes;
  }
  fs::path _dir;
};

// Samples are widened to int before the sign is dropped, as -32768 has no positive int16_t. A clip
// without samples gives 0.
int MaxAbs(const AudioClip& c) {
  int m = 0;
  for (int16_t s : c.Samples()) m = std::max(m, std::abs(static_cast<int>(s)));
  return m;
}

// A RIFF WAVE file: `fmt` body fields, an odd-sized chunk before the data, and the data bytes.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data,
                uint32_t dataSize = 0) {
  // WAV numbers are little-endian: 22050 is 0x5622 and becomes the bytes 22 56 00 00.
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The fields add up to the 16 bytes declared for the chunk. For 2 channels of 16 bits at 22050
  // Hz, the byte rate is 88200 and a frame takes 4 bytes.
  std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                    u16(channels * bits / 8) + u16(bits);
  // The 3-byte LIST chunk is followed by a zero pad byte that its size leaves out; a reader that
  // forgets it looks for the data chunk one byte early. A nonzero dataSize replaces the true size,
  // which is how a cut-off file is made.
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "LIST" + u32(3) + "abc" +
                     std::string(1, '\0') + "data" + u32(dataSize ? dataSize : data.size()) + data;
  // The RIFF size covers everything after itself, so its own 8-byte header is not counted.
  return "RIFF" + u32(body.size()) + body;
}

}  // namespace

TEST_F(SoundFolder, AGeneratedSoundHasTheRequestedLengthRateAndLevel) {
  struct Case {
    const char* text;
    int rate, channels;
    int64_t frames;
    int peak;  // expected peak sample, +-1
  };
  // Frames are length times rate: 0.25 * 44100 = 11025. The chirp's 0.3333333333 * 48000 falls
  // just short of 16000, so the count has to be rounded, not cut. Half volume peaks at 32767 / 2,
  // about 16384. The noise text also holds a comment and a trailing comma, which the parser must
  // accept.
  const Case cases[] = {
      {R"({"kind": "tone", "frequency": 441, "length": 0.25, "volume": 0.5})", 44100, 1, 11025,
       16384},
      {R"({"kind": "chirp", "frequency": 200, "frequencyEnd": 2000, "length": 0.3333333333,
           "sampleRate": 48000, "volume": 1, "attack": 0, "release": 0})",
       48000, 1, 16000, 32767},
      {R"(// two channels of quiet noise
          {"kind": "noise", "length": 0.1, "sampleRate": 22050, "channels": 2, "volume": 0.1, "seed": 7,})",
       22050, 2, 2205, -1},
      {R"({"kind": "silence", "length": 1})", 44100, 1, 44100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto clip = SoundFiles::Generate("g", c.text, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frames(), c.frames);
    // The length follows from the whole frames made, not from the number asked for: the chirp
    // lasts exactly 16000 / 48000 s.
    EXPECT_DOUBLE_EQ(clip->LengthDouble(), static_cast<double>(c.frames) / c.rate);
    // Noise has no exact peak, so -1 selects a ceiling instead: 0.1 * 32767 rounded up is 3277.
    if (c.peak >= 0)
      EXPECT_NEAR(MaxAbs(*clip), c.peak, 1);
    else
      EXPECT_LE(MaxAbs(*clip), 3277);
  }
}

TEST_F(SoundFolder, TheSameNoiseDescriptionGivesTheSameSamples) {
  std::string e;
  const char* text = R"({"kind": "noise", "length": 0.05, "seed": 3})";
  auto a = SoundFiles::Generate("a", text, e), b = SoundFiles::Generate("b", text, e);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Samples(), b->Samples());
  // Two silent clips would be equal as well, so the noise must also be audible.
  EXPECT_GT(MaxAbs(*a), 1000);
}

// Without a mixer, generated sounds make their samples only when asked for: the clip must be
// the same as one made at once, frames before the samples exist included.
TEST_F(SoundFolder, SamplesMadeLaterAreTheSamplesMadeAtOnce) {
  // With two channels, 0.05 s at the default 44100 Hz is 2205 frames but 4410 samples, so mixing
  // up the two counts would show.
  const char* texts[] = {R"({"kind": "noise", "length": 0.05, "seed": 3, "channels": 2})",
                         R"({"kind": "chirp", "waveform": "saw", "length": 0.07,
                             "frequency": 200, "frequencyEnd": 900, "attack": 0.01})"};
  for (const char* text : texts) {
    std::string e;
    SoundFiles::SetDeferGenerated(false);
    auto now = SoundFiles::Generate("now", text, e);
    SoundFiles::SetDeferGenerated(true);
    auto later = SoundFiles::Generate("later", text, e);
    // Switched off before the checks, since a failed assertion leaves the test early and the
    // setting would carry over into later tests.
    SoundFiles::SetDeferGenerated(false);
    ASSERT_TRUE(now && later) << e;
    // Frames and channels are asked for before Samples(), which makes the data; the other way
    // round, the counts would no longer be tested on a clip without samples.
    EXPECT_EQ(later->Frames(), now->Frames());
    EXPECT_EQ(later->Channels(), now->Channels());
    EXPECT_EQ(later->Samples(), now->Samples());
  }
}

TEST_F(SoundFolder, ReadsWavFilesOfEverySupportedSampleFormat) {
  // Low byte first: 00 40 is 0x4000, 00 C0 is -0x4000, FF 7F is 32767 and 01 80 is -32767.
  std::string pcm16 = {char(0x00), char(0x40), char(0x00), char(0xC0),
                       char(0xFF), char(0x7F), char(0x01), char(0x80)};
  // 8-bit WAV samples are unsigned around 128, so 0xC0 gives (192 - 128) * 256 = 0x4000 and 0x40
  // gives -0x4000.
  std::string pcm8 = {char(0xC0), char(0x40)};
  // Floats scale by 32767 and round: 0.5 becomes 16384, and -1 becomes -32767, not -32768.
  float f[2] = {0.5f, -1.0f};
  std::string flt(reinterpret_cast<const char*>(f), sizeof f);
  // The lowest byte of each 24-bit sample, 0x11 and 0x22, is dropped by the conversion to 16 bits.
  std::string pcm24 = {char(0x11), char(0x00), char(0x40), char(0x22), char(0x00), char(0xC0)};
  struct Case {
    std::string file;
    int channels;
    // Channels are interleaved, so the four samples of the stereo case are two frames.
    std::vector<int16_t> samples;
  } cases[] = {
      {Wav(1, 2, 22050, 16, pcm16), 2, {0x4000, -0x4000, 32767, -32767}},
      {Wav(1, 1, 22050, 8, pcm8), 1, {0x4000, -0x4000}},
      {Wav(3, 1, 22050, 32, flt), 1, {16384, -32767}},
      {Wav(1, 1, 22050, 24, pcm24), 1, {0x4000, -0x4000}},
      // A file cut off inside its data keeps the whole samples that are there.
      {Wav(1, 1, 22050, 16, pcm16.substr(0, 5), 1000), 1, {0x4000, -0x4000}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip =
        SoundFiles::DecodeWav("w", std::vector<uint8_t>(c.file.begin(), c.file.end()), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Samples(), c.samples);
  }
}

TEST_F(SoundFolder, BrokenOrMissingSoundsGiveNullAndOneClearLogLine) {
  Write("garbage.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunk");
  // Offset 12 is the name of the format chunk, after RIFF, the size and WAVE. Renamed, it is an
  // unknown chunk, and the data arrives without a format.
  Write("noformat.wav", Wav(1, 1, 22050, 16, "ab").replace(12, 4, "xxxx"));
  // Format 7 is mu-law; the formats read are 1, integer PCM, and 3, float.
  Write("mulaw.wav", Wav(7, 1, 8000, 8, "ab"));
  // The 24 bytes are two whole frames of six channels, which leaves the channel count as the only
  // reason to refuse.
  Write("surround.wav", Wav(1, 6, 44100, 16, std::string(24, '\0')));
  // A valid header with no samples counts as an error, not as an empty clip.
  Write("empty.wav", Wav(1, 1, 44100, 16, ""));
  Write("fake.ogg", "OggS but not really a vorbis stream");
  Write("badjson.sound", R"({"kind": "tone", "length": )");
  Write("nolength.sound", R"({"kind": "tone"})");
  Write("toolong.sound", R"({"kind": "tone", "length": 3600})");
  Write("badkind.sound", R"({"kind": "meow", "length": 1})");
  // 30000 Hz lies above 22050 Hz, half the default sample rate.
  Write("highpitch.sound", R"({"kind": "tone", "length": 1, "frequency": 30000})");
  for (const char* name :
       {"garbage", "noformat", "mulaw", "surround", "empty", "fake", "badjson", "nolength",
        "toolong", "badkind", "highpitch", "missing", "../escape", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    // A new capture for every name, so the single entry expected below belongs to this lookup.
    LogCapture log;
    EXPECT_EQ(Assets::Find<AudioClip>(name), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u) << log.All();
    EXPECT_EQ(log.Entries()[0].level, LogLevel::ERROR);
    EXPECT_EQ(log.Count(std::string("Sound \"") + name + "\""), 1) << log.All();
  }
}

TEST_F(SoundFolder, UnknownKeysInADescriptionAreReportedAndIgnored) {
  // Were the misspelt key taken for the length, the clip would last 2 s instead of 0.5 s.
  Write("typo.sound", R"({"kind": "tone", "length": 0.5, "lenght": 2})");
  LogCapture log;
  auto clip = Assets::Find<AudioClip>("typo");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "typo");
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  EXPECT_EQ(log.Count("unknown key \"lenght\""), 1);
}

TEST_F(SoundFolder, PrefersOggThenWavThenADescription) {
  // The two files differ in length, so the length alone tells which was read: 16000 bytes are 8000
  // samples of 16 bits.
  Write("both.wav", Wav(1, 1, 8000, 16, std::string(16000, '\0')));  // 1 s
  Write("both.sound", R"({"kind": "tone", "length": 0.5})");
  auto clip = Assets::Find<AudioClip>("both");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

// Without the fixture, the test sets the sound folder and clears the assets itself, before and
// after.
TEST(ContentSounds, ThePlaceholderSoundsOfTheContentFolderLoad) {
  TypeRegistry registry;
  RegisterAudioTypes(registry);
  ASSERT_TRUE(registry.Find("AudioSource"));
  ASSERT_TRUE(registry.Find("AudioHighPassFilter"));
  SoundFiles::SetFolder(fs::path(BRANNOK_CONTENT_DIR) / "sounds");
  Assets::Clear();
  LogCapture log;
  auto tone = Assets::Find<AudioClip>("test_tone");
  auto loop = Assets::Find<AudioClip>("test_loop");
  ASSERT_TRUE(tone && loop) << log.All();
  EXPECT_FLOAT_EQ(tone->Length(), 0.5f);
  EXPECT_EQ(tone->SampleRate(), 44100);
  EXPECT_FLOAT_EQ(loop->Length(), 1.0f);
  // Even a warning fails here, such as the one for an unknown key in a description.
  EXPECT_TRUE(log.Entries().empty()) << log.All();
  Assets::Clear();
  SoundFiles::SetFolder("content/sounds");
}

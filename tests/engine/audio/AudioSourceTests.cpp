// Play, pause, unpause, stop, play position and clip end, on the OpenAL loopback mixer and on
// the null backend alike, driven by world frames the way a headless run drives them.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AudioTestKit.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"

using namespace engine;
using audiotest::AudioWorld;
using audiotest::Tone;

class AudioSourceTest : public ::testing::TestWithParam<bool> {
 protected:
  AudioWorld w{GetParam()};
};

TEST_P(AudioSourceTest, UsesTheRequestedBackend) {
  EXPECT_EQ(w.audio->HasMixer(), !GetParam());
}

TEST_P(AudioSourceTest, PauseFreezesThePositionAndUnPauseResumesIt) {
  AudioSource* s = w.Source(Tone(1.0));
  s->Play();
  w.Frames(3, 0.1f);
  EXPECT_NEAR(s->Time(), 0.3f, 1e-4);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsPaused());
  w.Frames(5, 0.1f);
  EXPECT_NEAR(s->Time(), 0.3f, 1e-4);
  EXPECT_FALSE(s->IsPlaying());
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  w.Frames(1, 0.1f);
  EXPECT_NEAR(s->Time(), 0.4f, 1e-4);
}

TEST_P(AudioSourceTest, UnPauseRestartsNeitherAFinishedNorAStoppedSource) {
  AudioSource* finished = w.Source(Tone(0.2));
  AudioSource* stopped = w.Source(Tone(1.0));
  AudioSource* never = w.Source(Tone(1.0));
  finished->Play();
  stopped->Play();
  w.Frames(3, 0.1f);
  stopped->Stop();
  ASSERT_FALSE(finished->IsPlaying());
  ASSERT_FALSE(stopped->IsPlaying());
  for (AudioSource* s : {finished, stopped, never}) {
    s->UnPause();
    EXPECT_FALSE(s->IsPlaying());
  }
  w.Frames(2, 0.1f);
  for (AudioSource* s : {finished, stopped, never}) {
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(s->IsPaused());
    EXPECT_EQ(s->Time(), 0.0f);
  }
}

// A device plays in real time whatever the time scale: the headless clock is the unscaled delta.
struct EndCase {
  float timeScale;
  float pitch;
  int framesToEnd;  // 0.1 s frames of a 1 s clip
};

TEST_P(AudioSourceTest, ANonLoopingSourceEndsAtItsClipLengthWhateverTheTimeScale) {
  for (EndCase c : {EndCase{1.0f, 1.0f, 10}, EndCase{0.0f, 1.0f, 10}, EndCase{3.0f, 1.0f, 10},
                    EndCase{0.0f, 2.0f, 5}, EndCase{1.0f, 0.5f, 20}}) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << ", pitch " << c.pitch);
    w.world.GetTime().timeScale = c.timeScale;
    AudioSource* s = w.Source(Tone(1.0));
    s->SetPitch(c.pitch);
    s->Play();
    w.Frames(c.framesToEnd - 1, 0.1f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.1f * c.pitch * (c.framesToEnd - 1), 1e-3);
    w.Frames(1, 0.1f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0f);
    w.world.Destroy(&s->GetNode());
  }
}

TEST_P(AudioSourceTest, ALoopingSourceKeepsPlayingAndWraps) {
  AudioSource* s = w.Source(Tone(0.3));
  s->SetLoop(true);
  s->Play();
  w.Frames(10, 0.1f);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.1f, 1e-3);  // 1.0 s into a 0.3 s loop
  s->SetLoop(false);
  w.Frames(3, 0.1f);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_P(AudioSourceTest, SetTimeSeeksWhilePlayingAndSetsTheStartWhileStopped) {
  AudioSource* s = w.Source(Tone(1.0));
  s->SetTime(0.5f);
  EXPECT_NEAR(s->Time(), 0.5f, 1e-4);
  s->Play();
  w.Frames(1, 0.1f);
  EXPECT_NEAR(s->Time(), 0.6f, 1e-4);
  s->SetTime(0.2f);
  EXPECT_NEAR(s->Time(), 0.2f, 1e-4);
  w.Frames(7, 0.1f);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.9f, 1e-4);
  s->Play();  // restarts from the beginning
  EXPECT_NEAR(s->Time(), 0.0f, 1e-4);
  s->SetTime(5.0f);  // past the end: clamped to the last frame, so the sound ends at once
  w.Frames(1, 0.1f);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_P(AudioSourceTest, DisablingStopsTheSoundAndPlayOnStartPlaysWhenEnabled) {
  AudioSource* s = w.Source(Tone(1.0));
  s->Play();
  w.Frames(1, 0.1f);
  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
  s->Play();  // a disabled source cannot play
  EXPECT_FALSE(s->IsPlaying());
  s->SetEnabled(true);
  EXPECT_FALSE(s->IsPlaying());
  s->SetEnabled(false);
  s->SetPlayOnStart(true);
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0.0f);
}

TEST_P(AudioSourceTest, ChangingTheClipStopsAndASourceWithoutClipNeverPlays) {
  AudioSource* s = w.Source(Tone(1.0));
  s->Play();
  w.Frames(1, 0.1f);
  s->SetClip(Tone(0.5));
  EXPECT_FALSE(s->IsPlaying());
  s->SetClip(nullptr);
  s->Play();
  w.Frames(1, 0.1f);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0.0f);
}

TEST_P(AudioSourceTest, DeviceDrivenModeAdvancesOnlyByRenderedSamples) {
  AudioSource* s = w.Source(Tone(1.0));
  w.audio->SetDeviceDriven(true);
  s->Play();
  w.Frames(5, 0.1f);
  EXPECT_EQ(s->Time(), 0.0f);
  std::vector<float> out(2 * 4800);
  w.audio->RenderSamples(out.data(), 4800);
  EXPECT_NEAR(s->Time(), 0.1f, 1e-4);
}

TEST_P(AudioSourceTest, ASourceWithoutAnAudioSystemStaysSilentAndSafe) {
  World bare;
  bare.CreateScene("Bare");
  auto* s = bare.CreateNode("S")->AddComponent<AudioSource>();
  s->SetClip(Tone(0.1));
  s->Play();
  bare.Frame(0.1f);
  EXPECT_FALSE(s->IsPlaying());
  s->UnPause();
  s->SetTime(0.05f);
  EXPECT_NEAR(s->Time(), 0.05f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Null" : "OpenAl"; });

TEST(AudioSourceSettings, SettersKeepValuesInRange) {
  AudioWorld w(true);
  AudioSource* s = w.Source(Tone(0.1));
  s->SetVolume(2.0f);
  EXPECT_EQ(s->Volume(), 1.0f);
  s->SetVolume(-1.0f);
  EXPECT_EQ(s->Volume(), 0.0f);
  s->SetVolume(NAN);
  EXPECT_EQ(s->Volume(), 0.0f);
  s->SetPitch(-3.0f);
  EXPECT_EQ(s->Pitch(), 0.0f);
  s->SetPitch(INFINITY);
  EXPECT_EQ(s->Pitch(), 0.0f);
  s->SetMinDistance(-5.0f);
  EXPECT_EQ(s->MinDistance(), 0.0f);
}

// The front-end's audio callback pulls samples on its own thread while the game plays, seeks
// and destroys sources; the mixer's lock keeps the two apart.
TEST_P(AudioSourceTest, ADeviceThreadCanRenderWhileTheGameChangesSources) {
  w.audio->SetDeviceDriven(true);
  std::atomic<bool> done{false};
  std::atomic<int64_t> rendered{0};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      w.audio->RenderSamples(out.data(), 256);
      rendered += 256;
    }
  });
  AudioSource* keeper = w.Source(Tone(10.0));
  keeper->SetLoop(true);
  keeper->Play();
  // The device may have rendered a lot before the keeper played: count from here.
  const int64_t renderedBeforePlay = rendered;
  for (int i = 0; i < 200; ++i) {
    AudioSource* s = w.Source(Tone(0.05), Vector3(static_cast<float>(i % 7), 0, 3));
    s->SetSpatial(i % 2 == 0);
    s->Play();
    s->SetTime(0.01f);
    if (i % 3 == 0) s->Pause();
    w.Frames(1, 0.0f);
    w.world.Destroy(&s->GetNode());
  }
  while (rendered < renderedBeforePlay + 4800) std::this_thread::yield();
  done = true;
  device.join();
  EXPECT_TRUE(keeper->IsPlaying());
  EXPECT_GT(keeper->Time(), 0.0f);
}

// The mixer's default rate is the usual clip rate, so such clips end on the frame their length
// says, on both backends.
TEST_P(AudioSourceTest, AClipAtTheDefaultMixerRateEndsOnItsLastFrame) {
  World world;
  world.CreateScene("Default rate");
  AudioSettings settings;
  settings.nullBackend = GetParam();
  AudioSystem* audio = InstallAudio(world, settings);
  ASSERT_EQ(audio->SampleRate(), 44100);
  auto* s = world.CreateNode("S")->AddComponent<AudioSource>();
  s->SetClip(Tone(1.0, 441, 0.25, 44100));
  s->Play();
  for (int i = 0; i < 59; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_TRUE(s->IsPlaying());
  world.Frame(1.0f / 60.0f);
  EXPECT_FALSE(s->IsPlaying());
}

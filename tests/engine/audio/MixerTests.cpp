// Rendered samples from the OpenAL loopback mixer: distance roll-off, listener volume, high-pass.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestKit.h"
#include "engine/audio/AudioHighPassFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Node.h"

using namespace engine;
using audiotest::AudioWorld;
using audiotest::Tone;

namespace {

// RMS of both channels over `frames` frames, after `warmUp` frames that let gain ramps settle.
double RenderedRms(AudioSystem& audio, int frames = 4800, int warmUp = 2400) {
  // One buffer serves both renders, so it is sized for the longer one, with two floats per frame
  // for the stereo channels.
  std::vector<float> out(2 * static_cast<size_t>(std::max(frames, warmUp)));
  audio.RenderSamples(out.data(), warmUp);
  // Overwrites the warm-up samples, so only settled output is measured.
  audio.RenderSamples(out.data(), frames);
  double sum = 0;
  for (int i = 0; i < 2 * frames; ++i) sum += static_cast<double>(out[i]) * out[i];
  return std::sqrt(sum / (2.0 * frames));
}

// Playback here moves only with rendered samples, so a test applies its settings with a
// zero-length frame and then renders as much sound as it wants to measure.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test measures a backend without a mixer.
    ASSERT_TRUE(w.audio->HasMixer()) << "the OpenAL loopback mixer did not open";
    w.audio->SetDeviceDriven(true);
    Node* ears = w.world.CreateNode("Camera");
    ears->AddComponent<AudioListener>();
  }
  // The listener volume is static and outlives the world, so a test that changes it would
  // otherwise affect the next one.
  void TearDown() override { AudioListener::SetVolume(1.0f); }

  // A looping 1 kHz tone straight ahead of the listener at `distance`, measured alone.
  double MeasureAt(float distance, float minDistance, float maxDistance) {
    // 0.1 s at 48000 Hz is 4800 frames, the default measuring length. Each measurement thus covers
    // one whole loop and does not depend on where it starts.
    AudioSource* s = w.Source(Tone(0.1), Vector3(0, 0, distance));
    s->SetSpatial(true);
    s->SetLoop(true);
    s->SetMinDistance(minDistance);
    s->SetMaxDistance(maxDistance);
    s->Play();
    w.Frames(1, 0.0f);  // passes positions to the mixer
    double rms = RenderedRms(*w.audio);
    // Removes the tone so that the next measurement hears only its own source.
    w.world.Destroy(&s->GetNode());
    return rms;
  }

  AudioWorld w{false};
};

}  // namespace

TEST_F(MixerTest, MinAndMaxDistanceMapToALinearRollOff) {
  const double full = MeasureAt(5.0f, 10.0f, 30.0f);  // inside the minimum distance
  // Guards the divisions below: a silent reference would make the ratios meaningless.
  ASSERT_GT(full, 0.01);
  struct Case {
    float distance;
    double gain;
  };
  // Gain falls in a straight line from 1 at 10 to 0 at 30: distance 15 gives (30 - 15) / 20 =
  // 0.75. At 45 it stays 0 and does not go negative.
  for (Case c : {Case{10, 1.0}, Case{15, 0.75}, Case{20, 0.5}, Case{25, 0.25}, Case{30, 0.0},
                 Case{45, 0.0}}) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    EXPECT_NEAR(MeasureAt(c.distance, 10.0f, 30.0f) / full, c.gain, 2e-3);
  }
}

TEST_F(MixerTest, ANonSpatialSourceIgnoresDistanceAndFollowsItsVolume) {
  AudioSource* s = w.Source(Tone(0.1), Vector3(0, 0, 100));
  s->SetLoop(true);
  // The source is 100 away, ten times this maximum, so it would be silent if distance counted.
  s->SetMaxDistance(10);
  s->Play();
  w.Frames(1, 0.0f);
  const double full = RenderedRms(*w.audio);
  EXPECT_GT(full, 0.1);
  s->SetVolume(0.5f);
  w.Frames(1, 0.0f);
  EXPECT_NEAR(RenderedRms(*w.audio) / full, 0.5, 1e-3);
}

TEST_F(MixerTest, ListenerVolumeScalesEverythingAndZeroSilences) {
  AudioSource* s = w.Source(Tone(0.1));
  s->SetLoop(true);
  s->Play();
  w.Frames(1, 0.0f);
  const double full = RenderedRms(*w.audio);
  AudioListener::SetVolume(0.25f);
  // A changed volume reaches the mixer with the next frame, so one runs before each measurement.
  w.Frames(1, 0.0f);
  EXPECT_NEAR(RenderedRms(*w.audio) / full, 0.25, 1e-3);
  AudioListener::SetVolume(0.0f);
  w.Frames(1, 0.0f);
  EXPECT_LT(RenderedRms(*w.audio), 1e-6);
  EXPECT_TRUE(s->IsPlaying());  // muting does not stop sounds
}

TEST_F(MixerTest, HighPassFilterRemovesLowSoundsByCutOff) {
  AudioSource* s = w.Source(Tone(0.1, 100.0));  // 100 Hz, ten whole cycles
  s->SetLoop(true);
  s->Play();
  w.Frames(1, 0.0f);
  const double open = RenderedRms(*w.audio, 9600, 9600);
  auto* f = s->GetNode().AddComponent<AudioHighPassFilter>();
  // A cut-off far below the 100 Hz tone must leave it nearly unchanged; the 22000 Hz one further
  // down must take away at least nine tenths.
  f->SetCutoffFrequency(10.0f);
  w.Frames(1, 0.0f);
  EXPECT_NEAR(RenderedRms(*w.audio, 9600, 9600) / open, 1.0, 0.02);
  f->SetCutoffFrequency(22000.0f);
  w.Frames(1, 0.0f);
  EXPECT_LT(RenderedRms(*w.audio, 9600, 9600) / open, 0.1);
  // Disabling the filter must bring the open level back without removing the component.
  f->SetEnabled(false);
  w.Frames(1, 0.0f);
  EXPECT_NEAR(RenderedRms(*w.audio, 9600, 9600) / open, 1.0, 0.02);
}

TEST_F(MixerTest, TwoMixersRenderTheSameSceneBitForBit) {
  auto render = [](AudioWorld& aw) {
    aw.audio->SetDeviceDriven(true);
    AudioSource* s = aw.Source(Tone(0.1), Vector3(3, 0, 12));
    // The sideways position, roll-off and pitch bring panning, distance gain and resampling into
    // the comparison.
    s->SetSpatial(true);
    s->SetMinDistance(2);
    s->SetMaxDistance(20);
    s->SetPitch(1.25f);
    s->Play();
    aw.Frames(1, 0.0f);
    std::vector<float> out(2 * 3000);
    // At pitch 1.25 these 3000 frames use 3750 of the clip's 4800, so the tone does not end within
    // the buffer.
    aw.audio->RenderSamples(out.data(), 3000);
    return out;
  };
  AudioWorld other(false);
  std::vector<float> a = render(w), b = render(other);
  EXPECT_EQ(a, b);
  // Two silent buffers would also be equal, so the output must contain sound.
  double energy = 0;
  for (float v : a) energy += std::fabs(v);
  EXPECT_GT(energy, 1.0);
}

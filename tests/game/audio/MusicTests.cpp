// Music layers: activation, fades, replacement, and the edge cases of the track arrays.

#include "tests/game/audio/AudioFixture.h"

namespace game::test {
namespace {

class MusicTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    SettleGlobalVolume();
  }
  Track Layer(const char* name, float fadeIn, float fadeOut, bool playing = false) {
    Track tr;
    tr._clip = MakeClip(name, 2.0f);
    tr._fadeIn = fadeIn;
    tr._fadeOut = fadeOut;
    tr._playing = playing;
    return tr;
  }
  float LayerVolume(size_t i) const {
    const AudioObject* ao = manager->CurrentTracks().at(i)._ao.Get();
    return ao ? ao->Volume() : -1.0f;
  }
};

TEST_F(MusicTest, FirstLayerIsActiveOthersAsSetAndLayersLoop) {
  manager->PlayMusic({Layer("base", 0, 0), Layer("drums", 0, 0), Layer("flute", 0, 0, true)});
  t.Frame(FRAME);
  EXPECT_EQ(LayerVolume(0), 1.0f);
  EXPECT_EQ(LayerVolume(1), 0.0f);
  EXPECT_EQ(LayerVolume(2), 1.0f);
  const AudioObject* base = manager->CurrentTracks()[0]._ao.Get();
  EXPECT_EQ(base->GetNode().Name(), "Music");
  EXPECT_TRUE(base->_music);
  EXPECT_FALSE(base->_destroyAutomatically);
  EXPECT_TRUE(base->Source()->Loop());
  EXPECT_TRUE(manager->Sounds().empty());  // music is not paused by the gate
  t.RunSeconds(3.0, FRAME);                // longer than the 2 s clip
  EXPECT_TRUE(base->Source()->IsPlaying());
}

TEST_F(MusicTest, LayersFadeByTheirFadeInTime) {
  manager->PlayMusic({Layer("base", 4, 0), Layer("drums", 4, 0), Layer("flute", 0, 0)});
  t.Frame(FRAME);
  EXPECT_NEAR(LayerVolume(0), 0.25f / 60.0f, 1e-6f);  // starts silent, climbs over 4 s
  manager->SetMusicLayerActive(1, true);
  manager->SetMusicLayerActive(2, true);
  t.RunSeconds(2.0, FRAME);
  EXPECT_NEAR(LayerVolume(1), 0.5f, 1e-3f);
  EXPECT_EQ(LayerVolume(2), 1.0f);
  manager->SetMusicLayerActive(2, false);  // no fade time: silent at once
  t.Frame(FRAME);
  EXPECT_EQ(LayerVolume(2), 0.0f);
  t.RunSeconds(2.1, FRAME);
  EXPECT_EQ(LayerVolume(1), 1.0f);
  manager->SetMusicLayerActive(1, false);
  t.RunSeconds(2.0, FRAME);
  EXPECT_NEAR(LayerVolume(1), 0.5f, 1e-3f);
}

TEST_F(MusicTest, MusicVolumeReachesEveryLayerWithinAFrame) {
  manager->PlayMusic({Layer("base", 0, 0)});
  auto effect = manager->PlaySound(MakeClip("bark", 5.0f), {}, false);
  t.Frame(FRAME);
  AudioManager::MUSIC_VOLUME = 0.25f;
  t.Frame(FRAME);
  EXPECT_FLOAT_EQ(manager->CurrentTracks()[0]._ao->Source()->Volume(), 0.25f);
  EXPECT_FLOAT_EQ(effect->Source()->Volume(), 1.0f);
}

TEST_F(MusicTest, ReplacedLayersFadeOutAndLayersReplacedTwiceStopAtOnce) {
  manager->PlayMusic({Layer("a", 0, 2)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> a = manager->CurrentTracks()[0]._ao;
  manager->PlayMusic({Layer("b", 0, 2)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> b = manager->CurrentTracks()[0]._ao;
  ASSERT_TRUE(a);
  EXPECT_LT(a->Volume(), 1.0f);  // fading out
  EXPECT_TRUE(a->Source()->IsPlaying());

  manager->PlayMusic({Layer("c", 0, 2)});
  EXPECT_FALSE(a->Source()->IsPlaying());  // stopped at once
  t.Frame(FRAME);
  EXPECT_FALSE(a);  // and gone
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->Source()->IsPlaying());
  t.RunSeconds(2.1, FRAME);
  EXPECT_FALSE(b);  // faded out over 2 s, then destroyed
}

TEST_F(MusicTest, StopMusicFadesTheCurrentLayersOut) {
  manager->PlayMusic({Layer("slow", 0, 1), Layer("cut", 0, 0, true)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> slow = manager->CurrentTracks()[0]._ao;
  engine::Ref<AudioObject> cut = manager->CurrentTracks()[1]._ao;
  manager->StopMusic();
  EXPECT_TRUE(manager->CurrentTracks().empty());
  t.Frame(FRAME);
  EXPECT_FALSE(cut);  // no fade-out time: removed at once
  ASSERT_TRUE(slow);
  EXPECT_NEAR(slow->Volume(), 1.0f - 1.0f / 60.0f, 1e-5f);
  t.RunSeconds(1.0, FRAME);
  EXPECT_FALSE(slow);
}

// Stopping the music while replaced layers still fade: those fade on and go too, rather than
// looping on unreferenced until the scene ends.
TEST_F(MusicTest, StopMusicWhileOldLayersFadeRemovesThemAll) {
  manager->PlayMusic({Layer("a", 0, 2)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> a = manager->CurrentTracks()[0]._ao;
  manager->PlayMusic({Layer("b", 0, 1)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> b = manager->CurrentTracks()[0]._ao;
  manager->StopMusic();
  t.Frame(FRAME);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->Source()->IsPlaying());  // not stopped: still fading
  t.RunSeconds(1.1, FRAME);
  EXPECT_FALSE(b);
  ASSERT_TRUE(a);
  t.RunSeconds(1.0, FRAME);
  EXPECT_FALSE(a);
  EXPECT_EQ(CountNodes("Music"), 0);
}

// An empty array acts as StopMusic; layers without a clip are skipped; a layer index out of
// range is ignored.
TEST_F(MusicTest, BrokenTrackArraysPlayWhatTheyCan) {
  manager->PlayMusic({Layer("a", 0, 0)});
  t.Frame(FRAME);
  engine::Ref<AudioObject> a = manager->CurrentTracks()[0]._ao;
  manager->PlayMusic({});
  EXPECT_TRUE(manager->CurrentTracks().empty());
  t.Frame(FRAME);
  EXPECT_FALSE(a);

  Track noClip;
  manager->PlayMusic({noClip, Layer("b", 0, 0, true)});
  t.Frame(FRAME);
  ASSERT_EQ(manager->CurrentTracks().size(), 2u);
  EXPECT_FALSE(manager->CurrentTracks()[0]._ao);
  EXPECT_EQ(LayerVolume(1), 1.0f);
  manager->SetMusicLayerActive(2, false);
  manager->SetMusicLayerActive(-1, false);
  t.Frame(FRAME);
  EXPECT_EQ(LayerVolume(1), 1.0f);
}

}  // namespace
}  // namespace game::test

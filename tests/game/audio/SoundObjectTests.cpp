// Sound objects: the volume model, automatic destruction, fades, the listed sounds.

#include <cmath>

#include "tests/game/audio/AudioFixture.h"

namespace game::test {
namespace {

using SoundObjectTest = AudioFixture;

TEST_F(SoundObjectTest, PlaySoundWithoutClipReturnsNoneAndMakesNothing) {
  const int before = CountNodes("Audio ");
  EXPECT_FALSE(manager->PlaySound(nullptr, {1, 2, 3}));
  EXPECT_FALSE(manager->PlaySound(nullptr, {}, 1.0f, 2.0f, false, false));
  EXPECT_EQ(CountNodes("Audio "), before);
  EXPECT_TRUE(manager->Sounds().empty());
}

TEST_F(SoundObjectTest, PlaySoundMakesAPositionalSourceAtThePoint) {
  auto ao = manager->PlaySound(MakeClip("bark", 1.0f), {1, 2, 3}, 4.0f, 9.0f);
  ASSERT_TRUE(ao);
  EXPECT_EQ(ao->GetNode().Name(), "Audio bark");
  EXPECT_EQ(ao->GetNode().Position(), engine::Vector3(1, 2, 3));
  engine::AudioSource* s = ao->Source();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_TRUE(s->Spatial());
  EXPECT_EQ(s->MinDistance(), 4.0f);
  EXPECT_EQ(s->MaxDistance(), 9.0f);
  EXPECT_TRUE(ao->_destroyAutomatically);
  ASSERT_EQ(manager->Sounds().size(), 1u);
}

// source volume = (music or sound volume) x own volume x global volume.
TEST_F(SoundObjectTest, VolumeModel) {
  SettleGlobalVolume();
  struct Case {
    const char* name;
    float music, sound, own;
    bool isMusic;
    float global;  // < 0: leave the global volume at 1; 0: FadeOut(0)
    float expected;
  };
  const Case cases[] = {
      {"sound at full volumes", 1.0f, 1.0f, 1.0f, false, -1, 1.0f},
      {"sound volume times own volume", 0.25f, 0.5f, 0.5f, false, -1, 0.25f},
      {"music ignores the sound volume", 0.5f, 0.0f, 1.0f, true, -1, 0.5f},
      {"sound ignores the music volume", 0.0f, 0.75f, 1.0f, false, -1, 0.75f},
      {"global volume silenced", 1.0f, 1.0f, 1.0f, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->FadeOut(-1.0f);
    SettleGlobalVolume();
    AudioManager::MUSIC_VOLUME = c.music;
    AudioManager::SOUND_VOLUME = c.sound;
    auto ao = manager->PlaySound(MakeClip("v", 5.0f), {}, false);
    ASSERT_TRUE(ao);
    if (c.isMusic) ao->SetMusic();
    if (c.global == 0) manager->FadeOut(0.0f);
    ao->SetVolume(c.own);
    t.Frame(FRAME);  // the object re-applies the model every frame
    EXPECT_FLOAT_EQ(ao->Source()->Volume(), c.expected);
    EXPECT_FLOAT_EQ(ao->Volume(), c.own);
    t.world.Destroy(&ao->GetNode());
  }
}

TEST_F(SoundObjectTest, GlobalVolumeFadesInOverASecondAndOutByFadeOut) {
  auto ao = manager->PlaySound(MakeClip("long", 10.0f), {}, false);
  t.RunSeconds(0.5, FRAME);
  EXPECT_NEAR(AudioManager::GlobalVolume(), 0.5f, 1e-4f);
  EXPECT_NEAR(ao->Source()->Volume(), 0.5f, 1e-4f);
  t.RunSeconds(0.6, FRAME);
  EXPECT_EQ(AudioManager::GlobalVolume(), 1.0f);
  manager->FadeOut(1.5f);
  t.RunSeconds(0.75, FRAME);
  EXPECT_NEAR(AudioManager::GlobalVolume(), 0.5f, 1e-3f);
  t.RunSeconds(0.8, FRAME);
  EXPECT_EQ(AudioManager::GlobalVolume(), 0.0f);
  EXPECT_EQ(ao->Source()->Volume(), 0.0f);
}

TEST_F(SoundObjectTest, DestroyedInTheFirstFrameAfterItEndsButNotWhilePaused) {
  // 0.1 s of sound = 6 frames of mixing.
  auto ao = manager->PlaySound(MakeClip("step", 0.1f), {});
  t.Frames(6, FRAME);
  ASSERT_TRUE(ao);
  EXPECT_FALSE(ao->Source()->IsPlaying());
  t.Frame(FRAME);
  EXPECT_FALSE(ao);
  EXPECT_TRUE(manager->Sounds().empty());

  // The same sound under a pausing menu: paused, so not playing, yet kept.
  MenuBase* menu = AddMenu(t.world, "Pause", true);
  auto paused = manager->PlaySound(MakeClip("step", 0.1f), {});
  auto unlisted = manager->PlaySound(MakeClip("step", 0.1f), {}, 5.0f, 30.0f, true, false);
  t.Frames(3, FRAME);
  menu->SetEnabled(true);
  t.RunSeconds(1.0, FRAME);
  ASSERT_TRUE(paused);
  EXPECT_TRUE(paused->Source()->IsPaused());
  ASSERT_TRUE(unlisted);  // ended, but the gate is closed
  EXPECT_FALSE(unlisted->Source()->IsPlaying());

  menu->SetEnabled(false);
  t.Frame(FRAME);  // the menu's frame hook opens the gate; the unlisted sound goes
  EXPECT_FALSE(unlisted);
  ASSERT_TRUE(paused);
  EXPECT_TRUE(paused->Source()->IsPlaying());
  t.Frames(2, FRAME);  // the rest of the clip: it ends, and goes in the next frame
  ASSERT_TRUE(paused);
  EXPECT_FALSE(paused->Source()->IsPlaying());
  t.Frame(FRAME);
  EXPECT_FALSE(paused);
  EXPECT_TRUE(manager->Sounds().empty());
}

TEST_F(SoundObjectTest, FadeOutSilencesStopsAndRemovesTheSound) {
  SettleGlobalVolume();
  auto ao = manager->PlaySound(MakeClip("long", 10.0f), {});
  ao->FadeOut(2.0f);
  t.RunSeconds(1.0, FRAME);
  EXPECT_NEAR(ao->Volume(), 0.5f, 1e-4f);
  EXPECT_TRUE(ao->Source()->IsPlaying());
  // At silence the source stops, and the stopped sound removes itself in the same frame hook.
  engine::AudioSource* source = ao->Source();
  int frames = 60;
  while (ao && frames < 130) {
    EXPECT_TRUE(source->IsPlaying());
    t.Frame(FRAME);
    ++frames;
  }
  EXPECT_GE(frames, 120);  // 2 s of game time, give or take the rounding of one step
  EXPECT_LE(frames, 121);
  EXPECT_FALSE(ao);
  EXPECT_TRUE(manager->Sounds().empty());
}

TEST_F(SoundObjectTest, ZeroFadeTimesStayFinite) {
  SettleGlobalVolume();
  auto ao = manager->PlaySound(MakeClip("long", 10.0f), {}, false);
  ao->FadeOut(0.0f);
  t.Frame(0.0f);  // a frame of zero length
  EXPECT_TRUE(std::isfinite(ao->Volume()));
  EXPECT_EQ(ao->Volume(), 0.0f);
  EXPECT_FALSE(ao->Source()->IsPlaying());

  manager->FadeOut(0.0f);
  t.Frame(0.0f);
  EXPECT_EQ(AudioManager::GlobalVolume(), 0.0f);
}

TEST_F(SoundObjectTest, FollowsItsParentNode) {
  engine::Node* cub = t.world.CreateNode("Cub");
  auto ao = manager->PlaySound(MakeClip("yelp", 2.0f), {});
  ao->SetParent(cub);
  cub->SetPosition({3, 0, -4});
  t.Frame(FRAME);
  EXPECT_EQ(ao->GetNode().Position(), engine::Vector3(3, 0, -4));
  t.world.Destroy(cub);
  t.Frame(FRAME);  // a parent gone leaves the sound where it was
  EXPECT_EQ(ao->GetNode().Position(), engine::Vector3(3, 0, -4));
}

// The pause gate pauses only listed sounds, skips sounds their owners destroyed, and resumes
// only what it paused (a sound its owner stopped stays stopped).
TEST_F(SoundObjectTest, SetAllPlayTouchesOnlyListedLiveSounds) {
  auto listed = manager->PlaySound(MakeClip("a", 5.0f), {}, false);
  auto unlisted = manager->PlaySound(MakeClip("b", 5.0f), {}, 5.0f, 30.0f, false, false);
  auto stopped = manager->PlaySound(MakeClip("c", 5.0f), {}, false);
  auto gone = manager->PlaySound(MakeClip("d", 5.0f), {}, false);
  stopped->Source()->Stop();
  t.world.Destroy(&gone->GetNode());

  manager->SetAllPlay(false);
  EXPECT_TRUE(listed->Source()->IsPaused());
  EXPECT_TRUE(unlisted->Source()->IsPlaying());
  manager->SetAllPlay(true);
  EXPECT_TRUE(listed->Source()->IsPlaying());
  EXPECT_FALSE(stopped->Source()->IsPlaying());
  EXPECT_EQ(manager->Sounds().size(), 2u);  // the destroyed one was dropped
}

TEST_F(SoundObjectTest, SecondManagerRemovesItselfAndTheFirstStays) {
  engine::Node* second = t.world.CreateNode("Second");
  second->AddComponent<AudioManager>();
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(AudioManager::Get().Get(), manager);
}

}  // namespace
}  // namespace game::test

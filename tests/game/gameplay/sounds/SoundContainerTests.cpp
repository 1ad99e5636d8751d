// Voice containers: one sound per instant, following the creature, fades (zero times included),
// looping, automatic repetition, and the content entries of the typed containers.

#include <cmath>
#include <filesystem>

#include "engine/audio/SoundFiles.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/RegisterAudio.h"
#include "game/gameplay/sounds/ChildSoundContainer.h"
#include "game/gameplay/sounds/PlayerSoundContainer.h"
#include "game/gameplay/sounds/RegisterSounds.h"
#include "game/gameplay/sounds/SoundFamily.h"
#include "tests/game/audio/AudioFixture.h"

namespace game::test {
namespace {

// Plays generated clips through sound containers at a bare node and moves time by hand. Two clocks
// are involved: Update advances a container's own fades and repeat pauses, while a world frame
// advances game time and the audio objects, so a test that calls only one of them holds the other
// still. LastAudio ties the two together and turns empty once the audio object has removed itself.
// The last test leaves playback aside and loads containers from scene text.
class SoundContainerTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    mouth = t.world.CreateNode("Mouth");
    t.Frame(FRAME);  // a request at game time 0 is dropped like any second request at that time
  }
  // Builds a container with one clip per length given in seconds. Setup runs once the clip list is
  // complete, and an empty list gives a container that has nothing to pick.
  SoundContainer Voice(std::vector<float> lengths) {
    SoundContainer c;
    for (float s : lengths) c._clips.push_back(MakeClip("voice", s));
    c.Setup();
    return c;
  }
  engine::Node* mouth = nullptr;
};

TEST_F(SoundContainerTest, PlaysOncePerInstantAndFollowsTheCreature) {
  SoundContainer c = Voice({0.2f, 0.2f});
  c.PlaySound(*mouth);
  engine::Ref<AudioObject> first = c.LastAudio();
  ASSERT_TRUE(first);
  EXPECT_TRUE(c.IsPlaying());
  first->Source()->Stop();  // even with the first one silent, the same instant plays nothing
  c.PlaySound(*mouth);
  EXPECT_EQ(c.LastAudio(), first);

  // The frame moves game time on, so the same request is now a new instant and is accepted.
  t.Frame(FRAME);
  c.PlaySound(*mouth);
  ASSERT_TRUE(c.LastAudio());
  EXPECT_NE(c.LastAudio(), first);
  mouth->SetPosition({2, 1, 0});
  // Update is not called here, so it is the audio object itself that follows the mouth during the
  // frame.
  t.Frame(FRAME);
  EXPECT_EQ(c.LastAudio()->GetNode().Position(), engine::Vector3(2, 1, 0));
}

TEST_F(SoundContainerTest, NoClipsPlaysNothing) {
  SoundContainer c = Voice({});
  c.PlaySound(*mouth);
  EXPECT_FALSE(c.LastAudio());
  c._playAutomatically = true;
  c.SetPlaying(true);
  for (int i = 0; i < 600; ++i) {  // 10 s of automatic repetition
    c.Update(FRAME, *mouth);
    t.Frame(FRAME);
  }
  EXPECT_FALSE(c.LastAudio());
  // Counts nodes in the world as well, which would catch a sound that the container had started
  // but no longer pointed to.
  EXPECT_EQ(CountNodes("Audio "), 0);
}

TEST_F(SoundContainerTest, FadeOutWaitsWhileRepetitionIsOnAndThenEnds) {
  SoundContainer c = Voice({5.0f});
  c.PlaySound(*mouth);
  c.SetPlaying(true);
  c.FadeOut(1.0f);
  // Half a second of a one-second fade passes, but the volume stays at 1 because repetition is
  // still on.
  for (int i = 0; i < 30; ++i) c.Update(FRAME, *mouth);
  EXPECT_EQ(c.LastAudio()->Volume(), 1.0f);
  EXPECT_FALSE(c.IsPlaying());  // a fade-out is pending

  c.SetPlaying(false);
  for (int i = 0; i < 30; ++i) c.Update(FRAME, *mouth);
  // 30 updates of 1/60 s are half of the one-second fade, so 0.5 is left. The 30 updates made
  // while the fade was waiting do not count towards it.
  EXPECT_NEAR(c.LastAudio()->Volume(), 0.5f, 1e-4f);
  c.StopFadeOut();  // back up at the speed of the fade
  for (int i = 0; i < 15; ++i) c.Update(FRAME, *mouth);
  // A quarter of a second at the same speed brings back 0.25, from 0.5 to 0.75.
  EXPECT_NEAR(c.LastAudio()->Volume(), 0.75f, 1e-4f);
  // 20 updates are worth about 0.33, more than the 0.25 still to go, so the volume must be held at
  // exactly 1 and the fade-in must end.
  for (int i = 0; i < 20; ++i) c.Update(FRAME, *mouth);
  EXPECT_EQ(c.LastAudio()->Volume(), 1.0f);
  EXPECT_FALSE(c.FadingIn());

  c.FadeOut(1.0f);
  // One update more than the 60 that make up a second, so rounding in the summed frame times
  // cannot leave the fade just short of its end.
  for (int i = 0; i < 61; ++i) c.Update(FRAME, *mouth);
  EXPECT_FALSE(c.LastAudio()->Source()->IsPlaying());
  EXPECT_FALSE(c.FadingOut());
}

// Fade times of 0 (also the state before any fade) act at once, even in a frame of zero length.
TEST_F(SoundContainerTest, ZeroFadeTimesStayFinite) {
  struct Case {
    const char* name;
    bool fadeOutFirst;  // FadeOut(0) before StopFadeOut
    bool stopFade;      // StopFadeOut
    float dt;
    float volume;
    bool playing;
  };
  // Dividing by a fade time of 0 would give infinity, or NaN when dt is 0 too, so both directions
  // are tried with both frame lengths. A fade-out must end silent and stopped, a restore at full
  // volume and still playing.
  const Case cases[] = {
      {"fade-out of length 0, zero dt", true, false, 0.0f, 0.0f, false},
      {"fade-out of length 0", true, false, FRAME, 0.0f, false},
      {"restore without any fade, zero dt", false, true, 0.0f, 1.0f, true},
      {"restore without any fade", false, true, FRAME, 1.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    t.Frame(FRAME);
    SoundContainer c = Voice({5.0f});
    c.PlaySound(*mouth);
    ASSERT_TRUE(c.LastAudio());
    // 0.3 is neither of the expected results, so a volume that was simply left alone would fail
    // the check.
    c.LastAudio()->SetVolume(0.3f);
    if (k.fadeOutFirst) c.FadeOut(0.0f);
    if (k.stopFade) c.StopFadeOut();
    c.Update(k.dt, *mouth);
    const float v = c.LastAudio()->Volume();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, k.volume);
    EXPECT_EQ(c.LastAudio()->Source()->IsPlaying(), k.playing);
    EXPECT_TRUE(std::isfinite(c._fadeTimer));
    c.StopSound();
  }
}

TEST_F(SoundContainerTest, LoopingSoundIsNotRestartedUntilStopped) {
  SoundContainer c = Voice({0.1f});
  c.SetLooping(true);
  c.PlaySound(*mouth);
  engine::Ref<AudioObject> loop = c.LastAudio();
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->Source()->Loop());
  t.RunSeconds(0.5, FRAME);  // five lengths of the clip
  // A new request at a later instant would normally start another sound; while the loop is running
  // it must leave the same object in place.
  c.PlaySound(*mouth);
  EXPECT_EQ(c.LastAudio(), loop);
  EXPECT_TRUE(loop->Source()->IsPlaying());
  c.StopSound();
  // The stopped object needs a frame to remove itself. After that LastAudio is empty and the next
  // request starts a new sound.
  t.Frame(FRAME);
  EXPECT_FALSE(loop);  // the stopped sound removed itself
  c.PlaySound(*mouth);
  EXPECT_TRUE(c.LastAudio());
}

// The pause between automatic repeats is counted from the end of the previous sound.
TEST_F(SoundContainerTest, RepetitionCountsFromTheEndOfTheLastSound) {
  SoundContainer c = Voice({0.5f});
  c._playAutomatically = true;
  // Equal limits take the chance out of the pause, so the start frames can be predicted.
  c._minRepeat = 1.0f;
  c._maxRepeat = 1.0f;
  // Voice has already run Setup with the default repeat times, so it is run again now that they
  // have changed.
  c.Setup();
  c.SetPlaying(true);
  std::vector<int> starts;
  engine::Ref<AudioObject> last;
  for (int frame = 0; frame < 240; ++frame) {
    c.Update(FRAME, *mouth);
    // A start shows as a different object in LastAudio. The first test skips the frames in which
    // the previous sound has gone and nothing has replaced it.
    if (c.LastAudio() && c.LastAudio() != last) {
      last = c.LastAudio();
      starts.push_back(frame);
    }
    t.Frame(FRAME);
  }
  // First after 1 s; each next one 1 s after the 0.5 s sound has gone.
  ASSERT_GE(starts.size(), 2u);
  // Frames count from 0, so frame 59 is the 60th update, one second in.
  EXPECT_NEAR(starts[0], 59, 1);
  // The 0.5 s sound and the 1 s pause make 90 frames, and about one more passes before the ended
  // sound is gone. Counting from the start of the sound would give only about 60.
  EXPECT_NEAR(starts[1] - starts[0], 91, 2);
}

// The typed containers and families as content spells them.
class SoundHolder : public engine::Component {
 public:
  std::vector<SoundFamily> _soundFamilies;
  std::vector<PlayerSoundContainer> _playerSounds;
  std::vector<ChildSoundContainer> _childSounds;
};

TEST(SoundSetContent, FamiliesAndContainersLoadByName) {
  // The types have to be registered before the scene text is loaded, because it refers to
  // components, fields and enum values by name.
  auto& r = engine::TypeRegistry::Get();
  engine::RegisterAudioTypes(r);
  game::RegisterAudioTypes(r);
  RegisterSoundTypes(r);
  r.AddComponent<SoundHolder, engine::Component>("SoundHolder")
      .Field("_soundFamilies", &SoundHolder::_soundFamilies)
      .Field("_playerSounds", &SoundHolder::_playerSounds)
      .Field("_childSounds", &SoundHolder::_childSounds);
  // Set before loading, since the clip names in the scene text are looked up in this folder.
  engine::SoundFiles::SetFolder(std::filesystem::path(BRANNOK_CONTENT_DIR) / "sounds");
  testing_support::TestWorld w;
  std::string error;
  ASSERT_TRUE(w.LoadSceneText(R"({ "nodes": [ { "name": "Mother", "components": [ {
      "type": "SoundHolder",
      "_soundFamilies": [ { "_type": "RUNFRONT", "_clips": ["footstep_01", "footstep_03"] } ],
      "_playerSounds": [ { "_type": "TALL_GRASS", "_clips": ["tall_grass_loop"],
                           "_playAutomatically": true, "_minRepeat": 2, "_maxRepeat": 3,
                           "_minDistance": 1, "_maxDistance": 10 } ],
      "_childSounds": [ { "_type": "FOOD_WHIMPER", "_clips": ["whimper_01"] } ] } ] } ] })",
                              error))
      << error;
  // The folder is static state shared with other tests, so it is switched away from this test's
  // path before the assertions below, which can leave the test early.
  engine::SoundFiles::SetFolder("content/sounds");
  auto* h = w.world.FindByPath("Mother")->GetComponent<SoundHolder>();
  ASSERT_EQ(h->_soundFamilies.size(), 1u);
  // Content spells the type as text, and it must arrive as the matching enum value.
  EXPECT_EQ(h->_soundFamilies[0]._type, SoundFamily::FamilyType::RUNFRONT);
  ASSERT_EQ(h->_soundFamilies[0]._clips.size(), 2u);
  // Checking the second clip shows that the list keeps the order it has in the content.
  EXPECT_EQ(h->_soundFamilies[0]._clips[1]->Name(), "footstep_03");
  ASSERT_EQ(h->_playerSounds.size(), 1u);
  const PlayerSoundContainer& p = h->_playerSounds[0];
  EXPECT_EQ(p._type, PlayerSoundContainer::PlayerSoundType::TALL_GRASS);
  EXPECT_TRUE(p._playAutomatically);
  EXPECT_EQ(p._minRepeat, 2.0f);
  EXPECT_EQ(p._maxRepeat, 3.0f);
  EXPECT_EQ(p._minDistance, 1.0f);
  EXPECT_EQ(p._maxDistance, 10.0f);
  ASSERT_EQ(h->_childSounds.size(), 1u);
  EXPECT_EQ(h->_childSounds[0]._type, ChildSoundContainer::ChildSoundType::FOOD_WHIMPER);
  EXPECT_EQ(h->_childSounds[0]._maxRepeat, 8.0f);  // default kept
}

}  // namespace
}  // namespace game::test

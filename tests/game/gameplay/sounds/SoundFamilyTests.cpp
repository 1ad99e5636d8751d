// Footstep families: no overlap with their own last clip, alternation, and missing content.

#include "engine/core/Log.h"
#include "game/gameplay/sounds/SoundFamily.h"
#include "tests/game/audio/AudioFixture.h"

namespace game::test {
namespace {

using SoundFamilyTest = AudioFixture;

TEST_F(SoundFamilyTest, AFootstepWhileTheLastClipSoundsIsDropped) {
  SoundFamily f;
  f._clips = {MakeClip("step", 0.3f)};
  f.Setup(1.5f, 0.5f);
  t.Frame(FRAME);

  f.PlaySound({1, 0, 2});
  engine::Ref<AudioObject> first = f.LastAudio();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetNode().Position(), engine::Vector3(1, 0, 2));
  EXPECT_EQ(first->Source()->Pitch(), 1.5f);
  EXPECT_EQ(first->Volume(), 0.5f);
  // The expected 2.5 and 15 at volume 0.5 correspond to distances of 5 and 30 at full volume.
  EXPECT_EQ(first->Source()->MinDistance(), 2.5f);  // range scales with the volume
  EXPECT_EQ(first->Source()->MaxDistance(), 15.0f);

  // The 0.3 s clip is still sounding, so the second call must keep the same audio object and add
  // no second node.
  t.Frames(6, FRAME);  // 0.1 s later
  f.PlaySound({});
  EXPECT_EQ(f.LastAudio(), first);
  EXPECT_EQ(CountNodes("Audio step"), 1);

  // 6 + 13 = 19 frames come to about 0.317 s, one frame more than the 18 the clip lasts.
  t.Frames(13, FRAME);  // past 0.3 s
  f.PlaySound({});
  ASSERT_TRUE(f.LastAudio());
  EXPECT_NE(f.LastAudio(), first);
  EXPECT_EQ(f.LastPlayed(), 0);  // a single clip plays every time
}

TEST_F(SoundFamilyTest, TwoClipsAlternate) {
  SoundFamily f;
  f._clips = {MakeClip("left", 0.05f), MakeClip("right", 0.05f)};
  f.Setup();
  std::vector<int32_t> played;
  for (int i = 0; i < 8; ++i) {
    // Four frames, about 0.067 s, outlast a 0.05 s clip. After a shorter wait the call would be
    // dropped, LastPlayed would repeat and the check below would fail.
    t.Frames(4, FRAME);
    f.PlaySound({});
    played.push_back(f.LastPlayed());
  }
  // Only neighbours are compared, so either clip may come first.
  for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << i;
}

TEST_F(SoundFamilyTest, MissingContentPlaysNothingAndSaysSo) {
  engine::LogCapture log;
  t.Frame(FRAME);
  SoundFamily none;
  none.Setup();
  none.PlaySound({});
  EXPECT_FALSE(none.LastAudio());

  SoundFamily broken;
  broken._clips = {nullptr};
  broken.Setup();
  broken.PlaySound({});
  EXPECT_FALSE(broken.LastAudio());
  EXPECT_TRUE(log.Contains("missing"));

  // The clip below is valid and only the manager is gone, so the silence has that single cause.
  t.world.Destroy(&manager->GetNode());
  SoundFamily orphan;
  orphan._clips = {MakeClip("step", 0.1f)};
  orphan.Setup();
  orphan.PlaySound({});
  EXPECT_FALSE(orphan.LastAudio());
  EXPECT_TRUE(log.Contains("no AudioManager"));
  orphan.StopSound();  // nothing to stop
}

}  // namespace
}  // namespace game::test

// The ambient sound emitters: an additive loop fades in with the mother's depth inside its area,
// is not paused by the pause gate, falls silent at once when she leaves (and starts afresh with
// the restart flag), and stays silent without a clip; a scene sound is switched by the camera's
// distance; a looping sound follows its node; a music trigger without tracks fades the music out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioAdditive.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/audio/PlayLoopingSound.h"
#include "game/audio/SceneAudio.h"
#include "game/gameplay/MusicTrigger.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/world/Area.h"
#include "tests/game/audio/AudioFixture.h"
#include "tests/game/gameplay/GameplayWorld.h"

namespace game::test {
namespace {

using engine::Vector3;

// Each test runs in a fresh world where the mother starts at z = -30, well outside the areas and
// triggers placed round the origin, so an emitter's first step finds her away unless the test
// moves her first. Put teleports her and runs one step, so the emitters have reacted by the time
// it returns. The log is declared before the world and so is destroyed after it. The mother and
// manager pointers refer to components that live on the world's nodes.
class Emitters : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioManager::SOUND_VOLUME = 1.0f;
    AudioManager::MUSIC_VOLUME = 1.0f;
    w.InstallAll();
    w.Floor();
    mother = w.Mother({0, 0.35f, -30});
    manager = w.world.CreateNode("AudioManager")->AddComponent<AudioManager>();
  }
  void Put(Vector3 at) {
    mother->GetNode().SetPosition(at);
    w.Step();
  }
  // A 20 m square area centred on the origin with an additive loop.
  AudioAdditive* Additive(float fadeDistance, float modifier) {
    // The fields are filled in after AddComponent, before the first step. A test may still change
    // them on the returned component until it steps the world.
    engine::Node* n = w.world.CreateNode("Stream");
    auto* area = n->AddComponent<Area>();
    area->_points = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    auto* a = n->AddComponent<AudioAdditive>();
    a->_clip = MakeClip("stream", 2.0f);
    a->_fadeDistance = fadeDistance;
    a->_volumeModifier = modifier;
    return a;
  }
  engine::LogCapture log;
  gameplay_test::GameplayWorld w;
  PlayerPhysics* mother = nullptr;
  AudioManager* manager = nullptr;
};

TEST(AdditiveFade, DepthOverTheFadeDistanceWithinZeroAndOne) {
  struct Case {
    // Inside the range it is depth over distance: 2.5 / 5 = 0.5, and 9 / 5 is held at 1. With a
    // zero or negative distance there is no ramp: a depth above 0 gives full volume, and depth 0
    // stays silent where 0 / 0 would give NaN.
    float depth, fade, expected;
  } cases[] = {{0, 5, 0}, {2.5f, 5, 0.5f}, {5, 5, 1}, {9, 5, 1}, {1, 0, 1}, {0, 0, 0}, {3, -2, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AudioAdditive::Fade(c.depth, c.fade), c.expected) << c.depth << " " << c.fade;
}

TEST_F(Emitters, AnAdditiveLoopFadesInWithDepthAndIsNotPausedByTheGate) {
  AudioAdditive* a = Additive(5.0f, 0.8f);
  w.Step();
  AudioObject* ao = a->Sound();
  ASSERT_NE(ao, nullptr);
  engine::AudioSource* s = ao->Source();
  EXPECT_FALSE(s->IsPlaying());  // silent and paused until she first enters
  EXPECT_TRUE(s->Loop());
  EXPECT_EQ(ao->Volume(), 0.0f);
  // The loop must not be among the manager's sounds, since SetAllPlay below has to leave it
  // playing.
  for (const auto& listed : manager->Sounds()) EXPECT_NE(listed.Get(), ao);

  Put({0, 0.35f, -7.5f});  // 2.5 m inside
  EXPECT_TRUE(s->IsPlaying());
  // The nearest edge is z = -10, so the depth is 2.5 and the volume 2.5 / 5 * 0.8 = 0.4.
  EXPECT_NEAR(ao->Volume(), 0.4f, 1e-4f);
  Put({0, 0.35f, 0});  // 10 m inside
  // Depth 10 is past the fade distance, so the fade stops at 1 and only the 0.8 modifier remains.
  EXPECT_FLOAT_EQ(ao->Volume(), 0.8f);

  manager->SetAllPlay(false);  // what the pause menu does
  EXPECT_TRUE(s->IsPlaying());

  Put({0, 0.35f, -12});  // out: silent at once, playing on
  EXPECT_EQ(ao->Volume(), 0.0f);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(Emitters, WithTheRestartFlagLeavingStopsTheLoopSoTheNextEntryStartsAfresh) {
  AudioAdditive* a = Additive(5.0f, 1.0f);
  a->_restartOnEnter = true;
  Put({0, 0.35f, 0});
  engine::AudioSource* s = a->Sound()->Source();
  // About 0.6 seconds, short of the 2 second clip, so the position has not wrapped round to a
  // small value.
  w.Step(30);
  EXPECT_GT(s->Time(), 0.5f);
  Put({0, 0.35f, -12});
  EXPECT_FALSE(s->IsPlaying());
  Put({0, 0.35f, 0});
  EXPECT_TRUE(s->IsPlaying());
  // One step after re-entry the position is near 0; a loop that had merely been resumed would
  // still be past 0.5.
  EXPECT_LT(s->Time(), 0.05f);
}

TEST_F(Emitters, AnAdditiveLoopWithoutAClipIsLoggedAndStaysSilent) {
  AudioAdditive* a = Additive(5.0f, 1.0f);
  // Cleared before the first step, so no sound has been made from the clip yet.
  a->_clip = nullptr;
  Put({0, 0.35f, 0});
  EXPECT_EQ(a->Sound(), nullptr);
  EXPECT_TRUE(log.Contains("no clip to play"));
}

TEST_F(Emitters, ASceneSoundIsSwitchedByTheCameraDistance) {
  engine::Node* cam = w.world.CreateNode("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  engine::Node* n = w.world.CreateNode("Brook");
  auto* source = n->AddComponent<engine::AudioSource>();
  source->SetClip(MakeClip("brook", 2.0f));
  source->SetLoop(true);
  source->SetMaxDistance(20.0f);
  source->SetVolume(0.6f);
  source->Play();
  auto* scene = n->AddComponent<SceneAudio>();
  // The source sits at the origin with a maximum distance of 20, so 21 is just out of range and
  // 20, tried next, still counts as in range.
  cam->SetPosition({21, 0, 0});
  w.Step();
  ASSERT_NE(scene->Object(), nullptr);
  EXPECT_FLOAT_EQ(scene->Object()->Volume(), 0.6f);  // the source's volume became the object's
  EXPECT_FALSE(scene->Object()->_destroyAutomatically);
  EXPECT_FALSE(source->Enabled());
  cam->SetPosition({20, 0, 0});
  w.Step();
  EXPECT_TRUE(source->Enabled());
  EXPECT_TRUE(source->IsPlaying());
  w.Step(10);
  EXPECT_TRUE(source->IsPlaying());
  // Being switched off must not count as the sound's end: the node is still there afterwards.
  EXPECT_NE(w.world.FindByPath("Brook"), nullptr);
}

TEST_F(Emitters, ALoopingSoundFollowsItsNodeUnlessItIsTheSilencedInsect) {
  // Only the clip's name differs between the two passes; the node is called "Loop" in both.
  for (const char* name : {"crickets", "flying_insect_AFX"}) {
    SCOPED_TRACE(name);
    engine::Node* n = w.world.CreateNode("Loop");
    n->SetPosition({3, 1, 3});
    auto* loop = n->AddComponent<PlayLoopingSound>();
    loop->_clip = MakeClip(name, 0.5f);
    w.Step();
    const bool plays = std::string(name) == "crickets";
    ASSERT_EQ(loop->Sound() != nullptr, plays);
    if (plays) {
      engine::AudioSource* s = loop->Sound()->Source();
      EXPECT_TRUE(s->Loop());
      EXPECT_FLOAT_EQ(s->MinDistance(), 5.0f);
      EXPECT_FLOAT_EQ(s->MaxDistance(), 30.0f);
      n->SetPosition({-4, 1, 8});
      // Some 1.2 seconds against a 0.5 second clip, so a source that did not loop would have
      // stopped.
      w.Step(60);  // longer than the clip
      EXPECT_TRUE(s->IsPlaying());
      EXPECT_EQ(loop->Sound()->GetNode().Position(), Vector3(-4, 1, 8));
    }
    w.world.Destroy(n);
  }
}

TEST_F(Emitters, EmittersWithoutClipSourceOrCameraStaySilentAndNothingFails) {
  auto* loop = w.world.CreateNode("Loop")->AddComponent<PlayLoopingSound>();
  auto* bare = w.world.CreateNode("Bare")->AddComponent<SceneAudio>();
  engine::Node* n = w.world.CreateNode("NoCamera");
  // This node has a source but no camera to measure from, so its object is made and the source is
  // left enabled; the bare node above lacks the source and gets no object.
  n->AddComponent<engine::AudioSource>()->SetMaxDistance(5.0f);
  auto* blind = n->AddComponent<SceneAudio>();
  w.Step(3);
  EXPECT_EQ(loop->Sound(), nullptr);
  EXPECT_EQ(bare->Object(), nullptr);
  ASSERT_NE(blind->Object(), nullptr);
  EXPECT_TRUE(n->GetComponent<engine::AudioSource>()->Enabled());  // no camera: left alone
}

TEST_F(Emitters, AMusicTriggerWithoutTracksFadesEachLayerOutByItsOwnTime) {
  Track base, drums;
  base._clip = MakeClip("base", 2.0f);
  base._fadeOut = 2.0f;
  drums._clip = MakeClip("drums", 2.0f);
  drums._fadeOut = 4.0f;
  // One layer starts audible and the other does not, yet both are expected to fade from full
  // volume below.
  drums._playing = true;
  manager->PlayMusic({base, drums});
  w.Step();
  ASSERT_EQ(manager->CurrentTracks().size(), 2u);
  // Kept here because the trigger empties the manager's track list while the objects live on to
  // fade. A Ref turns false once its object is destroyed, which the end of the test relies on.
  const engine::Ref<AudioObject> a = manager->CurrentTracks()[0]._ao;
  const engine::Ref<AudioObject> b = manager->CurrentTracks()[1]._ao;

  engine::BoxCollider* zone = w.Box("Quiet", {0, 0.5f, 0}, {2, 2, 2}, "Ignore Raycast", true);
  zone->GetNode().AddComponent<MusicTrigger>();
  Put({0, 0.35f, 0});
  w.Step();
  EXPECT_EQ(w.world.FindByPath("Quiet"), nullptr);  // it acts once
  EXPECT_TRUE(manager->CurrentTracks().empty());
  w.Step(50);  // about a second
  ASSERT_TRUE(a && b);
  // After about one second, the 2 second fade is at 1 - 1/2 = 0.5 and the 4 second fade at 1 - 1/4
  // = 0.75. The tolerance absorbs the extra steps taken since the trigger fired.
  EXPECT_NEAR(a->Volume(), 0.5f, 0.03f);
  EXPECT_NEAR(b->Volume(), 0.75f, 0.03f);
  // Now about 2.2 seconds in: past the first layer's fade, still within the second's. The last 100
  // steps bring it to about 4.2, past both.
  w.Step(60);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  w.Step(100);
  EXPECT_FALSE(b);
}

}  // namespace
}  // namespace game::test

// The audio room's registry entries as content uses them, and the process-wide listener volume
// across scenes.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/audio/RegisterAudio.h"
#include "game/audio/Track.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

// Holds music layers the way a level's music trigger does.
class LayerHolder : public engine::Component {
 public:
  std::vector<Track> _tracks;
};

class AudioContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Get();
    engine::RegisterAudioTypes(r);
    game::RegisterAudioTypes(r);
    r.AddComponent<LayerHolder, engine::Component>("LayerHolder")
        .Field("_tracks", &LayerHolder::_tracks);
    engine::AudioListener::SetVolume(1.0f);
    engine::SoundFiles::SetFolder(std::filesystem::path(BRANNOK_CONTENT_DIR) / "sounds");
  }
  void TearDown() override { engine::SoundFiles::SetFolder("content/sounds"); }
  engine::Scene* Load(const std::string& text) {
    std::string error;
    engine::Scene* s = t.LoadSceneText(text, error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  testing_support::TestWorld t;
};

// A silent scene mutes the listener, which is process-wide; the next scene that plays sound
// must give it back, or every later scene stays silent.
TEST_F(AudioContentTest, SilentSceneMutesAndTheNextSoundSceneUnmutes) {
  ASSERT_TRUE(Load(R"({ "nodes": [ { "name": "Audio",
      "components": [ { "type": "AudioManager", "_playSound": false } ] } ] })"));
  EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
  ASSERT_TRUE(AudioManager::Get());
  t.world.Destroy(&AudioManager::Get()->GetNode());

  ASSERT_TRUE(Load(R"({ "nodes": [ { "name": "Audio",
      "components": [ { "type": "AudioManager" } ] } ] })"));
  EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
}

TEST_F(AudioContentTest, TracksReadFromContent) {
  engine::Scene* s = Load(R"({ "nodes": [ { "name": "Music",
      "components": [ { "type": "LayerHolder", "_tracks": [
          { "_clip": "music_layer_01", "_fadeIn": 2, "_fadeOut": 3 },
          { "_clip": "music_layer_02", "_playing": true } ] } ] } ] })");
  ASSERT_TRUE(s);
  auto* holder = t.world.FindByPath("Music")->GetComponent<LayerHolder>();
  ASSERT_EQ(holder->_tracks.size(), 2u);
  EXPECT_TRUE(holder->_tracks[0]._clip);
  EXPECT_EQ(holder->_tracks[0]._fadeIn, 2.0f);
  EXPECT_EQ(holder->_tracks[0]._fadeOut, 3.0f);
  EXPECT_FALSE(holder->_tracks[0]._playing);
  EXPECT_TRUE(holder->_tracks[1]._playing);
}

// The player's volumes come from the settings store; missing keys give 1, and a stored value
// outside 0..1 is clamped. The store is changed in memory only and put back.
TEST(AudioVolumes, UpdateVolumesReadsTheSettings) {
  auto& store = engine::SettingsStore::Get();
  const bool hadMusic = store.HasKey("MusicVolume"), hadSound = store.HasKey("SoundVolume");
  const float music = store.GetFloat("MusicVolume", 1.0f),
              sound = store.GetFloat("SoundVolume", 1.0f);
  struct Case {
    bool setMusic;
    float musicValue;
    bool setSound;
    float soundValue;
    float expectedMusic, expectedSound;
  };
  const Case cases[] = {
      {false, 0, false, 0, 1.0f, 1.0f},
      {true, 0.25f, true, 0.75f, 0.25f, 0.75f},
      {true, 7.0f, true, -2.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    store.DeleteKey("MusicVolume");
    store.DeleteKey("SoundVolume");
    if (c.setMusic) store.SetFloat("MusicVolume", c.musicValue);
    if (c.setSound) store.SetFloat("SoundVolume", c.soundValue);
    AudioManager::UpdateVolumes();
    EXPECT_EQ(AudioManager::MUSIC_VOLUME, c.expectedMusic);
    EXPECT_EQ(AudioManager::SOUND_VOLUME, c.expectedSound);
  }
  store.DeleteKey("MusicVolume");
  store.DeleteKey("SoundVolume");
  if (hadMusic) store.SetFloat("MusicVolume", music);
  if (hadSound) store.SetFloat("SoundVolume", sound);
  AudioManager::MUSIC_VOLUME = 1.0f;
  AudioManager::SOUND_VOLUME = 1.0f;
}

// The placeholder sounds the game's sound sets and music use all generate.
TEST_F(AudioContentTest, PlaceholderSoundsLoad) {
  engine::LogCapture log;
  for (const char* name : {"footstep_01", "footstep_02", "footstep_03", "sneak_step_01", "bash_01",
                           "bark_01", "bark_02", "sniff_01", "growl_01", "whimper_01", "yelp_01",
                           "tall_grass_loop", "music_layer_01", "music_layer_02"}) {
    SCOPED_TRACE(name);
    auto clip = engine::Assets::Find<engine::AudioClip>(name);
    ASSERT_TRUE(clip) << log.All();
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_LE(clip->Length(), 4.0f);
  }
}

}  // namespace
}  // namespace game::test

#pragma once
// A headless world with the engine's mixer (null backend: play positions advance by real time,
// nothing is heard), an AudioManager, an open pause gate and the player volumes at 1. Clips are
// made at the mixer's rate so that play positions advance by whole frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/ui/MenuBase.h"
#include "tests/support/TestWorld.h"

namespace game::test {

constexpr int RATE = 48000;
using testing_support::FRAME;

inline std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name, float seconds) {
  std::string error;
  auto clip = engine::AudioClip::Create(
      name, RATE, 1, std::vector<int16_t>(static_cast<size_t>(seconds * RATE + 0.5f), 1000), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// A menu whose pausing flag a test chooses.
inline MenuBase* AddMenu(engine::World& world, const char* name, bool pauses) {
  auto* m = world.CreateNode(name)->AddComponent<MenuBase>();
  m->_pauseGame = pauses;
  return m;
}

// The gate is process-wide: opens it again after another test (a delayed unpause is cleared by
// a menu frame hook of a frame other than the one that set it, so two frames make sure).
inline void ResetGate(engine::World& world) {
  MenuBase::ClearPause();
  MenuBase::FORCE_PAUSE = false;
  engine::Node* n = world.CreateNode("GateReset");
  n->AddComponent<MenuBase>();
  world.Frame(0.0f);
  world.Frame(0.0f);
  world.Destroy(n);
}

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::Seed(7);
    engine::AudioListener::SetVolume(1.0f);
    AudioManager::MUSIC_VOLUME = 1.0f;
    AudioManager::SOUND_VOLUME = 1.0f;
    engine::AudioSettings settings;
    settings.nullBackend = true;
    engine::InstallAudio(t.world, settings);
    OpenGate();
    manager = t.world.CreateNode("AudioManager")->AddComponent<AudioManager>();
    ASSERT_EQ(AudioManager::Get().Get(), manager);
  }

  // Every test starts with the gate open.
  void OpenGate() {
    ResetGate(t.world);
    ASSERT_FALSE(MenuBase::Paused());
  }

  // Lets the scene's global volume rise to 1 (it starts at 0 and rises 1 per second).
  void SettleGlobalVolume() {
    t.RunSeconds(1.1, FRAME);
    ASSERT_EQ(AudioManager::GlobalVolume(), 1.0f);
  }

  int CountNodes(const std::string& prefix) const {
    int n = 0;
    for (engine::Scene* s : t.world.Scenes())
      for (size_t i = 0; i < s->RootCount(); ++i)
        if (engine::Node* r = s->Root(i); r && r->IsAlive() && r->Name().rfind(prefix, 0) == 0) ++n;
    return n;
  }

  testing_support::TestWorld t;
  AudioManager* manager = nullptr;
};

}  // namespace game::test

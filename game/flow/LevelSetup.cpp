// SaveManager's per-level set-up after a restore, and the opening of the first forest level.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Task.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/camera/MouseCamera.h"
#include "game/flow/LevelSetupNodes.h"
#include "game/flow/LevelTrigger.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/flow/TutorialTrigger.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

namespace {

constexpr const char* FIRST_LEVEL = "01_Forest";
constexpr const char* LAST_LEVEL = "05_Forest";
// The first level always leads to the night.
constexpr const char* AFTER_FIRST_LEVEL = "04_Night";
// Shorter than OPENING_WHITE_AGAIN, so the colour turns white only after the fade's 7.6 s are
// over.
constexpr float OPENING_FADE = 7.6f;
// Share of the opening sound played before the picture fades in.
constexpr float OPENING_SHARE = 0.05f;
constexpr float OPENING_WHITE_AGAIN = 16.0f;

// Callers treat null as a skipped step, so a level that lacks a node still starts, with a warning
// in the log.
engine::Node* Find(engine::World& w, const char* path) {
  engine::Node* n = w.FindByPath(path);
  if (!n) engine::Log::Warning("Level set-up: no node ", path, "; that step is skipped.");
  return n;
}

// A third credits picture beside the first two, showing the touch-screen credits.
void AddMobileCredits(engine::World& w) {
  engine::Node* first = Find(w, SETUP_CREDITS_FIRST);
  engine::Node* second = Find(w, SETUP_CREDITS_SECOND);
  if (!first || !second) return;
  engine::Node* copy = w.Instantiate(*first, first->Parent());
  if (!copy) return;
  copy->SetName("Credits12");
  copy->SetLocalPosition(second->LocalPosition() + (second->LocalPosition() - first->Position()));
  if (TutorialTrigger* t = copy->GetComponent<TutorialTrigger>()) {
    auto asset =
        std::make_shared<engine::TextureAsset>(engine::Textures::Load("Textures/Credits mobile"));
    // If the texture fails to load, the copy keeps the picture it already has.
    if (asset->texture) t->_tutorial._tutorialTexture = asset;
  }
}

void SetFirstLevelEnd(engine::World& w) {
  engine::Node* end = Find(w, SETUP_LEVEL_END);
  if (!end) return;
  // Replaces whatever level the content set; the trigger reads this field when it fires.
  if (LevelTrigger* t = end->GetComponent<LevelTrigger>()) t->_loadLevel = AFTER_FIRST_LEVEL;
}

void NoOcclusionCulling(engine::World& w) {
  engine::Node* n = Find(w, SETUP_FOLLOW_CAMERA);
  if (!n) return;
  if (engine::Camera* c = n->GetComponent<engine::Camera>()) c->SetUseOcclusionCulling(false);
}

// Holds or releases the mother, her camera and her cubs together. The cubs are reached through the
// mother, so without her nothing changes. Releasing sets NORMAL outright and does not bring back a
// state held before the freeze.
void FreezeFamily(bool freeze) {
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!mother) return;
  mother->SetState(freeze ? PlayerPhysics::PlayerState::FREEZE
                          : PlayerPhysics::PlayerState::NORMAL);
  if (MouseCamera* cam = mother->Cam()) cam->SetFullyLocked(freeze);
  for (const engine::Ref<PlayerChild>& c : mother->Children())
    if (c) c->SetState(freeze ? PlayerChild::ChildState::FREEZE : PlayerChild::ChildState::NORMAL);
}

}  // namespace

// This list must match the Find calls reached from LevelSetup; a path added there but not here
// would escape a check made before the level runs.
std::vector<std::string> LevelSetupNodes(std::string_view scene) {
  if (scene == FIRST_LEVEL)
    return {SETUP_CREDITS_FIRST, SETUP_CREDITS_SECOND, SETUP_LEVEL_END, SETUP_FOLLOW_CAMERA};
  if (scene == LAST_LEVEL) return {SETUP_FOLLOW_CAMERA};
  return {};
}

void SaveManager::LevelSetup() {
  engine::World& w = GetWorld();
  engine::Scene* scene = w.ActiveScene();
  // With no active scene the name is empty, matches neither level, and nothing is set up.
  const std::string name = scene ? scene->Name() : std::string();
  if (name == FIRST_LEVEL) {
    StartTask(StartSound());
    AddMobileCredits(w);
    SetFirstLevelEnd(w);
  }
  if (name == FIRST_LEVEL || name == LAST_LEVEL) NoOcclusionCulling(w);
}

// Runs the first level's opening across frames: black fade colour, sound, frozen family, then
// release. The managers and the mother are looked up again after each wait, since they may be gone
// by then.
engine::Task SaveManager::StartSound() {
  if (TutorialManager* tm = TutorialManager::Get()) tm->SetFadeColor(engine::Color::Black());
  engine::Ref<AudioObject> sound;
  if (engine::Ref<AudioManager> am = AudioManager::Get())
    sound = am->PlaySound(_openingSound, GetNode().Position(), true);
  FreezeFamily(true);
  for (;;) {
    engine::AudioSource* src = sound ? sound->Source() : nullptr;
    const engine::AudioClip* clip = src ? src->Clip().get() : nullptr;
    // A 60 s clip holds the family for 3 s. Without a sound, source or clip the loop ends on its
    // first pass, so a missing sound cannot leave the family frozen.
    if (!clip || src->Time() >= OPENING_SHARE * clip->Length()) break;
    if (TutorialManager* tm = TutorialManager::Get()) tm->FadeFromWhite(OPENING_FADE);
    co_await engine::NextFrame();
  }
  FreezeFamily(false);
  co_await engine::WaitSeconds(OPENING_WHITE_AGAIN);
  if (TutorialManager* tm = TutorialManager::Get()) tm->SetFadeColor(engine::Color::White());
}

}  // namespace game

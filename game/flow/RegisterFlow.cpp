/*
 * Connects the level flow to the rest of the game in two ways. The Register functions bind the
 * components' content fields to names in the type registry; RegisterFlowTypes runs them and then
 * fills the hooks through which the menus and the camera reach this code. The hooks capture
 * nothing, and those that need a manager look it up on each call, because the managers belong to
 * one scene and the hooks outlive it.
 */
#include "game/flow/RegisterFlow.h"

#include <string>
#include <string_view>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/camera/CameraHooks.h"
#include "game/flow/LevelTrigger.h"
#include "game/flow/LoadMenuLevel.h"
#include "game/flow/SaveManager.h"
#include "game/flow/Tutorial.h"
#include "game/flow/TutorialManager.h"
#include "game/flow/TutorialTrigger.h"
#include "game/ui/MenuHooks.h"

namespace game {

void TutorialManager::Register(engine::TypeRegistry& r) {
  r.AddComponent<TutorialManager, engine::Component>("TutorialManager")
      .Field("_fadeTexture", &TutorialManager::_fadeTexture);
}

void TutorialTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<TutorialTrigger, engine::Component>("TutorialTrigger")
      .Field("_tutorial", &TutorialTrigger::_tutorial)
      .Field("_sound", &TutorialTrigger::_sound)
      .Field("_checkStarving", &TutorialTrigger::_checkStarving);
}

void SaveManager::Register(engine::TypeRegistry& r) {
  r.AddComponent<SaveManager, engine::Component>("SaveManager")
      .Field("_white", &SaveManager::_white)
      .Field("_font", &SaveManager::_font)
      .Field("_openingSound", &SaveManager::_openingSound)
      .Field("_playerPosition", &SaveManager::_playerPosition)
      .Field("_childPositions", &SaveManager::_childPositions);
}

void LevelTrigger::Register(engine::TypeRegistry& r) {
  r.AddEnum<Type>("LevelTriggerType", {{"NORMAL", Type::NORMAL}, {"LOG_CRASH", Type::LOG_CRASH}});
  r.AddComponent<LevelTrigger, engine::Component>("LevelTrigger")
      .Field("_loadLevel", &LevelTrigger::_loadLevel)
      .Field("_type", &LevelTrigger::_type)
      .Field("_logCamPos", &LevelTrigger::_logCamPos)
      .Field("_logKidsPos", &LevelTrigger::_logKidsPos)
      .Field("_animation", &LevelTrigger::_animation)
      .Field("_animationSound", &LevelTrigger::_animationSound)
      .Field("_particles", &LevelTrigger::_particles);
}

void LoadMenuLevel::Register(engine::TypeRegistry& r) {
  r.AddComponent<LoadMenuLevel, engine::Component>("LoadMenuLevel")
      .Field("_white", &LoadMenuLevel::_white)
      .Field("_logos", &LoadMenuLevel::_logos)
      .Field("_colors", &LoadMenuLevel::_colors)
      .Field("_font", &LoadMenuLevel::_font);
}

void RegisterFlowTypes(engine::TypeRegistry& r) {
  // _startTime needs no entry: AddTutorial overwrites it from _time when the picture is queued.
  r.AddRecord<Tutorial>("Tutorial")
      .Field("_tutorialTexture", &Tutorial::_tutorialTexture)
      .Field("_mobTutorialTexture", &Tutorial::_mobTutorialTexture)
      .Field("_time", &Tutorial::_time)
      .Field("_offset", &Tutorial::_offset);
  TutorialManager::Register(r);
  TutorialTrigger::Register(r);
  SaveManager::Register(r);
  LevelTrigger::Register(r);
  LoadMenuLevel::Register(r);

  // The menus and the camera leave through this scene's loader (without saving: progress is
  // saved only at level ends).
  MenuHooks::loadLevel = [](std::string_view scene) {
    if (engine::Ref<SaveManager> s = SaveManager::Get()) {
      // This only starts the fade. The load itself follows from SaveManager::OnFrame once
      // FADE_TIME has run out, so the current scene keeps running until then.
      s->FadeToLevel(std::string(scene), true);
    } else {
      engine::Log::Warning("No SaveManager in the scene; loading ", scene, " directly.");
      // SaveManager::LoadLevel resets the time scale on the normal path; this path bypasses it and
      // has to do the same.
      engine::Time::SetTimeScale(1.0f);
      engine::World::Current()->LoadScene(scene);
    }
  };
  MenuHooks::resetSave = [] { SaveManager::ResetSave(); };
  // The cover and the loading screen get the same colour, so the tint holds when LoadLevelProcess
  // removes the cover and the loading screen takes over.
  MenuHooks::fadeColors = [](const engine::Color& c) {
    if (engine::Ref<TutorialManager> t = TutorialManager::Get()) t->SetFadeColor(c);
    if (engine::Ref<SaveManager> s = SaveManager::Get()) s->SetLoadingColor(c);
  };
  // Without a TutorialManager the request is dropped; nothing is remembered for a later scene.
  CameraHooks::fadeToWhite = [](float seconds) {
    if (engine::Ref<TutorialManager> t = TutorialManager::Get()) t->FadeToWhite(seconds);
  };
  CameraHooks::fadeFromWhite = [](float seconds) {
    if (engine::Ref<TutorialManager> t = TutorialManager::Get()) t->FadeFromWhite(seconds);
  };
  CameraHooks::loadImmediate = [](std::string_view scene) {
    engine::Ref<SaveManager> s = SaveManager::Get();
    if (s) s->LoadImmediate(scene);
    // Tells the camera whether a load was started: false means there was no SaveManager and
    // nothing happened, as this hook has no direct load to fall back on. A load that fails later
    // is only logged by LoadLevelProcess.
    return static_cast<bool>(s);
  };
}

}  // namespace game

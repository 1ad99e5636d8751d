/*
 * Prepares the process and a world for the game in three separate steps: types, assets and engine
 * systems. The first two change process-wide state, and the third acts on the world it is given.
 * Type registration runs once and ends with the execution orders, which need the types to be known
 * by name.
 */
#include "game/GameSetup.h"

#include "engine/animation/AnimationClipTable.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GuiSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Motion.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/ExecutionOrder.h"
#include "game/audio/AudioManager.h"
#include "game/audio/RegisterAudio.h"
#include "game/audio/RegisterAudioEmitters.h"
#include "game/camera/RegisterCamera.h"
#include "game/debug/RegisterDebug.h"
#include "game/debug/RegisterDebugTools.h"
#include "game/flow/RegisterFlow.h"
#include "game/gameplay/RegisterGameplay.h"
#include "game/gameplay/sounds/RegisterSounds.h"
#include "game/hazards/RegisterHazards.h"
#include "game/hazards/RegisterWavesAndFrights.h"
#include "game/ui/RegisterUi.h"
#include "game/world/RegisterEnvironment.h"
#include "game/world/RegisterWorld.h"

namespace game {

void RegisterAllTypes() {
  static bool done = false;
  // The flag is set before the work starts, so a call made during registration returns at once
  // too.
  if (done) return;
  done = true;
  engine::TypeRegistry& r = engine::TypeRegistry::Get();
  engine::ConstantMotion::Register(r);
  engine::RegisterPhysicsTypes(r);
  engine::RegisterAnimationTypes(r);
  engine::RegisterAudioTypes(r);
  engine::RegisterRenderTypes(r);
  // The game's rooms, bases before the types built on them.
  game::RegisterWorldTypes(r);
  game::RegisterEnvironmentTypes(r);
  game::RegisterAudioTypes(r);
  game::RegisterUiTypes(r);
  game::RegisterSoundTypes(r);
  game::RegisterCameraTypes(r);
  game::RegisterGameplayTypes(r);
  game::RegisterHazardTypes(r);
  game::RegisterFlowTypes(r);
  game::RegisterDebugTypes(r);
  game::RegisterDebugToolTypes(r);
  game::RegisterAudioEmitterTypes(r);
  game::RegisterWaveAndFrightTypes(r);
  // Stays last: an order can be set only on a registered type, and a table name with no match is
  // logged as an error.
  game::ApplyExecutionOrder(r);
}

void RegisterAssets(const std::filesystem::path& contentFolder) {
  engine::RegisterAnimationAssets(contentFolder);
  engine::RegisterRenderAssets(contentFolder);
  engine::SoundFiles::SetFolder(contentFolder / "sounds");
  engine::SoundFiles::RegisterLoader();
  engine::FontLibrary::Load(contentFolder);
  // Reads the settings store, creating it if this is its first use. The data folder must be chosen
  // before this; after a later SettingsStore::Reload the volumes need reading again.
  AudioManager::UpdateVolumes();
}

void InstallEngineSystems(engine::World& world, bool silent) {
  engine::InstallPhysics(world);
  engine::InstallAnimation(world);
  engine::AudioSettings audio;
  // Only the backend choice differs from the default audio settings; the other systems are
  // installed alike in silent and audible runs.
  audio.nullBackend = silent;
  engine::InstallAudio(world, audio);
  engine::InstallGui(world);
  engine::InstallRender(world);
}

}  // namespace game

/*
 * Calls the registration function of every environment and effect type on one registry, so the
 * caller makes a single call. A new type of this group needs its header and a line here.
 */
#include "game/world/RegisterEnvironment.h"

#include "game/world/Billboard.h"
#include "game/world/BlendedTerrain.h"
#include "game/world/CameraLayerCull.h"
#include "game/world/CopyPosition.h"
#include "game/world/Markers.h"
#include "game/world/RuntimeShaderReplacement.h"
#include "game/world/ScreenEffects.h"
#include "game/world/StartOffsets.h"
#include "game/world/TextureManager.h"
#include "game/world/TriggeredAnimation.h"
#include "game/world/WaterGeneration.h"
#include "game/world/Wind.h"
#include "game/world/WindAffected.h"
#include "game/world/WindTrigger.h"

namespace game {

void RegisterEnvironmentTypes(engine::TypeRegistry& r) {
  Wind::Register(r);
  WindAffected::Register(r);
  WindTrigger::Register(r);
  WaterGeneration::Register(r);
  BlendedTerrain::Register(r);
  Billboard::Register(r);
  CameraLayerCull::Register(r);
  CopyPosition::Register(r);
  // StartOffsets.h declares both offset types, as TriggeredAnimation.h does the two animation
  // types below.
  ParticleSystemOffset::Register(r);
  AnimationOffset::Register(r);
  TriggeredAnimation::Register(r);
  TriggerAnimation::Register(r);
  RuntimeShaderReplacement::Register(r);
  TextureManager::Register(r);
  ScreenEffects::Register(r);
  // A free function, not a class's static Register like the calls above.
  RegisterMarkerTypes(r);
}

}  // namespace game

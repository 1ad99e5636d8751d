#include "game/gameplay/ZiraMovement.h"

// The process-wide layer masks (kept apart so that game_world can link them without the rest of
// the locomotion).

#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace game {

uint32_t ZiraMovement::RAY_MASKS = 0;
uint32_t ZiraMovement::RAY_FOR_HIDING = 0;
uint32_t ZiraMovement::RAY_FOR_SAFETY = 0;
int ZiraMovement::SLOW_MASK = 0;
uint32_t ZiraMovement::FOOD_MASKS = 0;
int ZiraMovement::TERRAIN_LAYER = 0;

namespace {

std::set<std::string>& LoggedMissing() {
  static std::set<std::string> names;
  return names;
}

// The layer's number, or -1 (logged once per name) when the project has no such layer.
int LayerOrMissing(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  if (layer < 0 && LoggedMissing().insert(std::string(name)).second)
    engine::Log::Warning("Layer \"", name,
                         "\" is missing from the project; its masks leave it out.");
  return layer;
}

uint32_t Bits(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = LayerOrMissing(n);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace

uint32_t ZiraMovement::SightMaskFromNames() {
  return ~Bits({"Ignore Raycast", "Foliage", "Safe", "Hide", "HideSlow"});
}

void ZiraMovement::ComputeLayerMasks() {
  if (RAY_MASKS == 0) RAY_MASKS = SightMaskFromNames();
  if (RAY_FOR_SAFETY == 0) RAY_FOR_SAFETY = Bits({"Safe"});
  if (RAY_FOR_HIDING == 0) RAY_FOR_HIDING = Bits({"Hide", "HideSlow"});
  if (SLOW_MASK == 0) SLOW_MASK = LayerOrMissing("HideSlow");
  if (FOOD_MASKS == 0) FOOD_MASKS = Bits({"Ignore Raycast", "NoPlayerCollision"});
  if (TERRAIN_LAYER == 0) TERRAIN_LAYER = LayerOrMissing("Terrain");
}

void ZiraMovement::ResetLayerMasks() {
  RAY_MASKS = RAY_FOR_HIDING = RAY_FOR_SAFETY = FOOD_MASKS = 0;
  SLOW_MASK = TERRAIN_LAYER = 0;
  LoggedMissing().clear();
}

}  // namespace game

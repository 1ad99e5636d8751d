/*
 * Turns layer names into bit masks and layer numbers. Compute stores them once, and Reset must
 * come before it can pick up a changed layer table. A missing name is reported and then ignored,
 * so the remaining layers still work.
 */
#include "game/LayerMasks.h"

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace game {

namespace {

std::set<std::string>& LoggedMissing() {
  static std::set<std::string> names;
  return names;
}

// The layer's number, or -1 (logged once per name) when the project has no such layer.
int LayerOrMissing(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  // insert reports true only for a name not yet in the set, which limits the warning to once per
  // name until Reset.
  if (layer < 0 && LoggedMissing().insert(std::string(name)).second)
    engine::Log::Warning("Layer \"", name,
                         "\" is missing from the project; its masks leave it out.");
  return layer;
}

uint32_t Bits(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = LayerOrMissing(n);
    // Layers 3 and 5 give 8 | 32 = 40. A missing layer is -1 and must not reach the shift.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace

uint32_t LayerMasks::SightMaskFromNames() {
  // The mask is inverted, so a missing name excludes nothing; with all five missing, every bit is
  // set.
  return ~Bits({"Ignore Raycast", "Foliage", "Safe", "Hide", "HideSlow"});
}

void LayerMasks::Compute() {
  if (_computed) return;
  _computed = true;
  RAY_MASKS = SightMaskFromNames();
  RAY_FOR_SAFETY = Bits({"Safe"});
  RAY_FOR_HIDING = Bits({"Hide", "HideSlow"});
  SLOW_MASK = LayerOrMissing("HideSlow");
  FOOD_MASKS = Bits({"Ignore Raycast", "NoPlayerCollision"});
  TERRAIN_LAYER = LayerOrMissing("Terrain");
  CAMERA_TERRAIN_MASKS = Bits({"Terrain", "Foliage"});
}

void LayerMasks::Reset() {
  _computed = false;
  RAY_MASKS = RAY_FOR_HIDING = RAY_FOR_SAFETY = FOOD_MASKS = CAMERA_TERRAIN_MASKS = 0;
  SLOW_MASK = TERRAIN_LAYER = -1;
  LoggedMissing().clear();
}

}  // namespace game

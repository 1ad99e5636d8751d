#pragma once
// LayerMasks: the layer masks that the creatures, the cameras and the navigation graph share,
// computed from the project's layer names in one place. They read 0 (and the layer numbers -1)
// until `Compute` runs; the first creation hook or tool that needs them calls it, and they are
// then kept for the whole process (across scene loads) until `Reset`. A layer name missing from
// the project adds no bit and is logged once.
//
// The creature and camera classes keep their own names for these (`ZiraMovement::RAY_MASKS`,
// `BaseCamera::TERRAIN_MASKS`, ...) as aliases of the values here.

#include <cstdint>

namespace game {

class LayerMasks {
 public:
  // Every layer except "Ignore Raycast", "Foliage", "Safe", "Hide" and "HideSlow": the sight and
  // ground casts of creatures and the navigation graph's blocked-line test.
  static inline uint32_t RAY_MASKS = 0;
  // "Hide" and "HideSlow": hiding cover above a creature.
  static inline uint32_t RAY_FOR_HIDING = 0;
  // "Safe": safe places.
  static inline uint32_t RAY_FOR_SAFETY = 0;
  // The layer NUMBER of "HideSlow" (tall grass), not a mask; -1 when the project has no such
  // layer, so that no cover ever counts as tall grass.
  static inline int SLOW_MASK = -1;
  // "Ignore Raycast" and "NoPlayerCollision": overlap queries for food items.
  static inline uint32_t FOOD_MASKS = 0;
  // The layer number of "Terrain" (ground hits there select the ground theme); -1 when missing.
  static inline int TERRAIN_LAYER = -1;
  // "Terrain" and "Foliage": what the cameras collide with. Every wall, cliff and large rock a
  // camera can meet must sit on one of these layers.
  static inline uint32_t CAMERA_TERRAIN_MASKS = 0;

  // Computes every mask from the current layer table, once; later calls keep the values.
  static void Compute();
  static bool Computed() { return _computed; }
  // Back to "not computed" (tests that change the layer table).
  static void Reset();
  // The sight mask (RAY_MASKS) from the current layer table, without storing it.
  static uint32_t SightMaskFromNames();

 private:
  static inline bool _computed = false;
};

}  // namespace game

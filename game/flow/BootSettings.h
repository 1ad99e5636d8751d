#pragma once
// The stored player settings applied at boot: screen, quality, camera inversion and volumes.
// Stored values are outside input: a resolution side below 1 or above MAX_SIDE falls back to the
// current resolution, the quality is clamped to the available levels, and the volumes are held
// in 0..1 (non-numbers read as 1).

namespace game {

struct BootSettings {
  static constexpr int MAX_SIDE = 16384;

  struct Resolution {
    int width = 0, height = 0;
  };
  // The stored resolution, or the current one where a side is out of range.
  static Resolution Sanitize(Resolution stored, Resolution current);

  // Reads the settings store and applies everything above.
  static void Apply();
};

}  // namespace game

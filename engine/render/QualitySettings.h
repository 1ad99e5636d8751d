#pragma once
// Quality levels (named, chosen by number) and what the graphics device can do. Process-wide.

#include <string>
#include <vector>

namespace engine {

// What one quality level turns on in the renderer.
struct QualityFeatures {
  bool shadowMaps = false;      // the sun casts shadow maps; otherwise projector blobs only
  int shadowMapSize = 1024;     // texels along each side of the shadow map
  float shadowDistance = 20;    // metres from the camera that the shadow map covers
  int shadowFilterTaps = 1;     // 1: one filtered lookup; 4 or 9: a wider, softer filter
  int msaaSamples = 0;          // multisampled main view (0: off)
  bool postAntialias = false;   // an edge-smoothing pass over the finished picture
  float cullDistanceScale = 1;  // stretches the cameras' per-layer cull distances
  // The main view may draw a round mesh with fewer segments where that moves its outline at most
  // this many pixels (0: always in full), and leaves out what spans less than `smallCullPixels`
  // in radius on screen (0: nothing). Shadow casters take the same stand-ins.
  float detailPixels = 0;
  float smallCullPixels = 0;
  // The 3D picture is drawn at this fraction of the screen's pixels along each side and scaled
  // up to the screen with linear filtering; the GUI is always drawn at the screen's own size.
  float renderScale = 1;
  // The side, in pixels, of the 3D picture for a screen side of `side` pixels: at least 1 and at
  // most `side` (a side of 0 or less gives 1).
  int ScaledSide(int side) const;
};

class QualitySettings {
 public:
  // The features of `level` (clamped to the known levels) and of the current level.
  static QualityFeatures Features(int level);
  static QualityFeatures Current() { return Features(GetQualityLevel()); }
  static const std::vector<std::string>& Names();
  static int LevelCount() { return static_cast<int>(Names().size()); }
  static int GetQualityLevel();
  // Clamped to 0..LevelCount() - 1.
  static void SetQualityLevel(int level);
  static void Reset();
};

class SystemInfo {
 public:
  // The shader model of the device times ten (30 = vertex textures available). The front-end
  // reports its own; headless runs read 30.
  static int GraphicsShaderLevel();
  static void SetGraphicsShaderLevel(int level);
};

}  // namespace engine

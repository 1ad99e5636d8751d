#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
constexpr int DEFAULT_LEVEL = 3;
// How far (pixels) a simpler stand-in may move a mesh's outline, and the on-screen radius
// (pixels) under which a mesh is not drawn, up to Good.
constexpr float DETAIL_PIXELS = 1.0f, SMALL_PIXELS = 1.0f;
// Up to Good the 3D picture is drawn at this fraction of the screen along each side (a software
// rasteriser's time goes mostly into pixels); the pixel limits above are the picture's pixels.
constexpr float LOW_SCALE = 0.67f;
constexpr float LOW_DETAIL = DETAIL_PIXELS / LOW_SCALE, LOW_SMALL = SMALL_PIXELS / LOW_SCALE;
int& Level() {
  static int level = DEFAULT_LEVEL;
  return level;
}
int& ShaderLevel() {
  static int level = 30;
  return level;
}
}  // namespace

const std::vector<std::string>& QualitySettings::Names() {
  static const std::vector<std::string> names{"Fastest", "Fast",      "Simple",
                                              "Good",    "Beautiful", "Fantastic"};
  return names;
}

QualityFeatures QualitySettings::Features(int level) {
  // Fastest and Fast keep to blob shadows; Simple and Good (the default) add the sun's shadow
  // map; Beautiful smooths edges with a pass over the picture, and Fantastic multisamples, with
  // larger, more widely filtered shadow maps reaching further. Up to Good, the 3D picture is drawn
  // smaller and scaled up to the screen, small and distant round meshes are drawn with fewer
  // segments and what covers less than a pixel of that picture or so is left out; Beautiful and
  // Fantastic draw everything in full at the screen's size.
  static const QualityFeatures levels[] = {
      {.cullDistanceScale = 0.6f,
       .detailPixels = LOW_DETAIL,
       .smallCullPixels = LOW_SMALL,
       .renderScale = LOW_SCALE},
      {.cullDistanceScale = 0.8f,
       .detailPixels = LOW_DETAIL,
       .smallCullPixels = LOW_SMALL,
       .renderScale = LOW_SCALE},
      {.shadowMaps = true,
       .shadowMapSize = 1024,
       .shadowDistance = 15,
       .cullDistanceScale = 0.9f,
       .detailPixels = LOW_DETAIL,
       .smallCullPixels = LOW_SMALL,
       .renderScale = LOW_SCALE},
      {.shadowMaps = true,
       .shadowMapSize = 1024,
       .shadowDistance = 20,
       .detailPixels = LOW_DETAIL,
       .smallCullPixels = LOW_SMALL,
       .renderScale = LOW_SCALE},
      {.shadowMaps = true,
       .shadowMapSize = 2048,
       .shadowDistance = 40,
       .shadowFilterTaps = 4,
       .postAntialias = true,
       .cullDistanceScale = 1.25f},
      {.shadowMaps = true,
       .shadowMapSize = 4096,
       .shadowDistance = 60,
       .shadowFilterTaps = 9,
       .msaaSamples = 4,
       .cullDistanceScale = 1.5f},
  };
  static_assert(std::size(levels) == 6, "one entry per level name");
  return levels[Mathf::Clamp(level, 0, LevelCount() - 1)];
}

int QualityFeatures::ScaledSide(int side) const {
  if (side <= 1) return 1;
  if (!(renderScale < 1.0f)) return side;  // full size (also for a scale that is not a number)
  if (!(renderScale > 0.0f)) return 1;
  long scaled = std::lround(static_cast<double>(side) * static_cast<double>(renderScale));
  return static_cast<int>(std::clamp<long>(scaled, 1, side));
}

int QualitySettings::GetQualityLevel() {
  return Level();
}
void QualitySettings::SetQualityLevel(int level) {
  Level() = Mathf::Clamp(level, 0, LevelCount() - 1);
}
void QualitySettings::Reset() {
  Level() = DEFAULT_LEVEL;
}

int SystemInfo::GraphicsShaderLevel() {
  return ShaderLevel();
}
void SystemInfo::SetGraphicsShaderLevel(int level) {
  ShaderLevel() = level;
}

}  // namespace engine

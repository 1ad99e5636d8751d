#include "engine/render/QualitySettings.h"

#include <iterator>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
constexpr int DEFAULT_LEVEL = 3;
// How far (pixels) a simpler stand-in may move a mesh's outline, and the on-screen radius
// (pixels) under which a mesh is not drawn, up to Good.
constexpr float DETAIL_PIXELS = 1.0f, SMALL_PIXELS = 1.0f;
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
  // map, which a software rasteriser still draws at 60 frames a second at 1280x720; Beautiful
  // smooths edges with a pass over the picture, and Fantastic multisamples, with larger, more
  // widely filtered shadow maps reaching further.
  // Up to Good, small and distant round meshes are drawn with fewer segments and what covers
  // less than a pixel or so is left out; Beautiful and Fantastic draw everything in full.
  static const QualityFeatures levels[] = {
      {.cullDistanceScale = 0.6f, .detailPixels = DETAIL_PIXELS, .smallCullPixels = SMALL_PIXELS},
      {.cullDistanceScale = 0.8f, .detailPixels = DETAIL_PIXELS, .smallCullPixels = SMALL_PIXELS},
      {.shadowMaps = true,
       .shadowMapSize = 1024,
       .shadowDistance = 15,
       .cullDistanceScale = 0.9f,
       .detailPixels = DETAIL_PIXELS,
       .smallCullPixels = SMALL_PIXELS},
      {.shadowMaps = true,
       .shadowMapSize = 1024,
       .shadowDistance = 20,
       .detailPixels = DETAIL_PIXELS,
       .smallCullPixels = SMALL_PIXELS},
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

#include "engine/render/QualitySettings.h"

#include "engine/core/Mathf.h"

namespace engine {

namespace {
constexpr int DEFAULT_LEVEL = 3;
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
  // Fastest and Fast keep to blob shadows; Simple adds the sun's shadow map and Good (the
  // default) the edge-smoothing pass, which a software rasteriser still draws at 1280x720;
  // Beautiful and Fantastic multisample instead, with larger, more widely filtered shadow maps
  // reaching further.
  QualityFeatures f;
  switch (Mathf::Clamp(level, 0, LevelCount() - 1)) {
    case 0:
      f.cullDistanceScale = 0.6f;
      break;
    case 1:
      f.cullDistanceScale = 0.8f;
      break;
    case 2:
      f.shadowMaps = true;
      f.shadowMapSize = 1024;
      f.shadowDistance = 20;
      f.cullDistanceScale = 0.9f;
      break;
    case 3:
      f.shadowMaps = true;
      f.shadowMapSize = 1024;
      f.shadowDistance = 25;
      f.postAntialias = true;
      break;
    case 4:
      f.shadowMaps = true;
      f.shadowMapSize = 2048;
      f.shadowDistance = 40;
      f.shadowFilterTaps = 4;
      f.msaaSamples = 4;
      f.cullDistanceScale = 1.25f;
      break;
    default:
      f.shadowMaps = true;
      f.shadowMapSize = 4096;
      f.shadowDistance = 60;
      f.shadowFilterTaps = 9;
      f.msaaSamples = 4;
      f.cullDistanceScale = 1.5f;
      break;
  }
  return f;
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

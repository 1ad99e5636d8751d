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

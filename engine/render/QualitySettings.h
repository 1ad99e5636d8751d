#pragma once
// Quality levels (named, chosen by number) and what the graphics device can do. Process-wide.

#include <string>
#include <vector>

namespace engine {

class QualitySettings {
 public:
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

#pragma once
// Global shader values: named floats, colours, vectors and textures that every shader can read
// ("_PlayerPosition", "_WindDirection", "_GroundHeightMap", ...). The game publishes them, the
// renderer hands them to its shaders, and tests read them back. Process-wide.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalColor(std::string_view name, const Color& c);
  static void SetGlobalVector(std::string_view name, Vector4 v);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);

  // Values never set read as 0, opaque white, the zero vector and no texture.
  static float GetGlobalFloat(std::string_view name);
  static Color GetGlobalColor(std::string_view name);
  static Vector4 GetGlobalVector(std::string_view name);
  static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
  static bool HasGlobal(std::string_view name);

  static const std::map<std::string, float, std::less<>>& GlobalFloats();
  static const std::map<std::string, Color, std::less<>>& GlobalColors();
  static const std::map<std::string, Vector4, std::less<>>& GlobalVectors();
  static const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& GlobalTextures();
  // Forgets every global value (tests, a new run).
  static void ClearGlobals();
};

}  // namespace engine

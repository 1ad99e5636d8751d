#pragma once
// Material: how a renderer's surface looks. A shader name, a main colour ("_Color"), a main
// texture ("_MainTex") and named float, colour, vector and texture properties that shaders (and
// the game) read. Alpha below 1 in the main colour draws the surface transparent.
//
// An asset of kind "material" read from content/materials/<Name>.material (JSON with comments):
//   { "shader": "Standard", "color": [1, 1, 1, 1], "mainTexture": "grass",
//     "renderType": "Opaque",                       // the shader tag replacement passes select by
//     "floats": { "_Scale": 0.1 }, "colors": { "_SecondColor": [1, 0, 0, 1] },
//     "vectors": { "_Offsets": [0, 0, 0, 0] }, "textures": { "_WaterMap": "water" } }
// Texture names are texture assets (content/textures/<name>.png).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace engine {

class Material : public Asset {
 public:
  static constexpr const char* KIND = "material";
  static constexpr const char* COLOR = "_Color";
  static constexpr const char* MAIN_TEX = "_MainTex";

  Material() = default;
  explicit Material(std::string shader) : _shader(std::move(shader)) {}
  // A copy with the same shader and properties (a renderer's own instance starts as this).
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::string& Shader() const { return _shader; }
  void SetShader(std::string s) { _shader = std::move(s); }
  // The value of the shader tag "RenderType" ("Opaque" unless content says otherwise).
  const std::string& RenderType() const { return _renderType; }
  void SetRenderType(std::string t) { _renderType = std::move(t); }
  std::string GetTag(std::string_view tag) const { return tag == "RenderType" ? _renderType : ""; }

  Color MainColor() const { return GetColor(COLOR); }
  void SetMainColor(const Color& c) { SetColor(COLOR, c); }
  std::shared_ptr<Texture> MainTexture() const { return GetTexture(MAIN_TEX); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MAIN_TEX, std::move(t)); }
  bool IsTransparent() const { return MainColor().a < 1.0f || _renderType == "Transparent"; }

  // Unknown names read as 0, white (colours; "_Color" too), zero vectors and no texture.
  bool HasProperty(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float v) { _floats[std::string(name)] = v; }
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c) { _colors[std::string(name)] = c; }
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 v) { _vectors[std::string(name)] = v; }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    _textures[std::string(name)] = std::move(t);
  }

  const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
  const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
  const std::map<std::string, Vector4, std::less<>>& Vectors() const { return _vectors; }
  const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const {
    return _textures;
  }

  // A material from content text; null with `error` ("line L: what") on failure. Textures are
  // looked up as texture assets; a missing one is an error.
  static std::shared_ptr<Material> Parse(std::string_view text, std::string& error);

 private:
  std::string _shader = "Standard";
  std::string _renderType = "Opaque";
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, Vector4, std::less<>> _vectors;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine

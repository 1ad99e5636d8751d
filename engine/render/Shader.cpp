/*
 * Keeps one process-wide set of named values in four separate maps, one for each value type.
 * Setters insert or overwrite, getters look a name up and fall back to a default, and the map
 * accessors expose the same storage to whoever needs to walk it.
 */
#include "engine/render/Shader.h"

namespace engine {

namespace {
struct Globals {
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, Vector4, std::less<>> vectors;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
};
// Built on the first call, so code running during static initialisation can already use it.
Globals& G() {
  static Globals g;
  return g;
}
// Looks up without inserting, so reading an unset name doesn't make HasGlobal true. V is deduced
// from the fallback, which is why the texture getter passes an empty shared_ptr and not nullptr.
template <class M, class V>
V Read(const M& m, std::string_view name, V fallback) {
  auto it = m.find(name);
  return it == m.end() ? fallback : it->second;
}
}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float v) {
  G().floats[std::string(name)] = v;
}
void Shader::SetGlobalColor(std::string_view name, const Color& c) {
  G().colors[std::string(name)] = c;
}
void Shader::SetGlobalVector(std::string_view name, Vector4 v) {
  G().vectors[std::string(name)] = v;
}
// A null texture is still stored: HasGlobal then answers true while GetGlobalTexture returns null.
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
  G().textures[std::string(name)] = std::move(t);
}

float Shader::GetGlobalFloat(std::string_view name) {
  return Read(G().floats, name, 0.0f);
}
Color Shader::GetGlobalColor(std::string_view name) {
  return Read(G().colors, name, Color::White());
}
Vector4 Shader::GetGlobalVector(std::string_view name) {
  return Read(G().vectors, name, Vector4{});
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
  return Read(G().textures, name, std::shared_ptr<Texture>());
}
bool Shader::HasGlobal(std::string_view name) {
  return G().floats.count(name) || G().colors.count(name) || G().vectors.count(name) ||
         G().textures.count(name);
}

const std::map<std::string, float, std::less<>>& Shader::GlobalFloats() {
  return G().floats;
}
const std::map<std::string, Color, std::less<>>& Shader::GlobalColors() {
  return G().colors;
}
const std::map<std::string, Vector4, std::less<>>& Shader::GlobalVectors() {
  return G().vectors;
}
const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Shader::GlobalTextures() {
  return G().textures;
}

// Replacing the whole struct empties all four maps and drops their references to textures.
// Iterators into the old maps must not be kept across this call.
void Shader::ClearGlobals() {
  G() = Globals{};
}

}  // namespace engine

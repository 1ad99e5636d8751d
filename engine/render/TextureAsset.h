#pragma once
// Textures as content: an asset of kind "texture" holding a Texture loaded from
// content/textures/<Name>.png. Names may have folders ("Textures/Credits mobile" is the file
// content/textures/Credits mobile.png: a leading "Textures/" is the texture folder itself).
// Game fields that name a content texture hold a std::shared_ptr<TextureAsset>.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace engine {

class TextureAsset : public Asset {
 public:
  static constexpr const char* KIND = "texture";
  explicit TextureAsset(std::shared_ptr<Texture> t = nullptr) : texture(std::move(t)) {}

  std::shared_ptr<Texture> texture;  // never null for a loaded asset
  Texture* Get() const { return texture.get(); }
};

class Textures {
 public:
  // Loads (once) a content texture by name; null and a log line when it cannot be had.
  static std::shared_ptr<Texture> Load(std::string_view name);
  // The file a texture name stands for inside the content folder.
  static std::filesystem::path PathFor(const std::filesystem::path& contentFolder,
                                       std::string_view name);
};

// Installs the "texture", "material" and "mesh" asset loaders, reading from
// <contentFolder>/textures, /materials and /meshes.
void RegisterRenderAssets(const std::filesystem::path& contentFolder);

}  // namespace engine

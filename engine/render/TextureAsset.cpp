/*
 * Connects the asset system to files on disk by registering loaders for textures, materials and
 * meshes under one shared content folder. Each loader checks the name, builds a path in its own
 * subfolder and reads the file. Materials and meshes share LoadTextFile and differ in the parser
 * they pass; textures are decoded by Texture::Load. Failures come back as null with an error text.
 */
#include "engine/render/TextureAsset.h"

#include <cctype>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Loaders read this on each call and capture no copy, so calling RegisterRenderAssets again also
// redirects loads made later.
std::filesystem::path& ContentFolder() {
  static std::filesystem::path folder = "content";
  return folder;
}

// The casts matter: std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A content name is a relative path that stays inside its folder.
bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  std::filesystem::path p{std::string(name)};
  // Joining a folder with an absolute path would discard the folder.
  if (p.is_absolute()) return false;
  // Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would
  // resolve inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// Checks the name before touching the disk. Every failure sets `error`, logs it and returns null.
// `parse` is a plain function pointer, so lambdas passed here cannot capture.
std::shared_ptr<Asset> LoadTextFile(const std::filesystem::path& path, const std::string& name,
                                    const char* kind, std::string& error,
                                    std::shared_ptr<Asset> (*parse)(std::string_view,
                                                                    std::string&)) {
  if (!SafeName(name)) {
    error = std::string(kind) + " name \"" + name + "\" is not a content name";
    Log::Error(error);
    return nullptr;
  }
  auto text = Files::ReadText(path);
  if (!text) {
    error = "no " + std::string(kind) + " \"" + name + "\" (" + path.string() + " is missing)";
    Log::Error(error);
    return nullptr;
  }
  std::string why;
  auto a = parse(*text, why);
  if (!a) {
    error = path.string() + ": " + why;
    Log::Error(error);
  }
  return a;
}

}  // namespace

// "Textures/grass" and "grass" both give textures/grass.png under the content folder. A name that
// already has an extension keeps it, so "grass.v2" gets no ".png".
std::filesystem::path Textures::PathFor(const std::filesystem::path& contentFolder,
                                        std::string_view name) {
  std::string n(name);
  if (StartsWithNoCase(n, "textures/")) n = n.substr(9);
  std::filesystem::path p = contentFolder / "textures" / n;
  if (!p.has_extension()) p += ".png";
  return p;
}

// Null covers both a failed find and an asset of another type; the error text is not passed on.
std::shared_ptr<Texture> Textures::Load(std::string_view name) {
  std::string error;
  auto a = std::dynamic_pointer_cast<TextureAsset>(Assets::Find(TextureAsset::KIND, name, error));
  return a ? a->texture : nullptr;
}

void RegisterRenderAssets(const std::filesystem::path& contentFolder) {
  ContentFolder() = contentFolder;
  Assets::RegisterLoader(TextureAsset::KIND,
                         [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                           if (!SafeName(name)) {
                             error = "texture name \"" + name + "\" is not a content name";
                             Log::Error(error);
                             return nullptr;
                           }
                           std::filesystem::path path = Textures::PathFor(ContentFolder(), name);
                           std::shared_ptr<Texture> t =
                               Texture::Load(path);  // logs what went wrong
                           if (!t) {
                             // Not logged here, unlike the bad name above, because Texture::Load
                             // has already done so.
                             error = "no texture \"" + name + "\" (" + path.string() + ")";
                             return nullptr;
                           }
                           return std::make_shared<TextureAsset>(std::move(t));
                         });
  Assets::RegisterLoader(Material::KIND, [](const std::string& name, std::string& error) {
    // The extension is always appended: "stone" reads materials/stone.material. The inner lambda
    // spells out its return type so that it matches the parser pointer LoadTextFile expects.
    return LoadTextFile(ContentFolder() / "materials" / (name + ".material"), name, "material",
                        error,
                        [](std::string_view text, std::string& why) -> std::shared_ptr<Asset> {
                          return Material::Parse(text, why);
                        });
  });
  Assets::RegisterLoader(Mesh::KIND, [](const std::string& name, std::string& error) {
    // Subfolders work in names: "props/rock" reads meshes/props/rock.mesh.
    return LoadTextFile(ContentFolder() / "meshes" / (name + ".mesh"), name, "mesh", error,
                        [](std::string_view text, std::string& why) -> std::shared_ptr<Asset> {
                          return Mesh::Parse(text, why);
                        });
  });
}

}  // namespace engine

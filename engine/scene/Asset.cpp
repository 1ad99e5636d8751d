/*
 * Keeps one process-wide table of loaders and loaded assets, both keyed by kind. Find answers from
 * the loaded assets first, and otherwise runs the kind's loader and keeps the result, so later
 * calls share one object.
 */
#include "engine/scene/Asset.h"

namespace engine {

Assets::Table& Assets::T() {
  static Table t;
  return t;
}

void Assets::RegisterLoader(const std::string& kind, Loader loader) {
  T().loaders[kind] = std::move(loader);
}

bool Assets::HasLoader(std::string_view kind) {
  return T().loaders.find(kind) != T().loaders.end();
}

std::shared_ptr<Asset> Assets::Find(std::string_view kind, std::string_view name,
                                    std::string& error) {
  auto& loaded = T().loaded[std::string(kind)];
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  auto l = T().loaders.find(kind);
  if (l == T().loaders.end()) {
    error = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
    return nullptr;
  }
  // A failed load is not kept, so the next Find of that name runs the loader again.
  std::shared_ptr<Asset> a = l->second(std::string(name), error);
  if (!a) {
    if (error.empty()) error = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
    return nullptr;
  }
  a->SetName(std::string(name));
  loaded[std::string(name)] = a;
  return a;
}

void Assets::Put(const std::string& kind, std::shared_ptr<Asset> asset) {
  T().loaded[kind][asset->Name()] = std::move(asset);
}

// Loaders stay installed, and assets still referenced elsewhere live on.
void Assets::Clear() {
  T().loaded.clear();
}

}  // namespace engine

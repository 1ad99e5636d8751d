/*
 * Owns the root nodes of one scene and passes that ownership in and out. A destroyed root keeps
 * its place in the list until it is detached, so listing and path lookup skip the dead ones.
 * Detaching hands over the owning pointer, and the caller decides how long the node lives on.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <iterator>

namespace engine {

Scene::~Scene() {
  _roots.clear();
}

std::vector<Node*> Scene::Roots() const {
  std::vector<Node*> out;
  for (const auto& r : _roots)
    if (r->IsAlive()) out.push_back(r.get());
  return out;
}

Node* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : _roots) {
    if (!r->IsAlive() || r->Name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Root names may repeat: if the rest of the path is not under this root, the next root of that
    // name is tried.
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  raw->SetSceneRecursive(this);
  _roots.push_back(std::move(node));
  raw->RefreshActiveInHierarchy();
  return raw;
}

void Scene::DetachDeadRoots(std::vector<std::unique_ptr<Node>>& out) {
  auto firstDead = std::stable_partition(
      _roots.begin(), _roots.end(), [](const std::unique_ptr<Node>& r) { return r->IsAlive(); });
  // Ownership moves out before the erase, which then drops only null pointers; erasing first would
  // free the nodes.
  std::move(firstDead, _roots.end(), std::back_inserter(out));
  _roots.erase(firstDead, _roots.end());
}

std::unique_ptr<Node> Scene::DetachRoot(Node* node) {
  for (auto it = _roots.begin(); it != _roots.end(); ++it)
    if (it->get() == node) {
      auto out = std::move(*it);
      _roots.erase(it);
      return out;
    }
  return nullptr;
}

}  // namespace engine

#pragma once
// Scene: a set of root nodes loaded together (a level, a menu, or a scene built in code), or a
// template's prototype tree, which the World never runs.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class World;

class Scene {
 public:
  explicit Scene(std::string name, bool live = true) : _name(std::move(name)), _live(live) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  bool IsLive() const { return _live && _world != nullptr; }
  World* GetWorld() const { return _world; }
  int LoadOrder() const { return _loadOrder; }

  size_t RootCount() const { return _roots.size(); }
  Node* Root(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }
  std::vector<Node*> Roots() const;
  // A root by name, or a node by path whose first part names a root ("04_Camera/FollowCamera").
  Node* Find(std::string_view path) const;

  // Engine internals.
  Node* AddRoot(std::unique_ptr<Node> node);
  std::unique_ptr<Node> DetachRoot(Node* node);
  // Moves every root that is no longer alive to `out`, keeping the order of the others.
  void DetachDeadRoots(std::vector<std::unique_ptr<Node>>& out);
  void AttachTo(World* world, int loadOrder) {
    _world = world;
    _loadOrder = loadOrder;
  }

 private:
  std::string _name;
  bool _live;
  World* _world = nullptr;
  int _loadOrder = 0;
  std::vector<std::unique_ptr<Node>> _roots;
};

}  // namespace engine

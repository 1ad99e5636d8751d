#pragma once
// GuiSystem: runs the world's GUI pass inside a GUI frame of the current screen size and keeps the
// finished draw list for the front-end (and for tests) to read.

#include "engine/gui/DrawList.h"
#include "engine/scene/World.h"

namespace engine {

class GuiSystem : public WorldSystem {
 public:
  std::string_view ProfileName() const override { return "gui"; }
  explicit GuiSystem(World& world) : _world(world) {}
  void BeginGui() override;
  void BeforeComponentGui(Component& c) override;
  void EndGui() override;
  // The draw list of the last GUI pass.
  const DrawList& LastDrawList() const { return _last; }

 private:
  World& _world;
  DrawList _last;
};

// Adds the GUI system to a world (once) and returns it.
GuiSystem* InstallGui(World& world);

}  // namespace engine

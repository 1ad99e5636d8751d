/*
 * Brackets the world's GUI pass with Gui::BeginFrame and Gui::EndFrame and stores the result.
 */
#include "engine/gui/GuiSystem.h"

#include "engine/gui/Gui.h"

namespace engine {

void GuiSystem::BeginGui() {
  const InputState& in = _world.GetInput();
  Gui::BeginFrame(in.ScreenWidth(), in.ScreenHeight());
}

void GuiSystem::BeforeComponentGui(Component&) {
  Gui::BeginComponent();
}

void GuiSystem::EndGui() {
  _last = Gui::EndFrame();
}

GuiSystem* InstallGui(World& world) {
  // A repeated call hands back the installed system instead of adding another.
  if (GuiSystem* g = world.GetSystem<GuiSystem>()) return g;
  return world.AddSystem(std::make_unique<GuiSystem>(world));
}

}  // namespace engine

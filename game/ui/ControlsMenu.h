#pragma once
// ControlsMenu: the controls page opened from the main menu: pictures of the controls (scene
// content) in two columns, or, on a page without pictures, one line per keyboard action with the
// name of the key bound to it on the right; and a return line back to the main menu, which also
// writes the settings store to disk.

#include <array>
#include <memory>
#include <vector>

#include "game/persistence/BrannokButton.h"
#include "game/ui/MenuBase.h"

namespace engine {
class TextureAsset;
}

namespace game {

class ControlsMenu : public MenuBase {
 public:
  // The default key of each action (see BrannokButton).
  static constexpr const std::array<int, BrannokButton::ACTION_COUNT>& DEFAULT_KEYS =
      BrannokButton::DEFAULT_KEYS;

  static void Register(engine::TypeRegistry& r);

  static void Return(MenuBase& mb, MenuEntry* me);

  void OnStart() override;
  void OnFrame() override;

  // Content: pictures of the controls; missing or empty pictures are left out.
  std::vector<std::shared_ptr<engine::TextureAsset>> _icons;
};

}  // namespace game

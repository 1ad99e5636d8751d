#pragma once
// MainMenu: the title menu of the menu scenes, reached through Get(). Only what the boot scene
// uses exists so far: the singleton, and the input switch and visibility of MenuBase.

#include "engine/scene/Ref.h"
#include "game/ui/MenuBase.h"

namespace game {

class MainMenu : public MenuBase {
 public:
  // The main menu of the current scene, or null.
  static MainMenu* Get() { return Instance().Get(); }
  void OnCreate() override { Instance() = this; }

 private:
  static engine::Ref<MainMenu>& Instance() {
    static engine::Ref<MainMenu> instance;
    return instance;
  }
};

}  // namespace game

/*
 * Builds the page once at start, hidden, in one of two forms, depending on whether a usable
 * picture was found. The return line and Escape share one handler, which hands over to the main
 * menu on the same node and saves the settings.
 */
#include "game/ui/ControlsMenu.h"

#include "engine/scene/Node.h"
#include "game/ui/MenuEntry.h"

#include "engine/input/Input.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/settings/SettingsStore.h"
#include "game/ui/Languages.h"
#include "game/ui/MainMenu.h"

namespace game {

namespace {

// Key lines: the first at this fraction of the screen height, then one step lower each, with
// the action's text starting at KEY_COLUMN of the screen width.
constexpr float KEY_TOP = 0.3f;
constexpr float KEY_STEP = 0.08f;
constexpr float KEY_COLUMN = 0.3f;

}  // namespace

void ControlsMenu::Register(engine::TypeRegistry& r) {
  r.AddComponent<ControlsMenu, MenuBase>("ControlsMenu").Field("_icons", &ControlsMenu::_icons);
}

void ControlsMenu::Return(MenuBase& mb, MenuEntry*) {
  mb.HandOver(mb.GetNode().GetComponent<MainMenu>());
  engine::SettingsStore::Get().Save();
}

void ControlsMenu::OnStart() {
  StartSubMenu();
  const float w = ScreenW();
  const float h = ScreenH();
  int k = 0;
  for (const auto& icon : _icons) {
    engine::Texture* t = icon ? icon->Get() : nullptr;
    if (!t || t->Height() <= 0 || t->Width() <= 0) continue;
    const float ih = 0.9f * 0.2f * h;
    const float iw = ih * static_cast<float>(t->Width()) / static_cast<float>(t->Height());
    const float cx = (k % 2 == 0 ? 0.3f : 0.7f) * w;
    // Integer division gives the row: k = 0 and 1 sit at 0.4 of the height, k = 2 and 3 at 0.6.
    const float cy = 0.4f * h + 0.2f * h * static_cast<float>(k / 2);
    Add(std::make_unique<MenuEntry>(icon->texture,
                                    engine::Rect(cx - iw * 0.5f, cy - ih * 0.5f, iw, ih)));
    // Counts only the pictures added, so a skipped one leaves no gap in the grid.
    ++k;
  }
  if (k == 0) {
    // The line index is cast to an Action below, so the order of the text tables must match that
    // enum.
    const auto lines = Languages::GetControlsMenu();
    for (size_t a = 0; a < lines.size(); ++a) {
      Add(std::make_unique<MenuEntry>(
          lines[a], std::vector<engine::Color>{ColorOf(_entryColors, a)},
          engine::Vector2(KEY_COLUMN * w, (KEY_TOP + KEY_STEP * static_cast<float>(a)) * h),
          Style(MENUENTRY_SIZE), false, static_cast<BrannokButton::Action>(a)));
    }
  }
  AddLine(Languages::GetReturn(), 0, 0.5f * w, 0.95f * h).RegisterCallback(&ControlsMenu::Return);
  StartHidden();
}

void ControlsMenu::OnFrame() {
  FrameWithEscape(&Return);
}

}  // namespace game

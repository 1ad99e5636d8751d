#pragma once
// A world for menu tests: the menu types registered, the settings and save files in a folder of
// the test's own, the hooks of the rooms above the menus replaced by recorders, and a pointer
// that clicks in GUI pixels (origin upper left), fed to the next frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Files.h"
#include "engine/gui/FontLibrary.h"
#include "engine/input/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/audio/RegisterAudio.h"
#include "game/ui/Languages.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuEntry.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/RegisterUi.h"
#include "tests/support/TestWorld.h"

namespace game::test {

using testing_support::FRAME;

// Events for the next frame only; raw desktop events go through the desktop translation first.
class FeedInput : public engine::InputSource {
 public:
  std::vector<engine::InputEvent> next;
  bool desktop = false;
  engine::DesktopInput translate{1280, 720};
  void Poll(double, std::vector<engine::InputEvent>& out) override {
    if (desktop) {
      translate.Translate(next, out);
    } else {
      out.insert(out.end(), next.begin(), next.end());
    }
    next.clear();
  }
};

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int run = 0;
    _data = std::filesystem::temp_directory_path() /
            ("brannok-menus-" + std::to_string(::getpid()) + "-" + std::to_string(++run));
    engine::Files::SetDataRoot(_data);
    engine::SettingsStore::Reload();
    engine::SettingsStore::Get().DeleteAll();
    // Lines are measured with the real fonts, as on screen.
    engine::FontLibrary::Load(testing_support::ContentFolder());
    auto& r = engine::TypeRegistry::Get();
    game::RegisterAudioTypes(r);
    game::RegisterUiTypes(r);
    AudioManager::MUSIC_VOLUME = 1.0f;
    AudioManager::SOUND_VOLUME = 1.0f;
    engine::AudioSettings settings;
    settings.nullBackend = true;
    engine::InstallAudio(t.world, settings);
    t.world.SetInputSource(&input);
    MenuHooks::sceneExists = [this](std::string_view s) { return missing != s; };
    MenuHooks::loadLevel = [this](std::string_view s) { loaded.emplace_back(s); };
    MenuHooks::resetSave = [this] { ++resets; };
    MenuHooks::cameraControl = [this](engine::Node&, bool on) {
      camera.push_back(on);
      return true;
    };
    MenuHooks::mouseInverted = [this](bool i) { inverted.push_back(i); };
    // English current, nothing stored: menus choose by the system language.
    Languages::SetLanguage("English");
    engine::SettingsStore::Get().DeleteKey("Language");
  }
  void TearDown() override {
    MenuHooks::sceneExists = nullptr;
    MenuHooks::loadLevel = nullptr;
    MenuHooks::resetSave = nullptr;
    MenuHooks::cameraControl = nullptr;
    MenuHooks::mouseInverted = nullptr;
    engine::SettingsStore::Get().DeleteAll();
    engine::Files::SetDataRoot({});
    engine::SettingsStore::Reload();
    std::error_code ec;
    std::filesystem::remove_all(_data, ec);
  }

  // A left click at GUI pixel (x, y): pointer there and the button down this frame, up the next.
  void Click(engine::Vector2 gui) {
    Pointer(gui);
    Event(engine::InputEvent::Type::BUTTON, 0, true);
    t.Frame(FRAME);
    Event(engine::InputEvent::Type::BUTTON, 0, false);
    t.Frame(FRAME);
  }
  void Click(const MenuEntry& e) { Click(e.HitRect().Center()); }
  void Pointer(engine::Vector2 gui) {
    engine::InputEvent m;
    m.type = engine::InputEvent::Type::MOUSE_MOVE;
    m.x = gui.x;
    m.y = 720.0f - gui.y;
    input.next.push_back(m);
  }
  void Event(engine::InputEvent::Type type, int id, bool down) {
    engine::InputEvent e;
    e.type = type;
    e.id = id;
    e.down = down;
    input.next.push_back(e);
  }
  // One press of a key: down in one frame, up in the next.
  void Press(engine::KeyCode k) {
    Event(engine::InputEvent::Type::KEY, static_cast<int>(k), true);
    t.Frame(FRAME);
    Event(engine::InputEvent::Type::KEY, static_cast<int>(k), false);
    t.Frame(FRAME);
  }
  // Enough real time for a menu that was just opened to fade in past half opacity.
  void Settle() { t.RunSeconds(0.7, FRAME); }

  engine::SettingsStore& Store() { return engine::SettingsStore::Get(); }

  testing_support::TestWorld t;
  FeedInput input;
  std::vector<std::string> loaded;
  std::string missing;  // the one scene the recorder says does not exist
  int resets = 0;
  std::vector<bool> camera;
  std::vector<bool> inverted;

 private:
  std::filesystem::path _data;
};

}  // namespace game::test

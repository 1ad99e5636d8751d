// The window's own events and the pictures the front-end writes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend/FrontEnd.h"
#include "app/frontend/Png.h"
#include "app/frontend/SdlInput.h"
#include "engine/render/Texture.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, PicturesAreOpaqueWhateverTheFrameBufferAlphaSays) {
  // Two pixels: a see-through grass colour (alpha 194) and a fully transparent one.
  const std::vector<uint8_t> rgba{40, 120, 30, 194, 200, 10, 90, 0};
  fs::path file =
      fs::temp_directory_path() / ("brannok-shot-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(WritePng(file.string(), 2, 1, rgba, error)) << error;
  auto picture = engine::Texture::Load(file);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Data().size(), 8u);
  EXPECT_EQ(picture->Data(), (std::vector<uint8_t>{40, 120, 30, 255, 200, 10, 90, 255}));
  fs::remove(file);
  EXPECT_FALSE(WritePng(file.string(), 2, 2, rgba, error));  // fewer pixels than the size says
}

TEST(WindowEvents, SigtermWhileAScriptDrivesTheGameAsksTheWindowToClose) {
  OffscreenView view;  // brings up SDL's video and event handling, as a window run does
  std::string error;
  if (!view.Open(64, 64, error)) GTEST_SKIP() << "no offscreen OpenGL (EGL) here: " << error;
  bool toggled = false;
  EXPECT_FALSE(DrainWindowEvents(toggled));
  std::raise(SIGTERM);  // SDL turns it into a close request
  EXPECT_TRUE(DrainWindowEvents(toggled));
  EXPECT_FALSE(DrainWindowEvents(toggled));  // taken once
  EXPECT_FALSE(toggled);
}

namespace {
void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}
}  // namespace

TEST(WindowEvents, F3SwitchesTheReadoutAndNeverReachesTheGame) {
  OffscreenView view;
  std::string error;
  if (!view.Open(64, 64, error)) GTEST_SKIP() << "no offscreen OpenGL (EGL) here: " << error;
  // A replayed run: each press flips the readout, a held key's repeats do not.
  bool toggled = false;
  PushKey(SDL_KEYDOWN, SDLK_F3);
  PushKey(SDL_KEYDOWN, SDLK_F3, true);
  PushKey(SDL_KEYUP, SDLK_F3);
  EXPECT_FALSE(DrainWindowEvents(toggled));
  EXPECT_TRUE(toggled);
  PushKey(SDL_KEYDOWN, SDLK_F3);
  DrainWindowEvents(toggled);
  EXPECT_FALSE(toggled);
  // A player's run: F3 goes to the readout, another key to the game.
  SdlInput input(64, 64);
  PushKey(SDL_KEYDOWN, SDLK_F3);
  PushKey(SDL_KEYUP, SDLK_F3);
  PushKey(SDL_KEYDOWN, SDLK_a);
  std::vector<engine::InputEvent> events;
  input.Poll(0, events);
  EXPECT_TRUE(input.TakeReadoutToggle());
  EXPECT_FALSE(input.TakeReadoutToggle());  // taken once
  SdlInput reference(64, 64);
  PushKey(SDL_KEYDOWN, SDLK_a);
  std::vector<engine::InputEvent> expected;
  reference.Poll(0, expected);
  EXPECT_EQ(events.size(), expected.size());
  EXPECT_FALSE(expected.empty());
}

TEST(WindowEvents, ADisplayNamingNoRunningServerIsNoDisplay) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      ::setenv(name, v->c_str(), 1);
    else
      ::unsetenv(name);
  };
  const auto display = saved("DISPLAY"), wayland = saved("WAYLAND_DISPLAY");
  ::setenv("DISPLAY", ":4242", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(DisplayReachable());
  restore("DISPLAY", display);
  restore("WAYLAND_DISPLAY", wayland);
}

}  // namespace
}  // namespace app

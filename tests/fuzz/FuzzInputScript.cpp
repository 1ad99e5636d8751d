// Fuzzes the input-script reader: any text gives a script or an error naming the line; a script
// written back event by event reads again with as many events, and replaying it through a world
// for a few frames survives whatever fingers, keys and sizes it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (engine::Log::SetEchoToStderr(false), true);
  (void)muted;
  std::string error;
  auto script =
      engine::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();  // every failure names its line
    return 0;
  }
  std::string written;
  for (const engine::InputEvent& e : script->events) written += engine::FormatInputEvent(e) + "\n";
  auto again = engine::ParseInputScript(written, error);
  if (!again || again->events.size() != script->events.size()) __builtin_trap();

  engine::ScriptInputSource source(std::move(*script));
  engine::World world;
  world.SetInputSource(&source);
  for (int frame = 0; frame < 30 && !world.GetInput().QuitRequested(); ++frame)
    world.Frame(source.FrameDeltaAt(world.GetTime().realtimeSinceStartup).value_or(0.1f));
  return 0;
}

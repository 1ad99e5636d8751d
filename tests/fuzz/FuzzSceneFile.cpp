// Fuzzes the scene-file reader and the templates it instances: the input is up to four template
// files and a scene, separated by lines "%%" (the templates are written as T0.node ... T3.node
// into a fixture content folder, the last part is the scene). Any text must give a scene or a
// clear error, and a scene that builds must survive activation and a frame with physics.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/scene/Motion.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_TEMPLATES = 4;

// A content folder of this process: the game's project settings and a templates folder.
const fs::path& Fixture() {
  static const fs::path folder = [] {
    engine::Log::SetEchoToStderr(false);
    auto& r = engine::TypeRegistry::Get();
    engine::ConstantMotion::Register(r);
    engine::RegisterPhysicsTypes(r);
    engine::RegisterRenderTypes(r);
    const fs::path f = fuzz::ScratchFolder("scene");
    fs::create_directories(f / "templates");
    fs::create_directories(f / "scenes");
    fs::copy_file(fs::path(BRANNOK_CONTENT_DIR) / "project.json", f / "project.json",
                  fs::copy_options::overwrite_existing);
    return f;
  }();
  return folder;
}

std::vector<std::string> Parts(std::string_view text) {
  std::vector<std::string> parts;
  const std::string_view separator = "\n%%\n";
  for (;;) {
    size_t at = text.find(separator);
    if (at == std::string_view::npos || parts.size() == MAX_TEMPLATES) break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  parts.emplace_back(text);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& folder = Fixture();
  std::vector<std::string> parts =
      Parts(std::string_view(reinterpret_cast<const char*>(data), size));
  std::error_code ec;
  for (size_t i = 0; i < MAX_TEMPLATES; ++i) {
    fs::path file = folder / "templates" / ("T" + std::to_string(i) + ".node");
    if (i + 1 < parts.size())
      std::ofstream(file, std::ios::binary) << parts[i];
    else
      fs::remove(file, ec);
  }
  // A new library each time: a library keeps the templates it has loaded.
  engine::ContentLibrary lib(folder);
  lib.MakeCurrent();
  std::string error;
  lib.LoadProject(error);
  error.clear();
  auto scene = lib.BuildSceneFromText("Fuzz", parts.back(), "Fuzz.scene", error);
  if (!scene) {
    if (error.empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  engine::World world;
  engine::InstallPhysics(world);
  world.AddScene(std::move(scene), true);
  world.Frame(0.02f);
  return 0;
}

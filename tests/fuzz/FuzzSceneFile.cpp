// Fuzzes the scene-file reader: any text must give a scene or a clear error, and a scene that
// builds must survive activation and a frame with physics.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/scene/Motion.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace {
engine::ContentLibrary& Library() {
  static engine::ContentLibrary* lib = [] {
    engine::Log::SetEchoToStderr(false);
    auto& r = engine::TypeRegistry::Get();
    engine::ConstantMotion::Register(r);
    engine::RegisterPhysicsTypes(r);
    engine::RegisterRenderTypes(r);
    auto* l = new engine::ContentLibrary(BRANNOK_CONTENT_DIR);
    std::string error;
    l->LoadProject(error);
    return l;
  }();
  return *lib;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ContentLibrary& lib = Library();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto scene = lib.BuildSceneFromText("Fuzz", text, "Fuzz.scene", error);
  if (!scene) return 0;
  engine::World world;
  engine::InstallPhysics(world);
  world.AddScene(std::move(scene), true);
  world.Frame(0.02f);
  return 0;
}

// Fuzzes a content folder as a whole: the input is a set of files, each after a line
// "%% PATH" where PATH is "project.json", "templates/NAME.node" or "scenes/NAME.scene" (NAME of
// letters, digits and '_'; a part under any other header is dropped, and the project settings
// are the game's when the input has none). They are written into a fresh folder, the project
// and every template load, and every scene is built; the first scene that builds runs a few
// frames in a world with every game type and the engine's systems (sound on the silent mixer, so
// no sound device opens per input). Any folder must load or give clear errors, and a scene that
// builds must survive its first frames.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_FILES = 16;
constexpr size_t MAX_NAME = 32;
constexpr int FRAMES = 5;
constexpr float FRAME_TIME = 1.0f / 30.0f;

struct File {
  std::string path;  // relative to the folder
  std::string text;
};

// The game's project settings, read once: a copy per input made by the file system can fail on
// the fuzzer's timer signal (EINTR), which a plain write of the text does not.
const std::string& GameProject() {
  static const std::string text =
      engine::Files::ReadText(fs::path(BRANNOK_CONTENT_DIR) / "project.json").value_or("");
  return text;
}

const fs::path& Root() {
  static const fs::path root = [] {
    engine::Log::SetEchoToStderr(false);
    game::RegisterAllTypes();
    game::RegisterAssets(BRANNOK_CONTENT_DIR);
    const fs::path r = fuzz::ScratchFolder("folder");
    fs::create_directories(r / "data");
    engine::Files::SetDataRoot(r / "data");
    return r;
  }();
  return root;
}

bool GoodName(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The path a header names, or empty when it names none the folder may hold.
std::string HeaderPath(std::string_view header) {
  if (header == "project.json") return std::string(header);
  for (std::string_view folder : {std::string_view("templates/"), std::string_view("scenes/")}) {
    const std::string_view ext = folder == "scenes/" ? ".scene" : ".node";
    if (header.substr(0, folder.size()) != folder || header.size() <= folder.size() + ext.size() ||
        header.substr(header.size() - ext.size()) != ext)
      continue;
    const std::string_view name =
        header.substr(folder.size(), header.size() - folder.size() - ext.size());
    if (GoodName(name)) return std::string(header);
  }
  return {};
}

std::vector<File> Split(std::string_view text) {
  std::vector<File> files;
  File* current = nullptr;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.substr(0, 3) == "%% ") {
      current = nullptr;
      const std::string path = HeaderPath(line.substr(3));
      if (path.empty() || files.size() == MAX_FILES) continue;
      files.push_back({path, {}});
      current = &files.back();
    } else if (current) {
      current->text.append(line).push_back('\n');
    }
  }
  return files;
}

std::vector<std::string> Names(const std::vector<File>& files, std::string_view folder,
                               std::string_view ext) {
  std::vector<std::string> names;
  for (const File& f : files)
    if (f.path.substr(0, folder.size()) == folder)
      names.push_back(f.path.substr(folder.size(), f.path.size() - folder.size() - ext.size()));
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path folder = Root() / "content";
  const std::vector<File> files =
      Split(std::string_view(reinterpret_cast<const char*>(data), size));
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder / "templates", ec);
  fs::create_directories(folder / "scenes", ec);
  std::ofstream(folder / "project.json", std::ios::binary | std::ios::trunc) << GameProject();
  for (const File& f : files)
    std::ofstream(folder / f.path, std::ios::binary | std::ios::trunc) << f.text;

  // A new library each time: a library keeps what it has loaded.
  engine::ContentLibrary lib(folder);
  lib.MakeCurrent();
  std::string error;
  lib.LoadProject(error);
  for (const std::string& name : Names(files, "templates/", ".node")) {
    error.clear();
    if (!lib.FindTemplate(name, error) && error.empty())
      __builtin_trap();  // every failure says why
  }
  bool ran = false;
  for (const std::string& name : Names(files, "scenes/", ".scene")) {
    error.clear();
    std::unique_ptr<engine::Scene> scene = lib.Build(name, error);
    if (!scene) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    if (ran) continue;
    ran = true;
    auto world = std::make_unique<engine::World>();
    world->MakeCurrent();
    game::InstallEngineSystems(*world, true);
    world->AddScene(std::move(scene), true);
    for (int i = 0; i < FRAMES; ++i) world->Frame(FRAME_TIME);
  }
  return 0;
}

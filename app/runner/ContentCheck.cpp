/*
 * Opens a folder as a content library, loads its project settings, then every template and every
 * scene, writing errors to the error stream and counting them as they turn up. Scenes whose names
 * mark them as levels go on to the level rules with their file text. A failure does not end the
 * pass, so one run reports all it can find, and the final count alone decides between exit codes 0
 * and 1.
 */
#include "app/runner/ContentCheck.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <system_error>

#include "app/runner/GameSetup.h"
#include "app/runner/LevelRules.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Files.h"
#include "engine/scene/Asset.h"

namespace app {

namespace fs = std::filesystem;

// The extension is compared exactly, dot and case included. An unreadable folder sets `ec`, so the
// loop never starts. Directory order is unspecified, hence the sort, which keeps reports the same
// between runs.
std::vector<std::string> ContentNames(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == extension && it->is_regular_file(ec)) names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int RunContentCommand(const std::vector<std::string>& args, const std::string& defaultFolder,
                      std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] != "check" || args.size() > 2) {
    err << "usage: brannok content check [DIR]\n";
    return 2;
  }
  const fs::path folder = args.size() == 2 ? fs::path(args[1]) : fs::path(defaultFolder);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    err << "brannok: " << folder.string() << ": no content folder there\n";
    return 1;
  }
  engine::ContentLibrary content(folder);
  content.MakeCurrent();
  // Types and assets have to be registered before anything is built, and CheckLevelRules relies on
  // this too.
  RegisterAllTypes();
  RegisterAssets(folder);
  int errors = 0;
  std::string error;
  if (!content.LoadProject(error)) {
    err << error << '\n';
    ++errors;
  }
  const std::vector<std::string> scenes = ContentNames(folder / "scenes", ".scene");
  const std::vector<std::string> templates = ContentNames(folder / "templates", ".node");
  for (const std::string& name : templates) {
    error.clear();
    if (!content.FindTemplate(name, error)) {
      err << error << '\n';
      ++errors;
    }
  }
  int levels = 0;
  for (const std::string& name : scenes) {
    error.clear();
    // The built scene is dropped at once: this only proves that it loads. CheckLevelRules builds a
    // level again in its own world.
    if (!content.Build(name, error)) {
      err << error << '\n';
      ++errors;
      continue;
    }
    if (!IsLevelName(name)) continue;
    ++levels;
    const fs::path file = folder / "scenes" / (name + ".scene");
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) {
      err << file.string() << ": cannot be read\n";
      ++errors;
      continue;
    }
    for (const std::string& broken : CheckLevelRules(content, name, *text)) {
      err << broken << '\n';
      ++errors;
    }
  }
  engine::Assets::Clear();
  out << "content check " << folder.string() << ": " << scenes.size() << " scenes, "
      << templates.size() << " templates, " << errors << (errors == 1 ? " error" : " errors")
      << " (" << levels << (levels == 1 ? " level" : " levels")
      << " checked against the level rules)\n";
  return errors == 0 ? 0 : 1;
}

}  // namespace app

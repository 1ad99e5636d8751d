#pragma once
// `brannok content check [DIR]`: loads the project settings and every scene and template of a
// content folder with the game's own loader, checks each level against the level rules
// (LevelRules.h) and prints each error; the names of a folder's scenes (for the runner's
// "unknown scene" message).
//
//   brannok content check [DIR]   DIR defaults to the content folder the build was made from;
//                                 exit 0 when everything loads and every level keeps
//                                 the rules, 1 on any error, 2 on bad usage

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

int RunContentCommand(const std::vector<std::string>& args, const std::string& defaultFolder,
                      std::ostream& out, std::ostream& err);

// The names (file names without the extension) of the files ending in `extension` in `folder`,
// sorted; empty when the folder cannot be read.
std::vector<std::string> ContentNames(const std::filesystem::path& folder,
                                      const std::string& extension);

}  // namespace app

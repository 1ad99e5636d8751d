#pragma once
// Player and support commands of the brannok program, run by its main:
//
//   brannok save show [FILE]   the store in a save file (the player's own by default) as standard
//                              JSON, or the exact reason the game would discard it (exit 1)
//   brannok save reset [--yes] removes the player's save, after asking on `in` unless --yes
//   brannok json check FILE    reads a file in the save codec's JSON dialect (see JSON.h; text
//                              after the object is an error) and prints it written back, or the
//                              parse error with its line and column (exit 1)
//
// `args` are the words after "save" or "json". Exit codes: 0 done, 1 failed or declined,
// 2 bad usage.

#include <iosfwd>
#include <string>
#include <vector>

namespace game {

int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);
int RunJsonCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game

#pragma once
// The navigation bake: runs the authoring rules of the navigation graph over a level and writes
// the result into its scene file. Every NavNode on a node tagged "Node" is snapped to the ground
// (when its `_doesSnap` is set), then all links are made anew by the linking rule (reach by world
// scale, exceptions, and no blocked line between the two nodes), so a scene's links are always
// the rule's result and never written by hand. The scene file keeps its comments and layout
// (the write-back edits the bytes of the values the content reader located); only the
// `_connectedNodes` of each NavNode and the `position` of snapped nodes change. A node already
// standing where its snap puts it (within 0.1 mm) keeps its place, so one bake leaves the file
// up to date.
//
//   brannok nav bake <scene file> [--content <folder>] [--check]
//
// --content names the content folder (project.json, templates); by default the folder above the
// scene's "scenes" folder. --check writes nothing and fails when the file is not up to date.
// Exit codes: 0 done (or up to date), 1 error (nothing written), 2 written but some nodes were
// left without links (they are listed), 3 --check found the file out of date.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace game {

namespace navbake {

struct BakeResult {
  int nodes = 0;                      // NavNodes on nodes tagged "Node"
  int links = 0;                      // links made (each pair once)
  int snapped = 0;                    // nodes moved onto the ground
  std::vector<std::string> unlinked;  // paths of nodes left without links
  std::vector<std::string> untagged;  // NavNodes on nodes not tagged "Node" (left unlinked)
};

// Runs snapping and linking over every NavNode of the world's scenes (the scene must be live in
// `world`, with physics installed).
BakeResult Bake(engine::World& world);

// The scene file text with every NavNode's links and position as they are in `scene` now.
// False with `error` when a NavNode cannot be found in the text (it comes from a template, or
// its path is not unique).
bool WriteBack(std::string_view text, const engine::Scene& scene, std::string& out,
               std::string& error);

}  // namespace navbake

// `brannok nav ...`: args are the words after "nav"; "bake" runs the bake, anything else (or
// nothing) prints the usage (exit 2; 0 for --help).
int RunNavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The bake command: args are the words after "bake". The type registry must already hold every
// component type the scene uses.
int RunNavBakeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game

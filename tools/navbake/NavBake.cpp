/*
 * Links and snaps the navigation nodes of a scene and stores the outcome in the scene file,
 * leaving the rest of its text alone. The command builds a live scene from the file's text, Bake
 * changes the live nodes, and WriteBack parses the same text again, pairs its node objects with
 * the live nodes and turns the results into edits. The pairing goes by position in the tree, so
 * nodes must not be added, removed or reordered between the build and WriteBack.
 */
#include "tools/navbake/NavBake.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Files.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/world/NavNode.h"
#include "tools/navbake/JsonSpans.h"

namespace game {

namespace fs = std::filesystem;
using engine::Node;
using engine::Vector3;

namespace navbake {

namespace {

std::vector<NavNode*> AllNavNodes(engine::World& world, bool includeInactive) {
  std::vector<NavNode*> out;
  for (engine::Scene* scene : world.Scenes())
    for (Node* root : scene->Roots())
      for (NavNode* n : root->GetComponentsInChildren<NavNode>(includeInactive)) out.push_back(n);
  return out;
}

// Nine significant digits are enough for a float to survive the trip through text, so a written
// position reads back equal and a second bake leaves it alone. 0.1f becomes 0.100000001.
std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

std::string VectorText(Vector3 v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

// Pairs the node objects of the file with the live nodes built from them. A template instance's
// own children come first in the live tree, the file's extra children after them.
class Matcher {
 public:
  // Holds pointers into the span tree given to Match, so that tree must outlive the map. Children
  // that come from a template are not entered.
  std::map<const Node*, const JsonSpan*> nodes;
  std::string error;

  bool Match(const JsonSpan& object, const Node* live) {
    if (object.kind != JsonSpan::Kind::OBJECT) return Fail(live, "is not a node object");
    // A node object without a name is accepted as it is; only a name that is present must agree.
    if (const JsonSpan* name = object.Get("name"))
      if (name->text != live->Name()) return Fail(live, "does not match the file");
    nodes[live] = &object;
    const JsonSpan* children = object.Get("children");
    const size_t extra = children ? children->items.size() : 0;
    const bool instance = object.Get("template") != nullptr;
    // A plain node must have exactly the file's children, while a template instance may have more.
    if (live->ChildCount() < extra || (!instance && live->ChildCount() != extra))
      return Fail(live, "has other children than the file");
    // If a template brings two children and the file adds one, the live node has three: the offset
    // is 2, and the file's child 0 pairs with live child 2.
    const size_t offset = live->ChildCount() - extra;
    for (size_t i = 0; i < extra; ++i)
      if (!Match(children->items[i], live->Child(offset + i))) return false;
    return true;
  }

 private:
  bool Fail(const Node* live, const std::string& what) {
    if (error.empty()) error = "node " + live->Path() + " " + what;
    return false;
  }
};

// Null means the node object itself lists no NavNode, as when the component comes only from the
// node's template.
const JsonSpan* NavNodeEntry(const JsonSpan& nodeObject) {
  const JsonSpan* components = nodeObject.Get("components");
  if (!components) return nullptr;
  for (const JsonSpan& c : components->items)
    if (const JsonSpan* type = c.Get("type"); type && type->text == "NavNode") return &c;
  return nullptr;
}

}  // namespace

BakeResult Bake(engine::World& world) {
  BakeResult result;
  std::vector<NavNode*> nodes;
  // Links never come from content: every bake starts from none. Inactive nodes stay out of the
  // graph (they never register at run time) and keep no links.
  for (NavNode* n : AllNavNodes(world, true)) n->_connectedNodes.clear();
  for (NavNode* n : AllNavNodes(world, false)) {
    if (n->GetNode().CompareTag("Node"))
      nodes.push_back(n);
    else
      result.untagged.push_back(n->GetNode().Path());
  }
  result.nodes = static_cast<int>(nodes.size());
  // Snap first and link on the snapped positions: the graph the level keeps is the one the
  // linking rule gives for the nodes where they finally stand.
  for (NavNode* n : nodes) {
    const Vector3 before = n->GetNode().Position();
    n->PruneLinks();
    // Counts only nodes that really moved, so a bake of already snapped nodes reports none.
    if (n->Snap() && !(n->GetNode().Position() == before)) ++result.snapped;
  }
  for (NavNode* n : nodes) n->CheckNeighbours();
  size_t ends = 0;
  for (NavNode* n : nodes) {
    ends += n->ConnectedNodes().size();
    if (n->ConnectedNodes().empty()) result.unlinked.push_back(n->GetNode().Path());
  }
  // A link shows up in the lists of both its nodes, hence the halving: a chain of three nodes has
  // 1 + 2 + 1 = 4 ends and 2 links.
  result.links = static_cast<int>(ends / 2);
  return result;
}

// `scene` must have been built from `text`. `out` is assigned only on success; on failure `error`
// says why.
bool WriteBack(std::string_view text, const engine::Scene& scene, std::string& out,
               std::string& error) {
  std::optional<JsonSpan> file = ParseJsonSpans(text, error);
  if (!file) return false;
  const JsonSpan* roots = file->Get("nodes");
  if (!roots || roots->items.size() != scene.RootCount()) {
    error = "the scene's root nodes do not match the file";
    return false;
  }
  Matcher matcher;
  for (size_t i = 0; i < scene.RootCount(); ++i)
    if (!matcher.Match(roots->items[i], scene.Root(i))) {
      error = matcher.error;
      return false;
    }

  std::vector<TextEdit> edits;
  for (Node* root : scene.Roots()) {
    // Inactive nodes are included so that links the file still holds for them are replaced by an
    // empty list.
    for (NavNode* n : root->GetComponentsInChildren<NavNode>(true)) {
      const Node& node = n->GetNode();
      auto found = matcher.nodes.find(&node);
      // The entry is missing in two cases: the node itself lies inside a template and was never
      // paired, or it is paired but its file object does not list the component. Either way the
      // file has no place to store the links.
      const JsonSpan* entry = found == matcher.nodes.end() ? nullptr : NavNodeEntry(*found->second);
      if (!entry) {
        error = "node " + node.Path() +
                ": its NavNode comes from a template; bake the template's nodes into the scene";
        return false;
      }
      std::string links = "[";
      for (const auto& ref : n->ConnectedNodes()) {
        const std::string path = ref->GetNode().Path();
        // Links are stored as paths, so each path must lead back to the very node it was taken
        // from. Two siblings with the same name share a path, and Find can return only one of
        // them.
        if (scene.Find(path) != &ref->GetNode()) {
          error = "node " + path + ": its path names another node first; give it a unique name";
          return false;
        }
        links += (links.size() > 1 ? ", " : "") + Quote(path);
      }
      links += "]";
      edits.push_back(SetMember(*entry, "_connectedNodes", links));
      // Positions are written only for nodes whose place differs from the file's.
      const JsonSpan* position = found->second->Get("position");
      Vector3 stored;
      if (position && position->items.size() == 3) {
        // Number spans carry no decoded text, so the digits are cut from the file's text; the
        // std::string copy supplies the terminator that strtof needs.
        for (int k = 0; k < 3; ++k)
          stored[k] = std::strtof(
              std::string(text.substr(position->items[k].begin,
                                      position->items[k].end - position->items[k].begin))
                  .c_str(),
              nullptr);
      }
      // Compares local positions, as the file stores them. An equal value gets no edit, so a
      // spelling such as 1.50 stays as written.
      if (!(stored == node.LocalPosition()))
        edits.push_back(SetMember(*found->second, "position", VectorText(node.LocalPosition())));
    }
  }
  out = ApplyEdits(text, std::move(edits));
  return true;
}

}  // namespace navbake

namespace {

// Authoring is a static switch on NavNode, so a scope object turns it off again on every return
// path.
struct AuthoringScope {
  AuthoringScope() { NavNode::SetAuthoring(true); }
  ~AuthoringScope() { NavNode::SetAuthoring(false); }
};

}  // namespace

// Returns 0 when all is well, 1 on bad arguments or a failed step, 2 when the bake went through
// but left nodes unlinked or untagged, and 3 when --check finds the file out of date. With --check
// nothing is written, and unlinked or untagged nodes are listed without changing the result.
int RunNavBakeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  fs::path sceneFile, contentFolder;
  bool check = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--content" && i + 1 < args.size()) {
      contentFolder = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && sceneFile.empty()) {
      // Only the first plain argument is the scene file; a second one, or --content without a
      // folder after it, is reported as unknown.
      sceneFile = args[i];
    } else {
      err << "navbake: unknown argument \"" << args[i] << "\"\n";
      return 1;
    }
  }
  if (sceneFile.empty()) {
    err << "usage: navbake <scene file> [--content <folder>] [--check]\n";
    return 1;
  }
  // Two levels up from the file: content/scenes/a.scene gives content.
  if (contentFolder.empty()) contentFolder = sceneFile.parent_path().parent_path();
  const std::optional<std::string> text = engine::Files::ReadText(sceneFile);
  if (!text) {
    err << "navbake: cannot read " << sceneFile.string() << "\n";
    return 1;
  }

  engine::ContentLibrary library(contentFolder);
  std::string error;
  if (!library.LoadProject(error)) {
    err << "navbake: " << error << "\n";
    return 1;
  }
  // Declared before the world, so it is destroyed after it and authoring stays on for the world's
  // whole life.
  AuthoringScope authoring;
  engine::World world;
  engine::InstallPhysics(world);
  std::unique_ptr<engine::Scene> built =
      library.BuildSceneFromText(sceneFile.stem().string(), *text, sceneFile.string(), error);
  if (!built) {
    err << "navbake: " << error << "\n";
    return 1;
  }
  engine::Scene* scene = world.AddScene(std::move(built), true);

  navbake::BakeResult result = navbake::Bake(world);
  std::string baked;
  if (!navbake::WriteBack(*text, *scene, baked, error)) {
    err << "navbake: " << sceneFile.string() << ": " << error << "\n";
    return 1;
  }
  out << sceneFile.string() << ": " << result.nodes << " nodes, " << result.links << " links, "
      << result.snapped << " snapped\n";
  for (const std::string& path : result.untagged)
    out << "  NavNode on a node not tagged \"Node\" (left without links): " << path << "\n";
  for (const std::string& path : result.unlinked) out << "  node without links: " << path << "\n";

  if (check) {
    if (baked == *text) {
      out << "  up to date\n";
      return 0;
    }
    out << "  out of date: run navbake on it\n";
    return 3;
  }
  // An unchanged file is not rewritten.
  if (baked != *text && !engine::Files::WriteAtomic(sceneFile, baked, &error)) {
    err << "navbake: cannot write " << sceneFile.string() << ": " << error << "\n";
    return 1;
  }
  return result.unlinked.empty() && result.untagged.empty() ? 0 : 2;
}

}  // namespace game

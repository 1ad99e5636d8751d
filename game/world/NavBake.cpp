#include "game/world/NavBake.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/world/NavNode.h"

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

using engine::Data;

// How far a snap may move a node that already stands where the rule puts it and still count as
// no move: a ground cast from a slightly different height hits a few micrometres off, and the
// file must stay as the last bake wrote it.
constexpr float SNAP_SETTLED = 1e-4f;

std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

std::string VectorText(Vector3 v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

// A JSON string literal for `s`.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A replacement of the text's bytes [begin, end).
struct TextEdit {
  size_t begin;
  size_t end;
  std::string replacement;
};

// Applies edits from the back, so that earlier offsets stay valid. Edits must not overlap.
std::string ApplyEdits(std::string_view text, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (const TextEdit& e : edits) out.replace(e.begin, e.end - e.begin, e.replacement);
  return out;
}

// An edit that sets `key` of `object` to `valueText`: replaces the value when the key is there,
// otherwise adds the member after the last one (or inside the empty braces).
TextEdit SetMember(const Data& object, std::string_view key, std::string valueText) {
  if (const Data* v = object.Get(key)) return {v->SpanBegin(), v->SpanEnd(), std::move(valueText)};
  std::string member = Quote(key) + ": " + valueText;
  if (object.Members().empty()) {
    const size_t open = object.SpanBegin() + 1;
    return {open, open, member};
  }
  // Right after the last value: a trailing comma, if any, then follows the new member.
  const size_t at = object.Members().back().second.SpanEnd();
  return {at, at, ", " + member};
}

// Pairs the node objects of the file with the live nodes built from them. A template instance's
// own children come first in the live tree, the file's extra children after them.
class Matcher {
 public:
  std::map<const Node*, const Data*> nodes;
  std::string error;

  bool Match(const Data& object, const Node* live) {
    if (!object.IsObject()) return Fail(live, "is not a node object");
    if (const Data* name = object.Get("name"))
      if (!name->IsString() || name->AsString() != live->Name())
        return Fail(live, "does not match the file");
    nodes[live] = &object;
    const Data* children = object.Get("children");
    if (children && !children->IsArray()) return Fail(live, "has children that are not a list");
    const size_t extra = children ? children->Size() : 0;
    const bool instance = object.Get("template") != nullptr;
    if (live->ChildCount() < extra || (!instance && live->ChildCount() != extra))
      return Fail(live, "has other children than the file");
    const size_t offset = live->ChildCount() - extra;
    for (size_t i = 0; i < extra; ++i)
      if (!Match((*children)[i], live->Child(offset + i))) return false;
    return true;
  }

 private:
  bool Fail(const Node* live, const std::string& what) {
    if (error.empty()) error = "node " + live->Path() + " " + what;
    return false;
  }
};

const Data* NavNodeEntry(const Data& nodeObject) {
  const Data* components = nodeObject.Get("components");
  if (!components || !components->IsArray()) return nullptr;
  for (const Data& c : components->Items()) {
    const Data* type = c.IsObject() ? c.Get("type") : nullptr;
    if (type && type->IsString() && type->AsString() == "NavNode") return &c;
  }
  return nullptr;
}

}  // namespace

BakeResult Bake(engine::World& world) {
  BakeResult result;
  std::vector<NavNode*> nodes;
  // Links never come from content: every bake starts from none. Inactive nodes stay out of the
  // graph (they never register at run time) and keep no links.
  for (NavNode* n : AllNavNodes(world, true)) n->_connectedNodes.clear();
  NavNode::NoteLinksChanged();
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
    if (!n->Snap()) continue;
    // A node that already stands where its snap puts it stays exactly there, so that a second
    // bake finds the file up to date.
    if (Vector3::Distance(n->GetNode().Position(), before) <= SNAP_SETTLED)
      n->GetNode().SetPosition(before);
    else
      ++result.snapped;
  }
  for (NavNode* n : nodes) n->CheckNeighbours();
  size_t ends = 0;
  for (NavNode* n : nodes) {
    ends += n->ConnectedNodes().size();
    if (n->ConnectedNodes().empty()) result.unlinked.push_back(n->GetNode().Path());
  }
  result.links = static_cast<int>(ends / 2);
  return result;
}

bool WriteBack(std::string_view text, const engine::Scene& scene, std::string& out,
               std::string& error) {
  const engine::DataParseResult parsed = engine::ParseDataText(text);
  if (!parsed.ok) {
    error = parsed.error;
    return false;
  }
  const Data* roots = parsed.value.IsObject() ? parsed.value.Get("nodes") : nullptr;
  if (!roots || !roots->IsArray() || roots->Size() != scene.RootCount()) {
    error = "the scene's root nodes do not match the file";
    return false;
  }
  Matcher matcher;
  for (size_t i = 0; i < scene.RootCount(); ++i)
    if (!matcher.Match((*roots)[i], scene.Root(i))) {
      error = matcher.error;
      return false;
    }

  std::vector<TextEdit> edits;
  for (Node* root : scene.Roots()) {
    for (NavNode* n : root->GetComponentsInChildren<NavNode>(true)) {
      const Node& node = n->GetNode();
      auto found = matcher.nodes.find(&node);
      const Data* entry = found == matcher.nodes.end() ? nullptr : NavNodeEntry(*found->second);
      if (!entry) {
        error = "node " + node.Path() +
                ": its NavNode comes from a template; bake the template's nodes into the scene";
        return false;
      }
      std::string links = "[";
      for (const auto& ref : n->ConnectedNodes()) {
        const std::string path = ref->GetNode().Path();
        if (scene.Find(path) != &ref->GetNode()) {
          error = "node " + path + ": its path names another node first; give it a unique name";
          return false;
        }
        links += (links.size() > 1 ? ", " : "") + Quote(path);
      }
      links += "]";
      edits.push_back(SetMember(*entry, "_connectedNodes", links));
      // Positions are written only for nodes whose place differs from the file's.
      // The stored number is read as the loader reads it (a float from the file's double).
      const Data* position = found->second->Get("position");
      Vector3 stored;
      if (position && position->IsArray() && position->Size() == 3) {
        for (size_t k = 0; k < 3; ++k)
          if ((*position)[k].IsNumber())
            stored[static_cast<int>(k)] = static_cast<float>((*position)[k].AsNumber());
      }
      if (!(stored == node.LocalPosition()))
        edits.push_back(SetMember(*found->second, "position", VectorText(node.LocalPosition())));
    }
  }
  out = ApplyEdits(text, std::move(edits));
  return true;
}

}  // namespace navbake

namespace {

constexpr const char* NAV_USAGE =
    "usage: brannok nav bake <scene file> [--content <folder>] [--check]\n"
    "  links and snaps the scene's navigation nodes and writes them into the file;\n"
    "  --check writes nothing and exits 3 when the file is not up to date\n";

struct AuthoringScope {
  AuthoringScope() { NavNode::SetAuthoring(true); }
  ~AuthoringScope() { NavNode::SetAuthoring(false); }
};

}  // namespace

int RunNavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "bake")
    return RunNavBakeCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << NAV_USAGE;
    return 0;
  }
  if (!args.empty()) err << "nav: unknown command \"" << args[0] << "\"\n";
  err << NAV_USAGE;
  return 2;
}

int RunNavBakeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  fs::path sceneFile, contentFolder;
  bool check = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--content" && i + 1 < args.size()) {
      contentFolder = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && sceneFile.empty()) {
      sceneFile = args[i];
    } else {
      err << "nav bake: unknown argument \"" << args[i] << "\"\n" << NAV_USAGE;
      return 1;
    }
  }
  if (sceneFile.empty()) {
    err << NAV_USAGE;
    return 1;
  }
  if (contentFolder.empty()) contentFolder = sceneFile.parent_path().parent_path();
  const std::optional<std::string> text = engine::Files::ReadText(sceneFile);
  if (!text) {
    err << "nav bake: cannot read " << sceneFile.string() << "\n";
    return 1;
  }

  engine::ContentLibrary library(contentFolder);
  std::string error;
  if (!library.LoadProject(error)) {
    err << "nav bake: " << error << "\n";
    return 1;
  }
  AuthoringScope authoring;
  engine::World world;
  engine::InstallPhysics(world);
  std::unique_ptr<engine::Scene> built =
      library.BuildSceneFromText(sceneFile.stem().string(), *text, sceneFile.string(), error);
  if (!built) {
    err << "nav bake: " << error << "\n";
    return 1;
  }
  engine::Scene* scene = world.AddScene(std::move(built), true);

  navbake::BakeResult result = navbake::Bake(world);
  std::string baked;
  if (!navbake::WriteBack(*text, *scene, baked, error)) {
    err << "nav bake: " << sceneFile.string() << ": " << error << "\n";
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
    out << "  out of date: run \"brannok nav bake " << sceneFile.string() << "\" to bake it\n";
    return 3;
  }
  if (baked != *text && !engine::Files::WriteAtomic(sceneFile, baked, &error)) {
    err << "nav bake: cannot write " << sceneFile.string() << ": " << error << "\n";
    return 1;
  }
  return result.unlinked.empty() && result.untagged.empty() ? 0 : 2;
}

}  // namespace game

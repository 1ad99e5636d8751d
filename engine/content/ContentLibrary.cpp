/*
 * Turns JSON-like text into live node trees and project settings, stopping at the first error.
 * Scenes and templates share one path: text is parsed, a Builder made for that one file creates
 * nodes depth first, and node references are queued until the tree is complete, then resolved from
 * its root. Meeting a template name in the middle of a build loads that template with a nested
 * Builder, so the library keeps the loading stack and depth counter that all Builders share.
 * Finished templates stay cached as prototypes and are cloned for each instance. Project settings
 * must be loaded before scenes, because tags and layers are checked against them.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Returns a reference to the function's static pointer, so callers both read and assign the
// current library through it. It starts null.
ContentLibrary*& CurrentLibrary() {
  static ContentLibrary* lib = nullptr;
  return lib;
}

// Accepts exactly three numbers that each fit a float. All three are checked before `out` is
// written, so a failed read leaves the caller's vector as it was.
bool ReadVec3(const Data& d, Vector3& out) {
  if (!d.IsArray() || d.Size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!d[i].IsNumber() || !Mathf::FitsFloat(d[i].AsNumber())) return false;
  out = {static_cast<float>(d[0].AsNumber()), static_cast<float>(d[1].AsNumber()),
         static_cast<float>(d[2].AsNumber())};
  return true;
}

std::string LineSuffix(const Data& d) {
  return d.Line() > 0 ? " (line " + std::to_string(d.Line()) + ")" : "";
}
}  // namespace

// Builds the nodes of one file and resolves its references once the whole tree exists.
class ContentLibrary::Builder : public FieldReadContext {
 public:
  // One Builder serves one file: its totals, queued references and set of written fields cover the
  // whole file, so a scene with several roots must use the same Builder for all of them.
  Builder(ContentLibrary& lib, std::string fileName) : _lib(lib), _file(std::move(fileName)) {}

  // Resolves a path relative to the file's root.
  std::function<Node*(std::string_view)> resolve;

  // Builds a node `level` levels deep in the file's tree (1 for a root).
  std::unique_ptr<Node> BuildNode(const Data& d, const std::string& parentPath, int level = 1) {
    // Any failure here returns null with `error` set, and callers pass the null straight up. The
    // partly built nodes are owned by unique_ptrs on the way, so they are destroyed as the calls
    // return.
    if (!d.IsObject()) return Fail(parentPath, "expected a node object" + LineSuffix(d));
    // Node levels of every file being built at once (a template loads the templates it holds as
    // it meets them): bounding them bounds the recursion.
    struct Nest {
      // A reference to the library's counter, raised on entry and lowered by the destructor on
      // every return path. `level` restarts at 1 in each file, but this does not: a template first
      // met by a node at depth 5 builds its root at depth 6.
      int& depth;
      explicit Nest(int& d) : depth(++d) {}
      ~Nest() { --depth; }
    } nest(_lib._buildDepth);
    if (_lib._buildDepth > MAX_NODE_DEPTH)
      return Fail(parentPath, "nodes may nest at most " + std::to_string(MAX_NODE_DEPTH) +
                                  " deep, counting the templates being loaded" + LineSuffix(d));
    std::string name = "Node";
    if (const Data* n = d.Get("name")) {
      if (!n->IsString()) return Fail(parentPath, "\"name\" must be a string" + LineSuffix(*n));
      name = n->AsString();
    }
    // A root has no parent path, so its path is just its name. The path is used for error messages
    // and passed on to children.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    static const char* KEYS[] = {"name",     "tag",      "layer",    "active",
                                 "position", "rotation", "scale",    "components",
                                 "children", "template", "overrides"};
    // Unknown keys are refused before anything is created, so a misspelt key is reported instead
    // of silently dropped.
    for (const auto& [k, v] : d.Members())
      if (std::find(std::begin(KEYS), std::end(KEYS), k) == std::end(KEYS))
        return Fail(path, "unknown node key \"" + Utf8Excerpt(k) + "\"" + LineSuffix(v));

    std::unique_ptr<Node> node;
    if (const Data* t = d.Get("template")) {
      if (!t->IsString())
        return Fail(path, "\"template\" must be a template name" + LineSuffix(*t));
      std::string err;
      // May read and build another file right here, through a second Builder. The prototype stays
      // owned by the library; this node only receives a clone of it.
      Node* proto = _lib.FindTemplate(t->AsString(), err);
      if (!proto) return Fail(path, err + LineSuffix(*t));
      // The lookup cannot miss, because a successful FindTemplate has the template in the map,
      // whether cached earlier or just loaded.
      const TemplateSize& size = _lib._templates.find(t->AsString())->second.size;
      const std::string instance = "the instance of \"" + t->AsString() + "\"" + LineSuffix(*t);
      // The instance's root sits at `level`, which is already one of the template's levels, hence
      // the minus one: a template 4 levels high placed at level 3 reaches level 3 - 1 + 4 = 6.
      // Both limits are tested before cloning, so an oversized instance is never made.
      if (!Reach(level - 1 + size.height, path, instance) || !Count(size.nodes, path, instance))
        return nullptr;
      // Keeps only the deepest template chain met in this file. With equal depths the first one
      // stays, and AddTemplateFromText puts this file's own name in front of it.
      if (size.nesting > nesting) {
        nesting = size.nesting;
        chain = size.chain;
      }
      node = CloneNodeTree(*proto);
      node->SetName(d.Get("name") ? name : proto->Name());
      // Without a "name" the path so far held the placeholder "Node". It is rebuilt from the
      // prototype's name so that later errors point at the real node.
      if (!d.Get("name"))
        path = parentPath.empty() ? node->Name() : parentPath + "/" + node->Name();
    } else {
      if (d.Get("overrides")) return Fail(path, "\"overrides\" needs a \"template\"");
      if (!Reach(level, path, "this node") || !Count(1, path, "this node")) return nullptr;
      node = std::make_unique<Node>(name);
    }

    // From here on, instances and plain nodes are treated alike: a key that is present replaces
    // the value, and an absent one leaves what the clone or the new node already had.
    if (const Data* tag = d.Get("tag")) {
      if (!tag->IsString()) return Fail(path, "\"tag\" must be a string" + LineSuffix(*tag));
      const auto& tags = ProjectSettings::Get().tags;
      if (std::find(tags.begin(), tags.end(), tag->AsString()) == tags.end())
        return Fail(path,
                    "unknown tag \"" + Utf8Excerpt(tag->AsString()) + "\"" + LineSuffix(*tag));
      node->SetTag(tag->AsString());
    }
    if (const Data* layer = d.Get("layer")) {
      // Stays -1 for a value that is neither a string nor a whole number, so 3.5 ends in the same
      // error as an unknown name. Accepted layers are 0 to 31.
      int l = -1;
      if (layer->IsString())
        l = Layers::NameToLayer(layer->AsString());
      else if (layer->IsNumber() && layer->AsNumber() == std::floor(layer->AsNumber()))
        l = static_cast<int>(layer->AsNumber());
      if (l < 0 || l > 31)
        return Fail(path, "unknown layer" +
                              (layer->IsString() ? " \"" + Utf8Excerpt(layer->AsString()) + "\""
                                                 : std::string()) +
                              LineSuffix(*layer));
      node->SetLayer(l);
    }
    if (const Data* a = d.Get("active")) {
      if (!a->IsBool()) return Fail(path, "\"active\" must be true or false" + LineSuffix(*a));
      node->SetActive(a->AsBool());
    }
    Vector3 v;
    if (const Data* p = d.Get("position")) {
      if (!ReadVec3(*p, v)) return Fail(path, "\"position\" must be [x, y, z]" + LineSuffix(*p));
      node->SetLocalPosition(v);
    }
    if (const Data* r = d.Get("rotation")) {
      if (!ReadVec3(*r, v))
        return Fail(path, "\"rotation\" must be Euler angles [x, y, z]" + LineSuffix(*r));
      node->SetLocalRotation(Quaternion::Euler(v));
    }
    if (const Data* s = d.Get("scale")) {
      if (!ReadVec3(*s, v)) return Fail(path, "\"scale\" must be [x, y, z]" + LineSuffix(*s));
      node->SetLocalScale(v);
    }

    if (const Data* comps = d.Get("components")) {
      if (!comps->IsArray())
        return Fail(path, "\"components\" must be an array" + LineSuffix(*comps));
      for (const Data& c : comps->Items())
        if (!AddComponent(*node, c, path)) return nullptr;
    }
    // Overrides run after this node's own components are attached and before its extra children
    // exist. They can therefore reach the template's nodes and the added components, but not nodes
    // listed under "children".
    if (const Data* ov = d.Get("overrides")) {
      if (!ov->IsArray()) return Fail(path, "\"overrides\" must be an array" + LineSuffix(*ov));
      for (const Data& o : ov->Items())
        if (!ApplyOverride(*node, o, path)) return nullptr;
    }
    if (const Data* ch = d.Get("children")) {
      if (!ch->IsArray()) return Fail(path, "\"children\" must be an array" + LineSuffix(*ch));
      for (const Data& c : ch->Items()) {
        // Children are built and attached in file order, which fixes their order in the tree.
        // `level + 1` feeds the height check, while the shared depth counter rises by itself
        // inside the call.
        auto child = BuildNode(c, path, level + 1);
        if (!child) return nullptr;
        node->AddChild(std::move(child));
      }
    }
    return node;
  }

  // Call once, after the last node is attached to its root and `resolve` is set. References may
  // point forward to nodes later in the file, which is why they cannot be looked up while reading.
  bool ResolveAll() {
    for (auto& d : _deferred) {
      Node* n = resolve ? resolve(d.path) : nullptr;
      std::string err;
      // A path that finds nothing is passed on as null. The field's own callback decides whether
      // to accept the node, so it can also refuse one that exists but does not suit it.
      if (!d.assign(n, err)) {
        error = d.where + ": " + err;
        return false;
      }
    }
    _deferred.clear();
    return true;
  }

  // FieldReadContext
  void DeferNode(std::string path, std::function<bool(Node*, std::string&)> assign) override {
    // Stores a copy of `_where`, because by the time the reference is resolved that member
    // describes whichever field was read last.
    _deferred.push_back({std::move(path), std::move(assign), _where});
  }
  std::shared_ptr<Asset> FindAsset(std::string_view kind, std::string_view name,
                                   std::string& err) override {
    return Assets::Find(kind, name, err);
  }
  Node* FindTemplate(std::string_view name, std::string& err) override {
    return _lib.FindTemplate(name, err);
  }

 private:
  // The return value is always null, so BuildNode can report and return in one statement. Count
  // and Reach call it only for the message and return false themselves.
  std::unique_ptr<Node> Fail(const std::string& nodePath, const std::string& what) {
    error = _file + ": node \"" + Utf8Excerpt(nodePath, 200) + "\": " + what;
    return nullptr;
  }

  // Counts `n` more nodes of this load; false with an error past the limit (checked before the
  // nodes are made).
  bool Count(size_t n, const std::string& path, const std::string& what) {
    // The total is raised before the test, so the message can state it: 199990 nodes plus an
    // instance of 20 gives 200010 and is refused. Exactly 200000 still passes.
    nodes += n;
    if (nodes <= MAX_NODES_PER_LOAD) return true;
    Fail(path, "one file may make at most " + std::to_string(MAX_NODES_PER_LOAD) +
                   " nodes, with template instances; " + what + " makes it " +
                   std::to_string(nodes));
    return false;
  }
  // Records that the tree reaches `depth` node levels; false with an error past the limit.
  bool Reach(int depth, const std::string& path, const std::string& what) {
    // `height` becomes the template's stored height, which later instances add to their own level.
    // It is a maximum over all branches, not the level of the last node.
    height = std::max(height, depth);
    if (depth <= MAX_NODE_DEPTH) return true;
    Fail(path, "nodes may nest at most " + std::to_string(MAX_NODE_DEPTH) + " deep; " + what +
                   " reaches " + std::to_string(depth));
    return false;
  }

  // Writes each member into the component through its field codec, with this Builder as the
  // context, so node paths are queued in this file and assets and templates are looked up at once.
  // Fields before a failing one are already written; the caller drops the whole tree.
  bool ReadFields(Component& c, const TypeInfo& t, const Data& d, const std::string& where) {
    for (const auto& [key, value] : d.Members()) {
      // These keys belong to the component entry or the override itself and are not looked up as
      // fields.
      if (key == "type" || key == "enabled" || key == "path") continue;
      const FieldInfo* f = t.FindField(key);
      if (!f) {
        error = where + ": unknown field \"" + Utf8Excerpt(key) + "\"" + LineSuffix(value);
        return false;
      }
      // Must be set before the codec runs, since DeferNode copies it into any reference the codec
      // queues.
      _where = where + ": field \"" + key + "\"" + LineSuffix(value);
      // A second override of one field would rebuild it while references read the first time
      // still wait to be resolved into it.
      if (!_fieldsRead.insert(f->address(&c)).second) {
        error = _where + ": \"" + key + "\" is set twice";
        return false;
      }
      // The codec reports through the base class's `error`, which is separate from the Builder's
      // own `error`. Clearing it keeps an earlier field's message from being attached to this one.
      FieldReadContext::error.clear();
      if (!f->codec->Read(f->address(&c), value, *this)) {
        error = _where + ": " + FieldReadContext::error;
        return false;
      }
    }
    return true;
  }

  // Creates the component, gives it its type and enabled state, attaches it, then reads its
  // fields. The node owns the component from the attach on, so `raw` is used for the reading.
  bool AddComponent(Node& node, const Data& c, const std::string& path) {
    std::string where = _file + ": node \"" + path + "\"";
    if (!c.IsObject()) {
      error = where + ": a component must be an object" + LineSuffix(c);
      return false;
    }
    const Data* type = c.Get("type");
    if (!type || !type->IsString()) {
      error = where + ": a component needs a \"type\"" + LineSuffix(c);
      return false;
    }
    const TypeInfo* t = TypeRegistry::Get().Find(type->AsString());
    // A registered type that is no component, or has no factory, is reported just like an
    // unregistered name.
    if (!t || !t->isComponent || !t->makeComponent) {
      error = where + ": unknown component \"" + Utf8Excerpt(type->AsString()) + "\"" +
              LineSuffix(*type);
      return false;
    }
    auto comp = t->makeComponent();
    bool enabled = true;
    if (const Data* e = c.Get("enabled")) {
      if (!e->IsBool()) {
        error = where + ": component \"" + t->name + "\": \"enabled\" must be true or false" +
                LineSuffix(*e);
        return false;
      }
      enabled = e->AsBool();
    }
    comp->InitType(t, enabled);
    Component* raw = node.AttachComponent(std::move(comp));
    return ReadFields(*raw, *t, c, where + ": component \"" + t->name + "\"");
  }

  // Changes a component already in the cloned instance. The prototype is not touched, so other
  // instances keep the template's values.
  bool ApplyOverride(Node& instance, const Data& o, const std::string& path) {
    std::string where = _file + ": node \"" + path + "\": override";
    if (!o.IsObject() || !o.Get("type") || !o.Get("type")->IsString()) {
      error = where + " needs a \"type\"" + LineSuffix(o);
      return false;
    }
    std::string sub;
    if (const Data* p = o.Get("path")) {
      if (!p->IsString()) {
        error = where + ": \"path\" must be a string" + LineSuffix(*p);
        return false;
      }
      sub = p->AsString();
    }
    // The path is relative to the instance's root, whereas node references inside the override's
    // fields resolve from the root of the enclosing file.
    Node* target = instance.Find(sub);
    if (!target) {
      error = where + ": no node \"" + Utf8Excerpt(sub) + "\" in the template" + LineSuffix(o);
      return false;
    }
    const TypeInfo* t = TypeRegistry::Get().Find(o.Get("type")->AsString());
    Component* comp = nullptr;
    // Takes the first component, in component order, that is of the named type or derives from it.
    // With two matches on one node, the second cannot be reached by that type name. An
    // unregistered type skips the loop and ends in the same "no component" error.
    for (size_t i = 0; t && i < target->ComponentCount(); ++i) {
      Component* c = target->ComponentAt(i);
      const TypeInfo* ct = TypeRegistry::Get().TypeOf(*c);
      if (ct && ct->IsA(t)) {
        comp = c;
        break;
      }
    }
    std::string full = sub.empty() ? path : path + "/" + Utf8Excerpt(sub);
    if (!comp) {
      error = _file + ": node \"" + full + "\": no component \"" +
              Utf8Excerpt(o.Get("type")->AsString()) + "\" to override" + LineSuffix(o);
      return false;
    }
    if (const Data* e = o.Get("enabled")) {
      if (!e->IsBool()) {
        error = _file + ": node \"" + full + "\": component \"" + t->name +
                "\": \"enabled\" must be true or false" + LineSuffix(*e);
        return false;
      }
      comp->SetEnabled(e->AsBool());
    }
    // Reads with the component's actual type, not the named one, so an override that names a base
    // type can still set fields of the derived type.
    return ReadFields(*comp, *TypeRegistry::Get().TypeOf(*comp), o,
                      _file + ": node \"" + full + "\": component \"" + t->name + "\"");
  }

  // A node reference waiting for the full tree: the path to look up, the callback that stores the
  // result, and the field description for its error.
  struct Deferred {
    std::string path;
    std::function<bool(Node*, std::string&)> assign;
    std::string where;
  };

 public:
  std::string error;
  // What the file's tree holds so far: nodes made (with instances), node levels, and the deepest
  // template nesting among its instances with the chain of template names.
  size_t nodes = 0;
  // Deepest level reached, starting at 0 until the first node is counted, while `level` starts at
  // 1.
  int height = 0;
  // Stays 0 for a file without instances. A template's own nesting is this plus one.
  int nesting = 0;
  std::string chain;

 private:
  ContentLibrary& _lib;
  std::string _file;
  std::string _where;
  // Callbacks run in the order the fields were read. The list is emptied only when all of them
  // succeed.
  std::vector<Deferred> _deferred;
  // Holds field addresses rather than names, so two overrides that reach the same component
  // through different type names still count as setting one field twice.
  std::set<void*> _fieldsRead;
};

ContentLibrary::ContentLibrary(fs::path folder) : _folder(std::move(folder)) {}

ContentLibrary::~ContentLibrary() {
  // Clears the pointer only if it is this library, so destroying an older one does not unset a
  // library made current after it.
  if (CurrentLibrary() == this) CurrentLibrary() = nullptr;
}

ContentLibrary* ContentLibrary::Current() {
  return CurrentLibrary();
}
void ContentLibrary::MakeCurrent() {
  CurrentLibrary() = this;
}

// Values are gathered in a fresh ProjectSettings, so keys missing from the file take their
// defaults rather than the values now live. Errors before the copy to `live` leave the live
// settings untouched; later ones put the previous settings back.
bool ContentLibrary::LoadProject(std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(_folder, ec)) {
    error = "no content folder at " + _folder.string();
    return false;
  }
  fs::path file = _folder / "project.json";
  auto text = Files::ReadText(file);
  if (!text) {
    error = file.string() + ": cannot read the project settings";
    return false;
  }
  DataParseResult r = ParseDataText(*text);
  if (!r.ok) {
    error = file.string() + ": " + r.error;
    return false;
  }
  if (!r.value.IsObject()) {
    error = file.string() + ": the project settings must be an object ({ \"layers\": ... })";
    return false;
  }
  ProjectSettings s;
  const Data& d = r.value;
  auto fail = [&](const std::string& what) {
    error = file.string() + ": " + what;
    return false;
  };
  if (const Data* layers = d.Get("layers")) {
    if (!layers->IsArray() || layers->Size() > 32)
      return fail("\"layers\" must be an array of at most 32 names");
    // A given list replaces all 32 names: with three names in the file, slots 3 to 31 become empty
    // instead of keeping default names that would still match.
    for (size_t i = 0; i < 32; ++i) s.layers[i].clear();
    for (size_t i = 0; i < layers->Size(); ++i) {
      if (!(*layers)[i].IsString()) return fail("layer names must be strings");
      s.layers[i] = (*layers)[i].AsString();
    }
  }
  if (const Data* tags = d.Get("tags")) {
    if (!tags->IsArray()) return fail("\"tags\" must be an array");
    s.tags.clear();
    for (const Data& t : tags->Items()) {
      if (!t.IsString()) return fail("tags must be strings");
      s.tags.push_back(t.AsString());
    }
  }
  if (const Data* m = d.Get("mainCameraTag")) {
    if (!m->IsString()) return fail("\"mainCameraTag\" must be a string");
    s.mainCameraTag = m->AsString();
  }
  // Both this tag and the main camera's must exist, because BuildNode refuses tags outside the
  // list. They are appended only if missing, so the order of the file's tags is kept.
  if (std::find(s.tags.begin(), s.tags.end(), "Untagged") == s.tags.end())
    s.tags.push_back("Untagged");
  if (std::find(s.tags.begin(), s.tags.end(), s.mainCameraTag) == s.tags.end())
    s.tags.push_back(s.mainCameraTag);
  // Layers must be known before the matrix refers to them.
  ProjectSettings& live = ProjectSettings::Get();
  // A full copy for `restore`, since the steps below change the live settings one by one and any
  // of them may fail.
  ProjectSettings previous = live;
  live = s;
  auto restore = [&](const std::string& what) {
    live = previous;
    return fail(what);
  };
  if (const Data* ign = d.Get("ignoreCollisions")) {
    if (!ign->IsArray())
      return restore("\"ignoreCollisions\" must be an array of layer-name pairs");
    for (const Data& p : ign->Items()) {
      if (!p.IsArray() || p.Size() != 2 || !p[0].IsString() || !p[1].IsString())
        return restore("\"ignoreCollisions\" entries must be [layer, layer]");
      // Looks the names up in the layers just made live, so this cannot move above the assignment.
      int a = Layers::NameToLayer(p[0].AsString()), b = Layers::NameToLayer(p[1].AsString());
      if (a < 0 || b < 0) return restore("unknown layer in \"ignoreCollisions\"" + LineSuffix(p));
      live.SetLayersCollide(a, b, false);
    }
  }
  if (const Data* g = d.Get("gravity")) {
    Vector3 v;
    if (!ReadVec3(*g, v)) return restore("\"gravity\" must be [x, y, z]");
    live.gravity = v;
  }
  if (const Data* f = d.Get("fixedDeltaTime")) {
    // Compared as the float the clock uses, so that 0.001 itself is in range.
    const float step = f->IsNumber() ? static_cast<float>(f->AsNumber()) : 0.0f;
    // A value that is not a number became 0 and fails the lower bound. Writing the tests as
    // negated comparisons also rejects NaN, which would slip past `step < MIN_FIXED_DELTA`.
    if (!(step >= MIN_FIXED_DELTA) || !(step <= MAX_FIXED_DELTA))
      return restore("\"fixedDeltaTime\" must be a number of seconds from 0.001 to 1" +
                     LineSuffix(*f));
    live.fixedDeltaTime = step;
  }
  return true;
}

namespace {
// Allows 1 to 128 bytes of letters, digits, '_', '-' and space. With no dots or slashes, a name
// such as "../project" cannot lead out of the folder it is joined to. The cast matters because
// std::isalnum is undefined for negative char values.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
      return false;
  return true;
}
}  // namespace

// Also applies the name rule to scenes added as text: one stored under a name with a dot is
// reported as absent.
bool ContentLibrary::Exists(std::string_view name) const {
  // Names come from saves and settings: only plain names map to files in the scenes folder.
  if (!ValidName(name)) return false;
  if (_sceneTexts.find(name) != _sceneTexts.end()) return true;
  std::error_code ec;
  return fs::is_regular_file(_folder / "scenes" / (std::string(name) + ".scene"), ec);
}

std::unique_ptr<Scene> ContentLibrary::Build(std::string_view name, std::string& error) {
  if (!Exists(name)) {
    error = "Scene \"" + std::string(name) + "\" is not one of the game's scenes";
    return nullptr;
  }
  // Text added in memory wins over a file of the same name.
  if (auto it = _sceneTexts.find(name); it != _sceneTexts.end())
    return BuildSceneFromText(name, it->second, std::string(name) + ".scene", error);
  fs::path file = _folder / "scenes" / (std::string(name) + ".scene");
  auto text = Files::ReadText(file);
  if (!text) {
    error = file.string() + ": cannot read the file";
    return nullptr;
  }
  return BuildSceneFromText(name, *text, file.string(), error);
}

// Checks the top-level shape, then builds the roots in file order. The scene is returned only when
// every node and reference succeeded; otherwise it is destroyed here with all its nodes.
std::unique_ptr<Scene> ContentLibrary::BuildSceneFromText(std::string_view sceneName,
                                                          std::string_view text,
                                                          const std::string& fileName,
                                                          std::string& error) {
  DataParseResult r = ParseDataText(text);
  if (!r.ok) {
    error = fileName + ": " + r.error;
    return nullptr;
  }
  if (!r.value.IsObject()) {
    error = fileName + ": a scene file must hold an object with \"nodes\"";
    return nullptr;
  }
  for (const auto& [k, v] : r.value.Members())
    if (k != "nodes") {
      error = fileName + ": unknown scene key \"" + Utf8Excerpt(k) + "\"" + LineSuffix(v);
      return nullptr;
    }
  const Data* nodes = r.value.Get("nodes");
  if (!nodes || !nodes->IsArray()) {
    error = fileName + ": a scene file must hold an object with a \"nodes\" array";
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(std::string(sceneName));
  Builder b(*this, fileName);
  Scene* raw = scene.get();
  // Paths start at a root node's name, so a reference may cross from one root's tree into
  // another's. This works only because every root is added before ResolveAll runs.
  b.resolve = [raw](std::string_view path) { return raw->Find(path); };
  for (const Data& n : nodes->Items()) {
    auto node = b.BuildNode(n, "");
    if (!node) {
      error = b.error;
      return nullptr;
    }
    scene->AddRoot(std::move(node));
  }
  if (!b.ResolveAll()) {
    error = b.error;
    return nullptr;
  }
  return scene;
}

Node* ContentLibrary::AddTemplateFromText(std::string_view name, std::string_view text,
                                          std::string& error) {
  std::string fileName = "templates/" + std::string(name) + ".node";
  DataParseResult r = ParseDataText(text);
  if (!r.ok) {
    error = fileName + ": " + r.error;
    return nullptr;
  }
  // A template enters `_templates` only once finished, so if A holds B and B holds A, the second
  // request for A misses the cache, reads the file again and is stopped here.
  if (std::find(_loadingTemplates.begin(), _loadingTemplates.end(), name) !=
      _loadingTemplates.end()) {
    error = fileName + ": the template contains itself";
    return nullptr;
  }
  // Templates load the templates they hold as they go: a bounded chain bounds the recursion.
  if (_loadingTemplates.size() >= static_cast<size_t>(MAX_TEMPLATE_NESTING)) {
    std::string names;
    for (const std::string& t : _loadingTemplates) names += t + " > ";
    error = fileName + ": templates may nest at most " + std::to_string(MAX_TEMPLATE_NESTING) +
            " deep: " + names + std::string(name);
    return nullptr;
  }
  // From here to the matching pop_back there must be no early return, or the name would stay on
  // the stack and later loads would report that the template contains itself.
  _loadingTemplates.emplace_back(name);
  Builder b(*this, fileName);
  auto node = b.BuildNode(r.value, "");
  Node* root = node.get();
  TemplateSize size;
  if (root) {
    // For A holding B holding C, C gets 1, B gets 2 and A gets 3, with the chain "A > B > C".
    size.nesting = b.nesting + 1;
    size.chain = b.chain.empty() ? std::string(name) : std::string(name) + " > " + b.chain;
    size.height = b.height;
    size.nodes = b.nodes;
    // The stack test above cannot see cached templates, because they are no longer loading. If one
    // of nesting 16 is already cached, a new template holding it comes to 17 and is refused here.
    if (size.nesting > MAX_TEMPLATE_NESTING) {
      // Reached through templates loaded earlier, each within the limit on its own.
      b.error = fileName + ": templates may nest at most " + std::to_string(MAX_TEMPLATE_NESTING) +
                " deep: " + size.chain;
      root = nullptr;
    }
  }
  if (root) {
    // Paths are relative to the template's root, not to the scene that will later hold an
    // instance.
    b.resolve = [root](std::string_view path) { return root->Find(path); };
    if (!b.ResolveAll()) root = nullptr;
  }
  _loadingTemplates.pop_back();
  // On failure nothing is cached and `node` still owns the tree, which is destroyed on return.
  if (!root) {
    error = b.error;
    return nullptr;
  }
  auto holder = std::make_unique<Scene>("template:" + std::string(name), false);
  holder->AddRoot(std::move(node));
  // The holder scene owns the prototype, so `root` stays valid after the moves. Adding a template
  // under a name already in use destroys the earlier prototype, so pointers to it must not be kept
  // across such a call.
  _templates[std::string(name)] = LoadedTemplate{std::move(holder), std::move(size)};
  return root;
}

Node* ContentLibrary::FindTemplate(std::string_view name, std::string& error) {
  // The cache is asked before the name is checked, so a template added from text is found even
  // under a name that could not be a file. Failed loads are not remembered: each new request tries
  // the file again.
  if (auto it = _templates.find(name); it != _templates.end()) return it->second.holder->Root(0);
  if (!ValidName(name)) {
    error = "unknown template \"" + Utf8Excerpt(name) + "\"";
    return nullptr;
  }
  fs::path file = _folder / "templates" / (std::string(name) + ".node");
  auto text = Files::ReadText(file);
  if (!text) {
    error = "unknown template \"" + std::string(name) + "\" (no " + file.string() + ")";
    return nullptr;
  }
  return AddTemplateFromText(name, *text, error);
}

// Never reports failure to the caller: the error is logged, and the returned reference keeps the
// name with a null root, which users of it must expect.
TemplateRef ContentLibrary::Template(std::string_view name) {
  std::string err;
  Node* root = FindTemplate(name, err);
  if (!root) Log::Error(err);
  return TemplateRef{std::string(name), root};
}

}  // namespace engine

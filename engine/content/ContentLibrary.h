#pragma once
// ContentLibrary: reads the content folder. It loads the project settings, builds scenes and
// templates from their files and validates everything: an unknown component, field or enum name,
// a wrong value type or a dangling reference is an error naming the file, the node path and the
// field, and the scene is not built (the running scene stays as it was).
//
// Files (JSON with // and /* */ comments and trailing commas):
//   content/project.json            layers, tags, collision matrix, gravity, physics step
//   content/scenes/<Name>.scene     { "nodes": [ <node>, ... ] }
//   content/templates/<Name>.node   <node>   (one root node)
//
// A <node>:
//   { "name": "Camera", "tag": "MainCamera", "layer": "Default" (or a number),
//     "active": true, "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees),
//     "scale": [x, y, z],
//     "components": [ { "type": "Camera", "enabled": true, "_fieldOfView": 60 }, ... ],
//     "children": [ <node>, ... ] }
// Every key of a component other than "type" and "enabled" is a field (its registry name).
// Child and component order is meaningful (child order, GetComponents order).
//
// A template instance inside a scene or another template:
//   { "template": "Mother", "name": "Mother", "position": [...], "rotation": [...],
//     "scale": [...], "active": true, "tag": ..., "layer": ...,
//     "overrides": [ { "path": "", "type": "PlayerPhysics", "_nightLevel": true },
//                    { "path": "_graphics/_animation", "type": "Animation", "_speed": 1 } ],
//     "children": [ <extra nodes> ] }
// Overrides name a node path inside the instance and a component type there; their reference
// fields resolve in the enclosing file.
//
// Limits (an error names the file and the chain of templates): templates nest at most
// MAX_TEMPLATE_NESTING deep (a template holding an instance of one that holds another is two),
// node trees are at most MAX_NODE_DEPTH nodes deep, and one scene or template makes at most
// MAX_NODES_PER_LOAD nodes, counting every node of every template instance.
//
// References: a node or component field holds a path relative to the file's root ("" is a
// template's root; in a scene the first part names a root node); templates, clips, sounds,
// textures and materials are referenced by name.
//
// project.json:
//   { "layers": ["Default", "TransparentFX", "Ignore Raycast", "", ...],   (up to 32 names)
//     "tags": ["Untagged", "Player", ...], "mainCameraTag": "MainCamera",
//     "ignoreCollisions": [["NoPlayerCollision", "Ignore Raycast"], ...],
//     "gravity": [0, -9.81, 0], "fixedDeltaTime": 0.02 }

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Data.h"
#include "engine/scene/World.h"

namespace engine {

class ContentLibrary : public SceneSource {
 public:
  static constexpr int MAX_TEMPLATE_NESTING = 16;
  static constexpr int MAX_NODE_DEPTH = 256;
  static constexpr size_t MAX_NODES_PER_LOAD = 200000;

  explicit ContentLibrary(std::filesystem::path contentFolder);
  ~ContentLibrary() override;

  const std::filesystem::path& Folder() const { return _folder; }

  // Reads content/project.json into ProjectSettings; false with `error` on a broken file (the
  // settings keep their defaults).
  bool LoadProject(std::string& error);

  // SceneSource
  bool Exists(std::string_view name) const override;
  std::unique_ptr<Scene> Build(std::string_view name, std::string& error) override;

  // Builds a scene from text (tests); `fileName` names it in errors.
  std::unique_ptr<Scene> BuildSceneFromText(std::string_view sceneName, std::string_view text,
                                            const std::string& fileName, std::string& error);
  // Makes a scene from text loadable by name, as if it were a file (tests).
  void AddSceneText(std::string name, std::string text) {
    _sceneTexts[std::move(name)] = std::move(text);
  }
  // The prototype root of a template (loaded once and kept); null with `error` on failure.
  Node* FindTemplate(std::string_view name, std::string& error);
  TemplateRef Template(std::string_view name);
  // Adds a template from text (tests).
  Node* AddTemplateFromText(std::string_view name, std::string_view text, std::string& error);

  // The library the app installed (used to resolve template fields); may be null.
  static ContentLibrary* Current();
  void MakeCurrent();

 private:
  class Builder;
  // What instancing a loaded template costs and how deep it reaches.
  struct TemplateSize {
    int nesting = 1;    // template levels: 1 for a template holding no instances
    int height = 1;     // node levels of its tree
    size_t nodes = 1;   // nodes of its tree
    std::string chain;  // the deepest chain of templates it holds ("A > B > C")
  };
  struct LoadedTemplate {
    std::unique_ptr<Scene> holder;
    TemplateSize size;
  };
  std::filesystem::path _folder;
  std::map<std::string, LoadedTemplate, std::less<>> _templates;
  std::vector<std::string> _loadingTemplates;  // guards against a template containing itself
  int _buildDepth = 0;                         // node levels being built, over all files
  std::map<std::string, std::string, std::less<>> _sceneTexts;
};

}  // namespace engine

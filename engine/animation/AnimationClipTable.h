#pragma once
// AnimationClipTable: the clips of one model, an asset of kind "clips" read from
// content/clips/<Name>.clips (JSON with comments):
//
//   {
//     "defaultClip": "idle",          // optional: the clip played at scene start
//     "playAutomatically": true,      // optional, true by default
//     "clips": [
//       { "name": "walk", "length": 1.0, "wrapMode": "LOOP",     // ONCE (default), LOOP,
//                                                                 // CLAMP_FOREVER, PING_PONG
//         "events": [ { "time": 0.25, "method": "WalkFront" } ],
//         "bones": [ { "path": "Leg_L", "axis": [1, 0, 0], "amplitude": 20, "cycles": 1,
//                      "phase": 0 } ] }
//     ]
//   }
//
// Every mistake (unknown key, wrong type, length not above 0, event outside the clip, duplicate
// or unknown clip name) is an error naming the file and the line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Asset.h"

namespace engine {

class AnimationClipTable : public Asset {
 public:
  static constexpr const char* KIND = "clips";

  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::string defaultClip;
  bool playAutomatically = true;

  // The clip called `name`, or null.
  std::shared_ptr<const AnimationClip> Find(std::string_view name) const;

  // Reads a table from text; `file` names the source in error messages. Null with `error` set
  // ("<file>: line L: what") on failure.
  static std::shared_ptr<AnimationClipTable> Parse(std::string_view text, const std::string& file,
                                                   std::string& error);
  static std::shared_ptr<AnimationClipTable> Load(const std::filesystem::path& path,
                                                  std::string& error);
};

// Installs the "clips" asset loader reading <contentFolder>/clips/<Name>.clips. A table that
// fails to load is logged as an error with its file and line.
void RegisterAnimationAssets(const std::filesystem::path& contentFolder);

}  // namespace engine

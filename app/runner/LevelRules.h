#pragma once
// LevelRules: the rules every level scene keeps so that play never breaks on content, checked on
// a level built live in a world of its own (with physics). A level is a scene whose name starts
// with two digits and an underscore ("01_Forest"). The rules:
//   - the level holds the mother (a PlayerPhysics) and an end: a LevelTrigger, or in the last
//     level a BirdTrigger that turns the bird on the mother;
//   - every node the per-level set-up looks up is there;
//   - the navigation graph is baked and up to date (what `brannok nav bake` would write), and
//     the end is reachable from the mother's start over its links;
//   - every wall, cliff and rock collider sits on a layer the cameras collide with;
//   - the ground is closed: a flood over a grid of probes (the extent of the colliders and a
//     margin), walking from the mother's start and the graph's nodes wherever no collider
//     blocks the step, reaches no point without anything below it.
// Each broken rule gives one message "SCENE: what is wrong" (at most PROBE_REPORTS open points).

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ContentLibrary;
}

namespace app {

struct LevelRuleLimits {
  static constexpr float PROBE_STEP = 1.0f;     // metres between probes (at most)
  static constexpr float MAX_PROBES = 1000.0f;  // probes along a side of the grid (at most)
  static constexpr float PROBE_MARGIN = 3.0f;   // metres the grid reaches past the colliders
  static constexpr float WALK_HEIGHT = 1.0f;    // height of a step's line above its ground
  static constexpr int PROBE_REPORTS = 3;       // open points named per level
};

// True for a level's scene name.
bool IsLevelName(std::string_view scene);

// Checks the level `scene` of `content` (its file text `text`, for the bake comparison); the
// messages of the broken rules, empty when it keeps them all. The types and assets must be
// registered and the project loaded.
std::vector<std::string> CheckLevelRules(engine::ContentLibrary& content, const std::string& scene,
                                         std::string_view text);

}  // namespace app

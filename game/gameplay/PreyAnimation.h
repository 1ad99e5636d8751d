#pragma once
// The clip set-up and gait choice shared by the path-walking prey: their model's Animation at
// "_graphics/_animation", looping idle and gait clips, and the directional groups.

#include <memory>
#include <string>

#include "game/gameplay/AnimationGroup.h"

namespace engine {
class Animation;
class Node;
}  // namespace engine

namespace game::prey {

// The Animation of "_animation" under `graphics`, or null.
engine::Animation* FindAnimation(engine::Node* graphics);
// Sets `name`'s wrap mode when the model has the clip.
void SetWrap(engine::Animation& anim, const std::string& name, bool loop);
// The group "<gait>_control" over the clips "<gait>", "<gait>_right" and "<gait>_left".
std::unique_ptr<AnimationGroup> MakeGroup(engine::Animation& anim, const std::string& gait);
// The gait clip for speed m: the idle below 0.25, `slow` below 1.25, run from 4.5, else walk.
std::string GaitClip(float m, const std::string& idle, const std::string& slow);

// The gait groups of one animal (no sneak group: the walk clip plays slowly instead).
struct Gaits {
  AnimationGroup* walk = nullptr;
  AnimationGroup* run = nullptr;
  AnimationGroup* sneak = nullptr;
  float runRate = 0.25f;  // run clip speed per unit of speed
};
// After a physics step at speed m with side weight `side`: group speeds (divided by the model's
// scale), the cross-fade to the gait clip, and each group's turn blend in its speed band.
void UpdateGaits(engine::Animation& anim, const Gaits& g, float m, float side,
                 const std::string& idle);

}  // namespace game::prey

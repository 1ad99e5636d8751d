#pragma once
// What foxes, moles and frogs share: the sensing sphere that notices the mother, the choice of
// the exit a frightened animal flees to, and playing a one-shot sound at a place.

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class Node;
}  // namespace engine

namespace game {

class AudioObject;

namespace prey {

// The sound range of an animal caught or escaping.
inline constexpr float CAUGHT_MIN = 7.5f, CAUGHT_MAX = 45.0f;

// Whether p lies within `radius` of the point `radius * offset` ahead of the sensing frame
// along its forward axis.
bool InSensingSphere(engine::Vector3 frameOrigin, engine::Vector3 frameForward, engine::Vector3 p,
                     float radius, float offset);
// The exit whose direction from `from` is closest to the direction from `threat` to `from`
// (the first of equals wins); none when no exit exists.
engine::Node* ChooseExit(const std::vector<engine::Ref<engine::Node>>& exits, engine::Vector3 from,
                         engine::Vector3 threat);
// Plays `clip` at `pos` with the given range through the audio manager (nothing without a clip
// or a manager); when `follow` is set the sound moves with that node.
engine::Ref<AudioObject> PlayAt(const std::shared_ptr<engine::AudioClip>& clip, engine::Vector3 pos,
                                float minDistance, float maxDistance,
                                engine::Node* follow = nullptr);
// Stops a playing sound object, if it still exists.
void Stop(const engine::Ref<AudioObject>& ao);

}  // namespace prey
}  // namespace game

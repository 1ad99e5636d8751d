/*
 * Geometry and sound helpers that keep no state of their own. The exit choice tolerates exits that
 * no longer exist, and the sound calls tolerate a missing clip, manager or source.
 */
#include "game/gameplay/PreySenses.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"

namespace game::prey {

using engine::Vector3;

bool InSensingSphere(Vector3 frameOrigin, Vector3 frameForward, Vector3 p, float radius,
                     float offset) {
  // The offset is in radii: radius 4 and offset 0.5 put the centre 2 units ahead, so the animal
  // senses 6 units in front and 2 behind.
  const Vector3 centre = frameOrigin + frameForward.Normalized() * (radius * offset);
  return (p - centre).SqrMagnitude() <= radius * radius;
}

engine::Node* ChooseExit(const std::vector<engine::Ref<engine::Node>>& exits, Vector3 from,
                         Vector3 threat) {
  const Vector3 away = from - threat;
  engine::Node* best = nullptr;
  float bestAngle = 0;
  for (const auto& e : exits) {
    engine::Node* exit = e.Get();
    if (!exit) continue;
    // Only direction counts, not distance: a far exit straight away from the threat beats a near
    // one to the side.
    const float angle = Vector3::Angle(exit->Position() - from, away);
    if (!best || angle < bestAngle) {
      best = exit;
      bestAngle = angle;
    }
  }
  return best;
}

engine::Ref<AudioObject> PlayAt(const std::shared_ptr<engine::AudioClip>& clip, Vector3 pos,
                                float minDistance, float maxDistance, engine::Node* follow) {
  if (!clip) return {};
  engine::Ref<AudioManager> manager = AudioManager::Get();
  if (!manager) return {};
  engine::Ref<AudioObject> ao = manager->PlaySound(clip, pos, minDistance, maxDistance);
  if (follow && ao) ao->SetParent(follow);
  return ao;
}

void Stop(const engine::Ref<AudioObject>& ao) {
  if (AudioObject* a = ao.Get())
    if (engine::AudioSource* s = a->Source()) s->Stop();
}

}  // namespace game::prey

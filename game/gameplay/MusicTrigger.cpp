/*
 * Changes the music once, when the mother enters the volume, and then destroys the node.
 */
#include "game/gameplay/MusicTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

void MusicTrigger::Register(engine::TypeRegistry& r) {
  r.AddComponent<MusicTrigger, engine::Component>("MusicTrigger")
      .Field("_tracks", &MusicTrigger::_tracks);
}

void MusicTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::Node& node = other.GetNode();
  // The tag alone is not enough, since a cub can carry it too.
  if (!node.CompareTag("Player") || !node.GetComponent<PlayerPhysics>()) return;
  if (AudioManager* audio = AudioManager::Get().Get()) {
    if (_tracks.empty())
      audio->StopMusic();
    else
      audio->PlayMusic(_tracks);
  }
  // Reached even without an AudioManager, so the trigger is used up either way.
  GetWorld().Destroy(&GetNode());
}

}  // namespace game

/*
 * Late in the frame the node is placed first and the cubs are measured from its new position, so
 * the lit flags match where the light is drawn. SetInLight() gets a value for each live cub every
 * time, not just on a change.
 */
#include "game/gameplay/PlayerLight.h"

#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"

namespace game {

void PlayerLight::Register(engine::TypeRegistry& r) {
  r.AddComponent<PlayerLight, engine::Component>("PlayerLight")
      .Field("_player", &PlayerLight::_player)
      .Field("_offset", &PlayerLight::_offset);
}

void PlayerLight::OnStart() {
  _light = GetNode().GetComponent<engine::Light>();
}

void PlayerLight::OnLateFrame() {
  if (MenuBase::Paused()) return;
  PlayerPhysics* mother = _player.Get();
  if (!mother) return;
  engine::Node& node = GetNode();
  node.SetPosition(mother->GetNode().TransformPoint(_offset));
  const engine::Light* light = _light.Get();
  // With no light component the range is 0, so a cub would have to stand exactly at this point to
  // count as lit.
  const float range = light ? light->Range() : 0.0f;
  const engine::Vector3 at = node.Position();
  for (const engine::Ref<PlayerChild>& c : mother->Children())
    if (PlayerChild* cub = c.Get())
      cub->SetInLight(range >= engine::Vector3::Distance(at, cub->GetNode().Position()));
}

}  // namespace game

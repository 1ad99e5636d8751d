#pragma once
// A cub built in code for the hazards' tests: a sphere collider on "Ignore Raycast", tag
// "Player", an empty "_graphics" child and a PlayerChild.

#include <string>

#include "engine/core/Vector.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/PlayerChild.h"

namespace gameplay_test {

inline engine::SphereCollider* HazardCub(engine::World& world, const std::string& name,
                                         engine::Vector3 at) {
  engine::Node* cub = world.CreateNode(name);
  cub->SetPosition(at);
  cub->SetTag("Player");
  cub->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
  world.CreateNode("_graphics", cub);
  auto* collider = cub->AddComponent<engine::SphereCollider>();
  cub->AddComponent<game::PlayerChild>();
  return collider;
}

}  // namespace gameplay_test

// The mother's food and trees: a tap bites food near her mouth (or takes it out of a cub's),
// the bite lifts it into her mouth, another tap puts it down where a starving cub can take it,
// and sprinting into a fruit tree rams it so that its fruit falls. She also decides which cub
// may go for a food item: the nearest one that is not eating.

#include <cstdint>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/camera/MouseCamera.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/TreeHangingFruit.h"

namespace game {

using engine::Vector3;

namespace {

// How near her mouth food must be for a bite, and how far ahead the tree probe looks.
constexpr float BITE_RANGE = 1.0f;
constexpr float TREE_PROBE = 1.5f;
// Dropped food would end inside something within this radius.
constexpr float DROP_CLEARANCE = 0.15f;

// Every layer but "Ignore Raycast" (where the creatures live).
uint32_t AllButIgnoreRaycast() {
  const int layer = engine::Layers::NameToLayer("Ignore Raycast");
  return layer >= 0 ? ~(1u << layer) : engine::Layers::ALL;
}

bool HitsTree(const engine::RaycastHit& hit) {
  return hit.collider && hit.collider->GetNode().GetComponent<TreeHangingFruit>();
}

}  // namespace

void PlayerPhysics::CheckForFood() {
  engine::Node* mouth = _mouth.Get();
  if (!mouth) return;
  const Vector3 m = mouth->Position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(m, BITE_RANGE, FOOD_MASKS)) {
    if (!c->GetNode().CompareTag("Food")) continue;
    _currentFood = c->GetNode().GetComponent<Food>();
    BeginPickUp();
    if (_currentFood) return;
  }
  // Food in a cub's mouth (its collider is off, so only the cubs know it).
  for (const auto& ref : _children) {
    const PlayerChild* child = ref.Get();
    Food* food = child ? child->CurrentFood() : nullptr;
    if (!food || food->IsScaling()) continue;
    if (Vector3::Distance(m, food->GetNode().Position()) > BITE_RANGE) continue;
    _currentFood = food;
    BeginPickUp();
    if (_currentFood) return;
  }
}

void PlayerPhysics::BeginPickUp() {
  Food* food = _currentFood.Get();
  if (!food || !food->CanPickup()) {
    _currentFood = nullptr;
    return;
  }
  SetState(PlayerState::BITING);
  if (engine::Animation* anim = _animation.Get())
    anim->CrossFade(food_bite::PICK_UP_CLIP, CROSS_FADE_STATE);
}

void PlayerPhysics::PickUpCurrentFood() {
  Food* food = _currentFood.Get();
  engine::Node* mouth = _mouth.Get();
  if (food && food->CanPickup() && mouth)
    food->Pickup(false, mouth);
  else
    _currentFood = nullptr;
}

bool PlayerPhysics::CarryStep() {
  Food* food = _currentFood.Get();
  if (food && food->IsScaling()) {
    // A cub has nearly eaten it: nothing left to take.
    _currentFood = nullptr;
    SetState(PlayerState::NORMAL);
    return false;
  }
  engine::Node* mouth = _mouth.Get();
  const bool inMouth = food && mouth && food->GetNode().Parent() == mouth;
  if (!_largeAnimal && food && food->Active() && mouth && !inMouth) {
    engine::Node& n = food->GetNode();
    const Vector3 m = mouth->Position();
    const float s = mouth->LossyScale().x;
    const float k = engine::Mathf::Clamp01(engine::Time::DeltaTime() * food_bite::PULL_RATE);
    const Vector3 p = n.Position();
    const Vector3 target(m.x + food->_offset.x * s, p.y, m.z + food->_offset.z * s);
    n.SetPosition(p + (target - p) * k);
  }
  engine::Animation* anim = _animation.Get();
  if (ClipTime(anim, food_bite::PICK_UP_CLIP) >= food_bite::BITE_END ||
      ClipTime(anim, "kill_frog") >= food_bite::BITE_END ||
      ClipTime(anim, "kill_fox") >= food_bite::BITE_END) {
    if (!_largeAnimal && _currentFood && anim) anim->Play(food_bite::CARRY_CLIP);
    SetState(PlayerState::NORMAL);
    return true;
  }
  if (!_largeAnimal && food && !inMouth) {
    const Vector3 d = food->GetNode().Position() - GetNode().Position();
    TurnTowards(Vector3(d.x, 0, d.z).Normalized(), food_bite::BITE_TURN);
  }
  return true;
}

void PlayerPhysics::DropFood() {
  Food* food = _currentFood.Get();
  if (!food) {
    _currentFood = nullptr;
    return;
  }
  // A starving cub whose mouth is at the food takes it.
  for (const auto& ref : _starvingChildren) {
    PlayerChild* child = ref.Get();
    if (child && child->CheckDroppedFood(food)) {
      ReleaseFood();
      return;
    }
  }
  // The food would end inside something, or a wall stands between her and it: she keeps it.
  const Vector3 at = food->GetNode().Position();
  if (!engine::Physics::OverlapSphere(at, DROP_CLEARANCE, RAY_MASKS).empty()) return;
  if (engine::Physics::LineCast(GetNode().Position(), at, RAY_MASKS)) return;
  ReleaseFood();
}

void PlayerPhysics::ReleaseFood() {
  if (Food* food = _currentFood.Get()) {
    food->GetNode().SetParent(nullptr, true);
    food->Drop();
  }
  _currentFood = nullptr;
  if (engine::Animation* anim = _animation.Get()) anim->Stop(food_bite::CARRY_CLIP);
}

void PlayerPhysics::CheckForTree() {
  const Vector3 p = GetNode().Position();
  engine::RaycastHit moving;
  if (!engine::Physics::LineCast(p, p + _velocity.Normalized() * TREE_PROBE, moving, RAY_MASKS) ||
      !HitsTree(moving))
    return;
  engine::RaycastHit facing;
  if (!engine::Physics::LineCast(p, p + _direction.Normalized() * TREE_PROBE, facing,
                                 AllButIgnoreRaycast()) ||
      !HitsTree(facing))
    return;
  _currentTree = moving.collider->GetNode().GetComponent<TreeHangingFruit>();
  SetState(PlayerState::BASHING);
}

void PlayerPhysics::BashTree() {
  if (MouseCamera* cam = _camera.Get()) cam->AddShake(Shake::ShakeType::TREE);
  if (TreeHangingFruit* tree = _currentTree.Get()) tree->Release();
  _currentTree = nullptr;
  if (_bashEffect) {
    engine::Node* head = _headTransform.Get();
    const Vector3 at = head ? head->Position() : GetNode().Position();
    if (engine::Node* fx =
            GetWorld().Instantiate(_bashEffect, at, engine::Quaternion::Identity(), nullptr))
      if (_direction.SqrMagnitude() > engine::Mathf::EPSILON) fx->SetForward(-_direction);
  }
}

bool PlayerPhysics::AllowFood(const PlayerChild* child, const Food* food) const {
  if (!child || !food) return false;
  const Vector3 at = food->GetNode().Position();
  const PlayerChild* nearest = nullptr;
  float best = 0;
  for (const auto& ref : _children) {
    const PlayerChild* c = ref.Get();
    if (!c || c->CurrentState() == PlayerChild::ChildState::EATING) continue;
    const float d = Vector3::Distance(c->GetNode().Position(), at);
    if (!nearest || d < best) {
      nearest = c;
      best = d;
    }
  }
  return nearest == child;
}

}  // namespace game

// The cub's feeding: spotting food near it, claiming an item when it is the nearest free cub,
// walking to it, biting and eating it (a small item from its mouth, a carcass on the ground
// with the whole litter in a ring around it), dropping it, being fed by a carcass, taking food
// the mother drops at its mouth, and the restricted feeding of a cub with `_limitFoodHack`.

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

using engine::Vector3;
using FT = Food::FoodType;

namespace {

// Spotting: the search radius around the cub, the nearer limit for anything not hanging, and
// how far from the mother a spotted item may lie.
constexpr float SPOT_RADIUS = 20.0f;
constexpr float SPOT_NEAR = 12.0f;
constexpr float SPOT_HANGING_FROM_MOTHER = 25.0f;
constexpr float SPOT_FROM_MOTHER = 18.0f;
// Where the cub waits: this far from the item on the side of its slot.
constexpr float WAIT_DISTANCE = 1.5f;
// A claim holds while the item is within this distance of the mother.
constexpr float CLAIM_RANGE = 30.0f;
// The mouth reaches a carcass from this far, any other item from REACH_SMALL.
constexpr float REACH_LARGE = 1.0f;
constexpr float REACH_SMALL = 0.75f;
constexpr float RING_RADIUS = 0.5f;
constexpr float DROP_REACH = 1.0f;

Food* FoodOf(const engine::Collider* c) {
  if (!c || !c->GetNode().CompareTag("Food")) return nullptr;
  return c->GetNode().GetComponent<Food>();
}

uint32_t TerrainMask() {
  return ZiraMovement::TERRAIN_LAYER >= 0 ? (1u << ZiraMovement::TERRAIN_LAYER) : 0u;
}

// `point` moved onto what a line cast from 1 m above it down to `below` metres under it hits.
Vector3 Ground(Vector3 point, float below, uint32_t mask) {
  engine::RaycastHit hit;
  if (mask &&
      engine::Physics::LineCast(point + Vector3::Up(), point - Vector3::Up() * below, hit, mask))
    return hit.point;
  return point;
}

// Nothing stands between `from` and the item's collider. The items' layers are among those the
// sight line sees, so the line's nearest hit may be the item itself: that still counts as clear.
bool ClearLine(Vector3 from, const engine::Collider& item) {
  engine::RaycastHit hit;
  if (!engine::Physics::LineCast(from, item.GetNode().Position(), hit, ZiraMovement::RAY_MASKS))
    return true;
  return hit.collider && &hit.collider->GetNode() == &item.GetNode();
}

// Whether some live item passes `counts`. A food probe whose every possible find is skipped
// unless it passes `counts` can find nothing that matters when none does, and is not cast.
template <class F>
bool AnyFood(const engine::World& world, F&& counts) {
  for (const Food* f : world.FindAll<Food>())
    if (counts(*f)) return true;
  return false;
}

}  // namespace

Food* PlayerChild::SpottedFood() const {
  return _closeFood.Get();
}

bool PlayerChild::CurrentFoodIsLarge() const {
  const Food* f = _currentFood.Get();
  return f && f->Type() == FT::ALIVE_LARGE;
}

bool PlayerChild::FoodInMouth() const {
  const Food* f = _currentFood.Get();
  const engine::Node* mouth = _mouth.Get();
  return f && mouth && f->GetNode().IsChildOf(mouth);
}

Food* PlayerChild::CloseFood(Vector3& point) {
  point = Vector3();
  if (_currentFood) return nullptr;
  const Vector3 own = GetNode().Position();
  // The nearest item in sight is chosen only when it lies near enough to the mother.
  const Vector3 motherPos = MotherPosition();
  const auto nearMother = [&](const Food& f) {
    return Vector3::Distance(f.GetNode().Position(), motherPos) <=
           (f.Type() == FT::HANGING ? SPOT_HANGING_FROM_MOTHER : SPOT_FROM_MOTHER);
  };
  // Without an item that can be spotted from here and lies near enough to her, the search
  // finds nothing.
  if (!AnyFood(GetWorld(), [&](const Food& f) {
        return !f.BeingEaten() &&
               (f.Type() == FT::HANGING ||
                Vector3::Distance(own, f.GetNode().Position()) < SPOT_NEAR) &&
               nearMother(f);
      }))
    return nullptr;
  // The nearest item in sight (the first found of equally near ones): nearest first, so that
  // lines are cast only up to the first clear one, and only up to the last item near enough to
  // the mother (a clear line to any farther item gives nothing either).
  struct Spotted {
    float distance;
    Food* food;
    engine::Collider* collider;
  };
  std::vector<Spotted> spotted;
  for (engine::Collider* c : engine::Physics::OverlapSphere(own, SPOT_RADIUS, FOOD_MASKS)) {
    Food* f = FoodOf(c);
    if (!f || f->BeingEaten()) continue;
    const float d = Vector3::Distance(own, c->GetNode().Position());
    if (f->Type() != FT::HANGING && d >= SPOT_NEAR) continue;
    spotted.push_back({d, f, c});
  }
  std::stable_sort(spotted.begin(), spotted.end(),
                   [](const Spotted& a, const Spotted& b) { return a.distance < b.distance; });
  size_t lines = spotted.size();
  while (lines > 0 && !nearMother(*spotted[lines - 1].food)) --lines;
  Food* best = nullptr;
  for (size_t i = 0; i < lines; ++i)
    if (ClearLine(own, *spotted[i].collider)) {
      best = spotted[i].food;
      break;
    }
  if (!best || !nearMother(*best)) return nullptr;
  const bool hanging = best->Type() == FT::HANGING;
  const Vector3 at = best->GetNode().Position();
  point = Ground(at + _anchorPosition.Normalized() * WAIT_DISTANCE, hanging ? 10.0f : 1.0f,
                 TerrainMask());
  return best;
}

Vector3 PlayerChild::CarcassPlace() const {
  const Food* carcass = _currentFood.Get();
  if (!carcass) return GetNode().Position();
  const PlayerPhysics* mother = Mother();
  int n = 0;
  if (mother)
    for (const auto& c : mother->Children())
      if (c) ++n;
  const float angle =
      n >= 2 ? static_cast<float>(_childNumber) / static_cast<float>(n) * 360.0f : 180.0f;
  const engine::Node& node = carcass->GetNode();
  const Vector3 offset = engine::Quaternion::AngleAxis(angle, Vector3::Up()) *
                         (node.Forward().Normalized() * RING_RADIUS);
  return Ground(node.Position() + offset, 1.0f, RAY_MASKS);
}

void PlayerChild::Claim(Food* food) {
  Food* old = _currentFood.Get();
  // A cub that turns to another item lets the first one go, so that others may have it.
  if (old && old != food) old->RemoveChild(this);
  _currentFood = food->SetChild(this);
  SetState(ChildState::FOOD);
  RecalculatePath();
}

void PlayerChild::CheckForFood() {
  const bool feeding = _currentState == ChildState::FOOD || _currentState == ChildState::BITING ||
                       _currentState == ChildState::EATING;
  // The claimed item was destroyed or taken away: nothing left to go for.
  if (feeding && !_currentFood) {
    _currentFood = nullptr;
    SetState(IsStarving() ? ChildState::STARVING : ChildState::NORMAL);
    RecalculatePath();
    return;
  }
  PlayerPhysics* mother = Mother();
  if (!mother) return;
  const Vector3 motherPos = MotherPosition();

  if (Food* f = _currentFood.Get();
      f && !FoodInMouth() && Vector3::Distance(f->GetNode().Position(), motherPos) > CLAIM_RANGE) {
    SetState(ChildState::NORMAL);
    f->RemoveChild(this);
    _currentFood = nullptr;
    RecalculatePath();
    return;
  }
  if (_limitFoodHack && _currentState != ChildState::STARVING && _currentFood &&
      _currentFood->CanPickup())
    return;
  // Eating, asleep, or held by the bird, a wave or a cut-scene: no new claims.
  switch (_currentState) {
    case ChildState::BITING:
    case ChildState::EATING:
    case ChildState::STARVING:
    case ChildState::PINNED:
    case ChildState::HIT:
    case ChildState::FREEZE:
      return;
    default:
      break;
  }

  Food* candidate = nullptr;
  float best = 0;
  // Without a claim, only a carcass within reach of the mother counts in the first search, and
  // only a carcass or a free item this cub may have in the second.
  bool carcassNear = static_cast<bool>(_currentFood);
  bool wantedNear = carcassNear;
  if (!_currentFood)
    for (const Food* f : GetWorld().FindAll<Food>()) {
      if (Vector3::Distance(f->GetNode().Position(), motherPos) > CLAIM_RANGE) continue;
      if (f->Type() == FT::ALIVE_LARGE) {
        carcassNear = wantedNear = true;
        break;
      }
      wantedNear = wantedNear || (f->IsFree() && mother->AllowFood(this, f));
    }
  if (carcassNear)
    for (engine::Collider* c : engine::Physics::OverlapSphere(motherPos, CLAIM_RANGE, FOOD_MASKS)) {
      Food* f = FoodOf(c);
      if (!f) continue;
      const float d = Vector3::Distance(c->GetNode().Position(), motherPos);
      if (d > CLAIM_RANGE) continue;
      if (f == _currentFood.Get()) return;
      if (!_currentFood && f->Type() == FT::ALIVE_LARGE && (!candidate || d <= best)) {
        candidate = f;
        best = d;
      }
    }
  if (candidate) {
    Claim(candidate);
    return;
  }
  if (_limitFoodHack) return;

  const Vector3 own = GetNode().Position();
  if (wantedNear)
    for (engine::Collider* c : engine::Physics::OverlapSphere(own, SPOT_RADIUS, FOOD_MASKS)) {
      Food* f = FoodOf(c);
      if (!f) continue;
      const Vector3 at = c->GetNode().Position();
      if (Vector3::Distance(at, motherPos) > CLAIM_RANGE) continue;
      // An item in sight ends the search when it is the claimed one or one to claim; the line is
      // cast only for such items.
      const bool claimed = f == _currentFood.Get();
      const bool wanted = (!_currentFood && f->Type() == FT::ALIVE_LARGE) ||
                          (f->IsFree() && mother->AllowFood(this, f));
      if ((!claimed && !wanted) || !ClearLine(own, *c)) continue;
      if (claimed) return;
      candidate = f;
      break;
    }
  if (candidate) {
    Claim(candidate);
    return;
  }
  if (Food* f = _currentFood.Get()) {
    SetState(ChildState::NORMAL);
    f->RemoveChild(this);
    _currentFood = nullptr;
  }
}

void PlayerChild::FoodFrame() {
  Food* food = _currentFood.Get();
  if (!food) return;
  const bool large = food->Type() == FT::ALIVE_LARGE;
  const Vector3 at = food->GetNode().Position();
  const Vector3 mouth = _mouth ? _mouth->Position() : GetNode().Position();
  if (Vector3::Distance(mouth, at) <= (large ? REACH_LARGE : REACH_SMALL)) {
    if (large) {
      food->AddChild(this);
      SetState(ChildState::EATING);
    } else {
      BeginPickup();
    }
  }
  if (large && IsIdling()) TurnTowards((at - GetNode().Position()).Normalized());
}

void PlayerChild::BitingFrame(float dt) {
  Food* food = _currentFood.Get();
  if (food) {
    engine::Node& n = food->GetNode();
    const Vector3 p = n.Position();
    if (food->Active() && !FoodInMouth()) {
      const Vector3 m = _mouth ? _mouth->Position() : GetNode().Position();
      const float s = _mouth ? _mouth->LossyScale().x : 1.0f;
      const Vector3 target(m.x + food->_offset.x * s, p.y, m.z + food->_offset.z * s);
      n.SetPosition(p + (target - p) * engine::Mathf::Clamp01(food_bite::PULL_RATE * dt));
    }
    const Vector3 d = n.Position() - GetNode().Position();
    TurnTowards(Vector3(d.x, 0, d.z).Normalized(), food_bite::BITE_TURN);
  }
  const engine::Animation* anim = _animation.Get();
  if (!anim || anim->NormalizedTime(food_bite::PICK_UP_CLIP) >= food_bite::BITE_END)
    SetState(ChildState::EATING);
}

void PlayerChild::EatingFrame(float dt) {
  Food* food = _currentFood.Get();
  if (!food) return;
  bool done = false;
  const char* clip = "eat_apple";
  if (food->CanPickup()) {
    done = food->Eat(dt, _size);
    _size = std::min(_size, MAX_SIZE);
  } else {
    TurnTowards((food->GetNode().Position() - GetNode().Position()).Normalized());
    const PlayerPhysics* mother = Mother();
    done = food->EatLarge(mother ? mother->FeedingChildCount() : 1);
    clip = "eat_fox";
  }
  if (engine::Animation* anim = _animation.Get()) anim->CrossFade(clip);
  if (done) {
    _currentFood = nullptr;
    _timeSinceFed = 0;
    SetState(ChildState::NORMAL);
    if (PlayerPhysics* mother = Mother()) mother->PlayFedSound();
  }
  UpdateScale();
}

void PlayerChild::FoodReset() {
  if (engine::Animation* anim = _animation.Get()) anim->Stop(food_bite::PICK_UP_CLIP);
  SetState(IsStarving() ? ChildState::STARVING : ChildState::NORMAL);
}

void PlayerChild::Feed(float a) {
  _size = std::min(_size + a, MAX_SIZE);
  UpdateScale();
  _currentFood = nullptr;
  _timeSinceFed = 0;
  SetState(ChildState::NORMAL);
}

void PlayerChild::BeginPickup() {
  if (engine::Animation* anim = _animation.Get()) anim->CrossFade(food_bite::PICK_UP_CLIP);
  SetState(ChildState::BITING);
}

void PlayerChild::PickUpCurrentFood() {
  if (Food* f = _currentFood.Get()) f->Pickup(true, _mouth.Get());
}

bool PlayerChild::CheckDroppedFood(Food* f) {
  if (!f) return false;
  const Vector3 mouth = _mouth ? _mouth->Position() : GetNode().Position();
  if (Vector3::Distance(mouth, f->GetNode().Position()) > DROP_REACH) return false;
  if (Food* old = _currentFood.Get(); old && old != f) old->RemoveChild(this);
  _currentFood = f;
  f->SetChild(this);
  BeginPickup();
  return true;
}

void PlayerChild::DropFood() {
  if (!FoodInMouth()) return;
  Food* food = _currentFood.Get();
  food->GetNode().SetParent(nullptr, true);
  food->Drop();
  food->RemoveChild(this);
  _currentFood = nullptr;
  if (engine::Animation* anim = _animation.Get()) anim->Stop(food_bite::CARRY_CLIP);
  if (_currentState == ChildState::BITING || _currentState == ChildState::EATING)
    SetState(ChildState::NORMAL);
}

void PlayerChild::ReleaseClaim() {
  if (FoodInMouth()) {
    DropFood();
    return;
  }
  if (Food* food = _currentFood.Get()) food->RemoveChild(this);
  _currentFood = nullptr;
}

}  // namespace game

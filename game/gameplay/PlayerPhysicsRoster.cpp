// The mother's roster of cubs (registration, deaths, the starving list), the questions asked
// about the litter as a whole, the commands to every cub, and the formation: a 120-degree fan
// behind her while she walks, wider and ahead of her around a gathering point while she carries
// food.

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Node.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

namespace game {

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

using Roster = std::vector<Ref<PlayerChild>>;

// Also sweeps out references whose cub is gone, so a null `child` removes just those.
void Remove(Roster& list, const PlayerChild* child) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [child](const Ref<PlayerChild>& r) { return !r || r.Get() == child; }),
             list.end());
}

bool Contains(const Roster& list, const PlayerChild* child) {
  return std::any_of(list.begin(), list.end(),
                     [child](const Ref<PlayerChild>& r) { return r && r.Get() == child; });
}

template <class Pred>
bool AnyCub(const Roster& list, Pred pred) {
  return std::any_of(list.begin(), list.end(),
                     [&pred](const Ref<PlayerChild>& r) { return r && pred(*r); });
}

}  // namespace

// Registering twice adds no second entry but renews the cub's number, which counts the living cubs
// ahead of it: behind one dead reference and two living cubs, a new cub gets 2.
void PlayerPhysics::RegisterChild(PlayerChild* child) {
  if (!child) return;
  if (!Contains(_children, child)) _children.push_back(child);
  int index = 0;
  for (const Ref<PlayerChild>& c : _children) {
    if (!c) continue;
    if (c.Get() == child) break;
    ++index;
  }
  child->SetChildNumber(index);
}

void PlayerPhysics::DeregisterChild(PlayerChild* child) {
  Remove(_children, child);
  Remove(_starvingChildren, child);
}

void PlayerPhysics::KillChild(PlayerChild* child) {
  // The count before this death picks the node to switch off: with _levelDeaths at 0, entry 0 goes
  // and the count becomes 1. Deaths past the end of the list are still counted.
  if (_levelDeaths >= 0 && _levelDeaths < static_cast<int>(_deactivateOnDeaths.size()))
    if (engine::Node* n = _deactivateOnDeaths[_levelDeaths].Get()) n->SetActive(false);
  _levelDeaths += 1;
  DeregisterChild(child);
}

void PlayerPhysics::AddToStarving(PlayerChild* child) {
  if (child && !Contains(_starvingChildren, child)) _starvingChildren.push_back(child);
}

void PlayerPhysics::RemoveFromStarving(PlayerChild* child) {
  Remove(_starvingChildren, child);
}

void PlayerPhysics::RecalculatePaths() {
  // A recomputation may teleport a cub, but it never changes the roster; walk a copy anyway.
  const Roster cubs = _children;
  for (const Ref<PlayerChild>& c : cubs)
    if (c) c->RecalculatePath();
}

void PlayerPhysics::CalmDown() {
  // The copy keeps the loop valid should a cub's reaction change the roster.
  const Roster cubs = _children;
  for (const Ref<PlayerChild>& c : cubs)
    if (c) c->Calm();
}

bool PlayerPhysics::ChildFar() const {
  return AnyCub(_children, [](const PlayerChild& c) { return c.FarFromMother(); });
}

bool PlayerPhysics::IsScared() const {
  return AnyCub(_children, [](const PlayerChild& c) { return c.IsScared(); });
}

bool PlayerPhysics::NightRun() const {
  return AnyCub(_children, [](const PlayerChild& c) { return !c.InLight(); });
}

// True whenever NightRun is, and also when a cub is scared but in the light.
bool PlayerPhysics::NightRunAllowed() const {
  return AnyCub(_children, [](const PlayerChild& c) { return c.IsScared() || !c.InLight(); });
}

// With no living cubs this is true, since NightRun then finds none outside the light.
bool PlayerPhysics::AllChildrenInLight() const {
  return !NightRun();
}

bool PlayerPhysics::TurnOffFoodHack() const {
  if (AnyCub(_starvingChildren, [](const PlayerChild&) { return true; })) return false;
  return !AnyCub(_children, [](const PlayerChild& c) { return c.IsStarving(); });
}

// Living cubs less living starving ones: four with one starving gives 3. AddToStarving does not
// check the roster, so the difference could fall below zero and is held at 0.
int PlayerPhysics::FeedingChildCount() const {
  const auto live = [](const Ref<PlayerChild>& r) { return static_cast<bool>(r); };
  const auto count = std::count_if(_children.begin(), _children.end(), live) -
                     std::count_if(_starvingChildren.begin(), _starvingChildren.end(), live);
  return static_cast<int>(std::max<std::ptrdiff_t>(count, 0));
}

void PlayerPhysics::PlayFedSound() {
  // Calls made while the timer runs are dropped, so cubs fed close together share one sound.
  if (_fedSoundTimer > 0) return;
  _fedSoundTimer = FED_SOUND_TIME;
  PlayPlayerSound(SoundType::CUB_FED);
}

// Food in her mouth does not count while she sneaks or sprints, or on a night level; the cubs then
// get the fan behind her.
bool PlayerPhysics::HasFood() const {
  return _currentFood && !IsSneaking() && !IsSprinting() && !_nightLevel;
}

Vector3 PlayerPhysics::GetPlayerPosition() const {
  return HasFood() ? _foodPos : GetPlayerPositionAbsolute();
}

Vector3 PlayerPhysics::GetPlayerPositionAbsolute() const {
  return GetNode().Position();
}

// The index spreads the cubs from -60 to 60 degrees, and the radius peaks in the middle. Three
// cubs without food stand at -60, 0 and 60 degrees, at 2.5, 3.5 and 2.5 units; with food the radii
// are 5, 7 and 5. A lone cub takes the middle.
Vector3 PlayerPhysics::FanOffset(Vector3 reference, int index, int count, bool withFood, float k) {
  Vector3 u = reference.Normalized();
  if (!withFood) u = -u;
  const float f = count < 2 ? 0.5f : static_cast<float>(index) / static_cast<float>(count - 1);
  const Vector3 dir = Quaternion::AngleAxis(f * 120.0f - 60.0f, Vector3::Up()) * u;
  const float r0 = withFood ? 5.0f : 2.5f;
  const float r1 = withFood ? 7.0f : 3.5f;
  const float frac = engine::Mathf::Clamp01(f - std::floor(f));
  const float w = engine::Mathf::Clamp01(1.0f - 2.0f * std::fabs(frac - 0.5f));
  return dir * (r0 + w * (r1 - r0)) * k;
}

void PlayerPhysics::GetChildPosition(PlayerChild* child, bool ignoreSpeed) {
  if (!child) return;
  const Vector3 p = GetPlayerPositionAbsolute();
  const bool hasFood = HasFood();
  const bool withFood = hasFood && !child->_limitFoodHack;
  const float speed = _velocity.Magnitude();
  const float fromReference = Vector3::Distance(p, _lastFoodPos);

  // The gathering point stays put while she carries food, and moves to her on the first such call
  // or once she is more than FOODPOINT_DISTANCE from the reference point. A call without food arms
  // _setFood again for the next meal.
  if (withFood && (_setFood || fromReference > FOODPOINT_DISTANCE)) {
    _foodPos = p;
    _setFood = false;
  } else if (!hasFood && !child->_limitFoodHack) {
    _setFood = true;
  }

  // While she is slow and near the reference point, the cub keeps its old anchor, so the litter
  // does not shuffle at her small movements.
  if (speed < SPEED_LIMIT && !IsSneaking() && !withFood && !ignoreSpeed &&
      fromReference <= FOODPOINT_DISTANCE)
    return;

  // Heading and reference point are stored together and reused by later calls, which keeps the fan
  // from turning while she carries food nearby. A forced call takes her facing, because her
  // velocity may be close to zero; clearing y keeps the fan level.
  if (ignoreSpeed || (speed >= SPEED_LIMIT && !withFood) ||
      (withFood && fromReference > FOODPOINT_DISTANCE)) {
    _lastFoodPos = p;
    _lastVelocity = ignoreSpeed ? _direction : _velocity;
    _lastVelocity.y = 0;
  }

  // The cub's place and the litter's size count living cubs only.
  int index = 0;
  int count = 0;
  bool found = false;
  for (const Ref<PlayerChild>& c : _children) {
    if (!c) continue;
    if (c.Get() == child) found = true;
    if (!found) ++index;
    ++count;
  }
  // A cub not on the roster shares the last place: with three living cubs the index drops from 3
  // to 2. The max covers an empty roster.
  if (!found) index = std::max(count - 1, 0);

  // Without food, a sneaking mother or a cub that cannot idle shrinks the fan to 0.6, so 3.5 units
  // become 2.1. The anchor handed over is an offset from her, not a world position.
  const float k = (hasFood || (!IsSneaking() && child->CanIdle())) ? 1.0f : 0.6f;
  child->SetAnchorPosition(FanOffset(_lastVelocity, index, count, withFood, k));
}

}  // namespace game

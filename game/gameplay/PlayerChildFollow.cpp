// The cub's physics step: cover probes, the movement modifier, its slot and goal, path use and
// teleporting, the distance from the mother, avoidance of other creatures, the gait, the force
// handed to Movement(), and the gait animation.

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "game/gameplay/AnimationGroup.h"
#include "game/gameplay/CoverLine.h"
#include "game/gameplay/CreatureReach.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"
#include "game/world/NavManager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Distance at which the steering point is looked for ahead along a path.
constexpr float PATH_FORWARD = 3.0f;

Vector3 Flat(Vector3 v) {
  return Vector3(v.x, 0, v.z);
}

}  // namespace

// Hysteresis: a cub already marked far is compared with FAR_OFF, one not marked with FAR_ON. The
// caller must pass the previous answer back in, as OnPhysicsStep() does with _farFromMother.
bool PlayerChild::FarFromMotherRule(bool wasFar, float distance) {
  return distance > (wasFar ? FAR_OFF : FAR_ON);
}

Vector3 PlayerChild::AvoidanceTurn(Vector3 dir, Vector3 toOther) {
  const Vector3 flat = Flat(dir).Normalized();
  const Vector3 right(flat.z, 0, -flat.x);
  const float d = Vector3::Dot(Flat(toOther).Normalized(), right);
  const float angle = std::max(std::fabs(75.0f * d), 45.0f);
  return Quaternion::AngleAxis(d > 0 ? -angle : angle, Vector3::Up()) * dir;
}

// Both limits belong to the faster band: exactly SNEAK_LIMIT walks and exactly RUN_LIMIT runs.
// UpdateGaitAnimation() splits the speed the same way, so keep the two in step.
float PlayerChild::TurnRate(float previousMagnitude) {
  if (previousMagnitude < SNEAK_LIMIT) return TURN_SPEED_SNEAK;
  if (previousMagnitude >= RUN_LIMIT) return TURN_SPEED_RUN;
  return TURN_SPEED_WALK;
}

// A straight ramp held to 0..1. With l = 0.45 and h = -0.5 it is 0 up to about 1.11 units, 0.4 at
// 2 units and 1 from about 3.33, so a cub eases off before it reaches its place.
float PlayerChild::ForceStrength(float dist, float l, float h) {
  return engine::Mathf::Clamp01(dist * l + h);
}

// Out of the light _hiding is left as it was, so the true that Calm() sets lasts there; in the
// light each probe overwrites it.
void PlayerChild::ProbeCover() {
  const Vector3 p = GetNode().Position();
  if (_inLight) {
    engine::RaycastHit hit;
    _hiding = CoverLine::Cast(p, hit, RAY_FOR_HIDING);
    _tallGrass = _hiding && hit.collider && hit.collider->GetNode().Layer() == SLOW_MASK;
  } else {
    _tallGrass = false;
  }
  _safe = CoverLine::Blocked(p, RAY_FOR_SAFETY);
}

void PlayerChild::UpdateMovementMod() {
  // Scare() sets its own faster modifier, which this step would overwrite if it went on while the
  // cub is scared.
  if (IsScared() || _runTo) return;
  if (_tallGrass)
    _movementMod = TALL_GRASS_MOD;
  else if (IsGrazing())
    _movementMod = 0.5f;
  else
    _movementMod = 1.0f;
}

// Takes x and z from the target but y from the cub, so the direction and distance the caller
// derives are level before the slope is applied.
Vector3 PlayerChild::GetGroundPos(Vector3 target) const {
  const float y = GetNode().Position().y;
  // The line is vertical: where it hits, the point (its start plus a share of a direction whose
  // x and z are 0) has the target's own x and z, so only a coordinate of 0, where the sum can
  // turn -0 into +0, or one that is not finite needs the cast.
  if (target.x != 0 && target.z != 0 && std::isfinite(target.x) && std::isfinite(target.z))
    return Vector3(target.x, y, target.z);
  engine::RaycastHit hit;
  // A negative layer index means there is no such layer; shifting by it would be undefined, so the
  // mask becomes 0 and the cast is skipped.
  const uint32_t terrain = TERRAIN_LAYER >= 0 ? (1u << TERRAIN_LAYER) : 0u;
  if (terrain && engine::Physics::LineCast(target + Vector3::Up(), target - Vector3::Up() * 3.0f,
                                           hit, terrain))
    return Vector3(hit.point.x, y, hit.point.z);
  return Vector3(target.x, y, target.z);
}

void PlayerChild::OnPhysicsStep() {
  if (MenuBase::Paused()) return;
  const float dt = engine::Time::DeltaTime();
  engine::Node& node = GetNode();
  PlayerPhysics* mother = Mother();

  // Cover and modifier are refreshed even for a pinned cub; everything after the PINNED test is
  // movement.
  ProbeCover();
  UpdateMovementMod();
  if (_currentState == ChildState::PINNED) return;

  // _closeFood still holds the result of an earlier GetGoal() here, since the call below clears it
  // and searches again. The second argument is true while the anchor is practically zero.
  if (!_closeFood && mother)
    mother->GetChildPosition(this, _anchorPosition.SqrMagnitude() < 1e-10f);

  const Vector3 goal = GetGoal();
  Vector3 own = node.Position();

  // The timer grows only while there is no path and RayPositions() returns true; a single step
  // without both sets it back to 0, so TELEPORT_TIME has to pass without a break.
  if (!_currentPath.empty() || NavManager::RayPositions(own, goal) == false) {
    _teleportTimer = 0;
  } else {
    _teleportTimer += dt;
    if (_teleportTimer >= TELEPORT_TIME) {
      Teleport();
      // Teleport() moves the node, so the copied position must be read again before the distances
      // below use it.
      own = node.Position();
    }
  }

  if (_currentState != ChildState::STARVING)
    _farFromMother = FarFromMotherRule(_farFromMother, Vector3::Distance(own, MotherPosition()));

  const bool hasFood = MotherHasFood();
  Vector3 target = goal;
  // While the mother has food and _limitFoodHack is off, the cub steers straight for its goal even
  // if a path exists.
  if ((!hasFood || _limitFoodHack) && !_currentPath.empty())
    target = NavManager::GetPointOnPath(_currentPath, own, goal, PATH_FORWARD);

  const Vector3 ground = GetGroundPos(target);
  Vector3 dir = (ground - own).Normalized();
  // On the ground the level direction is laid along the slope and brought back to length 1, so the
  // force follows the surface rather than pressing into it.
  if (OnGround()) dir = Vector3::ProjectOnPlane(dir, _groundNormal).Normalized();
  dir = GetAdjustedDir(dir);

  const float dist = Vector3::Distance(own, ground);
  const bool motherSneaks = mother && mother->IsSneaking();
  const bool motherSprints = mother && mother->IsSprinting();
  // Sneaking wins within 1.5 units of the place. A target other than the goal means the cub is
  // steering by a path point, which is reason enough to sprint. At a distance of 1 it sprints
  // behind a sprinting mother (limit 0.5) but walks otherwise (limit 1.5).
  if (dist <= 1.5f && motherSneaks && _currentState == ChildState::NORMAL)
    _moveType = MovementType::SNEAKING;
  else if (_canRun && (target != goal || (motherSprints ? dist > 0.5f : dist > 1.5f)))
    _moveType = MovementType::SPRINTING;
  else
    _moveType = MovementType::WALKING;

  const bool turning = _idleState == IdleState::TURNING;
  Vector3 force;
  // Tells a force that came out as zero on arrival from one never set because of the state or a
  // turn; only the first lets the cub face something below.
  bool forceGiven = false;
  if (!turning && _currentState == ChildState::FOOD) {
    const float l = CurrentFoodIsLarge() ? 0.45f : 1.5f;
    // For a small item the pull starts beyond about 0.07 units and is full from about 0.73; for a
    // large one the range is about 0.22 to 2.44, so the cub slows down much earlier.
    force = dir * ForceStrength(dist, l, -0.1f);
    forceGiven = true;
  } else if (!turning && _currentState == ChildState::NORMAL) {
    const float l = (IsGrazing() || IsSneaking()) ? 0.6f : 0.45f;
    force = dir * ForceStrength(dist, l, -0.5f);
    forceGiven = true;
  }
  if (forceGiven) {
    const float g =
        !OnGround() ? ACCELERATION_AIR_MOD : (IsGrazing() ? ACCELERATION_GRAZING_MOD : 1.0f);
    // Scales the force with the step length: at a step of 0.02 s, dt * 50 is 1 and only g changes
    // it.
    force = force * dt * 50.0f * g;
    // The cub has arrived, so it turns on its place towards the mother if she has food, or else
    // towards the food it has spotted.
    if (force.SqrMagnitude() < 1e-12f) {
      if (hasFood && !_limitFoodHack)
        TurnTowards((MotherPosition() - own).Normalized());
      else if (Food* close = _closeFood.Get())
        TurnTowards((close->GetNode().Position() - own).Normalized());
    }
  }

  // _currentMagnitude is still the speed after the previous step. It must keep that value until
  // the test below, which starts idling only on the step where the speed falls through IDLE_LIMIT.
  _turnSpeed = TurnRate(_currentMagnitude);
  Movement(force, dt);
  if (_currentMagnitude >= IDLE_LIMIT && _velocity.Magnitude() < IDLE_LIMIT) StartIdling();
  _currentMagnitude = _velocity.Magnitude();

  if (_currentState == ChildState::NORMAL || _currentState == ChildState::FOOD || turning)
    UpdateGaitAnimation();
}

// The first case that fits wins: the run-to node, the scare node or standing still, a large
// carcass, spotted food, the slot by the mother, the current food. Each call also clears
// _closeFood and may set it again, so calling this just to read the goal, as CheckGrazing() does,
// changes state too.
Vector3 PlayerChild::GetGoal() {
  _closeFood = nullptr;
  if (engine::Node* runTo = _runTo.Get()) return runTo->Position();
  const PlayerPhysics* mother = Mother();
  const int deaths = mother ? mother->LevelDeaths() : 0;
  const bool held = _currentState == ChildState::PINNED || _currentState == ChildState::HIT ||
                    _currentState == ChildState::STARVING || _currentState == ChildState::FREEZE;
  // A frightened cub in cover, or one with more than one level death counted, goes on to the
  // ordinary goals; the held states stay here whatever the fear timer says.
  if ((_scaredTimer > 0 && deaths <= 1 && !_hiding) || held) {
    if (NavNode* n = _scaredNode.Get()) return n->GetNode().Position() + AnchorPosition();
    return GetNode().Position();
  }
  const bool scared = IsScared();
  if (!scared && CurrentFoodIsLarge()) return CarcassPlace();
  Vector3 point;
  if (!scared && mother && !mother->IsSneaking() && !mother->IsSprinting() && _searchesForFood &&
      !_limitFoodHack)
    _closeFood = CloseFood(point);
  // If the mother has food the spotted item is passed over as a goal, though _closeFood stays set
  // for the other code that reads it.
  if (_closeFood && !MotherHasFood()) return point;
  if (_currentState == ChildState::NORMAL) return GetRegularPosition(false);
  if (Food* f = _currentFood.Get()) return f->GetNode().Position();
  return GetRegularPosition(false);
}

// Far from a mother without food the cub heads for her position instead of its slot. With
// ignoreSearch, which Teleport() passes, the slot is used at any distance.
Vector3 PlayerChild::GetRegularPosition(bool ignoreSearch) {
  const PlayerPhysics* mother = Mother();
  if (!mother) return GetNode().Position();
  const Vector3 motherPos = mother->GetPlayerPositionAbsolute();
  const bool far = (!mother->HasFood() || _limitFoodHack) &&
                   Vector3::Distance(GetNode().Position(), motherPos) > RUN_TO_MOTHER;
  const Vector3 base = mother->GetPlayerPosition();
  Vector3 target;
  Vector3 origin;
  if (far && !ignoreSearch) {
    target = base;
    origin = motherPos;
  } else {
    target = base + AnchorPosition();
    origin = _limitFoodHack ? motherPos : base;
  }
  engine::RaycastHit hit;
  if (!engine::Physics::LineCast(origin, target, hit, RAY_MASKS)) return target;
  // Something blocks the line, so the place is pulled back to MIN_DIST in front of it along the
  // anchor direction. The lower bound of 0 keeps it from ending up behind the origin when the
  // obstacle is nearer than that.
  return origin + AnchorPosition().Normalized() * std::max(hit.distance - MIN_DIST, 0.0f);
}

// Picks a goal node in an order close to that of GetGoal(). Without a manager or a goal node the
// path ends up empty, and OnPhysicsStep() then steers straight for the goal.
void PlayerChild::RecalculatePath() {
  if (_currentState == ChildState::STARVING) {
    _currentPath.clear();
    return;
  }
  NavManager* nav = NavManager::Get().Get();
  const PlayerPhysics* mother = Mother();
  NavNode* goal = nullptr;
  if (nav) {
    if (engine::Node* runTo = _runTo.Get())
      goal = nav->GetClosestNode(runTo->Position(), true);
    else if (IsScared())
      goal = _scaredNode.Get();
    else if (Food* f = _currentFood.Get())
      goal = nav->GetClosestNode(f->GetNode().Position(), true);
    else if (Food* c = _closeFood.Get())
      goal = nav->GetClosestNode(c->GetNode().Position(), true);
    else if (mother)
      goal = mother->CurrentNode();
  }
  _currentPath = (nav && goal) ? nav->GetNextPath(GetNode().Position(), goal) : NavPath();
  // A path recomputed by Teleport() is kept however long it is: teleporting again would land
  // in the same slot and find the same path.
  if (static_cast<int>(_currentPath.size()) > MAX_NODE_COUNT && !_runTo && !_teleporting)
    Teleport();
}

void PlayerChild::Teleport() {
  PlayerPhysics* mother = Mother();
  if (mother) mother->GetChildPosition(this, true);
  engine::Node& node = GetNode();
  // The move comes before the new path, because RecalculatePath() starts from the node's position.
  // Without a mother the cub stays where it is, but the path, timer and fade are still renewed.
  if (mother) node.SetPosition(GetRegularPosition(true));
  // RecalculatePath() calls this method for a path that is too long; without the flag the two
  // could call each other without end.
  _teleporting = true;
  RecalculatePath();
  _teleporting = false;
  _teleportTimer = 0;
  _teleportFade = FADE_TELEPORT;
}

// Looks 2 units ahead, or 1 when sneaking, with a sphere of 0.3 times the cub's radius. The first
// hit that belongs to another creature decides the turn, and later hits are not weighed.
Vector3 PlayerChild::GetAdjustedDir(Vector3 dir) {
  if (dir.SqrMagnitude() < 1e-10f) return dir;
  engine::Node& node = GetNode();
  const int layer = engine::Layers::NameToLayer("Ignore Raycast");
  if (layer < 0) return dir;
  const float length = IsSneaking() ? 1.0f : 2.0f;
  const float radius = GetRadius() * 0.3f;
  const Vector3 from = node.Position();
  // Only another creature turns the cub aside: with none in reach the sweep would find none.
  if (!CreatureColliderInReach(node, from, from + dir.Normalized() * length, radius, 1u << layer))
    return dir;
  const std::vector<engine::RaycastHit> hits =
      engine::Physics::SphereCastAll(from, radius, dir, length, 1u << layer, _collider.Get());
  for (const engine::RaycastHit& hit : hits) {
    engine::Node* other = hit.GetNode();
    if (!other || other == &node || !other->GetComponent<ZiraMovement>()) continue;
    return AvoidanceTurn(dir, other->Position() - node.Position());
  }
  return dir;
}

void PlayerChild::UpdateGaitAnimation() {
  engine::Animation* anim = _animation.Get();
  if (!anim || !_walkGroup) return;
  engine::Node& animNode = anim->GetNode();
  // Dividing by the scale makes a smaller cub step faster at the same speed: at speed 2 the walk
  // rate is 2.6 for scale 1 and 5.2 for scale 0.5. The lower bound prevents a division by zero.
  const float s = std::max(animNode.LossyScale().x, engine::Mathf::EPSILON);
  const float m = _currentMagnitude;
  _walkGroup->UpdateSpeed(m * 1.3f / s);
  _runGroup->UpdateSpeed(m * 0.25f / s);
  _sneakGroup->UpdateSpeed(m * 1.0f / s);

  if (m < IDLE_LIMIT)
    anim->CrossFade(_currentIdle);
  else if (m < SNEAK_LIMIT)
    anim->CrossFade("sneak_control");
  else if (m >= RUN_LIMIT)
    anim->CrossFade("run_control");
  else
    anim->CrossFade("walk_control");

  float side = 0;
  if (const engine::Rigidbody* body = _rigidbody.Get())
    side = animNode.InverseTransformDirection(body->Velocity().Normalized()).x;
  // Doubles the sideways share of the motion and caps it at 1 while keeping its sign: 0.3 becomes
  // 0.6, -0.7 becomes -1, and 0 stays 0.
  side = (side > 0 ? 1.0f : (side < 0 ? -1.0f : 0.0f)) * std::min(2.0f * std::fabs(side), 1.0f);
  _runGroup->UpdateState(side, m >= RUN_LIMIT);
  _walkGroup->UpdateState(side, m >= SNEAK_LIMIT && m < RUN_LIMIT);
  _sneakGroup->UpdateState(side, m >= IDLE_LIMIT && m < SNEAK_LIMIT);
}

}  // namespace game

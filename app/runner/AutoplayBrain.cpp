#include "app/runner/AutoplayBrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"

namespace app {

using engine::Vector2;
using engine::Vector3;
using Kind = AutoplayFoodKind;

const char* AutoplayModeName(AutoplayMode m) {
  switch (m) {
    case AutoplayMode::LEAD:
      return "leading the family along the route";
    case AutoplayMode::WAIT:
      return "waiting for the litter";
    case AutoplayMode::HIDE:
      return "hiding from the bird";
    case AutoplayMode::ARRIVED:
      return "calling the cubs into the end trigger";
    case AutoplayMode::LIGHT:
      return "bringing the light to a cub in the dark";
    case AutoplayMode::FEED:
      return "feeding a hungry cub";
  }
  return "?";
}

namespace {

float FlatDistance(Vector3 a, Vector3 b) {
  return Vector2(a.x - b.x, a.z - b.z).Magnitude();
}

Vector3 Flat(Vector3 v) {
  return Vector3(v.x, 0, v.z);
}

// How much farther a kind of food counts when choosing: lying food costs nothing but a walk,
// prey may run.
float KindCost(Kind k) {
  switch (k) {
    case Kind::LYING:
      return 0.6f;
    case Kind::ROOT:
      return 1.0f;
    case Kind::TREE:
      return 1.3f;
    case Kind::PREY:
      return 1.6f;
  }
  return 1.0f;
}

// A wait that lasts this long ends as soon as no cub is past the distances that started it; no
// wait lasts longer than MAX_WAIT, and after one that ended with the litter still strung out she
// walks on for WALK_ON seconds before she waits again.
constexpr double LONG_WAIT = 10.0;
constexpr double MAX_WAIT = 15.0;
constexpr double WALK_ON = 4.0;
// Within this of a cub in the dark she stands: her light reaches it.
constexpr float AT_DARK_CUB = 1.5f;
// Nearer than this to the trunk without a blow she backs off for another run-up.
constexpr float TOO_CLOSE = 1.2f;
// Below this the seeded side step is left out (she aims at the point itself).
constexpr float SIDE_MIN_DISTANCE = 3.0f;

}  // namespace

AutoplayStyle AutoplayStyle::FromSeed(std::uint64_t seed) {
  // Its own generator: the game's random numbers stay the game's.
  engine::Rng r(seed * 0x9E3779B97F4A7C15ull + 0x5851F42D4C957F2Dull);
  AutoplayStyle s;
  s.side = r.Range(-0.6f, 0.6f);
  s.waitScale = r.Range(0.85f, 1.1f);
  s.hungry = r.Range(0.2f, 0.3f);
  s.callInterval = r.Range(1.6f, 2.4f);
  s.secondChoice = r.Value() < 0.5f;
  return s;
}

void AutoplayBrain::Reset(double time) {
  _waiting = false;
  _lastCall = -1e9;
  _lastFoodTap = -1e9;
  _progressTime = time;
  _bestDistance = -1;
  _mode = AutoplayMode::LEAD;
  _feeding = Feeding();
  _givenUp.clear();
  _feedTime = 0;
  _lastTime = time;
  _eatWaitSince = -1;
  _waitSince = time;
  _walkOnUntil = time;
  _carrySince = -1;
}

Vector2 AutoplayBrain::DragTowards(Vector3 direction, Vector3 cameraForward, Vector3 cameraRight,
                                   float length) {
  const Vector3 d = Vector3(direction.x, 0, direction.z);
  const Vector3 f = Vector3(cameraForward.x, 0, cameraForward.z).Normalized();
  const Vector3 r = Vector3(cameraRight.x, 0, cameraRight.z).Normalized();
  const Vector2 screen = Vector2(Vector3::Dot(d, r), Vector3::Dot(d, f)).Normalized();
  return screen * length;
}

const AutoplayCub* AutoplayBrain::HungriestCub(const std::vector<AutoplayCub>& cubs, float hungry) {
  const AutoplayCub* best = nullptr;
  for (const AutoplayCub& c : cubs) {
    if (!c.starving && c.hunger < hungry) continue;
    if (!best || (c.starving && !best->starving) ||
        (c.starving == best->starving && c.hunger > best->hunger))
      best = &c;
  }
  return best;
}

const AutoplayCub* AutoplayBrain::DarkestCub(const std::vector<AutoplayCub>& cubs) {
  const AutoplayCub* best = nullptr;
  for (const AutoplayCub& c : cubs)
    if (!c.inLight && (!best || c.darkness > best->darkness)) best = &c;
  return best;
}

float AutoplayBrain::LightDepth(Vector3 p, const std::vector<AutoplayLight>& lights) {
  float best = 1e9f;
  for (const AutoplayLight& l : lights)
    if (l.radius > 0) best = std::min(best, Vector3::Distance(p, l.centre) / l.radius - 1.0f);
  return best;
}

void AutoplayBrain::NoteProgress(const AutoplayView& v) {
  const float d = FlatDistance(v.mother, v.goal);
  if (_bestDistance < 0 || d < _bestDistance - PROGRESS_STEP) {
    _bestDistance = d;
    _progressTime = v.time;
  }
}

Vector3 AutoplayBrain::Aim(const AutoplayView& v, Vector3 target) const {
  const Vector3 d = Flat(target - v.mother);
  if (d.Magnitude() < SIDE_MIN_DISTANCE) return target;
  const Vector3 right = Vector3(d.z, 0, -d.x).Normalized();
  return target + right * _style.side;
}

void AutoplayBrain::EndFeeding(bool givenUp) {
  if (givenUp) _givenUp.push_back(_feeding.food.id);
  _feeding = Feeding();
}

void AutoplayBrain::ChooseFood(const AutoplayView& v) {
  if (_feedTime >= FEED_BUDGET || v.birdDiving || v.motherCarries) return;
  if (!HungriestCub(v.cubs, _style.hungry)) return;
  const AutoplayFood* best = nullptr;
  const AutoplayFood* second = nullptr;
  float bestCost = 0, secondCost = 0;
  for (const AutoplayFood& f : v.food) {
    if (f.kind == Kind::TREE && !v.canSprint) continue;
    if (std::find(_givenUp.begin(), _givenUp.end(), f.id) != _givenUp.end()) continue;
    const float d = FlatDistance(v.mother, f.position);
    if (d > FOOD_RANGE) continue;
    const float cost = d * KindCost(f.kind);
    if (!best || cost < bestCost) {
      second = best;
      secondCost = bestCost;
      best = &f;
      bestCost = cost;
    } else if (!second || cost < secondCost) {
      second = &f;
      secondCost = cost;
    }
  }
  if (!best) return;
  const AutoplayFood& pick =
      (_style.secondChoice && second && secondCost <= bestCost * 1.3f) ? *second : *best;
  _feeding.active = true;
  _feeding.food = pick;
  _feeding.since = v.time;
  _feeding.backOff = false;
}

bool AutoplayBrain::FollowFood(const AutoplayView& v) {
  if (!_feeding.active) return false;
  if (v.time - _feeding.since >= FEED_TIMEOUT) {
    EndFeeding(true);
    return false;
  }
  for (const AutoplayFood& f : v.food)
    if (f.id == _feeding.food.id) {
      _feeding.food.position = f.position;
      return true;
    }
  EndFeeding(false);  // eaten, dug, bashed or caught
  return false;
}

bool AutoplayBrain::Plan(const AutoplayView& v, Vector3& at) {
  if (const AutoplayCub* dark = DarkestCub(v.cubs)) {
    at = dark->position;
    return true;
  }
  if (v.motherCarries) {
    const AutoplayCub* cub = HungriestCub(v.cubs, 0);
    if (!cub) return false;
    at = cub->position;
    return true;
  }
  if (!FollowFood(v)) ChooseFood(v);
  if (!_feeding.active) return false;
  at = _feeding.food.position;
  return true;
}

bool AutoplayBrain::WaitForLitter(const AutoplayView& v) {
  const float wait = WAIT_DISTANCE * _style.waitScale;
  const float resume = RESUME_DISTANCE * _style.waitScale;
  float share = 0;  // the farthest cub's distance from the light, as a share of its radius
  if (!v.lights.empty())
    for (const AutoplayCub& c : v.cubs)
      share = std::max(share, 1.0f + LightDepth(c.position, v.lights));
  const bool far = v.cubsAlive > 0 && (v.farthestCub > wait || share > LIGHT_WAIT);
  if (!_waiting && far && v.time >= _walkOnUntil) {
    _waiting = true;
    _waitSince = v.time;
  } else if (_waiting) {
    const bool near = v.farthestCub < resume && share < LIGHT_RESUME;
    const double waited = v.time - _waitSince;
    if (v.cubsAlive == 0 || near || (!far && waited >= LONG_WAIT) || waited >= MAX_WAIT) {
      _waiting = false;
      // A litter that will not close up (a light too small for it) is led on for a while.
      if (!near) _walkOnUntil = v.time + WALK_ON;
    }
  }
  return _waiting;
}

AutoplayDecision AutoplayBrain::Feed(const AutoplayView& v, float h) {
  AutoplayDecision out;
  out.mode = AutoplayMode::FEED;
  auto drag = [&](Vector3 to, float share) {
    return DragTowards(to - v.mother, v.cameraForward, v.cameraRight, share * h);
  };
  auto tap = [&]() {
    if (v.time - _lastFoodTap < FOOD_TAP_INTERVAL) return false;
    _lastFoodTap = v.time;
    return true;
  };

  if (v.motherCarries) {
    if (_carrySince < 0) _carrySince = v.time;
    const AutoplayCub* cub = HungriestCub(v.cubs, 0);
    const bool there = !cub || FlatDistance(v.mother, cub->position) <= DROP_NEAR;
    // Put down by a cub, or anywhere once carrying has taken too long.
    if (there || v.time - _carrySince >= FEED_TIMEOUT)
      out.tap = tap();
    else
      out.drag = drag(v.targetRouted ? v.TargetWaypoint() : cub->position, WALK_DRAG);
    return out;
  }
  _carrySince = -1;
  if (!_feeding.active) return out;  // standing by while a cub eats

  const Vector3 food = _feeding.food.position;
  // The routed way to the food, asked for only where the mother walks it.
  const auto towards = [&]() { return v.targetRouted ? v.TargetWaypoint() : food; };
  const float d = FlatDistance(v.mother, food);
  switch (_feeding.food.kind) {
    case Kind::LYING:
      if (d > LYING_NEAR) out.drag = drag(towards(), WALK_DRAG);
      break;
    case Kind::ROOT:
      if (d > DIG_REACH) {
        out.drag = drag(towards(), d > 3.0f ? WALK_DRAG : SNEAK_DRAG);
      } else {
        out.drag = drag(food, SNEAK_DRAG);
        out.tap = tap();
      }
      break;
    case Kind::TREE:
      if (d < TOO_CLOSE) _feeding.backOff = true;
      if (_feeding.backOff && d > RUN_UP * 0.7f) _feeding.backOff = false;
      if (_feeding.backOff)
        out.drag = drag(v.mother + Flat(v.mother - food), WALK_DRAG);
      else if (d > RUN_UP)
        out.drag = drag(towards(), WALK_DRAG);
      else
        out.drag = drag(food, SPRINT_DRAG);  // a run into the trunk
      break;
    case Kind::PREY: {
      if (d > STALK) {
        out.drag = drag(towards(), WALK_DRAG);
        break;
      }
      out.drag = drag(food, SNEAK_DRAG);
      const Vector3 to = Flat(food - v.mother);
      const Vector3 fw = Flat(v.motherForward);
      const float cosAngle = to.Magnitude() > 0 && fw.Magnitude() > 0
                                 ? Vector3::Dot(to.Normalized(), fw.Normalized())
                                 : 1.0f;
      if (d <= LEAP && cosAngle >= std::cos(LEAP_ANGLE * 3.14159265f / 180.0f)) out.tap = tap();
      break;
    }
  }
  return out;
}

AutoplayDecision AutoplayBrain::Decide(const AutoplayView& v, float screenHeight) {
  NoteProgress(v);
  const double dt = std::max(0.0, v.time - _lastTime);
  _lastTime = v.time;
  AutoplayDecision out;
  const float h = screenHeight > 0 ? screenHeight : 1.0f;
  const bool waiting = WaitForLitter(v);

  // A hungry cub that has gone for food is given time to eat it.
  bool hungryEating = false;
  for (const AutoplayCub& c : v.cubs)
    if (c.eating && (c.starving || c.hunger >= _style.hungry)) hungryEating = true;
  if (!hungryEating)
    _eatWaitSince = -1;
  else if (_eatWaitSince < 0)
    _eatWaitSince = v.time;
  const bool standBy = hungryEating && v.time - _eatWaitSince < EAT_WAIT;

  const AutoplayCub* dark = DarkestCub(v.cubs);
  // A frightened cub in the light stands until its fear is over: she stays by it. So she does
  // after bringing the light back to a cub, until the litter has closed up.
  bool scared = false;
  for (const AutoplayCub& c : v.cubs) scared = scared || (c.scared && c.inLight);
  if (_mode == AutoplayMode::LIGHT && !dark && !_waiting) {
    _waiting = true;
    _waitSince = v.time;
  }
  if (v.birdDiving && !v.motherHidden) {
    out.mode = AutoplayMode::HIDE;
    if (v.hasCover)
      out.drag = DragTowards(v.cover - v.mother, v.cameraForward, v.cameraRight, WALK_DRAG * h);
  } else if (v.birdDiving) {
    out.mode = AutoplayMode::HIDE;  // under cover: keep still until the dive is over
  } else if (dark) {
    // Her light travels with her: she goes to the cub, which stands frightened in the dark.
    out.mode = AutoplayMode::LIGHT;
    if (FlatDistance(v.mother, dark->position) > AT_DARK_CUB) {
      const Vector3 to = v.targetRouted ? v.TargetWaypoint() : dark->position;
      out.drag = DragTowards(to - v.mother, v.cameraForward, v.cameraRight, WALK_DRAG * h);
    }
  } else if (FlatDistance(v.mother, v.goal) < ARRIVE_DISTANCE) {
    out.mode = AutoplayMode::ARRIVED;
  } else if (v.motherCarries || _feeding.active || standBy) {
    out = Feed(v, h);
  } else if (waiting || _waiting || scared) {
    out.mode = AutoplayMode::WAIT;
  } else {
    out.mode = AutoplayMode::LEAD;
    out.drag =
        DragTowards(Aim(v, v.Waypoint()) - v.mother, v.cameraForward, v.cameraRight, WALK_DRAG * h);
  }
  if (out.mode == AutoplayMode::FEED) {
    // Time spent feeding is not time stuck; the budget bounds it.
    _feedTime += dt;
    _progressTime = v.time;
  }
  // Calls bring the cubs in when she waits for them or stands at the goal; not while a cub eats
  // at her mouth (the tap would take its food).
  bool eatingNear = false;
  for (const AutoplayCub& c : v.cubs)
    if (c.eating && FlatDistance(c.position, v.mother) < QUIET_NEAR) eatingNear = true;
  if ((out.mode == AutoplayMode::WAIT || out.mode == AutoplayMode::ARRIVED) && !eatingNear &&
      v.time - _lastCall >= _style.callInterval) {
    out.tap = true;
    _lastCall = v.time;
  }
  _mode = out.mode;
  return out;
}

bool AutoplayBrain::Stuck(const AutoplayView& v, std::string& why) const {
  if (v.time - _progressTime < STUCK_TIME) return false;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "no progress towards the end trigger for %.0f s at (%.1f, %.1f, %.1f), %.1f m "
                "from it, while %s (%d cubs, the farthest %.1f m away)",
                v.time - _progressTime, v.mother.x, v.mother.y, v.mother.z,
                FlatDistance(v.mother, v.goal), AutoplayModeName(_mode), v.cubsAlive,
                v.farthestCub);
  why = buf;
  return true;
}

Vector3 AutoplayView::Waypoint() const {
  if (router && !_waypointKnown) waypoint = router(mother, goal);
  _waypointKnown = true;
  return waypoint;
}

Vector3 AutoplayView::TargetWaypoint() const {
  if (router && targetRouted && !_targetWaypointKnown) targetWaypoint = router(mother, target);
  _targetWaypointKnown = true;
  return targetWaypoint;
}

}  // namespace app

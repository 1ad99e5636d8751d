/*
 * Plays the game by itself: each Poll reads the state of the world and answers with the events a
 * player's fingers and mouse would give. Without a mother it clicks its way through the main menu.
 * With one, PlayLevel has Look build a view of the scene, asks the brain for a target and a
 * decision, and turns those into a steering finger and taps. Emit stamps each event with the
 * frame's start and also writes it to the journal when one is open. TrackCubs compares frames to
 * count meals and deaths, FinishLevel reports a level, and Quit ends the run.
 */
#include "app/runner/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/core/Rect.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/LayerMasks.h"
#include "game/camera/CameraLens.h"
#include "game/flow/LevelTrigger.h"
#include "game/gameplay/Animal.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/Frog.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerLight.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/gameplay/TreeHangingFruit.h"
#include "game/hazards/Bird.h"
#include "game/hazards/BirdTrigger.h"
#include "game/hazards/Fire.h"
#include "game/hazards/RiverWave.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuEntry.h"
#include "game/world/NavManager.h"

namespace app {

using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* BOOT_SCENE = "Menu_00";

// The first component of type T in `scene` that `accept` takes (the world's list of the type,
// in dispatch order: no cast per component).
template <class T, class Accept>
T* FindInScene(engine::World& world, const engine::Scene* scene, Accept accept) {
  for (T* t : world.FindAll<T>())
    if (t->GetNode().GetScene() == scene && accept(*t)) return t;
  return nullptr;
}

// Every component of type T in `scene`, in dispatch order.
template <class T>
void CollectInScene(engine::World& world, const engine::Scene* scene,
                    std::vector<engine::Ref<T>>& out) {
  out.clear();
  for (T* t : world.FindAll<T>())
    if (t->GetNode().GetScene() == scene) out.emplace_back(t);
}

// The end trigger of the scene the mother is in: the first one found.
game::LevelTrigger* FindLevelTrigger(engine::World& world, const engine::Scene* scene) {
  return FindInScene<game::LevelTrigger>(world, scene,
                                         [](const game::LevelTrigger&) { return true; });
}

// The trigger that turns the bird on the mother in the scene the mother is in: the first one found.
game::BirdTrigger* FindHuntTrigger(engine::World& world, const engine::Scene* scene) {
  return FindInScene<game::BirdTrigger>(world, scene, [](const game::BirdTrigger& t) {
    return t._type == game::BirdTrigger::TriggerType::HUNT_PLAYER;
  });
}

// True once the bird has begun (or is about to begin) its attack on the mother.
bool EndingBegun() {
  const game::Bird* bird = game::Bird::Get();
  return bird && (bird->HuntingPlayer() || bird->StartHunt());
}

// Formats with a fixed number of decimals, so 1.5 with two digits gives "1.50"; text beyond 47
// characters would be cut off.
std::string Fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, std::ostream& out, std::ostream& err, int levels,
                   unsigned long long seed)
    : _world(world), _out(out), _err(err), _levelsToPlay(levels), _brain(seed) {}

const char* Autoplay::DeathName(Death d) {
  switch (d) {
    case Death::BIRD:
      return "bird";
    case Death::FIRE:
      return "fire";
    case Death::WAVE:
      return "wave";
    case Death::DARKNESS:
      return "darkness";
    case Death::STARVING:
      return "starving";
    // COUNT only ends the loop over the causes in FinishLevel; it shares the answer of OTHER.
    case Death::OTHER:
    case Death::COUNT:
      break;
  }
  return "other";
}

Autoplay::~Autoplay() {
  if (_journal) std::fclose(_journal);
}

bool Autoplay::OpenJournal(const std::string& path, unsigned long long seed, float frameDelta,
                           std::string& error) {
  // Mode "w" empties a journal already at this path. When opening fails, `_journal` stays null and
  // Emit goes on without writing.
  _journal = std::fopen(path.c_str(), "w");
  if (!_journal) {
    error = "cannot write the journal " + path;
    return false;
  }
  // Nine significant digits are enough to read a float back exactly, so the script carries the
  // very same frame delta.
  std::fprintf(_journal, "# brannok autoplay journal\n0 seed %llu\n0 dt %.9g\n", seed,
               static_cast<double>(frameDelta));
  return true;
}

void Autoplay::Emit(std::vector<InputEvent>& out, InputEvent e) {
  // Overwrites whatever time the caller set, so Poll has to store the frame's start before
  // anything is emitted.
  e.time = _frameStart;
  if (_journal) std::fprintf(_journal, "%s\n", engine::FormatInputEvent(e).c_str());
  out.push_back(e);
}

void Autoplay::Touch(std::vector<InputEvent>& out, int finger, TouchPhase phase, Vector2 at) {
  InputEvent e;
  e.type = InputEvent::Type::TOUCH;
  e.id = finger;
  e.phase = phase;
  e.x = at.x;
  e.y = at.y;
  Emit(out, e);
}

// Ends the run once; later calls do nothing. The summary is printed only while the exit code is 0,
// so a caller that gives up must set `_exitCode` before calling. The journal is flushed after the
// quit event, which makes that its last line.
void Autoplay::Quit(std::vector<InputEvent>& out) {
  if (_quit) return;
  _quit = true;
  if (_exitCode == 0) {
    _out << "# autoplay: finished " << _levelsFinished << " levels, game time "
         << Fixed(_world.GetTime().frameClock, 2) << " s, cubs alive " << _lastCubsAlive
         << ", meals " << _meals << ", deaths " << _deaths << '\n';
    _out.flush();
  }
  InputEvent e;
  e.type = InputEvent::Type::QUIT;
  Emit(out, e);
  if (_journal) std::fflush(_journal);
}

void Autoplay::Poll(double frameStartTime, std::vector<InputEvent>& out) {
  _frameStart = frameStartTime;
  if (_quit) return;
  // A tap lasts one frame; the click's button goes up the frame after it went down.
  if (_tapDown) {
    // The finger goes up at the same place where PlayLevel put it down, so the tap has no movement
    // in it.
    const float w = static_cast<float>(_world.GetInput().ScreenWidth());
    const float h = static_cast<float>(_world.GetInput().ScreenHeight());
    Touch(out, TAP_FINGER, TouchPhase::ENDED, Vector2(w * 0.75f, h * 0.5f));
    _tapDown = false;
  }
  if (_buttonDown) {
    InputEvent e;
    e.type = InputEvent::Type::BUTTON;
    e.id = 0;
    e.down = false;
    Emit(out, e);
    _buttonDown = false;
  }
  game::PlayerPhysics* mother = game::PlayerPhysics::Get().Get();
  // A level's mother goes with her scene (the reference then reads null, like no mother at all).
  if (mother != _mother.Get() || (!mother && _level.active)) {
    // PlayLevel may have closed this level already when its trigger fired; the check keeps it from
    // being counted twice.
    if (_level.active) FinishLevel();
    // The finger belongs to the level that is gone. Lifting it lets the next level start with a
    // fresh press at the resting point.
    if (_steering) Touch(out, STEER_FINGER, TouchPhase::ENDED, _steerStart);
    _steering = false;
    _mother = mother;
    if (mother) {
      const engine::Scene* scene = mother->GetNode().GetScene();
      _level = Level();
      _level.name = scene ? scene->Name() : std::string("?");
      _level.startTime = _world.GetTime().frameClock;
      _level.active = true;
      for (const auto& c : mother->Children())
        if (c && !c->Killed()) ++_level.cubsAtStart;
      _level.cubsAlive = _level.cubsAtStart;
      _brain.Reset(_level.startTime);
      FindCover();
      // A time far in the past makes the first Look of the level scan at once, instead of using
      // the lists of the previous scene.
      _lastScan = -1e9;
      _tracked.clear();
      // Starts from the mother's present count, so losses from before this point are not charged
      // to the new level.
      _seenDeaths = mother->LevelDeaths();
    }
  }
  // A limit of 0 or less means play without a limit. The test comes after the change of mother
  // above, so a level that has just been finished there counts in this same frame.
  if (_levelsToPlay > 0 && _levelsFinished >= _levelsToPlay) {
    Quit(out);
    return;
  }
  if (mother) {
    _lastLevelTime = frameStartTime;
    PlayLevel(out);
  } else {
    PlayMenu(frameStartTime, out);
  }
}

// Collects the places of colliders on layers that can hide the mother. Poll calls it once for each
// new mother and positions are copied, so cover that moves later keeps its old place in the list.
void Autoplay::FindCover() {
  _cover.clear();
  game::LayerMasks::Compute();
  const uint32_t mask = game::LayerMasks::RAY_FOR_HIDING;
  for (engine::Collider* col : _world.FindAll<engine::Collider>()) {
    const int layer = col->GetNode().Layer();
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined. Layer 5, for example, tests the mask against 32.
    if (layer >= 0 && layer < 32 && (mask & (1u << layer)))
      _cover.push_back(col->GetNode().Position());
  }
}

// Refreshes the lists of references that the other methods walk every frame. An object may vanish
// between two scans; its reference then reads null, which is why each reader checks before use.
void Autoplay::Scan(const engine::Scene* scene) {
  CollectInScene(_world, scene, _food);
  CollectInScene(_world, scene, _trees);
  CollectInScene(_world, scene, _animals);
  CollectInScene(_world, scene, _frogs);
  CollectInScene(_world, scene, _lights);
  CollectInScene(_world, scene, _fires);
  CollectInScene(_world, scene, _waves);
}

// Lists what can be eaten now, with each source entered once under the kind that tells how to get
// at it. The address used as `id` is only an identity and is not followed as a pointer here.
void Autoplay::SeeFood(AutoplayView& v, const game::PlayerPhysics& mother) const {
  using FT = game::Food::FoodType;
  auto add = [&](AutoplayFoodKind kind, const engine::Node& node, const void* id) {
    AutoplayFood f;
    f.kind = kind;
    f.position = node.Position();
    f.id = reinterpret_cast<std::uintptr_t>(id);
    v.food.push_back(f);
  };
  for (const auto& ref : _food) {
    const game::Food* f = ref.Get();
    // What the mother already carries is no target.
    if (!f || f == mother.CurrentFood()) continue;
    const engine::Node& node = f->GetNode();
    // Food that burns loses its tag: nobody eats it any more.
    if (!node.ActiveInHierarchy() || !node.CompareTag("Food")) continue;
    if (f->Active()) {
      // An active piece that is not free gets no entry at all, and it does not fall through to the
      // test for buried food.
      if (f->IsFree()) add(AutoplayFoodKind::LYING, node, f);
    } else if (f->Type() == FT::BURRIED && !f->BeingEaten()) {
      add(AutoplayFoodKind::ROOT, node, f);
    }
    // Fruit still in its tree comes with the tree; a living prey's meat with the prey.
  }
  for (const auto& ref : _trees) {
    const game::TreeHangingFruit* t = ref.Get();
    if (!t || t->Activated() || !t->GetNode().ActiveInHierarchy()) continue;
    bool fruit = false;
    // One fruit still hanging is enough, and the tree is entered once however many it holds.
    for (const auto& f : t->HangingFood()) fruit = fruit || f;
    if (fruit) add(AutoplayFoodKind::TREE, t->GetNode(), t);
  }
  for (const auto& ref : _animals)
    if (const game::Animal* a = ref.Get(); a && !a->Dead() && a->GetNode().ActiveInHierarchy())
      add(AutoplayFoodKind::PREY, a->GetNode(), a);
  for (const auto& ref : _frogs)
    if (const game::Frog* f = ref.Get(); f && !f->Dead() && f->GetNode().ActiveInHierarchy())
      add(AutoplayFoodKind::PREY, f->GetNode(), f);
}

// Gives the next point to walk to on the way to `to`. Without a navigation manager, a node close
// to the target or a path, it falls back to the target itself, which means walking straight at it.
Vector3 Autoplay::RoutePoint(Vector3 from, Vector3 to) {
  if (game::NavManager* nav = game::NavManager::Get().Get())
    if (game::NavNode* node = nav->GetClosestNode(to, false)) {
      const game::NavPath path = nav->GetNextPath(from, node);
      if (!path.empty()) return game::NavManager::GetPointOnPath(path, from, to);
    }
  return to;
}

// Fills the view from the live world and returns the trigger to head for. Only the search for
// objects is spaced out by SCAN_INTERVAL; positions and states are read afresh on each call.
// Without a mother the view is left as it came and the goal is empty.
Autoplay::Goal Autoplay::Look(AutoplayView& v) {
  Goal goal;
  game::PlayerPhysics* mother = game::PlayerPhysics::Get().Get();
  if (!mother) return goal;
  const engine::Scene* scene = mother->GetNode().GetScene();
  v.time = _world.GetTime().frameClock;
  if (v.time - _lastScan >= SCAN_INTERVAL) {
    Scan(scene);
    _lastScan = v.time;
  }
  v.mother = mother->GetNode().Position();
  v.motherForward = mother->GetNode().Forward();
  v.motherHidden = mother->Hiding();
  v.motherBusy = mother->State() != game::PlayerPhysics::PlayerState::NORMAL;
  // False while she is busy, even if she holds food.
  v.motherCarries = mother->CurrentFood() && !v.motherBusy;
  // On a night level sprinting also needs NightRunAllowed; on other levels that part is skipped.
  v.canSprint = mother->CanSprint() && !mother->Limping() &&
                (!mother->_nightLevel || mother->NightRunAllowed());
  using CS = game::PlayerChild::ChildState;
  for (const auto& ref : mother->Children()) {
    const game::PlayerChild* cub = ref.Get();
    if (!cub || cub->Killed()) continue;
    ++v.cubsAlive;
    AutoplayCub c;
    c.position = cub->GetNode().Position();
    const float hungerTime = game::PlayerChild::HungerTime(cub->Size());
    // Hunger is the share of the allowed time used up: 30 s since the last meal out of 60 gives
    // 0.5. A hunger time of 0 gives 0 instead of a division by zero.
    c.hunger = hungerTime > 0 ? cub->TimeSinceFed() / hungerTime : 0.0f;
    c.starving = cub->IsStarving();
    c.inLight = cub->InLight() || cub->ImmuneDarkness();
    c.darkness = cub->DarknessTimer();
    const CS s = cub->CurrentState();
    c.eating = s == CS::FOOD || s == CS::BITING || s == CS::EATING;
    c.scared = cub->IsScared();
    v.cubs.push_back(c);
    v.farthestCub = std::max(v.farthestCub, Vector3::Distance(v.mother, c.position));
  }
  for (const auto& ref : _lights) {
    const game::PlayerLight* l = ref.Get();
    if (!l || !l->Enabled() || !l->GetNode().ActiveInHierarchy()) continue;
    const engine::Light* light = l->GetNode().GetComponent<engine::Light>();
    if (!light) continue;
    v.lights.push_back(AutoplayLight{l->GetNode().Position(), light->Range()});
  }
  SeeFood(v, *mother);
  // The end trigger has priority, and the bird's hunt trigger counts only where there is none.
  // With neither, the goal is the mother's own place, and PlayLevel asks goal.Found() before it
  // plans anything.
  goal.level = FindLevelTrigger(_world, scene);
  if (!goal.level) goal.hunt = FindHuntTrigger(_world, scene);
  if (goal.level)
    v.goal = goal.level->GetNode().Position();
  else if (goal.hunt)
    v.goal = goal.hunt->GetNode().Position();
  else
    v.goal = v.mother;
  v.router = &Autoplay::RoutePoint;
  if (engine::Node* cam = game::MainCameraNode()) {
    v.cameraForward = cam->Forward();
    v.cameraRight = cam->Right();
  }
  if (game::Bird* bird = game::Bird::Get())
    v.birdDiving = bird->IsActive() && bird->CurrentState() == game::Bird::State::DIVING;
  // -1 stands for nothing found yet, so an empty cover list leaves `hasCover` false. Of two places
  // equally near, the first one stays.
  float best = -1;
  for (const Vector3& c : _cover) {
    const float d = Vector3::Distance(c, v.mother);
    if (best < 0 || d < best) {
      best = d;
      v.cover = c;
    }
  }
  v.hasCover = best >= 0;
  return goal;
}

// Compares each cub with its record from the previous call, then renews the record. The order
// matters: meals and causes of death are read from the old state, so recording first would wipe
// out the evidence.
void Autoplay::TrackCubs(const game::PlayerPhysics& mother) {
  // Meals: a cub's hunger goes back to nothing when it has eaten.
  for (TrackedCub& t : _tracked) {
    const game::PlayerChild* cub = t.cub.Get();
    if (!cub || cub->Killed()) continue;
    using CS = game::PlayerChild::ChildState;
    const CS was = static_cast<CS>(t.state);
    // A cub last seen eating whose timer fell from 20 to 0.1 has had a meal. In the next frame the
    // timer has grown again, so the same meal is not counted twice.
    if ((was == CS::BITING || was == CS::EATING) && cub->TimeSinceFed() < t.timeSinceFed &&
        cub->TimeSinceFed() < 0.5f) {
      ++_level.meals;
      ++_meals;
    }
  }
  // Deaths: the cubs gone since the last frame, as many as the mother counts lost.
  int lost = mother.LevelDeaths() - _seenDeaths;
  // LevelDeaths is a running count: going from 2 to 3 means one loss to explain in this call.
  _seenDeaths = mother.LevelDeaths();
  for (auto it = _tracked.begin(); it != _tracked.end();) {
    const game::PlayerChild* cub = it->cub.Get();
    if (cub && !cub->Killed()) {
      ++it;
      continue;
    }
    // A cub that is gone without a counted loss leaves the record silently. If two are gone but
    // one was counted, the first in the list is charged.
    if (lost > 0) {
      --lost;
      ++_level.deaths[static_cast<int>(CauseOf(*it))];
      ++_deaths;
    }
    it = _tracked.erase(it);
  }
  // New cubs join the record.
  using CS = game::PlayerChild::ChildState;
  for (const auto& ref : mother.Children()) {
    game::PlayerChild* cub = ref.Get();
    if (!cub || cub->Killed()) continue;
    if (std::none_of(_tracked.begin(), _tracked.end(),
                     [&](const TrackedCub& t) { return t.cub.Get() == cub; }))
      _tracked.push_back(TrackedCub{cub, AutoplayCub(), 0, 0});
  }
  // Record what each cub looks like now, also one that has left her roster but lives on (a cub
  // in the bird's claws is no longer hers, and dies when the bird is done with it).
  for (TrackedCub& t : _tracked) {
    game::PlayerChild* cub = t.cub.Get();
    if (!cub || cub->Killed()) continue;
    t.seen.position = cub->GetNode().Position();
    t.seen.inLight = cub->InLight() || cub->ImmuneDarkness();
    t.seen.darkness = cub->DarknessTimer();
    t.seen.starving = cub->CurrentState() == CS::STARVING;
    t.state = static_cast<int>(cub->CurrentState());
    t.timeSinceFed = cub->TimeSinceFed();
    // Swept up by a wave (a cub on a safe spot is only shaken, and drowns if it has left the
    // spot when the wave lets the litter go).
    bool swept = cub->CurrentState() == CS::HIT;
    for (const auto& ref : _waves)
      if (const game::RiverWave* wave = ref.Get()) {
        const auto& held = wave->HitChildren();
        swept = swept || std::any_of(held.begin(), held.end(),
                                     [&](const auto& r) { return r.Get() == cub; });
      }
    // The time outlasts the wave's hold on the cub, so CauseOf can still blame the wave for a
    // while after it lets go.
    if (swept) t.hitAt = _world.GetTime().frameClock;
  }
}

// Judges by the last record, as the cub itself may no longer exist. The first match wins, so a
// starving cub that was pinned counts for the bird, and nearness to a fire is tried only when the
// cub's own state explains nothing.
Autoplay::Death Autoplay::CauseOf(const TrackedCub& t) const {
  using CS = game::PlayerChild::ChildState;
  const CS s = static_cast<CS>(t.state);
  if (s == CS::PINNED) return Death::BIRD;
  // A wave takes its cub when the swept litter comes out of it.
  if (s == CS::HIT || _world.GetTime().frameClock - t.hitAt <= WAVE_RECENT) return Death::WAVE;
  // The margin of 1 is there because the record dates from before the death and may not show the
  // full limit.
  if (!t.seen.inLight && t.seen.darkness >= game::PlayerChild::DARKNESS_DEATH - 1.0f)
    return Death::DARKNESS;
  if (t.seen.starving) return Death::STARVING;
  for (const auto& ref : _fires)
    if (const game::Fire* f = ref.Get();
        f && f->GetNode().ActiveInHierarchy() &&
        Vector3::Distance(f->GetNode().Position(), t.seen.position) <= FIRE_NEAR)
      return Death::FIRE;
  return Death::OTHER;
}

// Runs one frame of a level. Cubs are tracked before any of the early returns, so deaths are still
// noted during the ending and while the next level loads. The tests for an ending, a finished
// level and a stuck run all come before steering.
void Autoplay::PlayLevel(std::vector<InputEvent>& out) {
  AutoplayView v;
  const Goal goal = Look(v);
  if (game::PlayerPhysics* mother = game::PlayerPhysics::Get().Get()) TrackCubs(*mother);
  game::LevelTrigger* trigger = goal.level;
  const bool hasGoal = goal.Found();
  _level.cubsAlive = v.cubsAlive;
  _lastCubsAlive = v.cubsAlive;
  // Once `ending` is set it holds, whatever the bird does next, as long as no end trigger turns
  // up.
  if (_level.active && !trigger && (_level.ending || EndingBegun())) {
    PlayEnding(v, out);
    return;
  }
  // Cubs that join later raise the starting number: 3 at first and 4 later makes 4, so the deaths
  // in the report, start minus alive, do not go negative.
  _level.cubsAtStart = std::max(_level.cubsAtStart, v.cubsAlive);
  // Remembered so that a trigger which disappears can be told from a level that never had one.
  if (trigger) _level.sawTrigger = true;
  if (trigger) _level.next = trigger->_loadLevel;
  if (_level.active && ((trigger && trigger->Triggered()) || (!trigger && _level.sawTrigger))) {
    // The level is over (a fired trigger removes its node); the loader fades to the next one.
    FinishLevel();
    return;
  }
  // The level is done but its mother is still here: wait for the next scene, and give up after
  // STUCK_TIME counted from the end of the level.
  if (!_level.active) {
    if (v.time - _level.endTime >= AutoplayBrain::STUCK_TIME) {
      _err << "autoplay: stuck in " << _level.name << ": the level ended but the next one (\""
           << _level.next << "\") did not load\n";
      _exitCode = EXIT_STUCK;
      Quit(out);
    }
    return;
  }
  std::string why;
  if (!hasGoal) {
    if (v.time - _level.startTime >= AutoplayBrain::STUCK_TIME) {
      _err << "autoplay: stuck in " << _level.name << ": the level has no end trigger\n";
      _exitCode = EXIT_STUCK;
      Quit(out);
    }
    return;
  }
  if (_brain.Stuck(v, why)) {
    _err << "autoplay: stuck in " << _level.name << " at " << Fixed(v.time - _level.startTime, 1)
         << " s: " << why << '\n';
    _exitCode = EXIT_STUCK;
    Quit(out);
    return;
  }
  const float w = static_cast<float>(_world.GetInput().ScreenWidth());
  const float h = static_cast<float>(_world.GetInput().ScreenHeight());
  Vector3 target;
  // When Plan finds no target, the view keeps its default one and Decide works from the rest.
  if (_brain.Plan(v, target)) {
    v.target = target;
    v.targetRouted = true;
  }
  const AutoplayDecision d = _brain.Decide(v, h);
  if (!_steering) {
    // The resting point is in the lower left, at (200, 180) on an 800 x 600 screen, well away from
    // the tapping finger on the right.
    _steerStart = Vector2(w * 0.25f, h * 0.3f);
    Touch(out, STEER_FINGER, TouchPhase::BEGAN, _steerStart);
    _steering = true;
    _steerFrames = 0;
  } else if (++_steerFrames < STEER_SETTLE_FRAMES) {
    // The finger rests where it went down until a physics step has taken its start.
  } else {
    // The drag is added to the fixed starting point, not to the last position, so each decision
    // gives the whole offset and errors do not add up.
    Touch(out, STEER_FINGER, TouchPhase::MOVED, _steerStart + d.drag);
  }
  // Poll has lifted the previous tap before this runs, so taps wanted in two frames running give
  // an end and a new begin in the second frame.
  if (d.tap && !_tapDown) {
    Touch(out, TAP_FINGER, TouchPhase::BEGAN, Vector2(w * 0.75f, h * 0.5f));
    _tapDown = true;
  }
}

// Waits out the closing scenes. The normal way out is not here: when the mother goes, Poll
// finishes the level, and PlayMenu quits on reaching the boot scene. Only a wait of ENDING_TIME
// makes this method give up.
void Autoplay::PlayEnding(const AutoplayView& v, std::vector<InputEvent>& out) {
  if (!_level.ending) {
    _level.ending = true;
    _level.endingStart = v.time;
    _out << "# autoplay: the bird turns on the mother in " << _level.name << " at "
         << Fixed(v.time - _level.startTime, 2) << " s\n";
    _out.flush();
  }
  // The dives and the closing scenes play by themselves: no finger on the screen.
  if (_steering) {
    Touch(out, STEER_FINGER, TouchPhase::ENDED, _steerStart);
    _steering = false;
  }
  if (v.time - _level.endingStart >= ENDING_TIME) {
    _err << "autoplay: stuck in " << _level.name << ": the ending did not return to " << BOOT_SCENE
         << " within " << Fixed(ENDING_TIME, 0) << " s\n";
    _exitCode = EXIT_STUCK;
    Quit(out);
  }
}

// Closes the active level and prints its line; a second call does nothing. `endTime` also starts
// the wait for the next level in PlayLevel. The total of deaths comes from the cub numbers, while
// the figures for each cause come from TrackCubs.
void Autoplay::FinishLevel() {
  if (!_level.active) return;
  _level.active = false;
  ++_levelsFinished;
  _level.endTime = _world.GetTime().frameClock;
  const double taken = _level.endTime - _level.startTime;
  _out << "# autoplay: level=" << _level.name << " time=" << Fixed(taken, 2)
       << " cubs=" << _level.cubsAlive << " deaths=" << (_level.cubsAtStart - _level.cubsAlive)
       << " meals=" << _level.meals;
  for (int i = 0; i < static_cast<int>(Death::COUNT); ++i)
    _out << ' ' << DeathName(static_cast<Death>(i)) << '=' << _level.deaths[i];
  _out << '\n';
  _out.flush();
}

void Autoplay::PlayMenu(double now, std::vector<InputEvent>& out) {
  // Back at the boot scene after playing: the game has gone round.
  const engine::Scene* active = _world.ActiveScene();
  // The run starts out with no finished level, so a first visit to the boot scene does not end it.
  if (_levelsFinished > 0 && active && active->Name() == BOOT_SCENE) {
    Quit(out);
    return;
  }
  // Without a level, only the menus move the game on: a run that sees no menu to click for as
  // long as a level may take without progress is stuck too (measured in real time: menus pause).
  if (now - std::max(_lastClick, _lastLevelTime) >= AutoplayBrain::STUCK_TIME) {
    _err << "autoplay: stuck in " << (active ? active->Name() : std::string("no scene"))
         << ": no level and no main menu to start one from for "
         << Fixed(AutoplayBrain::STUCK_TIME, 0) << " s\n";
    _exitCode = EXIT_STUCK;
    Quit(out);
    return;
  }
  game::MainMenu* menu = game::MainMenu::Get().Get();
  // The interval leaves the menu time to react before it is clicked again.
  if (!menu || !menu->Active() || now - _lastClick < CLICK_INTERVAL) return;
  // The first selectable line of the main menu starts a new game.
  for (const auto& e : menu->Entries()) {
    if (!e->_selectable) continue;
    const engine::Rect r = e->HitRect();
    const float h = static_cast<float>(_world.GetInput().ScreenHeight());
    InputEvent move;
    move.type = InputEvent::Type::MOUSE_MOVE;
    move.x = r.x + r.width * 0.5f;
    // The rectangle counts y from the top and events from the bottom: on a screen 600 high, a line
    // at 100 with height 40 is clicked at 480.
    move.y = h - (r.y + r.height * 0.5f);
    // The pointer moves first, so it is already on the line when the button goes down.
    Emit(out, move);
    InputEvent down;
    down.type = InputEvent::Type::BUTTON;
    down.id = 0;
    down.down = true;
    Emit(out, down);
    // Makes the next Poll release the button, even if the menu has gone by then.
    _buttonDown = true;
    _lastClick = now;
    return;
  }
}

}  // namespace app

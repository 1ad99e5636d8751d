#pragma once
// AutoplayBrain: the decisions of the autoplay, kept free of the world so that they can be tested
// on their own. It looks at a snapshot of the game (where the mother, her litter, the route, the
// food, the lights and the bird are) and answers with what a player's fingers should do: which way
// and how far to drag the steering finger, and whether to tap. It also watches the progress
// towards the level's end and says when the game has been stuck too long.
//
// Its order of concerns: hide from a diving bird; bring the light to a cub left in the dark; stand
// at the goal; feed a hungry cub (bash a fruit tree, dig a root, stalk and leap on prey, carry food
// to the cub, stand by while the litter eats); wait for stragglers; lead along the route.
// A seed gives each run its own small habits (which side of the route it walks, how long it lets
// the litter straggle, how hungry a cub must be, which food it picks); one seed always gives the
// same habits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace app {

// A cub as the autoplay sees it.
struct AutoplayCub {
  engine::Vector3 position;
  float hunger = 0;       // share of its hunger time gone since it was last fed (1: starving)
  bool starving = false;  // asleep with hunger, or about to be
  bool inLight = true;    // inside a light that keeps the dark away
  float darkness = 0;     // seconds it has been in the dark
  bool eating = false;    // going for food, biting or eating
  bool scared = false;    // frightened: it stands where it is until its fear ends
};

enum class AutoplayFoodKind {
  LYING,  // free on the ground: a cub near it takes it
  ROOT,   // in the ground: a tap with the mouth at it digs it out
  TREE,   // a fruit tree: a sprint into its trunk brings the fruit down
  PREY,   // a living mole, frog or fox: stalked and leapt on with a tap
};

struct AutoplayFood {
  AutoplayFoodKind kind = AutoplayFoodKind::LYING;
  engine::Vector3 position;
  std::uintptr_t id = 0;  // tells one item from another for as long as it exists
};

// A light that keeps the cubs within `radius` of its centre out of the dark.
struct AutoplayLight {
  engine::Vector3 centre;
  float radius = 0;
};

// What the autoplay sees of the game in one frame.
struct AutoplayView {
  double time = 0;         // game seconds
  engine::Vector3 mother;  // the mother's position
  engine::Vector3 motherForward = engine::Vector3::Forward();
  engine::Vector3 goal;  // the level's end trigger
  // The next point on the route towards the goal (read it through Waypoint()).
  mutable engine::Vector3 waypoint;
  engine::Vector3 cameraForward = engine::Vector3::Forward();  // the main camera's axes
  engine::Vector3 cameraRight = engine::Vector3::Right();
  int cubsAlive = 0;
  float farthestCub = 0;  // metres from the mother to her farthest living cub
  bool birdDiving = false;
  bool motherHidden = false;  // under cover
  bool hasCover = false;      // a cover point is known nearby
  engine::Vector3 cover;      // the nearest cover point
  // Feeding and the night.
  std::vector<AutoplayCub> cubs;
  std::vector<AutoplayFood> food;
  std::vector<AutoplayLight> lights;  // none: the level has no darkness
  bool motherCarries = false;         // food in her mouth
  bool motherBusy = false;            // biting, leaping, bashing, knocked down: no steering
  bool canSprint = true;
  // The next point on the route to the target of Plan() (without one: the target itself; read
  // it through TargetWaypoint()).
  bool targetRouted = false;
  mutable engine::Vector3 targetWaypoint;
  engine::Vector3 target;  // Plan()'s target, where `router` routes the target waypoint to

  // The route points cost line casts, and most decisions need neither: with a router, each is
  // worked out (from the mother's position) the first time it is read.
  std::function<engine::Vector3(engine::Vector3 from, engine::Vector3 to)> router;
  engine::Vector3 Waypoint() const;
  engine::Vector3 TargetWaypoint() const;

 private:
  mutable bool _waypointKnown = false;
  mutable bool _targetWaypointKnown = false;
};

enum class AutoplayMode { LEAD, WAIT, HIDE, ARRIVED, LIGHT, FEED };
const char* AutoplayModeName(AutoplayMode m);

// What the fingers do: the steering finger's offset from where it went down (pixels, y up; zero:
// stand still) and a tap on the other half of the screen.
struct AutoplayDecision {
  AutoplayMode mode = AutoplayMode::LEAD;
  engine::Vector2 drag;
  bool tap = false;
};

// The habits a seed gives a run.
struct AutoplayStyle {
  float side = 0;        // metres to the right (negative: left) of the route it walks
  float waitScale = 1;   // scales the straggling distances
  float hungry = 0.25f;  // the hunger share at which a cub counts as hungry
  double callInterval = 2.0;
  bool secondChoice = false;  // takes the second-nearest food when it is nearly as near
  static AutoplayStyle FromSeed(std::uint64_t seed);
};

class AutoplayBrain {
 public:
  // The litter is waited for when a cub is farther than this, until all are within RESUME.
  static constexpr float WAIT_DISTANCE = 9.0f;
  static constexpr float RESUME_DISTANCE = 4.5f;
  // Within this of the goal the mother stands and calls the cubs in.
  static constexpr float ARRIVE_DISTANCE = 1.5f;
  // Seconds between two calls (taps) while waiting (the seed varies it).
  static constexpr double CALL_INTERVAL = 2.0;
  // No call while a cub eats this near her: a tap bites the food out of its mouth.
  static constexpr float QUIET_NEAR = 3.0f;
  // The steering drag, as a share of the screen height: a walk (between the sneak and sprint
  // thresholds of the mother's controls), a sneak and a sprint.
  static constexpr float WALK_DRAG = 0.075f;
  static constexpr float SNEAK_DRAG = 0.03f;
  static constexpr float SPRINT_DRAG = 0.16f;
  // Game seconds without getting this much closer to the goal count as stuck.
  static constexpr double STUCK_TIME = 120.0;
  static constexpr float PROGRESS_STEP = 1.0f;

  // Feeding: food farther than FOOD_RANGE from the mother is not gone for; one item is given up
  // after FEED_TIMEOUT, and a level spends at most FEED_BUDGET seconds on feeding.
  static constexpr float FOOD_RANGE = 30.0f;
  static constexpr double FEED_TIMEOUT = 30.0;
  static constexpr double FEED_BUDGET = 150.0;
  // Lying food is waited by from this near; a root is dug from this near (her mouth is ahead
  // of her); a tree is run at from within RUN_UP; prey is stalked (sneaking) from within STALK
  // and leapt on from within LEAP, facing it within LEAP_ANGLE degrees; carried food is put down
  // this near a cub.
  static constexpr float LYING_NEAR = 4.0f;
  static constexpr float DIG_REACH = 1.2f;
  static constexpr float RUN_UP = 6.0f;
  static constexpr float STALK = 10.0f;
  static constexpr float LEAP = 4.0f;
  static constexpr float LEAP_ANGLE = 30.0f;
  static constexpr float DROP_NEAR = 1.6f;
  // Seconds between two taps at food (a bite, a leap or a drop takes a moment).
  static constexpr double FOOD_TAP_INTERVAL = 0.6;
  // At most this long she stands by while a cub eats.
  static constexpr double EAT_WAIT = 20.0;
  // In a light the litter is waited for once a cub is past this share of its radius, until all
  // are within LIGHT_RESUME of it.
  static constexpr float LIGHT_WAIT = 0.8f;
  static constexpr float LIGHT_RESUME = 0.6f;

  explicit AutoplayBrain(std::uint64_t seed = 1) : _style(AutoplayStyle::FromSeed(seed)) {}
  const AutoplayStyle& Style() const { return _style; }

  // Starts a new level: forgets the waiting, feeding and progress records (the habits stay).
  void Reset(double time);
  // Chooses what to go for besides the route (a cub in the dark, food for a hungry cub); true
  // with its position in `at`, which the caller routes to (AutoplayView::targetWaypoint).
  bool Plan(const AutoplayView& v, engine::Vector3& at);
  AutoplayDecision Decide(const AutoplayView& v, float screenHeight);
  // True once STUCK_TIME has passed without progress; `why` then says what it was doing.
  bool Stuck(const AutoplayView& v, std::string& why) const;

  // The screen drag that walks towards `direction` (world, y ignored) with the given camera axes;
  // `length` pixels long; zero for a direction too short to steer by.
  static engine::Vector2 DragTowards(engine::Vector3 direction, engine::Vector3 cameraForward,
                                     engine::Vector3 cameraRight, float length);
  // The hungriest cub that counts as hungry at share `hungry` (starving cubs first), or null.
  static const AutoplayCub* HungriestCub(const std::vector<AutoplayCub>& cubs, float hungry);
  // The cub longest in the dark, or null when every cub is lit.
  static const AutoplayCub* DarkestCub(const std::vector<AutoplayCub>& cubs);
  // How far past the edge of the nearest light `p` is, as a share of its radius (negative:
  // inside; a large value without lights).
  static float LightDepth(engine::Vector3 p, const std::vector<AutoplayLight>& lights);

 private:
  struct Feeding {
    bool active = false;
    AutoplayFood food;
    double since = 0;
    bool backOff = false;  // backing away from a tree for another run-up
  };
  void NoteProgress(const AutoplayView& v);
  void ChooseFood(const AutoplayView& v);
  // Finds the feeding target in this frame's view; false once it is gone (eaten, bashed, killed).
  bool FollowFood(const AutoplayView& v);
  AutoplayDecision Feed(const AutoplayView& v, float h);
  void EndFeeding(bool givenUp);
  bool WaitForLitter(const AutoplayView& v);
  engine::Vector3 Aim(const AutoplayView& v, engine::Vector3 target) const;

  AutoplayStyle _style;
  bool _waiting = false;
  double _lastCall = -1e9;
  double _lastFoodTap = -1e9;
  double _progressTime = 0;
  float _bestDistance = -1;
  AutoplayMode _mode = AutoplayMode::LEAD;
  Feeding _feeding;
  std::vector<std::uintptr_t> _givenUp;
  double _feedTime = 0;  // seconds spent feeding in this level
  double _lastTime = 0;
  double _eatWaitSince = -1;
  double _waitSince = 0;
  double _walkOnUntil = 0;
  double _carrySince = -1;
};

}  // namespace app

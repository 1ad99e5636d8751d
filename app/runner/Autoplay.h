#pragma once
// Autoplay: plays the game by itself through the same input a player's fingers give. Each frame
// it looks at the game (the menu on screen, the mother, her litter, the route to the level's end
// trigger, the bird), lets AutoplayBrain decide, and hands the world the touches, mouse moves and
// clicks that carry the decision out: a steering finger on the left half of the screen, taps on
// the right half, clicks on menu entries. It never calls a gameplay operation.
//
// A level without an end trigger is the last one: its end is the bird's attack on the mother,
// which a hunt trigger starts. The autoplay leads the family there, then lets go of the screen
// while the dives, the closing scenes and the credits play, and the run ends when the game is back
// at the boot scene.
//
// It prints one line per level finished (with the meals the cubs ate and the deaths by cause) and a
// closing line for the run, and says where and why it is stuck when the game makes no progress for
// AutoplayBrain::STUCK_TIME game seconds (the run then ends with exit code 3). Its input can be
// written as a journal that `brannok --input` replays to the same run.

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runner/AutoplayBrain.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Scene;
class World;
}  // namespace engine
namespace game {
class Animal;
class BirdTrigger;
class Fire;
class RiverWave;
class Food;
class Frog;
class LevelTrigger;
class PlayerChild;
class PlayerPhysics;
class PlayerLight;
class TreeHangingFruit;
}  // namespace game

namespace app {

class Autoplay : public engine::InputSource {
 public:
  static constexpr int STEER_FINGER = 0;
  static constexpr int TAP_FINGER = 1;
  static constexpr int EXIT_STUCK = 3;
  // Frames the steering finger rests where it went down before it drags: a touch's start is
  // taken in a physics step, which a frame may not run.
  static constexpr int STEER_SETTLE_FRAMES = 4;
  // Real seconds between two menu clicks (menus fade in before they take input).
  static constexpr double CLICK_INTERVAL = 1.0;
  // Game seconds the ending (the dives, the closing scenes and the credits) may take before the
  // run counts as stuck in it.
  static constexpr double ENDING_TIME = 600.0;

  // Game seconds between two searches of the level for food, prey, lights and fires.
  static constexpr double SCAN_INTERVAL = 1.0;
  // A cub that dies this near a flame counts as killed by the fire.
  static constexpr float FIRE_NEAR = 3.0f;
  static constexpr float WAVE_RECENT = 10.0f;  // s after a wave let go of a cub

  // The causes of a cub's death, as the level line names them.
  enum class Death { BIRD, FIRE, WAVE, DARKNESS, STARVING, OTHER, COUNT };
  static const char* DeathName(Death d);

  // `levels`: how many levels to finish before stopping (0: all, until the game is back at the
  // boot scene or stuck). `seed` gives the autoplay's own habits (AutoplayStyle).
  Autoplay(engine::World& world, std::ostream& out, std::ostream& err, int levels,
           unsigned long long seed = 1);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Writes every event (and the seed and frame delta) to `path`; false with `error` when the file
  // cannot be made.
  bool OpenJournal(const std::string& path, unsigned long long seed, float frameDelta,
                   std::string& error);

  void Poll(double frameStartTime, std::vector<engine::InputEvent>& out) override;
  // 0 while playing or after a clean end, EXIT_STUCK once stuck.
  int ExitCode() const { return _exitCode; }
  int LevelsFinished() const { return _levelsFinished; }

 private:
  struct Level {
    std::string name;
    std::string next;  // the scene its end trigger loads
    double startTime = 0;
    double endTime = 0;
    int cubsAtStart = 0;  // the most cubs seen alive (they join the mother in their first frame)
    int cubsAlive = 0;
    bool active = false;
    bool sawTrigger = false;
    bool ending = false;  // the bird's attack on the mother has begun
    double endingStart = 0;
    int meals = 0;
    int deaths[static_cast<int>(Death::COUNT)] = {};
  };
  // A cub of the litter as last seen, to count its meals and tell how it died.
  struct TrackedCub {
    engine::Ref<game::PlayerChild> cub;
    AutoplayCub seen;
    int state = 0;  // its ChildState
    float timeSinceFed = 0;
    float hitAt = -1e9f;  // when a wave last held it
  };
  // Where a level ends: its end trigger, or in the last level the hunt trigger.
  struct Goal {
    game::LevelTrigger* level = nullptr;
    game::BirdTrigger* hunt = nullptr;
    bool Found() const { return level || hunt; }
  };
  void Emit(std::vector<engine::InputEvent>& out, engine::InputEvent e);
  void Touch(std::vector<engine::InputEvent>& out, int finger, engine::TouchPhase phase,
             engine::Vector2 at);
  void Quit(std::vector<engine::InputEvent>& out);
  void PlayMenu(double now, std::vector<engine::InputEvent>& out);
  void PlayLevel(std::vector<engine::InputEvent>& out);
  void FinishLevel();
  // Fills the view; the level's goal (none found: both null).
  Goal Look(AutoplayView& v);
  // Lets go of the screen and waits for the ending to take the game back to the boot scene.
  void PlayEnding(const AutoplayView& v, std::vector<engine::InputEvent>& out);
  void FindCover();
  // Gathers the level's food, prey, fruit trees, lights and flames.
  void Scan(const engine::Scene* scene);
  void SeeFood(AutoplayView& v, const game::PlayerPhysics& mother) const;
  // Counts meals and deaths since the last frame.
  void TrackCubs(const game::PlayerPhysics& mother);
  Death CauseOf(const TrackedCub& t) const;
  // The next point on the route from `from` to `to` (without a route: `to`).
  static engine::Vector3 RoutePoint(engine::Vector3 from, engine::Vector3 to);

  engine::World& _world;
  std::ostream& _out;
  std::ostream& _err;
  int _levelsToPlay;
  int _levelsFinished = 0;
  int _exitCode = 0;
  bool _quit = false;
  int _lastCubsAlive = 0;  // the litter at the end of the last level played
  double _frameStart = 0;
  std::FILE* _journal = nullptr;
  AutoplayBrain _brain;
  Level _level;
  std::string _sceneName;
  engine::Ref<engine::Component> _mother;  // the mother being steered (a new level has another)
  bool _steering = false;
  int _steerFrames = 0;
  engine::Vector2 _steerStart;
  bool _tapDown = false;
  bool _buttonDown = false;
  double _lastClick = -1e9;
  double _lastLevelTime = 0;  // real time of the last frame with a level
  std::vector<engine::Vector3> _cover;
  double _lastScan = -1e9;
  std::vector<engine::Ref<game::Food>> _food;
  std::vector<engine::Ref<game::TreeHangingFruit>> _trees;
  std::vector<engine::Ref<game::Animal>> _animals;
  std::vector<engine::Ref<game::Frog>> _frogs;
  std::vector<engine::Ref<game::PlayerLight>> _lights;
  std::vector<engine::Ref<game::Fire>> _fires;
  std::vector<engine::Ref<game::RiverWave>> _waves;
  std::vector<TrackedCub> _tracked;
  int _seenDeaths = 0;  // the mother's count of cubs lost, as last seen
  int _meals = 0;       // over the whole run
  int _deaths = 0;
};

}  // namespace app

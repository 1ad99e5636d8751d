/*
 * Carries one run of the game from its options to its exit code. Begin resolves the options, loads
 * the content, builds the world with its input source and works out when the run ends; it must
 * succeed before the rest is used, because the world exists only from then on. The caller then
 * loops on Finished, NextDelta and Frame, calls End for the dump and summary, and reads
 * CheckFailure and ExitCode last, as RunHeadless shows. The methods share a private copy of the
 * options, which Begin changes as it settles the input, autoplay and seed.
 */
#include "app/runner/Session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/runner/Autoplay.h"
#include "app/runner/ContentCheck.h"
#include "app/runner/FrameTimes.h"
#include "app/runner/GameSetup.h"
#include "app/runner/RunCheck.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"

#ifndef BRANNOK_CONTENT_DIR
// A relative path, so without a build-time definition the content is looked up from the current
// working directory.
#define BRANNOK_CONTENT_DIR "content"
#endif

namespace app {

namespace {

// Nine significant digits are enough to restore any float exactly, so traced positions can be
// compared between runs; 1.0/60 prints as 0.0166666667.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// A number for people to read: two decimals, and never "-0.00".
std::string Readable(double v) {
  // Values that would round to zero lose their sign here: -0.004 prints as 0.00, while -0.006
  // still prints as -0.01.
  if (std::fabs(v) < 0.005) v = 0;
  // Large enough for any float: 39 digits, a sign, the point, two decimals and the terminator take
  // 44 bytes.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Prints one CSV row per traced path after the late frame hooks of every frame.
class TraceSystem : public engine::WorldSystem {
 public:
  TraceSystem(engine::World& w, std::vector<std::string> paths, std::ostream& out)
      : _world(w), _paths(std::move(paths)), _out(out) {}
  std::string_view ProfileName() const override { return "runner"; }
  void AfterLateFrame(float) override {
    const engine::TimeState& t = _world.GetTime();
    for (const std::string& p : _paths) {
      _out << t.frameCount << ',' << Num(t.frameClock) << ',' << p << ',';
      // The path is looked up again on each frame, so a node may appear, vanish or be replaced
      // during the run without leaving a stale pointer here.
      if (engine::Node* n = _world.FindByPath(p)) {
        engine::Vector3 v = n->Position();
        _out << Num(v.x) << ',' << Num(v.y) << ',' << Num(v.z) << '\n';
      } else {
        // With the comma already written after the path, this leaves x, y and z empty, so the row
        // keeps its six columns.
        _out << ",,\n";
      }
    }
  }

 private:
  engine::World& _world;
  std::vector<std::string> _paths;
  std::ostream& _out;
};

// The node and every node below it that has components: path (relative to the dumped node),
// active flag, world position and the components with their fields and run-time state.
void DumpTree(const engine::Node& n, const std::string& path, engine::Data& out) {
  // The dumped node has the empty path and is written even without components. Other nodes without
  // components are left out, but the walk below still visits their children.
  if (n.ComponentCount() > 0 || path.empty()) {
    engine::Data d = engine::Data::Object();
    d.Set("path", engine::Data::String(path));
    d.Set("active", engine::Data::Bool(n.ActiveInHierarchy()));
    engine::Vector3 p = n.Position();
    engine::Data pos = engine::Data::Array();
    for (float v : {p.x, p.y, p.z}) pos.Push(engine::Data::Number(v));
    d.Set("position", std::move(pos));
    engine::Data comps = engine::Data::Array();
    for (size_t i = 0; i < n.ComponentCount(); ++i)
      comps.Push(engine::TypeRegistry::Get().WriteComponent(*n.ComponentAt(i)));
    d.Set("components", std::move(comps));
    out.Push(std::move(d));
  }
  for (size_t i = 0; i < n.ChildCount(); ++i) {
    const engine::Node* c = n.Child(i);
    // Entries go into one flat list, parent before children. A child Body of the dumped node gets
    // the path "Body", and its child Head gets "Body/Head".
    DumpTree(*c, path.empty() ? c->Name() : path + "/" + c->Name(), out);
  }
}

// Takes the first of the three that exists. With none present it still returns a name, which Begin
// then rejects with a message listing the scenes it found.
std::string DefaultScene(const engine::ContentLibrary& c) {
  for (const char* s : {"Menu_00", "Sandbox", "TestScene"})
    if (c.Exists(s)) return s;
  return "TestScene";
}

}  // namespace

Session::Session(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}

// The world holds raw pointers to the content and the input source, so it must go while they still
// exist. Left to member order, the script and the autoplay would be destroyed before it. The
// assets are cleared once the world is gone.
Session::~Session() {
  _world.reset();
  engine::Assets::Clear();
}

// The order of steps matters: data folder before settings, seed before the world, systems and
// input before the scene. After a false return the session may be half built, so the caller should
// only destroy it.
bool Session::Begin(const RunOptions& options) {
  _options = options;
  // The folder has to be chosen before the settings are reloaded, or they would come from the
  // previous one.
  if (!_options.dataDir.empty()) engine::Files::SetDataRoot(_options.dataDir);
  engine::SettingsStore::Reload();
  if (_options.quality) engine::QualitySettings::SetQualityLevel(*_options.quality);
  std::string contentDir = _options.contentDir.empty() ? BRANNOK_CONTENT_DIR : _options.contentDir;
  _content = std::make_unique<engine::ContentLibrary>(contentDir);
  _content->MakeCurrent();
  RegisterAllTypes();
  std::string error;
  if (!_content->LoadProject(error)) {
    _err << "brannok: " << error << '\n';
    return false;
  }
  RegisterAssets(contentDir);

  _startScene = _options.scene.empty() ? DefaultScene(*_content) : _options.scene;
  if (!_content->Exists(_startScene)) {
    _err << "brannok: there is no scene \"" << _startScene << "\" in " << contentDir
         << "/scenes; the scenes there:";
    const std::vector<std::string> names =
        ContentNames(std::filesystem::path(contentDir) / "scenes", ".scene");
    for (const std::string& n : names) _err << ' ' << n;
    _err << (names.empty() ? " none\n" : "\n");
    return false;
  }
  // A headless run that stands in for the window plays the level's demo input, if it has one.
  if (_options.narrate && _options.inputFile.empty()) {
    std::filesystem::path demo =
        std::filesystem::path(contentDir) / "demos" / (_startScene + ".input");
    // With an error code the file test does not throw, so a missing demos folder simply counts as
    // having no demo.
    std::error_code ec;
    if (_content->Exists(_startScene) && std::filesystem::is_regular_file(demo, ec)) {
      _options.inputFile = demo.string();
      _out << "# playing the demo input " << demo.string() << '\n';
    } else if (!_options.autoplay) {
      // No demo for this scene (the boot scene): the autoplay plays, to the end of a level.
      _options.autoplay = true;
      if (!_options.autoplayLevels) _options.autoplayLevels = 1;
      _out << "# no demo input for " << _startScene << ": the autoplay plays "
           << _options.autoplayLevels << (_options.autoplayLevels == 1 ? " level" : " levels")
           << '\n';
      // Its new game must not reset the player's own progress: it plays in a folder of its own.
      if (_options.dataDir.empty() && !std::getenv("BRANNOK_DATA_DIR")) {
        // The process id keeps two runs at the same time apart. A non-empty _demoData also tells
        // End to delete the folder.
        _demoData =
            std::filesystem::temp_directory_path() / ("brannok-demo-" + std::to_string(::getpid()));
        // A folder left behind by an earlier process with the same id would otherwise bring its
        // old save into this run.
        std::filesystem::remove_all(_demoData, ec);
        engine::Files::SetDataRoot(_demoData.string());
        engine::SettingsStore::Reload();
      }
    }
  }

  // Input: a script or journal; a journal brings its own seed.
  if (!_options.inputFile.empty()) {
    auto text = engine::Files::ReadText(_options.inputFile);
    if (!text) {
      _err << "brannok: cannot read the input file " << _options.inputFile << '\n';
      return false;
    }
    auto script = engine::ParseInputScript(*text, error);
    if (!script) {
      _err << "brannok: " << _options.inputFile << ": " << error << '\n';
      return false;
    }
    // An explicit --seed wins over the journal's seed, which wins over the default of 1. The
    // result is stored in the options, so the summary prints the seed really used.
    if (script->seed && !_options.seedGiven) _options.seed = *script->seed;
    // One quit event anywhere in the script is enough; it lifts the default 10-second limit
    // further down.
    for (const auto& e : script->events) _scriptQuits |= e.type == engine::InputEvent::Type::QUIT;
    _script = std::make_unique<engine::ScriptInputSource>(std::move(*script));
  }
  // Seeded before the world and scene are created, so random draws made during loading repeat as
  // well.
  engine::Random::Seed(_options.seed);

  _world = std::make_unique<engine::World>();
  _world->SetSceneSource(_content.get());
  _world->GetInput().SetScreenSize(_options.width, _options.height);
  // The usual POSIX precedence. An empty variable counts as unset: with LC_ALL empty and
  // LANG=fr_FR.UTF-8, LANG decides.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      _world->GetInput().SetSystemLanguage(engine::LanguageFromLocale(v));
      break;
    }
  // Nobody hears a headless run: its sounds advance without being mixed.
  InstallEngineSystems(*_world, _options.headless);
  if (_script) _world->SetInputSource(_script.get());
  if (_options.autoplay) {
    if (_script) {
      _err << "brannok: --autoplay makes its own input; it cannot replay --input as well\n";
      return false;
    }
    _autoplay =
        std::make_unique<Autoplay>(*_world, _out, _err, _options.autoplayLevels, _options.seed);
    if (!_options.journal.empty() &&
        !_autoplay->OpenJournal(_options.journal, _options.seed,
                                static_cast<float>(1.0 / _options.fps), error)) {
      _err << "brannok: " << error << '\n';
      return false;
    }
    _world->SetInputSource(_autoplay.get());
  }
  if (!_options.trace.empty()) {
    _out << "# frame,time,path,x,y,z\n";
    _world->AddSystem(std::make_unique<TraceSystem>(*_world, _options.trace, _out));
  }

  // The world owns the check; _check only observes it and is valid as long as the world is.
  if (_options.check) _check = _world->AddSystem(std::make_unique<RunCheck>(*_world, FixedDelta()));

  if (!_world->LoadSceneNow(_startScene, error)) {
    _err << "brannok: " << error << '\n';
    return false;
  }
  // --frames wins over --seconds, and -1 means no limit. A headless --seconds 2.5 at 60 fps
  // becomes 150 frames, whereas a window run compares game time and leaves the frame limit unused.
  // --frames 0 ends the run before its first frame.
  if (_options.frames)
    _frameLimit = *_options.frames;
  else if (_options.seconds && !options.headless)
    _timeLimit = *_options.seconds;  // a window's frames take the time they take
  else if (_options.seconds)
    _frameLimit = static_cast<long long>(std::llround(*_options.seconds * _options.fps));
  else if (_scriptQuits || _autoplay)
    _frameLimit = -1;  // a journal ends itself with its quit line, the autoplay by itself
  else
    _frameLimit = options.headless ? static_cast<long long>(std::llround(10.0 * _options.fps)) : -1;
  return true;
}

// The script is asked by the world's present clock, so call this right before each Frame and pass
// the result on; Frame uses the delta it is given.
float Session::NextDelta() const {
  if (_script)
    if (auto dt = _script->FrameDeltaAt(_world->GetTime().realtimeSinceStartup)) return *dt;
  return static_cast<float>(1.0 / _options.fps);
}

void Session::Frame(float dt) {
  _world->Frame(dt);
  ++_frames;
  // Rounding gives a whole number for the modulo, 60 for 59.94 fps. The floor of 1 prevents a
  // division by zero at rates below 0.5.
  long long perSecond = std::max(1LL, static_cast<long long>(std::llround(_options.fps)));
  if (_options.narrate && _frames % perSecond == 0) {
    _out << "# " << Readable(_world->GetTime().frameClock) << " s:";
    for (const char* path : {"Mother", "04_Camera/FollowCamera"})
      if (engine::Node* n = _world->FindByPath(path)) {
        engine::Vector3 p = n->Position();
        _out << ' ' << path << " at (" << Readable(p.x) << ", " << Readable(p.y) << ", "
             << Readable(p.z) << ")";
      }
    NarrateLitter();
    _out << '\n';
  }
}

// Adds to the line that Frame has begun, and adds nothing when there is no mother or no living
// reference to a cub.
void Session::NarrateLitter() {
  auto mother = game::PlayerPhysics::Get();
  if (!mother) return;
  const engine::Vector3 at = mother->GetNode().Position();
  const engine::Node* farthest = nullptr;
  float distance = 0;
  int count = 0;
  for (const auto& ref : mother->Children()) {
    const game::PlayerChild* cub = ref.Get();
    if (!cub) continue;
    ++count;
    const float d = engine::Vector3::Distance(at, cub->GetNode().Position());
    // The first cub is taken even at distance 0, so a litter standing on the mother is still
    // reported. Distances 0, 3.2 and 1.5 give 3 cubs and 3.20 m.
    if (!farthest || d > distance) {
      farthest = &cub->GetNode();
      distance = d;
    }
  }
  if (!farthest) return;
  _out << "; " << count << (count == 1 ? " cub" : " cubs") << ", the farthest (" << farthest->Name()
       << ") " << Readable(distance) << " m from her";
}

int Session::ExitCode() const {
  return _autoplay ? _autoplay->ExitCode() : 0;
}

// Ownership stays with the caller, so the source must outlive its use by the world.
void Session::SetLiveInput(engine::InputSource* source) {
  _world->SetInputSource(source);
}

std::string Session::CheckFailure() const {
  return _check ? _check->Failure() : std::string();
}

// A failed check or a quit request ends the run before any limit is looked at. Once a time limit
// is set, the frame limit is not consulted.
bool Session::Finished() const {
  if (_check && _check->Failed()) return true;
  if (_world->GetInput().QuitRequested()) return true;
  // Summed frame times can land just short of the limit: ten times 0.1 adds up to
  // 0.9999999999999999. The small slack avoids an extra frame.
  if (_timeLimit >= 0) return _world->GetTime().frameClock + 1e-9 >= _timeLimit;
  return _frameLimit >= 0 && _frames >= _frameLimit;
}

void Session::End() {
  // Removal errors are ignored, so the dump and summary below are still printed.
  if (!_demoData.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_demoData, ec);
    engine::Files::SetDataRoot({});
  }
  if (!_options.dump.empty()) {
    engine::Data d = engine::Data::Object();
    d.Set("node", engine::Data::String(_options.dump));
    engine::Node* n = _world->FindByPath(_options.dump);
    // Tells a path that matched nothing from a real node; in both cases the JSON has the same
    // keys, with an empty node list when nothing matched.
    d.Set("found", engine::Data::Bool(n != nullptr));
    engine::Data nodes = engine::Data::Array();
    if (n) DumpTree(*n, "", nodes);
    d.Set("nodes", std::move(nodes));
    _out << "# dump " << _options.dump << '\n' << engine::WriteDataText(d) << '\n';
  }
  engine::Scene* active = _world->ActiveScene();
  _out << "# summary: frames=" << _frames << " time=" << Num(_world->GetTime().frameClock)
       << " scene=" << (active ? active->Name() : std::string("none")) << " seed=" << _options.seed
       << " components=" << _world->Components().size() << '\n';
}

// Returns 1 when setup fails and 3 when a check fails, which takes precedence over the autoplay's
// own code.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  Session s(out, err);
  if (!s.Begin(options)) return 1;
  // Nothing draws a headless run's frames: the render hooks run, visibility is worked out where a
  // component listens for it, the draw list is not gathered.
  if (auto* render = s.World().GetSystem<engine::RenderSystem>()) render->SetGatherFrames(false);
  FrameTimes times;
  s.World().Profile().Enable(options.frameTimes);
  while (!s.Finished()) {
    // A steady clock is immune to changes of the system time. The span covers NextDelta and Frame,
    // not the Finished test.
    const auto start = std::chrono::steady_clock::now();
    s.Frame(s.NextDelta());
    if (options.frameTimes)
      times.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Comes before the failure is reported, so a failed run still gets its dump and summary.
  s.End();
  if (options.frameTimes)
    out << times.Report("work") << '\n'
        << "# frame shares: " << s.World().Profile().Shares() << '\n';
  if (const std::string failure = s.CheckFailure(); !failure.empty()) {
    err << "brannok: " << failure << '\n';
    return 3;
  }
  return s.ExitCode();
}

}  // namespace app

// SaveManager's progress: saving and restoring the cubs and the level to resume.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/flow/SaveManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/persistence/BrannokPlayerPrefs.h"

namespace game {

namespace {

std::string ChildKey(int n) {
  return "child_" + std::to_string(n);
}
std::string SizeKey(int n) {
  return "childsize_" + std::to_string(n);
}
std::string HungerKey(int n) {
  return "childhunger_" + std::to_string(n);
}

// Guards the keys as well as the two containers indexed by child number: alive in Save and
// _childPositions in Load.
bool ValidChildNumber(int n) {
  return n >= 0 && n < SaveManager::CHILD_COUNT;
}

// A stored value that is not a number keeps the cub's scene value.
float StoredOr(const BrannokPlayerPrefs& prefs, const std::string& key, float sceneValue) {
  const float v = prefs.GetFloat(key, sceneValue);
  if (std::isfinite(v)) return v;
  engine::Log::Warning("Saved ", key, " is not a number; keeping the scene value.");
  return sceneValue;
}

// The live cubs of the mother's roster at this moment.
std::vector<PlayerChild*> Roster(const PlayerPhysics& mother) {
  // A separate list, so that Load does not walk mother.Children() itself while it calls
  // DeregisterChild.
  std::vector<PlayerChild*> out;
  for (const engine::Ref<PlayerChild>& c : mother.Children())
    if (c) out.push_back(c.Get());
  return out;
}

}  // namespace

std::string SaveManager::CurrentLevel() {
  return BrannokPlayerPrefs::Get().GetString("currentlevel", DEFAULT_LEVEL);
}

void SaveManager::Save(const std::string& level) {
  BrannokPlayerPrefs& prefs = BrannokPlayerPrefs::Get();
  // Without a mother there are no cubs to record: the cub keys stay as they are.
  if (PlayerPhysics* mother = PlayerPhysics::Get()) {
    // A place stays 0 unless a cub that is not starving claims it. With cubs 0, 2 and 3 in the
    // roster and 3 starving, the flags become 1, 0, 1, 0, 0.
    int alive[CHILD_COUNT] = {0, 0, 0, 0, 0};
    for (PlayerChild* c : Roster(*mother)) {
      if (c->CurrentState() == PlayerChild::ChildState::STARVING) continue;
      const int n = c->GetChildNumber();
      if (!ValidChildNumber(n)) {
        engine::Log::Warning("Cub with child number ", n, " is not saved: numbers are 0 to 4.");
        continue;
      }
      alive[n] = 1;
      prefs.SetFloat(SizeKey(n), c->Size());
      prefs.SetFloat(HungerKey(n), c->TimeSinceFed());
    }
    // All five flags are written, zeros too; otherwise a cub lost since the last save would keep
    // its old 1 and come back on Load.
    for (int n = 0; n < CHILD_COUNT; ++n) prefs.SetInt(ChildKey(n), alive[n]);
  }
  prefs.SetString("currentlevel", level);
  prefs.SetFloat("version", VERSION);
  prefs.Save();
}

void SaveManager::Load() {
  PlayerPhysics* mother = PlayerPhysics::Get();
  // Leaving here also skips LevelSetup, so a scene without a mother gets no level set-up.
  if (!mother) return;
  BrannokPlayerPrefs& prefs = BrannokPlayerPrefs::Get();
  engine::Node* start = _playerPosition.Get();
  const std::vector<PlayerChild*> roster = Roster(*mother);
  std::vector<PlayerChild*> kept;
  for (PlayerChild* c : roster) {
    const int n = c->GetChildNumber();
    if (!ValidChildNumber(n)) {
      engine::Log::Warning("Cub with child number ", n, " is not restored: numbers are 0 to 4.");
      continue;
    }
    // A missing flag counts as alive, so a new game, or one after ResetSave, keeps all its cubs.
    if (prefs.GetInt(ChildKey(n), 1) == 0) {
      c->DeregisterChild();
      continue;
    }
    c->SetChildValues(StoredOr(prefs, SizeKey(n), c->Size()),
                      StoredOr(prefs, HungerKey(n), c->TimeSinceFed()));
    if (start) c->SetDirection(start->Forward());
    kept.push_back(c);
  }
  // Placement is all or nothing: it needs the start node and exactly five cub points, none of them
  // null. If one is missing, the mother and the cubs stay where the scene put them, though sizes,
  // hunger and headings are already restored.
  bool allPlaces = start && _childPositions.size() == static_cast<size_t>(CHILD_COUNT);
  for (const engine::Ref<engine::Node>& p : _childPositions) allPlaces = allPlaces && p;
  if (allPlaces) {
    mother->GetNode().SetPosition(start->Position());
    mother->SetDirection(start->Forward());
    // The index is in range because kept holds only cubs with numbers 0 to 4 and allPlaces has
    // confirmed five entries.
    for (PlayerChild* c : kept)
      c->GetNode().SetPosition(
          _childPositions[static_cast<size_t>(c->GetChildNumber())]->Position());
  }
  LevelSetup();
}

// Only the store changes; cubs in the running scene are untouched. Afterwards CurrentLevel returns
// DEFAULT_LEVEL.
void SaveManager::ResetSave() {
  BrannokPlayerPrefs& prefs = BrannokPlayerPrefs::Get();
  for (int n = 0; n < CHILD_COUNT; ++n) {
    prefs.DeleteFloat(SizeKey(n));
    prefs.DeleteFloat(HungerKey(n));
    prefs.DeleteInt(ChildKey(n));
  }
  prefs.DeleteString("currentlevel");
  prefs.DeleteFloat("version");
  prefs.Save();
}

}  // namespace game

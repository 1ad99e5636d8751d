/*
 * Gives the flow tests a clean start and a small playable level. Flags, settings and the save
 * folder are shared by the whole process, so they are reset both before and after each test, and a
 * failed test cannot affect the next one. A test can then ask for a level with a floor, a mother,
 * cubs, a save manager and a tutorial manager, which has already run one frame when it is
 * returned.
 */
#include "tests/game/flow/FlowWorld.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/settings/SettingsStore.h"
#include "game/flow/LoadMenuLevel.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/ui/MenuBase.h"

namespace flow_test {

namespace {
void ClearFlags() {
  game::SaveManager::SetLoadingLevel(false);
  game::LoadMenuLevel::PLAYED = false;
  game::TutorialManager::PAUSE_ECXEPTION = false;
  game::MenuBase::ClearPause();
  game::MenuBase::FORCE_PAUSE = false;
}
}  // namespace

void FlowTest::SetUp() {
  game::SaveFolder::SetUp();
  engine::SettingsStore::Reload();
  ClearFlags();
}

// The stored settings are deleted while the test's save folder is still set up. The reload comes
// last, so the store does not keep values read during the test.
void FlowTest::TearDown() {
  ClearFlags();
  engine::SettingsStore::Get().DeleteAll();
  game::SaveFolder::TearDown();
  engine::SettingsStore::Reload();
}

game::PlayerChild* FlowTest::MakeCub(engine::World& world, const std::string& name,
                                     engine::Vector3 at) {
  return gameplay_test::GameplayWorld::Cub(world, name, at);
}

// Uses the given save manager or makes one when it is null. Cubs stand one unit apart behind the
// mother: three of them get x = -1, 0 and 1 at z = -2. The returned pointers belong to the world,
// so they must not be used after it is gone.
FlowTest::Level FlowTest::MakeLevel(gameplay_test::GameplayWorld& w, int cubs,
                                    game::SaveManager* save) {
  Level l;
  // Made first, so that only the execution order makes it start after the mother and the cubs.
  l.save = save ? save : w.world.CreateNode("SaveManager")->AddComponent<game::SaveManager>();
  w.Floor();
  l.mother = w.Mother({0, 0.35f, 0}, gameplay_test::GameplayWorld::MotherClips());
  for (int i = 0; i < cubs; ++i)
    l.cubs.push_back(
        MakeCub(w.world, "Cub" + std::to_string(i), {static_cast<float>(i) - 1.0f, 0.2f, -2.0f}));
  l.fades = w.world.CreateNode("Tutorials")->AddComponent<game::TutorialManager>();
  w.Step();
  return l;
}

}  // namespace flow_test

// A level end whose save cannot be written: on a full disk and on a read-only data folder the
// game plays on, says once that progress could not be saved, and the old save stays; a data
// folder removed during the run is made again by the next save. The disk and the read-only
// folder are small tmpfs mounts (the tests are skipped where mounting is not allowed).

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/SaveManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;
using game::BrannokPlayerPrefs;
using game::SaveManager;

constexpr const char* SAVE_FAILED = "Could not save prefs.";

class SaveFaults : public FlowTest {
 protected:
  void TearDown() override {
    if (_mounted) ::umount2(_root.c_str(), MNT_DETACH);
    FlowTest::TearDown();
  }

  // Mounts a tmpfs of `kib` KiB over the data folder; false when this process may not mount.
  bool MountSmallDisk(int kib) {
    const std::string options = "size=" + std::to_string(kib) + "k";
    if (::mount("tmpfs", _root.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      _mountError = std::strerror(errno);
      return false;
    }
    _mounted = true;
    return true;
  }
  bool RemountReadOnly() {
    return ::mount("tmpfs", _root.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Writes filler into the data folder until the disk is full.
  void FillDisk() {
    std::ofstream out(_root / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 100000 && out; ++i) out.write(block.data(), block.size()), out.flush();
  }

  // Runs the level end to `level` in `w` up to the frame its load starts (after the fade of
  // 1.5 s of real time, which saves the progress).
  void LevelEnd(gameplay_test::GameplayWorld& w, Level& l, const std::string& level) {
    w.world.SetSceneSource(&_noLevels);
    l.save->FadeToLevel(level);
    for (int frames = 0; frames < 100 && !SaveManager::LoadingLevel(); ++frames) w.Step();
    ASSERT_TRUE(SaveManager::LoadingLevel()) << "the load started";
    SaveManager::SetLoadingLevel(false);
    w.Step(5);
    ASSERT_EQ(w.world.ActiveScene(), l.mother->GetNode().GetScene()) << "the level stays";
  }

  // A level end that cannot save: the game goes on, the save file keeps its bytes, one message
  // for two failing level ends.
  void ExpectFailingLevelEndsKeepTheOldSave(const std::string& reason) {
    gameplay_test::GameplayWorld w;
    Level l = MakeLevel(w, 2);
    const std::vector<uint8_t> before = ReadAll(SaveFile());
    ASSERT_FALSE(before.empty());
    _log.Clear();
    LevelEnd(w, l, "03_Water");
    LevelEnd(w, l, "04_Night");
    EXPECT_EQ(_log.Count(SAVE_FAILED), 1) << _log.All();
    EXPECT_TRUE(_log.Contains(reason)) << _log.All();
    EXPECT_EQ(ReadAll(SaveFile()), before) << "the old save stays";
    EXPECT_EQ(SaveManager::CurrentLevel(), "04_Night") << "the progress is kept in memory";
    // The game plays on: the world still runs its creatures.
    const engine::Vector3 at = l.mother->GetNode().Position();
    w.Step(10);
    EXPECT_TRUE(std::isfinite(l.mother->GetNode().Position().y));
    EXPECT_NEAR(l.mother->GetNode().Position().y, at.y, 0.5f);
    for (auto* c : l.cubs) EXPECT_TRUE(c->GetNode().ActiveInHierarchy());
    // The store reloaded from disk is the old progress, whole.
    BrannokPlayerPrefs::SetInstance(nullptr);
    EXPECT_EQ(SaveManager::CurrentLevel(), "02_Fire_01");
  }

  // A first level end that saves "02_Fire_01".
  void SaveOldProgress() {
    gameplay_test::GameplayWorld w;
    Level l = MakeLevel(w, 2);
    LevelEnd(w, l, "02_Fire_01");
    ASSERT_FALSE(_log.Contains(SAVE_FAILED)) << _log.All();
    ASSERT_TRUE(fs::exists(SaveFile()));
  }

  NoLevels _noLevels;
  bool _mounted = false;
  std::string _mountError;
};

TEST_F(SaveFaults, AFullDiskKeepsTheOldSaveAndSaysSoOnce) {
  if (!MountSmallDisk(64)) GTEST_SKIP() << "cannot mount a tmpfs here: " << _mountError;
  SaveOldProgress();
  FillDisk();
  ExpectFailingLevelEndsKeepTheOldSave(std::strerror(ENOSPC));
  for (const auto& e : fs::directory_iterator(engine::Files::GameFolder()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos)
        << "no temporary file is left: " << e.path();
}

TEST_F(SaveFaults, AReadOnlyDataFolderKeepsTheOldSaveAndSaysSoOnce) {
  if (!MountSmallDisk(256)) GTEST_SKIP() << "cannot mount a tmpfs here: " << _mountError;
  SaveOldProgress();
  ASSERT_TRUE(RemountReadOnly()) << std::strerror(errno);
  ExpectFailingLevelEndsKeepTheOldSave(std::strerror(EROFS));
}

TEST_F(SaveFaults, ASaveThatWorksAgainIsReportedAgainWhenItNextFails) {
  if (!MountSmallDisk(256)) GTEST_SKIP() << "cannot mount a tmpfs here: " << _mountError;
  SaveOldProgress();
  gameplay_test::GameplayWorld w;
  Level l = MakeLevel(w, 2);
  ASSERT_TRUE(RemountReadOnly());
  LevelEnd(w, l, "03_Water");
  ASSERT_EQ(::mount("tmpfs", _root.c_str(), "tmpfs", MS_REMOUNT, nullptr), 0);
  LevelEnd(w, l, "04_Night");
  BrannokPlayerPrefs::SetInstance(nullptr);
  EXPECT_EQ(SaveManager::CurrentLevel(), "04_Night") << "the save works again";
  ASSERT_TRUE(RemountReadOnly());
  LevelEnd(w, l, "05_Forest");
  EXPECT_EQ(_log.Count(SAVE_FAILED), 2) << _log.All();
}

TEST_F(SaveFaults, ADataFolderRemovedDuringTheRunIsMadeAgainAtTheNextSave) {
  SaveOldProgress();
  gameplay_test::GameplayWorld w;
  Level l = MakeLevel(w, 3);
  fs::remove_all(_root);
  LevelEnd(w, l, "03_Water");
  EXPECT_FALSE(_log.Contains(SAVE_FAILED)) << _log.All();
  ASSERT_TRUE(fs::exists(SaveFile()));
  BrannokPlayerPrefs::SetInstance(nullptr);
  EXPECT_EQ(SaveManager::CurrentLevel(), "03_Water");
  EXPECT_EQ(BrannokPlayerPrefs::Get().GetInt("child_2", -1), 1);
}

}  // namespace
}  // namespace flow_test

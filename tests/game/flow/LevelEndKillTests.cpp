// Kill test for the level-end save: a child process plays level ends in a small world (a mother,
// three cubs, the fade and the loader) one after another, and this process kills it with SIGKILL
// at a random moment around each save. Afterwards "save.grt" must load as the progress of the
// last level end known to be saved or of a later one, whole, never damaged or missing.
//
// The number of kills is $BRANNOK_KILL_RUNS (default 25); scripts/kill-save runs the full count.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/SaveManager.h"
#include "game/gameplay/PlayerChild.h"
#include "game/persistence/BrannokPlayerPrefs.h"
#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"
#include "tests/game/flow/FlowWorld.h"

namespace flow_test {
namespace {

using game::BrannokPlayerPrefs;
using game::BrannokPlayerPrefsSaveToFile;
using game::SaveManager;

constexpr int CUBS = 3;

std::string LevelOf(int g) {
  return "Level_" + std::to_string(g);
}
float SizeOf(int g, int cub) {
  return static_cast<float>((g * 7 + cub * 3) % 40);
}

// The generation of the progress in the store, or -1 when it is not one whole level end.
int GenerationOf(const BrannokPlayerPrefs& prefs) {
  const std::string level = prefs.GetString("currentlevel");
  if (level.rfind("Level_", 0) != 0) return -1;
  const int g = std::atoi(level.c_str() + 6);
  for (int n = 0; n < SaveManager::CHILD_COUNT; ++n) {
    const std::string i = std::to_string(n);
    if (prefs.GetInt("child_" + i, -1) != (n < CUBS ? 1 : 0)) return -1;
    if (n < CUBS && (prefs.GetFloat("childsize_" + i, -1) != SizeOf(g, n) ||
                     !prefs.HasKeyFloat("childhunger_" + i)))
      return -1;
  }
  return prefs.GetFloat("version") == SaveManager::VERSION ? g : -1;
}

class LevelEndKill : public FlowTest {
 protected:
  // The child: level ends of generations from `g` on, without end. It writes 'r' down `pipe` on
  // the frame before each save and 's' once the frame with the save is over.
  [[noreturn]] void PlayLevelEnds(int g, int pipe) {
    BrannokPlayerPrefs::SetInstance(nullptr);
    gameplay_test::GameplayWorld w;
    NoLevels noLevels;
    w.world.SetSceneSource(&noLevels);
    Level l = MakeLevel(w, CUBS);
    auto tell = [pipe](char c) {
      if (::write(pipe, &c, 1) != 1) std::_Exit(3);
    };
    for (;; ++g) {
      for (int n = 0; n < CUBS; ++n)
        l.cubs[static_cast<size_t>(n)]->SetChildValues(SizeOf(g, n), 1);
      l.save->FadeToLevel(LevelOf(g));
      bool told = false;
      while (!SaveManager::LoadingLevel()) {
        if (!told && l.save->Delay() <= 1.5f * STEP) {
          tell('r');
          told = true;
        }
        w.Step();
      }
      tell('s');
      SaveManager::SetLoadingLevel(false);
      w.Step(2);
    }
  }
};

using Clock = std::chrono::steady_clock;

TEST_F(LevelEndKill, EverySaveLoadsWholeAsTheOldOrTheNewProgress) {
  int runs = 25;
  if (const char* env = std::getenv("BRANNOK_KILL_RUNS"); env && *env) runs = std::atoi(env);
  engine::Log::SetEchoToStderr(false);
  // The first progress is saved before any child runs, so there is always an old one.
  int known = 1;
  {
    gameplay_test::GameplayWorld w;
    Level l = MakeLevel(w, CUBS);
    for (int n = 0; n < CUBS; ++n) l.cubs[static_cast<size_t>(n)]->SetChildValues(SizeOf(1, n), 1);
    l.save->Save(LevelOf(1));
  }
  std::mt19937 rng(2024);
  // The time from the frame before the save to the end of the save's frame, measured on the
  // level ends a child gets through; each kill falls at a random moment of that span (and a
  // little after it), so that most land in the frame that writes the file.
  double spanUs = 2000;
  int unchanged = 0, advanced = 0, bad = 0;
  for (int run = 0; run < runs; ++run) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      PlayLevelEnds(known + 1, pipe[1]);
    }
    ::close(pipe[1]);
    auto await = [&](char expected) {
      char c = 0;
      return ::read(pipe[0], &c, 1) == 1 && c == expected;
    };
    // Kill during the first or a later level end of this child.
    const int skip = static_cast<int>(rng() % 3);
    bool ready = true;
    for (int i = 0; i < skip && ready; ++i) {
      ready = await('r');
      const auto from = Clock::now();
      ready = ready && await('s');
      spanUs = std::chrono::duration<double, std::micro>(Clock::now() - from).count();
    }
    ready = ready && await('r');
    std::uniform_real_distribution<double> delayUs(0, 1.2 * spanUs);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);
    ASSERT_TRUE(ready) << "the child stopped before its level end";

    engine::LogCapture log;
    BrannokPlayerPrefs::SetInstance(nullptr);
    const int g = GenerationOf(BrannokPlayerPrefs::Get());
    if (!log.Entries().empty() || g < known) {
      ++bad;
      ADD_FAILURE() << "kill " << run << ": generation " << g << ", last known " << known << " "
                    << log.All();
      continue;  // the damaged file is aside now; the next child saves over an empty store
    }
    (g == known ? unchanged : advanced)++;
    known = g;
  }
  std::printf(
      "%d kills during level ends (a save's frame and the one before it took %.0f us): "
      "%d loads gave the old progress, %d a newer one, %d were damaged or missing\n",
      runs, spanUs, unchanged, advanced, bad);
  EXPECT_GT(advanced, 0) << "some kills came after a save";
}

}  // namespace
}  // namespace flow_test

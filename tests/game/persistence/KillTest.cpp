// Kill test for the save file: a child process saves in a loop while this process kills it
// with SIGKILL at a random moment; then the file must load as one complete store, the last
// one known to be saved or a later one, never an empty or damaged one.
//
//   game_persistence_kill [--runs N] [--in-place]
//
// N defaults to $BRANNOK_KILL_RUNS, else 50 (a few seconds). --in-place writes the file
// directly instead of through the store's atomic save, to show that the test catches that.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"

namespace {

using game::BrannokPlayerPrefsSaveToFile;
using game::PrefsData;
namespace fs = std::filesystem;

// The store of generation g: large enough that a write takes a while, every value tied to g.
PrefsData Generation(int32_t g) {
  PrefsData d;
  d.ints["generation"] = g;
  for (int i = 0; i < 5; ++i) {
    d.ints["child_" + std::to_string(i)] = (g + i) % 2;
    d.floats["childsize_" + std::to_string(i)] = static_cast<float>(g) * 0.25f + i;
  }
  d.strings["currentlevel"] = "level_" + std::to_string(g);
  d.strings["filler"] =
      std::string(static_cast<size_t>(4000 + g % 97), static_cast<char>('a' + g % 26));
  return d;
}

void Fill(BrannokPlayerPrefsSaveToFile& store, const PrefsData& d) {
  store.Clear();
  for (const auto& [k, v] : d.ints) store.SetInt(k, v);
  for (const auto& [k, v] : d.floats) store.SetFloat(k, v);
  for (const auto& [k, v] : d.strings) store.SetString(k, v);
}

[[noreturn]] void SaveForever(int32_t from, bool inPlace) {
  BrannokPlayerPrefsSaveToFile store;
  store.Initialize();
  for (int32_t g = from;; ++g) {
    const PrefsData d = Generation(g);
    if (inPlace) {
      const auto bytes = game::SaveFileFormat::Write(d);
      std::ofstream out(BrannokPlayerPrefsSaveToFile::DefaultFile(),
                        std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    } else {
      Fill(store, d);
      store.Save();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 50;
  if (const char* env = std::getenv("BRANNOK_KILL_RUNS"); env && *env) runs = std::atoi(env);
  bool inPlace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--in-place") == 0)
      inPlace = true;
  }

  const fs::path root = fs::temp_directory_path() / ("brannok-kill-" + std::to_string(::getpid()));
  fs::remove_all(root);
  engine::Files::SetDataRoot(root);
  engine::Log::SetEchoToStderr(false);

  // The first store is saved before any child runs, so there is always an old one.
  int32_t known = 1;
  {
    BrannokPlayerPrefsSaveToFile store;
    store.Initialize();
    Fill(store, Generation(known));
    store.Save();
  }

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int bad = 0, unchanged = 0, advanced = 0;
  for (int run = 0; run < runs; ++run) {
    const pid_t child = ::fork();
    if (child < 0) {
      std::perror("fork");
      return 2;
    }
    if (child == 0) SaveForever(known + 1, inPlace);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    engine::LogCapture log;
    BrannokPlayerPrefsSaveToFile store;
    store.Initialize();
    const int32_t g = store.GetInt("generation", 0);
    if (!log.Entries().empty() || g < known || store.Data() != Generation(g)) {
      ++bad;
      std::printf("run %d: bad load (generation %d, last known %d)%s%s\n", run, g, known,
                  log.Entries().empty() ? "" : ": ", log.All().c_str());
      // Start the next run again from a whole file (the rejected one stays aside).
      Fill(store, Generation(known));
      store.Save();
      continue;
    }
    (g == known ? unchanged : advanced)++;
    known = g;
  }
  fs::remove_all(root);
  std::printf("%d kills: %d loads gave the old store, %d a newer one, %d were damaged or empty\n",
              runs, unchanged, advanced, bad);
  return bad == 0 ? 0 : 1;
}

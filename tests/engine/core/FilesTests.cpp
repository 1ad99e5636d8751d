// Whole-file writes and rejected files: writers never share a temporary file, and a rejected
// file never replaces an earlier one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// Each rejected file takes the next higher number, even when lower ones have been freed, so a
// higher number is always the newer file. Old ones are deleted as new ones arrive.
TEST(Files, RejectedFilesAreNumberedAndTheNewestFewKept) {
  TempFolder folder("files");
  fs::path file = folder / "save.grt";
  // A rejected file without a number takes no part in the numbering and is neither replaced nor
  // deleted.
  folder.Write("save.grt.bad", "from an older version");
  for (int round = 1; round <= 8; ++round) {
    folder.Write("save.grt", "damaged " + std::to_string(round));
    fs::path moved;
    ASSERT_TRUE(Files::MoveAside(file, &moved)) << round;
    EXPECT_EQ(moved, folder / ("save.grt.bad." + std::to_string(round)));
    EXPECT_FALSE(fs::exists(file));
  }
  for (int round = 1; round <= 8; ++round) {
    fs::path p = folder / ("save.grt.bad." + std::to_string(round));
    // Were KEPT_REJECTED 3, for example, numbers 1 to 5 would be gone and 6 to 8 kept.
    if (round <= 8 - Files::KEPT_REJECTED)
      EXPECT_FALSE(fs::exists(p)) << p;
    else
      EXPECT_EQ(Files::ReadText(p), "damaged " + std::to_string(round)) << p;
  }
  EXPECT_EQ(Files::ReadText(folder / "save.grt.bad"), "from an older version");
  EXPECT_FALSE(Files::MoveAside(file));  // nothing there to move
}

TEST(Files, WritersRacingOnOneFileEachLeaveAWholeFile) {
  TempFolder folder("files");
  fs::path file = folder / "save.grt";
  constexpr int WRITERS = 4, ROUNDS = 40;
  std::vector<std::string> texts;
  // The texts differ in both letter and length, 1000 to 4000 bytes, so a shortened or mixed file
  // matches none of them.
  for (int w = 0; w < WRITERS; ++w) texts.push_back(std::string(1000 * (w + 1), char('a' + w)));
  // Each thread counts in its own element, so no lock is needed; the totals are read after the
  // join.
  std::vector<int> failures(WRITERS, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < WRITERS; ++w)
    threads.emplace_back([&, w] {
      for (int r = 0; r < ROUNDS; ++r) {
        if (!Files::WriteAtomic(file, texts[w])) ++failures[w];
        // Another writer may have replaced the file in the meantime, so any of the texts is right
        // as long as it is whole.
        auto back = Files::ReadText(file);
        if (!back || std::find(texts.begin(), texts.end(), *back) == texts.end()) ++failures[w];
      }
    });
  for (auto& t : threads) t.join();
  for (int w = 0; w < WRITERS; ++w) EXPECT_EQ(failures[w], 0) << w;
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder.Path())) {
    ++files;
    EXPECT_EQ(e.path().filename(), "save.grt");
  }
  EXPECT_EQ(files, 1);
}

// A write also clears up temporaries, but only those that carry its target's name and are old
// enough that no running writer should still need them.
TEST(Files, TemporariesLeftByAKilledWriterAreRemovedOnceStale) {
  TempFolder folder("files");
  fs::path stale = folder.Write("save.grt.tmp.AbC123", "half a save");
  fs::path recent = folder.Write("save.grt.tmp.XyZ789", "a write in progress");
  fs::path other = folder.Write("settings.json.tmp.QqQ111", "another file's");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(stale, old);
  // This one is made just as old, so only its name can spare it.
  fs::last_write_time(other, old);
  ASSERT_TRUE(Files::WriteAtomic(folder / "save.grt", "whole"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_TRUE(fs::exists(other));
}

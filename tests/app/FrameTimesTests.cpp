// The frame-time readout: its percentiles, its budget count, and the runner's closing line.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "app/runner/FrameTimes.h"
#include "tests/app/HeadlessRun.h"

TEST(FrameTimes, PercentilesAreNearestRankOverTheSortedTimes) {
  app::FrameTimes t;
  EXPECT_EQ(t.Percentile(50), 0.0);
  EXPECT_EQ(t.Report("work"),
            "# frame times (work): frames=0 mean=0.00 ms p50=0.00 p90=0.00 p99=0.00 worst=0.00 "
            "over 16.7 ms: 0");
  // 1..100 ms added out of order, and two bad values that are left out.
  for (int i = 100; i >= 1; --i) t.Add(i / 1000.0);
  t.Add(-1.0);
  t.Add(std::nan(""));
  ASSERT_EQ(t.Count(), 100u);
  const struct {
    double p, ms;
  } cases[] = {{0, 1}, {1, 1}, {50, 50}, {50.5, 51}, {90, 90}, {99, 99}, {100, 100}, {150, 100}};
  for (const auto& c : cases) EXPECT_NEAR(t.Percentile(c.p), c.ms, 1e-9) << "p" << c.p;
  EXPECT_NEAR(t.MeanMs(), 50.5, 1e-9);
  EXPECT_NEAR(t.WorstMs(), 100, 1e-9);
  EXPECT_EQ(t.Over(1000.0 / 60.0), 84u);  // 17..100 ms
  t.Add(0.5);                             // a new time after a query is counted
  EXPECT_NEAR(t.Percentile(100), 500, 1e-9);
}

TEST(FrameTimes, TheRunnerPrintsTheReadoutOnlyWhenAsked) {
  const std::regex line(
      "# frame times \\(work\\): frames=30 mean=[0-9.]+ ms p50=[0-9.]+ p90=[0-9.]+ "
      "p99=[0-9.]+ worst=[0-9.]+ over 16.7 ms: [0-9]+\n");
  app_test::RunResult asked =
      app_test::RunWith({"--scene", "TestScene", "--frames", "30", "--frame-times"});
  ASSERT_EQ(asked.code, 0) << asked.err;
  EXPECT_TRUE(std::regex_search(asked.out, line)) << asked.out;
  app_test::RunResult plain = app_test::RunWith({"--scene", "TestScene", "--frames", "30"});
  EXPECT_EQ(plain.out.find("# frame times"), std::string::npos);
}

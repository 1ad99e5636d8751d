/*
 * Stores frame durations in milliseconds and works out statistics on request. Add marks the sorted
 * copy stale and Percentile rebuilds it when needed, so the three percentiles of a report share
 * one sort.
 */
#include "app/runner/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace app {

void FrameTimes::Add(double seconds) {
  // A NaN would break the ordering std::sort relies on.
  if (!std::isfinite(seconds) || seconds < 0) return;
  _ms.push_back(seconds * 1000.0);
  _sortedValid = false;
}

double FrameTimes::Percentile(double p) const {
  if (_ms.empty()) return 0;
  if (!_sortedValid) {
    _sorted = _ms;
    std::sort(_sorted.begin(), _sorted.end());
    _sortedValid = true;
  }
  const double n = static_cast<double>(_sorted.size());
  // With 5 frames, p=50 gives 2.5, rounded up to rank 3, index 2. p=0 gives rank 0, which the
  // clamp lifts to 1, the smallest time.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * n);
  const size_t at = static_cast<size_t>(std::clamp(rank, 1.0, n)) - 1;
  return _sorted[at];
}

double FrameTimes::MeanMs() const {
  if (_ms.empty()) return 0;
  return std::accumulate(_ms.begin(), _ms.end(), 0.0) / static_cast<double>(_ms.size());
}

double FrameTimes::WorstMs() const {
  return _ms.empty() ? 0 : *std::max_element(_ms.begin(), _ms.end());
}

// A frame exactly on the budget does not count.
size_t FrameTimes::Over(double budgetMs) const {
  return static_cast<size_t>(
      std::count_if(_ms.begin(), _ms.end(), [budgetMs](double ms) { return ms > budgetMs; }));
}

std::string FrameTimes::Report(const std::string& label, double budgetMs) const {
  char line[256];
  std::snprintf(line, sizeof line,
                "# frame times (%s): frames=%zu mean=%.2f ms p50=%.2f p90=%.2f p99=%.2f "
                "worst=%.2f over %.1f ms: %zu",
                label.c_str(), Count(), MeanMs(), Percentile(50), Percentile(90), Percentile(99),
                WorstMs(), budgetMs, Over(budgetMs));
  return line;
}

}  // namespace app

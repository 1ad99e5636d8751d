#pragma once
// FrameTimes: the wall-clock times of a run's frames, kept for the closing readout that
// `--frame-times` asks for: how many frames, the mean, the 50th, 90th, 99th percentiles and the
// worst, and how many frames went over a frame budget (1/60 s unless told otherwise).

#include <string>
#include <vector>

namespace app {

class FrameTimes {
 public:
  void Add(double seconds);
  size_t Count() const { return _ms.size(); }
  // The time in milliseconds below which `p` percent of the frames lie (nearest rank: the
  // smallest time at or above p percent of them); 0 without frames.
  double Percentile(double p) const;
  double MeanMs() const;
  double WorstMs() const;
  size_t Over(double budgetMs) const;
  // One closing line, e.g. "# frame times (work): frames=600 mean=3.21 ms p50=3.10 p90=3.90
  // p99=5.02 worst=7.40 over 16.7 ms: 0".
  std::string Report(const std::string& label, double budgetMs = 1000.0 / 60.0) const;

 private:
  std::vector<double> _ms;
  mutable std::vector<double> _sorted;
  mutable bool _sortedValid = false;
};

}  // namespace app

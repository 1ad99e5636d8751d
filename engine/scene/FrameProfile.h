#pragma once
// FrameProfile: where a world's frames spend their time, by engine system (physics, animation,
// audio, render, GUI) and by the components' own hooks and tasks ("scripts"), for the readout a
// developer asks for. Off by default: a frame reads no clock for it until it is switched on.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class FrameProfile {
 public:
  void Enable(bool on) { _on = on; }
  bool Enabled() const { return _on; }

  // Runs `f` and, while profiling, adds its wall time to `part` (a name that outlives the run).
  template <class F>
  void Time(std::string_view part, F&& f) {
    if (!_on) {
      f();
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    f();
    Add(part, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  void Add(std::string_view part, double seconds);

  // Seconds per part, in the order the parts first appeared.
  const std::vector<std::pair<std::string_view, double>>& Parts() const { return _parts; }
  double TotalSeconds() const;
  // One line of shares, largest first: "scripts=41.2% physics=20.3% ..." (empty without time).
  std::string Shares() const;

 private:
  bool _on = false;
  std::vector<std::pair<std::string_view, double>> _parts;
};

}  // namespace engine

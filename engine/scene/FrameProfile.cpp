/*
 * Sums seconds per part name in a list searched linearly, and formats the totals as percentages.
 * Only Add changes the list; the sum and the shares are worked out afresh on each call.
 */
#include "engine/scene/FrameProfile.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameProfile::Add(std::string_view part, double seconds) {
  for (auto& [name, total] : _parts)
    if (name == part) {
      total += seconds;
      return;
    }
  _parts.emplace_back(part, seconds);
}

double FrameProfile::TotalSeconds() const {
  double sum = 0;
  for (const auto& p : _parts) sum += p.second;
  return sum;
}

std::string FrameProfile::Shares() const {
  const double total = TotalSeconds();
  // Written as a negation so that a NaN total is turned away along with zero.
  if (!(total > 0)) return {};
  auto sorted = _parts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [name, seconds] : sorted) {
    char share[32];
    std::snprintf(share, sizeof share, "=%.1f%%", 100.0 * seconds / total);
    if (!out.empty()) out += ' ';
    out.append(name).append(share);
  }
  return out;
}

}  // namespace engine

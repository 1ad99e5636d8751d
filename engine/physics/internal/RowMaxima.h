#pragma once
// Internal to engine/physics: the highest corner of any run of cells along one row of a height
// field's grid, in constant time (a table of the maxima of runs of 1, 2, 4, ... cells per row),
// so that a line probe can pass a whole row that it crosses well above its highest corner.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace engine::physics_detail {

class RowMaxima {
 public:
  // Samples nx by nz, row by row along x (nx, nz >= 2 and heights of nx * nz samples).
  RowMaxima(const std::vector<float>& heights, int nx, int nz) : _cells(nx - 1) {
    const int rows = nz - 1;
    std::vector<double> cells(static_cast<size_t>(_cells) * rows);
    auto h = [&](int i, int j) {
      return static_cast<double>(heights[static_cast<size_t>(j) * nx + i]);
    };
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < _cells; ++i)
        cells[At(i, j)] = std::max({h(i, j), h(i + 1, j), h(i, j + 1), h(i + 1, j + 1)});
    _levels.push_back(std::move(cells));
    for (int run = 2; run <= _cells; run *= 2) {
      const std::vector<double>& half = _levels.back();
      std::vector<double> next(half.size());
      for (int j = 0; j < rows; ++j)
        for (int i = 0; i + run <= _cells; ++i)
          next[At(i, j)] = std::max(half[At(i, j)], half[At(i + run / 2, j)]);
      _levels.push_back(std::move(next));
    }
  }

  // The highest corner of cells i0..i1 of row j (0 <= i0 <= i1 < cells, j a row).
  double Highest(int j, int i0, int i1) const {
    const auto run = static_cast<unsigned>(i1 - i0 + 1);
    const int level = std::bit_width(run) - 1;
    const std::vector<double>& v = _levels[static_cast<size_t>(level)];
    return std::max(v[At(i0, j)], v[At(i1 + 1 - (1 << level), j)]);
  }

 private:
  size_t At(int i, int j) const {
    return static_cast<size_t>(j) * static_cast<size_t>(_cells) + static_cast<size_t>(i);
  }

  int _cells;
  std::vector<std::vector<double>> _levels;
};

}  // namespace engine::physics_detail

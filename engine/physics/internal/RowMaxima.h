#pragma once
// Internal to engine/physics: the highest corner of any run of cells along one row of a height
// field's grid, or along a band of BAND rows, in constant time (tables of the maxima of runs of
// 1, 2, 4, ... cells), so that a line probe can pass a whole row or band that it crosses well
// above its highest corner.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

namespace engine::physics_detail {

class RowMaxima {
 public:
  static constexpr int BAND = 8;  // rows to a band (the last band may have fewer)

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
    const int bands = (rows + BAND - 1) / BAND;
    std::vector<double> banded(static_cast<size_t>(_cells) * bands, cells[0]);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < _cells; ++i) {
        double& b = banded[At(i, j / BAND)];
        b = j % BAND == 0 ? cells[At(i, j)] : std::max(b, cells[At(i, j)]);
      }
    Build(_rows, std::move(cells), rows);
    Build(_bands, std::move(banded), bands);
  }

  // The highest corner of cells i0..i1 of row j (0 <= i0 <= i1 < cells, j a row).
  double Highest(int j, int i0, int i1) const { return Query(_rows, j, i0, i1); }
  // The same for band b (rows b * BAND to b * BAND + BAND - 1).
  double BandHighest(int b, int i0, int i1) const { return Query(_bands, b, i0, i1); }

 private:
  using Levels = std::vector<std::vector<double>>;

  size_t At(int i, int j) const {
    return static_cast<size_t>(j) * static_cast<size_t>(_cells) + static_cast<size_t>(i);
  }
  void Build(Levels& levels, std::vector<double> first, int rows) const {
    levels.push_back(std::move(first));
    for (int run = 2; run <= _cells; run *= 2) {
      const std::vector<double>& half = levels.back();
      std::vector<double> next(half.size());
      for (int j = 0; j < rows; ++j)
        for (int i = 0; i + run <= _cells; ++i)
          next[At(i, j)] = std::max(half[At(i, j)], half[At(i + run / 2, j)]);
      levels.push_back(std::move(next));
    }
  }
  double Query(const Levels& levels, int j, int i0, int i1) const {
    const auto run = static_cast<unsigned>(i1 - i0 + 1);
    const int level = std::bit_width(run) - 1;
    const std::vector<double>& v = levels[static_cast<size_t>(level)];
    return std::max(v[At(i0, j)], v[At(i1 + 1 - (1 << level), j)]);
  }

  int _cells;
  Levels _rows, _bands;
};

}  // namespace engine::physics_detail

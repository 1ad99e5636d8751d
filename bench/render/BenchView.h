#pragma once
// The offscreen 1280x720 GL view the renderer benchmarks draw into: opened once per program,
// shared by every benchmark; where none can be made the benchmark is skipped with the reason.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/frontend/FrontEnd.h"

namespace bench {

constexpr int VIEW_WIDTH = 1280, VIEW_HEIGHT = 720;

inline std::unique_ptr<app::OffscreenView>& View() {
  static std::unique_ptr<app::OffscreenView> v;
  return v;
}

// Opens the view on first use; false (and the benchmark skipped) where there is no GL.
inline bool OpenView(benchmark::State& state) {
  std::string error;
  if (!View()) {
    View() = std::make_unique<app::OffscreenView>();
    if (!View()->Open(VIEW_WIDTH, VIEW_HEIGHT, error)) {
      View().reset();
      state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace bench

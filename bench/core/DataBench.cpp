// Reading the content dialect: one object with N keys (the argument). Linear reading keeps the
// time per key flat from 1,000 to 100,000 keys; items/s counts keys.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Data.h"

namespace {

std::string ObjectWithKeys(int n) {
  std::string text = "{";
  for (int i = 0; i < n; ++i)
    text += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  return text + "}";
}

void ReadObject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = ObjectWithKeys(n);
  for (auto _ : state) {
    engine::DataParseResult r = engine::ParseDataText(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(ReadObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

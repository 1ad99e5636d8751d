// The fewest-links search on a dense level graph: the literal expansion against the fast search
// that returns the same path. 500 nodes scattered over 160 x 160 m, linked within 30 m (two nodes
// of scale 1), about 48 links per node. Each iteration runs every query
// pair of one hop distance (the argument); items/s counts queries.

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/world/NavPathSearch.h"

namespace {

struct DenseGraph {
  game::NavAdjacency links;
  game::NavGraph graph;  // the same links with their reverse-link table, built once
  std::vector<std::pair<int, int>> pairs;  // start and goal of the queries, by hop distance
  double linksPerNode = 0;
};

const DenseGraph& Graph(int hops) {
  static std::vector<DenseGraph> graphs(8);
  DenseGraph& g = graphs[hops];
  if (!g.links.empty()) return g;
  engine::Rng rng(500);
  const int n = 500;
  std::vector<float> x(n), z(n);
  for (int i = 0; i < n; ++i) {
    x[i] = rng.Range(0.0f, 160.0f);
    z[i] = rng.Range(0.0f, 160.0f);
  }
  g.links.assign(n, {});
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (a != b && std::hypot(x[a] - x[b], z[a] - z[b]) <= 30.0f) g.links[a].push_back(b);
  for (const auto& list : g.links) g.linksPerNode += static_cast<double>(list.size()) / n;
  g.graph.SetLinks(g.links);
  for (int s = 0; s < n && g.pairs.size() < 16; s += 7) {
    std::vector<int> d = game::HopsToGoal(g.links, (s * 31 + 11) % n);
    if (d[s] == hops) g.pairs.emplace_back(s, (s * 31 + 11) % n);
  }
  return g;
}

void Literal(benchmark::State& state) {
  const DenseGraph& g = Graph(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (auto [s, t] : g.pairs) {
      auto r = game::LiteralFewestLinks(g.links, s, t, 50'000'000);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.pairs.size()));
  state.counters["pairs"] = static_cast<double>(g.pairs.size());
  state.counters["links/node"] = g.linksPerNode;
}

void Fast(benchmark::State& state) {
  const DenseGraph& g = Graph(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (auto [s, t] : g.pairs) {
      auto r = game::FewestLinks(g.graph, s, t);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.pairs.size()));
  state.counters["pairs"] = static_cast<double>(g.pairs.size());
  state.counters["links/node"] = g.linksPerNode;
}

// A goal in a separate part of the graph: the literal search would run until memory runs out;
// the fast one answers after one breadth-first pass.
void FastUnreachable(benchmark::State& state) {
  game::NavAdjacency links = Graph(2).links;
  links.emplace_back();  // an island node nobody links to
  const int island = static_cast<int>(links.size()) - 1;
  const game::NavGraph graph(std::move(links));
  for (auto _ : state) {
    auto r = game::FewestLinks(graph, 0, island);
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

BENCHMARK(Literal)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fast)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastUnreachable)->Unit(benchmark::kMicrosecond);

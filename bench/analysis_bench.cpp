// Times the response-time analysis on generated node sets of several sizes
// under several bus models, and the straightforward analysis of the tests
// beside it on the sizes where it finishes in reasonable time.

#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/rta.h"
#include "globals.h"
#include "rta_reference.h"
#include "rta_support.h"

namespace {

const int cores = 16;
const int banks = 16;

// One generated node set on one platform, restored to its initial release
// dates before every run.
class Workload {
 public:
  Workload(const std::string& bus, int n) : platform(bus, cores, banks, false) {
    buildLayeredGraph(nodes, n, cores, banks);
    nodes.setName("bench" + std::to_string(n));
  }

  void reset() {
    for (longint_t i = 0; i < nodes.getSize(); ++i) nodes.setReleaseDate(static_cast<int>(i), 0);
  }

  std::vector<longint_t> results() const {
    std::vector<longint_t> values;
    for (longint_t i = 0; i < nodes.getSize(); ++i) {
      values.push_back(nodes.getResponseTime(static_cast<int>(i)));
      values.push_back(nodes.getReleaseDate(static_cast<int>(i)));
    }
    return values;
  }

  Nodeset nodes;
  TestPlatform platform;
};

// Sends std::cout to a discarded buffer while the analyses run (falling
// response times warn at every verbosity).
class QuietOutput {
 public:
  QuietOutput() : saved(std::cout.rdbuf(sink.rdbuf())) {}
  ~QuietOutput() { std::cout.rdbuf(saved); }

 private:
  std::ostringstream sink;
  std::streambuf* saved;
};

// Beside the times, the paths the analysis took: a fast path that stops
// serving shows here before the times tell.
void reportPaths(benchmark::State& state, const ResponseTimeAnalysis& analysis) {
  const AnalysisRecord& r = analysis.record();
  const auto count = [&state](const char* name, std::uint64_t value) {
    state.counters[name] = static_cast<double>(value);
  };
  count("inOrder", r.releaseOrderSettlings);
  count("undone", r.releaseOrderAbandoned);
  count("kept", r.keptFromLastSettling);
  count("byPass", r.passSettlings);
  count("passes", r.passes);
  count("stale", r.staleComputed);
  count("skipped", r.staleSkipped);
  count("swept", r.windows.swept);
  count("indexed", r.windows.indexed);
  count("walked", r.windows.walked);
}

void reportPaths(benchmark::State&, const ReferenceAnalysis&) {}

template <typename AnalysisType>
int runOnce(Workload& w, benchmark::State& state) {
  state.PauseTiming();
  w.reset();
  AnalysisType analysis(&w.nodes, &w.platform.proc);
  state.ResumeTiming();
  const int status = analysis.analyse();
  state.counters["outer"] = analysis.getOuterLoopIter();
  reportPaths(state, analysis);
  return status;
}

void fastAnalysis(benchmark::State& state, const std::string& bus, int n) {
  Workload w(bus, n);
  QuietOutput quiet;
  for (auto _ : state)
    if (runOnce<ResponseTimeAnalysis>(w, state) != 0) state.SkipWithError("analysis failed");
}

// The fast analysis as printing the pass counts asks for: settling pass by pass.
void passAnalysis(benchmark::State& state, const std::string& bus, int n) {
  Workload w(bus, n);
  QuietOutput quiet;
  VERBOSE = 2;
  for (auto _ : state)
    if (runOnce<ResponseTimeAnalysis>(w, state) != 0) state.SkipWithError("analysis failed");
  VERBOSE = 0;
}

// The straightforward analysis, checked against the fast one on the same set.
void referenceAnalysis(benchmark::State& state, const std::string& bus, int n) {
  Workload fast(bus, n);
  Workload w(bus, n);
  QuietOutput quiet;
  ResponseTimeAnalysis(&fast.nodes, &fast.platform.proc).analyse();
  for (auto _ : state)
    if (runOnce<ReferenceAnalysis>(w, state) != 0) state.SkipWithError("analysis failed");
  if (w.results() != fast.results()) state.SkipWithError("results differ from the fast analysis");
}

}  // namespace

int main(int argc, char** argv) {
  VERBOSE = 0;
  // The straightforward analysis redoes a whole pass per refreshed entry, so
  // it runs on the smallest sets only, and not under BusFP, whose hundreds of
  // outer iterations would take it hours. BusFIFO and BusFP need many more
  // outer iterations than the others, and BusFP settles pass by pass: its
  // 2000-node set takes about a minute, its 8000-node set would take hours.
  const struct {
    std::string bus;
    std::vector<int> sizes;
    bool reference;
  } cases[] = {
      {"PerfectBus", {500, 2000, 8000}, true}, {"BusTDMA", {500, 2000, 8000}, true},
      {"BusRR", {500, 2000, 8000}, true},      {"BusVesk", {500, 2000, 8000}, true},
      {"BusFIFO", {500, 2000, 8000}, true},    {"BusFP", {500, 2000}, false},
  };
  for (const auto& c : cases) {
    for (int n : c.sizes)
      benchmark::RegisterBenchmark(("fast/" + c.bus + "/" + std::to_string(n)).c_str(),
                                   fastAnalysis, c.bus, n)
          ->Unit(benchmark::kMillisecond);
    if (c.bus == "BusRR" || c.bus == "BusVesk" || c.bus == "BusFIFO")
      for (int n : c.sizes)
        benchmark::RegisterBenchmark(("passes/" + c.bus + "/" + std::to_string(n)).c_str(),
                                     passAnalysis, c.bus, n)
            ->Unit(benchmark::kMillisecond);
    if (c.reference)
      benchmark::RegisterBenchmark(("reference/" + c.bus + "/500").c_str(), referenceAnalysis,
                                   c.bus, 500)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

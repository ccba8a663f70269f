#ifndef TOLLBRIG_TESTS_RTA_SUPPORT_H
#define TOLLBRIG_TESTS_RTA_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Bus/bus.h"
#include "Bus/busModel.h"
#include "Bus/windowPaths.h"
#include "Platform/core.h"
#include "Platform/processor.h"
#include "nodeset.h"
#include "nodesetBuilder.h"

// Bus and platform builders shared by the analysis tests and benchmarks, with
// the generated node sets of the benchmark; other node sets come from
// nodesetBuilder.h.

// The paths that answered a bus model's window questions, for the message of
// a test that compares them with the plain walks.
inline std::string pathsTaken(const WindowPaths& paths) {
  const std::pair<const char*, std::uint64_t> taken[] = {
      {"sweep", paths.swept}, {"index", paths.indexed}, {"plain walk", paths.walked}};
  std::string names = "answered by";
  const char* separator = " ";
  for (const auto& [name, count] : taken)
    if (count != 0) {
      names.append(separator).append(name);
      separator = ", ";
    }
  return *separator == ' ' ? names.append(" no window path") : names;
}

inline std::unique_ptr<Bus> makeBus(const std::string& name, Processor* p) {
  const BusModel* model = findBusModel(name);
  return model == nullptr ? nullptr : model->make(p);
}

// Every bus model that gives a value, in the order the randomized tests cycle
// through (the order decides which generated case meets which model).
inline const std::vector<std::string>& workingBuses() {
  static const std::vector<std::string> names = {"PerfectBus", "BusRR",      "BusRRnr", "BusPessRR",
                                                 "BusFIFO",    "BusFP",      "BusTDMA", "BusVesk",
                                                 "BusVesknr",  "BusPessVesk"};
  return names;
}

// A processor as the platform builder leaves it: real cores 0 to cores - 1 and
// both pseudo-cores.
struct TestPlatform {
  struct Delays {
    int mem = 10;
    int acc = 3;
    int burst = 5;
  };

  TestPlatform(const std::string& busName, int cores, int banks, bool oldConfig)
      : TestPlatform(busName, cores, banks, oldConfig, Delays{}) {}

  TestPlatform(const std::string& busName, int cores, int banks, bool oldConfig, Delays d)
      : core(&proc) {
    proc.init("test", cores, &core, nullptr, nullptr, nullptr, nullptr, d.mem, d.acc, d.burst,
              nullptr);
    bus = makeBus(busName, &proc);
    proc.setBus(bus.get());
    proc.setNumberOfBanks(banks);
    proc.setOldConfig(oldConfig);
    proc.setTx(true);
    proc.setRx(true);
  }

  Processor proc;
  Core core;
  std::unique_ptr<Bus> bus;
};

// A layered task graph of n nodes: every node waits for a few recent nodes,
// priorities rise with the index (with ties), a tenth of the nodes each sit on
// the Rx and Tx pseudo-cores and the others on the real cores 0 to cores - 1,
// and every node accesses one to three of the banks 0 to banks - 1. At the
// default delays its memory accesses take about 40 % of its processing time;
// heavier traffic ties the response times closer to the release dates and
// multiplies the outer iterations.
inline std::vector<NodeSpec> layeredTasks(int n, int cores, int banks) {
  std::mt19937_64 rng(0x5eed0000u + n);
  const auto pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  std::vector<NodeSpec> tasks;
  tasks.reserve(n);
  int priority = 0;
  for (int i = 0; i < n; ++i) {
    NodeSpec t;
    t.name = "t" + std::to_string(i);
    const int place = pick(0, 9);
    t.core = place == 0 ? rxCoreId : place == 1 ? txCoreId : pick(0, cores - 1);
    t.demand = pick(100, 2000);
    std::vector<int> used;
    for (int count = pick(1, 3); static_cast<int>(used.size()) < count;) {
      const int bank = pick(0, banks - 1);
      if (std::find(used.begin(), used.end(), bank) != used.end()) continue;
      used.push_back(bank);
      const int accesses = pick(1, 40);
      t.accesses.emplace_back(bank, accesses);
      t.transactions.emplace_back(bank, pick(0, 3) == 0 ? pick(1, accesses) : accesses);
    }
    priority += pick(0, 2) == 0 ? 0 : 1;
    t.priority = priority;
    const int window = std::min(i, 4 * cores);
    for (int d = pick(0, std::min(3, window)); d > 0; --d) {
      const longint_t dep = i - pick(1, window);
      if (std::find(t.deps.begin(), t.deps.end(), dep) == t.deps.end()) t.deps.push_back(dep);
    }
    t.traces = {"trace" + std::to_string(i)};
    tasks.push_back(std::move(t));
  }
  return tasks;
}

// Builds layeredTasks into set, without periods, as the node-set readers leave them.
inline void buildLayeredGraph(Nodeset& set, int n, int cores, int banks) {
  buildGraph(set, layeredTasks(n, cores, banks));
  for (longint_t i = 0; i < set.getSize(); ++i) set.setPeriod(static_cast<int>(i), ~0UL);
}

#endif

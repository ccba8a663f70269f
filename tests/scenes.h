#ifndef TOLLBRIG_TESTS_SCENES_H
#define TOLLBRIG_TESTS_SCENES_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nodeset.h"
#include "rta_support.h"

// Random node sets whose dates and response times sit near 0 or near the top
// of the 64-bit range, so that windows and intervals also wrap around. Large
// ones may also take delays near 2^31, the largest an int holds, and may take
// demands near 2^34, some of each small: the cycles of a large delay and a
// large demand pass 2^64, those of the others stay below.
class Scenes {
 public:
  explicit Scenes(std::uint64_t seed) : rng(seed) {}

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  longint_t time() {
    return pick(0, 5) == 0 ? ~0UL - pick(0, 40) : static_cast<longint_t>(pick(0, 60));
  }

  // Mostly with the Tx and Rx cores, sometimes without one of them.
  std::unique_ptr<TestPlatform> platform(const std::string& bus, int cores, int banks,
                                         bool large = false) {
    const bool largeDelays = large && pick(0, 2) != 0;
    auto p = std::make_unique<TestPlatform>(
        bus, cores, banks, pick(0, 1) == 1,
        TestPlatform::Delays{delay(12, largeDelays), delay(4, largeDelays), delay(6, largeDelays)});
    p->proc.setTx(pick(0, 4) != 0);
    p->proc.setRx(pick(0, 4) != 0);
    return p;
  }

  void fill(Nodeset& ns, int cores, int banks, int most = 12, bool large = false) {
    const bool largeDemands = large && pick(0, 2) != 0;
    std::vector<NodeSpec> tasks;
    const int n = pick(1, most);
    for (int i = 0; i < n; ++i) {
      NodeSpec t;
      t.name = "t" + std::to_string(i);
      // Now and then on a core the processor lacks.
      const int place = pick(-2, cores + 1);
      t.core = place == -2     ? txCoreId
               : place == -1   ? rxCoreId
               : place > cores ? cores
                               : std::min(place, cores - 1);
      t.demand = pick(0, 30);
      for (int b = 0; b < banks; ++b)
        if (pick(0, 2) != 0) {
          t.accesses.emplace_back(b, demand(1, 9, largeDemands));
          t.transactions.emplace_back(b, demand(0, 9, largeDemands));
          // A bank listed twice: the first entry counts.
          if (pick(0, 5) == 0) t.transactions.emplace_back(b, demand(0, 9, largeDemands));
        }
      t.priority = pick(0, 3);
      tasks.push_back(std::move(t));
    }
    buildGraph(ns, tasks);
    for (int i = 0; i < n; ++i) {
      ns.setReleaseDate(i, time());
      ns.setResponseTime(i, time());
      if (pick(0, 2) == 0) ns.setMemDemand(i, demand(1, 4, largeDemands));
      ns.setPeriod(i, pick(0, 3) == 0 ? 0 : pick(1, 80));
    }
  }

  // Small release dates, and response times that are 0 only where a node has
  // no work to do, as a settling leaves them; the distinct dates in order.
  std::vector<longint_t> settle(Nodeset& ns) {
    std::vector<longint_t> dates;
    for (int i = 0; i < static_cast<int>(ns.getSize()); ++i) {
      ns.setReleaseDate(i, pick(0, 3) == 0 ? 0 : pick(0, 60));
      const bool idle = ns.getProcDemand(i) == 0 && pick(0, 1) == 0;
      ns.setResponseTime(i, idle ? 0 : pick(1, 60));
      dates.push_back(ns.getReleaseDate(i));
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
  }

 private:
  int delay(int most, bool large) {
    return large && pick(0, 2) != 0 ? INT_MAX - pick(0, 1 << 16) : pick(0, most);
  }
  longint_t demand(int lo, int hi, bool large) {
    if (large && pick(0, 2) == 0) return (longint_t{1} << 34) - (1 << 10) + pick(0, 1 << 11);
    return static_cast<longint_t>(pick(lo, hi));
  }

  std::mt19937_64 rng;
};

// A scene under the run's bus model: a random platform and a node set on it.
struct Scene {
  Scene(Scenes& scenes, int run, bool large = false)
      : bus(workingBuses()[run % workingBuses().size()]),
        cores(scenes.pick(1, 3)),
        banks(scenes.pick(1, 3)),
        platform(scenes.platform(bus, cores, banks, large)) {
    scenes.fill(ns, cores, banks, 12, large);
  }
  const std::string bus;
  const int cores;
  const int banks;
  const std::unique_ptr<TestPlatform> platform;
  Nodeset ns;
};

#endif

/*
 * Checks node-set schedulability by nested fixed points. The inner loop recomputes every node's
 * response time until none changes, refreshing one stored entry per pass. The outer step then
 * raises release dates from dependencies and same-core nodes until they settle. The whole cycle
 * repeats while any release date moved. Finish dates are then compared with deadlines. Results are
 * kept only in the node set and in the schedulable flag and outer-iteration count.
 */
#ifndef TOLLBRIG_TESTS_RTA_REFERENCE_H
#define TOLLBRIG_TESTS_RTA_REFERENCE_H

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Bus/bus.h"
#include "Platform/core.h"
#include "Platform/processor.h"
#include "count.h"
#include "globals.h"
#include "nodeset.h"

// The response-time analysis written plainly, one full pass per refreshed
// entry, to check the fast analysis against. Response times and finish dates
// stay at 2^64 - 1 instead of wrapping.
class ReferenceAnalysis {
 public:
  ReferenceAnalysis(Nodeset* n, Processor* p) : ns(n), proc(p) {}

  bool isSchedulable() const { return schedulable; }
  int getOuterLoopIter() const { return outerLoopIter; }

  void computeResponseTime() {
    for (longint_t k = 0; k < ns->getSize(); ++k) {
      const int i = static_cast<int>(k);
      // The equation's window is the node's own stored response time, and the new value replaces
      // it at once, before the next node is evaluated.
      ns->setResponseTime(i, equation(i).value);
    }
  }

  // The right side of node i's response-time equation, and whether it stands
  // for a value past 2^64 - 1: its terms sum past it, or one of them is
  // 2^64 - 1 after a model's sum or product passed it.
  struct Equation {
    longint_t value;
    bool passed;
  };
  Equation equation(int i) {
    const longint_t window = ns->getResponseTime(i);
    bool ownPassed = false;
    const longint_t own =
        sum(ns->getProcDemand(i), proc->getCore()->getInterference(i, window, ns, 0), ownPassed);
    bool busPassed = false;
    const SaturationWatch watch;
    longint_t bus = 0;
    for (int b = 0; b < proc->getNumberOfBanks(); ++b)
      bus = sum(bus, proc->getBus()->getInterference(i, window, ns, b), busPassed);
    // A saturated bus total only counts as passed if it is exactly 2^64 - 1 and either a sum here
    // or the watch saw a pass during the bus calls.
    busPassed = bus == ~0UL && (busPassed || watch.passed());
    bool sumPassed = false;
    const longint_t r = sum(own, bus, sumPassed);
    return {r, ownPassed || busPassed || sumPassed};
  }

  int analyse() {
    const longint_t n = ns->getSize();
    std::vector<longint_t> prevR(n), rel0(n);
    // The release dates as given form the floor of every release date recomputed below.
    for (longint_t i = 0; i < n; ++i) rel0[i] = rel(i);
    outerLoopIter = 0;
    std::vector<std::vector<longint_t>> starts;
    bool changed = true;
    while (changed) {
      std::vector<longint_t> dates(n);
      for (longint_t i = 0; i < n; ++i) dates[i] = rel(i);
      // Seeing the same release-date vector at the start of two outer iterations means the
      // analysis would repeat without end.
      if (std::find(starts.begin(), starts.end(), dates) != starts.end())
        return fail("Error: the analysis does not converge.");
      starts.push_back(dates);

      for (longint_t i = 0; i < n; ++i) {
        // Each inner fixed point restarts from the processor demand. Under the old configuration
        // the memory demand of each bank times the memory delay is added, saturating at 2^64 - 1.
        prevR[i] = ns->getProcDemand(at(i));
        if (proc->isOldConfig())
          for (int b = 0; b < proc->getNumberOfBanks(); ++b)
            prevR[i] = sum(prevR[i], product(ns->getMemDemandPerBank(at(i), b),
                                             static_cast<longint_t>(proc->getMemDelay())));
        ns->setResponseTime(at(i), prevR[i]);
      }
      int passes = 0;
      std::set<std::pair<std::vector<longint_t>, std::vector<longint_t>>> seen;
      while (true) {
        computeResponseTime();
        // A bus failure returns 1 without printing an error message.
        if (proc->getBus()->hasFailed()) return 1;
        longint_t i = 0;
        while (i < n && prevR[i] == R(i)) ++i;
        if (i == n) break;
        std::vector<longint_t> now(n);
        for (longint_t k = 0; k < n; ++k) now[k] = R(k);
        // A pair of current and previous vectors seen before means the passes have returned to an
        // earlier state.
        if (!seen.emplace(now, prevR).second) return fail("Error: the analysis does not converge.");
        // A response time that shrank is reported with the node's first trace, or nothing if it
        // has none, but it is still accepted.
        if (prevR[i] > R(i)) {
          const auto& traces = ns->getTraceVector(at(i));
          std::cout << "Warning: task ID " << i << ": " << (traces.empty() ? "" : traces[0])
                    << " old " << prevR[i] << " new " << R(i) << '\n';
        }
        prevR[i] = R(i);
        ++passes;
      }
      // The count includes the final pass that changed nothing.
      if (VERBOSE > 1)
        std::cout << "WCRT Computation Fixed-Point: " << passes + 1 << " iterations.\n";

      changed = false;
      bool passChanged = true;
      for (longint_t pass = 1; passChanged; ++pass) {
        passChanged = false;
        longint_t first = 0;
        for (longint_t i = 0; i < n; ++i) {
          longint_t r = rel0[i];
          // Example: rel0 = 0 and one dependency with R = 30 and release 10 gives r = 40.
          for (longint_t d : ns->getDepsVector(at(i))) r = std::max(r, sum(R(d), rel(d)));
          // Nodes on the same core with a smaller priority value also push the release date past
          // their finish.
          if (const auto* list = ns->getNodesPerCore(ns->getAssignedTo(at(i))))
            for (longint_t j : *list)
              if (ns->getPriority(at(j)) < ns->getPriority(at(i)))
                r = std::max(r, sum(R(j), rel(j)));
          if (r != rel(i)) {
            ns->setReleaseDate(at(i), r);
            if (!passChanged) first = i;
            passChanged = changed = true;
          }
        }
        // If release dates are still moving after n + 1 passes, this is reported as a cycle
        // through the first node changed in that pass.
        if (passChanged && pass > n + 1)
          return fail("Error: dependency cycle through node '" + ns->getTaskName(at(first)) + "'.");
      }
      ++outerLoopIter;
      if (VERBOSE > 3) {
        const std::string path =
            TMPDIR + "/image_" + ns->getName() + "_iter_" + std::to_string(outerLoopIter) + ".yaml";
        std::cout << " Iteration " << outerLoopIter << " written in " << path << '\n';
        std::cout.flush();
        // A failed export only warns; the analysis continues.
        if (ns->exportYAML(schedulable, path, "") != 0)
          std::cerr << "Warning: the image of iteration " << outerLoopIter
                    << " was not written; the analysis goes on." << std::endl;
      }
    }
    if (VERBOSE > 1) std::cout << "Release Date Fixed-Point: " << outerLoopIter << " iterations.\n";

    for (longint_t i = 0; i < n; ++i) {
      // Example: R = 2^64 - 6 and release 10 would pass 2^64 - 1, so the finish is shown as 2^64 -
      // 1 and the task misses its deadline.
      const bool beyond = R(i) > ~0UL - rel(i) || (R(i) == ~0UL && equation(at(i)).passed);
      const longint_t finish = beyond ? ~0UL : R(i) + rel(i);
      const longint_t deadline = ns->getDeadline(at(i));
      if (beyond || finish > deadline) {
        schedulable = false;
        if (VERBOSE > 1)
          std::cout << "\033[1;31m Task '" << ns->getTaskName(at(i))
                    << "' exceeded its deadline: finish date = " << finish
                    << ", deadline = " << deadline << "\033[0m\n";
      }
      if (VERBOSE > 2)
        std::cout << " Task '" << ns->getTaskName(at(i)) << "': R_" << i << " = " << R(i)
                  << ". Release_" << i << " = " << rel(i) << ". D_" << i << " = " << deadline
                  << ".\n";
    }
    std::cout.flush();
    // Returns 0 even when a deadline is missed; callers read isSchedulable.
    return 0;
  }

 private:
  static int at(longint_t i) { return static_cast<int>(i); }
  static longint_t sum(longint_t a, longint_t b) {
    bool passed = false;
    return sum(a, b, passed);
  }
  static longint_t sum(longint_t a, longint_t b, bool& passed) {
    // The flag only ever turns on, so one flag can gather several sums.
    passed = passed || a > ~0UL - b;
    return a > ~0UL - b ? ~0UL : a + b;
  }
  static longint_t product(longint_t a, longint_t b) {
    // A zero factor gives 0; a product past 2^64 - 1 gives 2^64 - 1.
    return b != 0 && a > ~0UL / b ? ~0UL : a * b;
  }
  longint_t R(longint_t i) const { return ns->getResponseTime(at(i)); }
  longint_t rel(longint_t i) const { return ns->getReleaseDate(at(i)); }

  static int fail(const std::string& message) {
    std::cout.flush();
    std::cerr << message << std::endl;
    return 1;
  }

  Nodeset* ns;
  Processor* proc;
  bool schedulable = true;
  int outerLoopIter = 0;
};

#endif

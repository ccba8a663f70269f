#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/passSettling.h"
#include "Platform/rta.h"
#include "globals.h"
#include "rta_reference.h"
#include "rta_support.h"
#include "testSupport.h"

namespace {

// Sets VERBOSE and TMPDIR for one test and restores them.
class Settings {
 public:
  explicit Settings(int level, std::string tmp = TMPDIR) : verbose(level), oldTmp(TMPDIR) {
    TMPDIR = std::move(tmp);
  }
  ~Settings() { TMPDIR = oldTmp; }

 private:
  VerboseLevel verbose;
  std::string oldTmp;
};

struct Outcome {
  int status = 0;
  bool schedulable = true;
  int outerLoopIter = 0;
  std::vector<longint_t> responseTimes;
  std::vector<longint_t> releaseDates;
  std::string out;
  std::string err;
  // How the bus answered the fast analysis, to name its paths in a failure;
  // not compared.
  WindowPaths windows;
  auto results() const {
    return std::tie(status, schedulable, outerLoopIter, responseTimes, releaseDates, out, err);
  }
  bool operator==(const Outcome& other) const { return results() == other.results(); }
};

template <typename AnalysisType>
Outcome runAnalysis(AnalysisType& analysis, const Nodeset& ns) {
  Outcome o;
  CapturedStdout capturedOut;
  CapturedStderr capturedErr;
  o.status = analysis.analyse();
  o.out = capturedOut.text();
  o.err = capturedErr.text();
  o.schedulable = analysis.isSchedulable();
  o.outerLoopIter = analysis.getOuterLoopIter();
  for (longint_t i = 0; i < ns.getSize(); ++i) {
    o.responseTimes.push_back(ns.getResponseTime(static_cast<int>(i)));
    o.releaseDates.push_back(ns.getReleaseDate(static_cast<int>(i)));
  }
  return o;
}

Outcome analyse(Nodeset& ns, TestPlatform& platform) {
  ResponseTimeAnalysis rta;
  rta.init(&ns, &platform.proc);
  Outcome o = runAnalysis(rta, ns);
  o.windows = rta.record().windows;
  return o;
}

// A model for the mends: its answer is given by a function of the node set.
class ScriptedBus : public Bus {
 public:
  typedef longint_t (*Script)(int i, longint_t t, Nodeset* ns);
  ScriptedBus(Processor* p, Script s) : Bus(p), script(s) {}
  longint_t getInterference(int i, longint_t t, Nodeset* ns, int) override {
    return script(i, t, ns);
  }

 private:
  Script script;
};

// One that declares it reads by overlap, and every response time by priority:
// a pass computes a node again only where a change reaches it.
class ScriptedPriorityBus : public ScriptedBus {
 public:
  using ScriptedBus::ScriptedBus;
  Reads reads() const override { return Reads::Overlapping; }
  bool readsByPriority(const Nodeset&, int) const override { return true; }
};

template <typename Model = ScriptedBus>
void useBus(TestPlatform& platform, ScriptedBus::Script script) {
  platform.bus = std::make_unique<Model>(&platform.proc, script);
  platform.proc.setBus(platform.bus.get());
}

TEST(ResponseTimeAnalysis, TwoNodesUnderPerfectBusNeedTwoOuterIterations) {
  Settings settings(3);
  TestPlatform platform("PerfectBus", 2, 1, false);
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .deadline = 100},
                  {.name = "b", .core = 1, .demand = 20, .deps = {0}, .deadline = 25}});
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.responseTimes, (std::vector<longint_t>{10, 20}));
  EXPECT_EQ(o.releaseDates, (std::vector<longint_t>{0, 10}));
  EXPECT_EQ(o.outerLoopIter, 2);
  EXPECT_FALSE(o.schedulable);
  EXPECT_EQ(o.out,
            "WCRT Computation Fixed-Point: 1 iterations.\n"
            "WCRT Computation Fixed-Point: 1 iterations.\n"
            "Release Date Fixed-Point: 2 iterations.\n"
            " Task 'a': R_0 = 10. Release_0 = 0. D_0 = 100.\n"
            "\033[1;31m Task 'b' exceeded its deadline: finish date = 30, deadline = 25\033[0m\n"
            " Task 'b': R_1 = 20. Release_1 = 10. D_1 = 25.\n");
  EXPECT_EQ(o.err, "");
}

TEST(ResponseTimeAnalysis, ReleaseDatesFollowPredecessorsAndHigherPrioritiesOfTheCore) {
  Settings settings(0);
  const struct {
    int priorityA, priorityB;
    longint_t releaseC;
    std::vector<longint_t> expected;
  } cases[] = {
      {1, 2, 0, {0, 10, 30}},   // b waits for a, c for both
      {2, 1, 0, {20, 0, 30}},   // a waits for b
      {1, 1, 0, {0, 0, 20}},    // equal priorities do not wait
      {1, 2, 50, {0, 10, 50}},  // c's own date is later than its predecessors' finish
  };
  for (const auto& c : cases) {
    TestPlatform platform("PerfectBus", 2, 1, false);
    Nodeset ns;
    buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .priority = c.priorityA},
                    {.name = "b", .core = 0, .demand = 20, .priority = c.priorityB},
                    {.name = "c", .core = 1, .demand = 5, .deps = {0, 1}, .release = c.releaseC}});
    const Outcome o = analyse(ns, platform);
    EXPECT_EQ(o.releaseDates, c.expected) << c.priorityA << " " << c.priorityB;
  }
}

TEST(ResponseTimeAnalysis, FinishingAtTheDeadlineIsSchedulable) {
  Settings settings(2);
  const struct {
    longint_t deadline;
    bool schedulable;
  } cases[] = {{15, true}, {14, false}, {0, false}};
  for (const auto& c : cases) {
    TestPlatform platform("PerfectBus", 1, 1, false);
    Nodeset ns;
    buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .release = 5, .deadline = c.deadline}});
    const Outcome o = analyse(ns, platform);
    EXPECT_EQ(o.schedulable, c.schedulable) << c.deadline;
    EXPECT_EQ(o.out.find("exceeded its deadline") != std::string::npos, !c.schedulable);
  }
}

TEST(ResponseTimeAnalysis, FinishDatesPastTheLargestDateMissTheDeadline) {
  const longint_t last = ~0UL;
  const std::string miss = "\033[1;31m Task 'a' exceeded its deadline: finish date = ";
  const struct {
    const char* name;
    longint_t demand, release, deadline;
    ScriptedBus::Script bus;  // none: PerfectBus
    std::string missLine;     // empty: schedulable
  } cases[] = {
      {"passes the largest date", last, 640, 60000, nullptr,
       miss + "18446744073709551615, deadline = 60000\033[0m\n"},
      {"passes it even for the largest deadline", last, 1, last, nullptr,
       miss + "18446744073709551615, deadline = 18446744073709551615\033[0m\n"},
      {"a sum that wraps to 0", 1UL << 63, 1UL << 63, 100, nullptr,
       miss + "18446744073709551615, deadline = 100\033[0m\n"},
      {"reaches the largest date exactly", last, 0, last, nullptr, ""},
      // The response time 2^64 - 1 + 2 stays at 2^64 - 1 instead of wrapping to 1.
      {"a response time past the largest date", last, 640, 60000,
       [](int, longint_t, Nodeset*) -> longint_t { return 2; },
       miss + "18446744073709551615, deadline = 60000\033[0m\n"},
      // Released at 0, it finishes at 2^64 - 1, but stands for a later date.
      {"a response time that stays at the largest date", last, 0, last,
       [](int, longint_t, Nodeset*) -> longint_t { return 2; },
       miss + "18446744073709551615, deadline = 18446744073709551615\033[0m\n"},
      {"a bus charge that stays at the largest date", 0, 0, last,
       [](int, longint_t, Nodeset*) -> longint_t { return saturatingSum(last, 1); },
       miss + "18446744073709551615, deadline = 18446744073709551615\033[0m\n"},
      {"a bus charge of the largest date exactly", 0, 0, last,
       [](int, longint_t, Nodeset*) -> longint_t { return last; }, ""},
      // A sum past the largest date that a factor of 0 takes back charges 0.
      {"the largest date exactly beside a charge taken back", last, 0, last,
       [](int, longint_t, Nodeset*) -> longint_t { return cycles(0, saturatingSum(last, 1)); }, ""},
  };
  for (const int verbose : {0, 2}) {
    Settings settings(verbose);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at verbosity " + std::to_string(verbose));
      TestPlatform platform("PerfectBus", 1, 1, false);
      if (c.bus) useBus(platform, c.bus);
      Nodeset ns;
      buildGraph(ns,
                 {{.name = "a", .demand = c.demand, .release = c.release, .deadline = c.deadline}});
      Nodeset referenceSet = ns;
      const Outcome o = analyse(ns, platform);
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.schedulable, c.missLine.empty());
      ReferenceAnalysis reference(&referenceSet, &platform.proc);
      EXPECT_TRUE(o == runAnalysis(reference, referenceSet));
      const size_t red = o.out.find("exceeded its deadline");
      if (verbose < 2 || c.missLine.empty()) {
        EXPECT_EQ(red, std::string::npos);
      } else {
        EXPECT_TRUE(o.out.ends_with(c.missLine)) << o.out;
      }
    }
  }
}

// A finish date past 2^64 - 1 stays there: the node that waits for it, by a
// dependency or by the priority order of its core, is released at 2^64 - 1,
// not before its predecessor finished.
TEST(ResponseTimeAnalysis, ReleasedAfterAFinishDatePastTheLargestDate) {
  const longint_t last = ~0UL;
  const struct {
    const char* name;
    int coreB;
    std::vector<longint_t> deps;
    int priorityB;
  } cases[] = {{"a predecessor", 1, {0}, 0}, {"a higher priority on the core", 0, {}, 1}};
  for (const int verbose : {0, 3})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at verbosity " + std::to_string(verbose));
      Settings settings(verbose);
      TestPlatform platform("PerfectBus", 2, 1, false);
      Nodeset ns;
      buildGraph(ns, {{.name = "a", .core = 0, .demand = 100, .release = last},
                      {.name = "b",
                       .core = c.coreB,
                       .demand = 10,
                       .deps = c.deps,
                       .deadline = last,
                       .priority = c.priorityB}});
      Nodeset referenceSet = ns;
      const Outcome o = analyse(ns, platform);
      EXPECT_EQ(o.status, 0);
      EXPECT_FALSE(o.schedulable);
      EXPECT_EQ(o.releaseDates, (std::vector<longint_t>{last, last}));
      EXPECT_EQ(o.responseTimes, (std::vector<longint_t>{100, 10}));
      ReferenceAnalysis reference(&referenceSet, &platform.proc);
      EXPECT_TRUE(o == runAnalysis(reference, referenceSet));
    }
}

TEST(ResponseTimeAnalysis, EmptyNodeSetNeedsOnePassOfEach) {
  Settings settings(2);
  TestPlatform platform("BusVesk", 2, 4, true);
  Nodeset ns;
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(o.schedulable);
  EXPECT_EQ(o.outerLoopIter, 1);
  EXPECT_EQ(o.out,
            "WCRT Computation Fixed-Point: 1 iterations.\n"
            "Release Date Fixed-Point: 1 iterations.\n");
}

// The old configuration starts from the memory demand at the memory delay; a
// bus that charges less lowers the response time, which is reported at every
// verbosity, one node per pass, and every refreshed entry costs a pass.
TEST(ResponseTimeAnalysis, FallingResponseTimesWarnAtEveryVerbosity) {
  const std::vector<NodeSpec> tasks = {
      {.name = "a",
       .core = 0,
       .demand = 5,
       .accesses = {{0, 4}, {1, 2}},
       .transactions = {{0, 1}},
       .traces = {"ta", "tb"}},
      {.name = "noc_a",
       .core = rxCoreId,
       .demand = 5,
       .accesses = {{1, 3}},
       .transactions = {{1, 1}}},
      {.name = "c", .core = 1, .demand = 5, .accesses = {{0, 2}}, .transactions = {{0, 2}}},
      {.name = "d", .core = 1, .demand = 5, .accesses = {{0, 1}}, .transactions = {{0, 3}}},
  };
  const std::string warnings =
      "Warning: task ID 0: ta old 65 new 15\n"
      "Warning: task ID 1:  old 35 new 15\n";
  for (int verbose : {-1, 0, 2}) {
    Settings settings(verbose);
    TestPlatform platform("PerfectBus", 2, 2, true);
    Nodeset ns;
    buildGraph(ns, tasks);
    const Outcome o = analyse(ns, platform);
    EXPECT_EQ(o.responseTimes, (std::vector<longint_t>{15, 15, 25, 35}));
    const std::string lines = verbose < 2 ? warnings
                                          : warnings +
                                                "WCRT Computation Fixed-Point: 4 iterations.\n"
                                                "Release Date Fixed-Point: 1 iterations.\n";
    EXPECT_EQ(o.out, lines) << verbose;
  }
}

// Node 1 sees node 0's new response time within the same pass.
TEST(ResponseTimeAnalysis, PassUpdatesInPlace) {
  Settings settings(2);
  TestPlatform platform("PerfectBus", 2, 1, false);
  useBus(platform, [](int i, longint_t, Nodeset* ns) -> longint_t {
    return i == 0 ? 5 : ns->getResponseTime(0);
  });
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10}, {.name = "b", .core = 1, .demand = 1}});
  ns.setResponseTime(0, 10);
  ns.setResponseTime(1, 1);
  ResponseTimeAnalysis rta(&ns, &platform.proc);
  EXPECT_EQ(rta.computeResponseTime(), 0);
  EXPECT_EQ(ns.getResponseTime(0), 15UL);
  EXPECT_EQ(ns.getResponseTime(1), 16UL);

  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.out,
            "WCRT Computation Fixed-Point: 3 iterations.\n"
            "Release Date Fixed-Point: 1 iterations.\n");
}

TEST(ResponseTimeAnalysis, ImagesOfEveryOuterIterationGoToTheTemporaryDirectory) {
  const ScratchDir scratch;
  const std::filesystem::path dir = scratch.root();
  {
    Settings settings(4, dir.string());
    TestPlatform platform("PerfectBus", 2, 1, false);
    Nodeset ns;
    ns.setName("g");
    buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .deadline = 100},
                    {.name = "b", .core = 1, .demand = 20, .deps = {0}, .deadline = 25}});
    const Outcome o = analyse(ns, platform);
    const std::string first = (dir / "image_g_iter_1.yaml").string();
    const std::string second = (dir / "image_g_iter_2.yaml").string();
    EXPECT_NE(o.out.find("WCRT Computation Fixed-Point: 1 iterations.\n Iteration 1 written in " +
                         first + "\nWCRT"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find(" Iteration 2 written in " + second + "\nRelease Date"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_NE(readFile(first).find("schedulable"), std::string::npos);
  }
}

TEST(ResponseTimeAnalysis, UnwritableImageWarnsAndTheAnalysisGoesOn) {
  Settings settings(4, "/nonexistent/rta");
  TestPlatform platform("PerfectBus", 2, 1, false);
  Nodeset ns;
  ns.setName("g");
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .deadline = 5}});
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(o.schedulable);
  EXPECT_NE(
      o.err.find("Warning: the image of iteration 1 was not written; the analysis goes on.\n"),
      std::string::npos)
      << o.err;
}

// Node-set form with network-on-chip entries: y depends on x, so y's companion
// depends on x's companion, which waits for y's companion by priority.
void buildCompanionCycle(Nodeset& ns, longint_t xTransfer, longint_t yTransfer) {
  const int priority[] = {2, 1};
  const longint_t deadline[] = {1000, 1000}, period[] = {0, 0}, release[] = {0, 0},
                  unused[] = {0, 0}, ids[] = {0, 1};
  const int core[] = {0, 1}, bank[] = {0, 0};
  const std::string name[] = {"x", "y"};
  const std::vector<std::string> traces[] = {{}, {}};
  const std::vector<longint_t> deps[] = {{}, {0}};
  const Nodeset::BankList perBank[] = {{}, {}};
  const Nodeset::NoCList noc[] = {{{0, 5, xTransfer}}, {{0, 5, yTransfer}}};
  ns.init(2, priority, deadline, period, release, core, name, traces, deps, unused, ids, bank,
          perBank, noc, nullptr);
}

TEST(ResponseTimeAnalysis, DependencyCycleOfPositiveWeightFails) {
  Settings settings(2);
  TestPlatform platform("PerfectBus", 2, 1, false);
  Nodeset ns;
  buildCompanionCycle(ns, 7, 3);
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Error: dependency cycle through node 'y'.\n");
  EXPECT_EQ(o.out, "WCRT Computation Fixed-Point: 1 iterations.\n");
}

TEST(ResponseTimeAnalysis, DependencyCycleOfZeroWeightEnds) {
  Settings settings(0);
  TestPlatform platform("PerfectBus", 2, 1, false);
  Nodeset ns;
  buildCompanionCycle(ns, 0, 0);
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.schedulable);
}

TEST(ResponseTimeAnalysis, OuterIterationsGoingRoundFail) {
  Settings settings(0);
  TestPlatform platform("PerfectBus", 2, 1, false);
  useBus(platform, [](int i, longint_t, Nodeset* ns) -> longint_t {
    return i == 0 && ns->getReleaseDate(1) < 12 ? 5 : 0;
  });
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10},
                  {.name = "b", .core = 1, .demand = 10, .deps = {0}}});
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.outerLoopIter, 3);
  EXPECT_EQ(o.err, "Error: the analysis does not converge.\n");
}

// States whose hashes match, so that each is compared with the earlier ones
// by replaying up to them: the release dates each outer iteration starts
// from, or the states after the passes, all of them or only those logged in
// the places chosen (1 for the first state logged).
enum class Colliding { releaseDates, passStates };

class CollidingAnalysis : public ResponseTimeAnalysis {
 public:
  explicit CollidingAnalysis(Colliding states, std::vector<int> chosen = {})
      : colliding(states), places(std::move(chosen)) {}
  // How many states after a pass were logged.
  int passStatesLogged() const { return logged; }

 protected:
  std::uint64_t releaseDatesHash() const override {
    return colliding == Colliding::releaseDates ? 0 : ResponseTimeAnalysis::releaseDatesHash();
  }
  std::uint64_t passStateHash(std::uint64_t kept) const override {
    ++logged;
    const bool chosen =
        places.empty() || std::find(places.begin(), places.end(), logged) != places.end();
    return colliding == Colliding::passStates && chosen ? 0 : kept;
  }

 private:
  Colliding colliding;
  std::vector<int> places;
  mutable int logged = 0;
};

Outcome analyseColliding(Nodeset& ns, TestPlatform& platform,
                         Colliding states = Colliding::releaseDates) {
  CollidingAnalysis rta(states);
  rta.init(&ns, &platform.proc);
  Outcome o = runAnalysis(rta, ns);
  o.windows = rta.record().windows;
  return o;
}

// Node a's bus charge follows node b's release date, which follows a's
// response time, so the release dates go round. In the old configuration a
// starts from its memory demand, 20, and every outer iteration warns of its
// fall. Whether by the hash or by every hash matching, the error comes at the
// start the dates first repeat, after the same lines and images as when every
// start is kept whole, and no replayed iteration prints or writes anything.
TEST(ResponseTimeAnalysis, ReleaseDatesGoingRoundFailWhereTheyFirstRepeat) {
  const struct {
    const char* name;
    longint_t releaseB;
    ScriptedBus::Script bus;
    int outerLoopIter;
    std::vector<longint_t> falls;  // a's response time in each outer iteration
  } cases[] = {
      {"back to the first start",
       12,
       [](int i, longint_t, Nodeset* ns) -> longint_t {
         return i == 0 && ns->getReleaseDate(1) == 12 ? 5 : 0;
       },
       2,
       {15, 10}},
      {"back to the second start",
       0,
       [](int i, longint_t, Nodeset* ns) -> longint_t {
         if (i != 0) return 0;
         switch (ns->getReleaseDate(1)) {
           case 0:
           case 13:
             return 5;
           case 15:
             return 7;
           case 17:
             return 3;
           default:
             return 0;
         }
       },
       4,
       {15, 17, 13, 15}},
  };
  for (const auto& c : cases)
    for (const int verbose : {-1, 0, 2, 4})
      for (const bool colliding : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " at verbosity " + std::to_string(verbose) +
                     (colliding ? " with colliding hashes" : ""));
        const ScratchDir scratch;
        const std::filesystem::path dir = scratch.root();
        Settings settings(verbose, dir.string());
        TestPlatform platform("PerfectBus", 2, 1, true);
        useBus(platform, c.bus);
        Nodeset ns;
        ns.setName("g");
        buildGraph(ns,
                   {{.name = "a", .core = 0, .demand = 10, .accesses = {{0, 1}}, .traces = {"ta"}},
                    {.name = "b", .core = 1, .demand = 10, .deps = {0}, .release = c.releaseB}});
        Nodeset referenceSet = ns;
        const Outcome o = colliding ? analyseColliding(ns, platform) : analyse(ns, platform);

        std::string expected;
        for (size_t k = 0; k < c.falls.size(); ++k) {
          expected += "Warning: task ID 0: ta old 20 new " + std::to_string(c.falls[k]) + "\n";
          if (verbose > 1) expected += "WCRT Computation Fixed-Point: 2 iterations.\n";
          if (verbose > 3)
            expected += " Iteration " + std::to_string(k + 1) + " written in " +
                        (dir / ("image_g_iter_" + std::to_string(k + 1) + ".yaml")).string() + "\n";
        }
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.outerLoopIter, c.outerLoopIter);
        EXPECT_EQ(o.out, expected);
        EXPECT_EQ(o.err, "Error: the analysis does not converge.\n");
        const size_t images = static_cast<size_t>(std::distance(
            std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
        EXPECT_EQ(images, verbose > 3 ? c.falls.size() : 0);

        ReferenceAnalysis reference(&referenceSet, &platform.proc);
        EXPECT_TRUE(o == runAnalysis(reference, referenceSet));
      }
}

// Node a's response time goes round, back to the state after the first pass
// or after the second. Whether by the hash or by every hash matching, the
// error comes at the pass the state first repeats, after the same warnings,
// and no replayed pass prints anything.
TEST(ResponseTimeAnalysis, ResponseTimesGoingRoundFailWhereTheyFirstRepeat) {
  const struct {
    const char* name;
    ScriptedBus::Script bus;
    std::string warnings;
  } cases[] = {
      {"back to the first state",
       [](int, longint_t t, Nodeset*) -> longint_t { return t == 10 ? 1 : 0; },
       "Warning: task ID 0: ta old 11 new 10\n"},
      // From 10: 15, 17, 13, 15, 17.
      {"back to the second state",
       [](int, longint_t t, Nodeset*) -> longint_t {
         switch (t) {
           case 10:
           case 13:
             return 5;
           case 15:
             return 7;
           case 17:
             return 3;
           default:
             return 0;
         }
       },
       "Warning: task ID 0: ta old 17 new 13\n"},
  };
  for (const auto& c : cases)
    for (const int verbose : {-1, 0, 2})
      for (const bool colliding : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " at verbosity " + std::to_string(verbose) +
                     (colliding ? " with colliding hashes" : ""));
        Settings settings(verbose);
        TestPlatform platform("PerfectBus", 1, 1, false);
        useBus(platform, c.bus);
        Nodeset ns;
        buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .traces = {"ta"}}});
        Nodeset referenceSet = ns;
        const Outcome o = colliding ? analyseColliding(ns, platform, Colliding::passStates)
                                    : analyse(ns, platform);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, c.warnings);
        EXPECT_EQ(o.err, "Error: the analysis does not converge.\n");
        ReferenceAnalysis reference(&referenceSet, &platform.proc);
        EXPECT_TRUE(o == runAnalysis(reference, referenceSet));
      }
}

// Node a's response time climbs by 1 a pass from 10, past the passes whose
// states are all logged, falls back from the top by 10 and climbs again. The
// state after the first climb back repeats one of the first climb, after a
// rise, which reports nothing: the analysis stops there, with the response
// time it had then, after the one warning, as the straightforward one does.
TEST(ResponseTimeAnalysis, ResponseTimesGoingRoundAfterManyPassesFailWhereTheyFirstRepeat) {
  Settings settings(0);
  TestPlatform platform("PerfectBus", 1, 1, false);
  useBus(platform, [](int, longint_t t, Nodeset*) -> longint_t {
    const longint_t top = PassSettling::passesLoggedWhole + 20;
    return t == top ? top - 20 : t - 9;
  });
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .traces = {"ta"}}});
  Nodeset referenceSet = ns;
  const Outcome o = analyse(ns, platform);
  const longint_t top = PassSettling::passesLoggedWhole + 20;
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "Warning: task ID 0: ta old " + std::to_string(top) + " new " +
                       std::to_string(top - 10) + "\n");
  EXPECT_EQ(o.err, "Error: the analysis does not converge.\n");
  EXPECT_EQ(o.responseTimes, std::vector<longint_t>{top - 9});
  ReferenceAnalysis reference(&referenceSet, &platform.proc);
  EXPECT_TRUE(o == runAnalysis(reference, referenceSet));
}

// Nodes a, b and c, all of one priority, read each other by priority. a
// counts from 10 to 15, c follows a, and b follows a and c, computed before c
// in each pass: after pass 5, b's 57 comes from c's 105 of pass 4, and b
// must be computed again. The state after pass 5 falsely matches the one
// after pass 2, where a, b and c were 12, 57 and 100: the replay leaves b as
// computed in pass 2, and setting a from 12 back to 15 counts as a change of
// the last pass, which reaches only the nodes before a. The analysis still
// computes b again, and ends as when nothing matched.
TEST(ResponseTimeAnalysis, AFalseMatchWithAnOlderPassLeavesNoNodeStale) {
  Settings settings(2);
  TestPlatform platform("PerfectBus", 3, 1, false);
  useBus<ScriptedPriorityBus>(platform, [](int i, longint_t t, Nodeset* ns) -> longint_t {
    const longint_t a = ns->getResponseTime(0), c = ns->getResponseTime(2);
    switch (i) {
      case 0:
        return std::min<longint_t>(t, 14) - 9;
      case 1:
        return c == 105 || a < 13 ? 7 : 0;
      default:
        return a == 13 || a == 14 ? 5 : 0;
    }
  });
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10},
                  {.name = "b", .core = 1, .demand = 50},
                  {.name = "c", .core = 2, .demand = 100}});
  Nodeset plainSet = ns;
  CollidingAnalysis colliding(Colliding::passStates, {2, 5});
  colliding.init(&ns, &platform.proc);
  const Outcome o = runAnalysis(colliding, ns);
  EXPECT_EQ(o.responseTimes, (std::vector<longint_t>{15, 50, 100}));
  EXPECT_EQ(o.out,
            "WCRT Computation Fixed-Point: 6 iterations.\n"
            "Release Date Fixed-Point: 1 iterations.\n");
  EXPECT_EQ(colliding.passStatesLogged(), 5);
  EXPECT_TRUE(o == analyse(plainSet, platform));
}

TEST(ResponseTimeAnalysis, BusWithoutAnswerFailsTheAnalysis) {
  Settings settings(2);
  TestPlatform platform("BusPP", 2, 1, false);
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10}});
  const Outcome o = analyse(ns, platform);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, " NOT IMPLEMENTED \n");
}

TEST(ResponseTimeAnalysis, InitResetsTheVerdictAndOutOfRangeReadsReportAnError) {
  Settings settings(0);
  TestPlatform platform("PerfectBus", 1, 1, false);
  Nodeset ns;
  buildGraph(ns, {{.name = "a", .core = 0, .demand = 10, .deadline = 5}});
  ResponseTimeAnalysis rta(&ns, &platform.proc);
  EXPECT_EQ(rta.analyse(), 0);
  EXPECT_FALSE(rta.isSchedulable());
  EXPECT_EQ(rta.getOuterLoopIter(), 1);
  EXPECT_EQ(rta.getResponseTime(0), 10UL);
  rta.init(&ns, &platform.proc);
  EXPECT_TRUE(rta.isSchedulable());
  EXPECT_EQ(rta.getOuterLoopIter(), 0);

  CapturedStderr capturedErr;
  EXPECT_EQ(rta.getResponseTime(1), ~0UL);
  EXPECT_EQ(capturedErr.text(),
            "Error: array access out of bounds! (node 1, ResponseTimeAnalysis::getResponseTime)\n");
}

// Small random node sets: Rx and Tx nodes, ties in priority, sparse per-bank
// demands, zero delays. Most sets wait only on lower indexes; the others take
// predecessors and priorities at random, so that cycles occur.
struct RandomCase {
  std::string bus;
  int cores;
  int banks;
  bool oldConfig;
  TestPlatform::Delays delays;
  int verbose;
  std::vector<NodeSpec> tasks;
};

RandomCase randomCase(std::mt19937_64& rng, int mostNodes = 14) {
  const auto pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  RandomCase c;
  c.bus = workingBuses()[pick(0, static_cast<int>(workingBuses().size()) - 1)];
  c.cores = pick(1, 3);
  c.banks = pick(0, 3) == 0 ? 1 : 3;
  c.oldConfig = pick(0, 1) == 1;
  c.delays = {pick(0, 12), pick(0, 4), pick(0, 6)};
  c.verbose = std::vector<int>{-1, 0, 1, 2, 3, 3}[pick(0, 5)];
  const bool ordered = pick(0, 3) != 0;
  // Some sets take dates and demands near 2^64, so that sums wrap around.
  const int shift = pick(0, 7) == 0 ? 58 : 0;
  const int n = pick(0, mostNodes);
  int priority = 0;
  for (int i = 0; i < n; ++i) {
    NodeSpec t;
    t.name = "t" + std::to_string(i);
    const int place = pick(-2, c.cores + 1);
    t.core = place == -2 ? txCoreId : place == -1 ? rxCoreId : std::min(place, c.cores - 1);
    t.demand = (pick(0, 4) == 0 ? 0 : longint_t(pick(1, 40))) << shift;
    for (int b = 0; b < c.banks; ++b) {
      if (pick(0, 1) == 0) continue;
      const int accesses = pick(1, 12);
      t.accesses.emplace_back(b, accesses);
      t.transactions.emplace_back(b, pick(0, 2) == 0 ? pick(0, 15) : accesses);
    }
    priority += pick(0, 2) == 0 ? 1 : 0;
    t.priority = ordered ? priority : pick(0, 3);
    t.release = (pick(0, 2) == 0 ? longint_t(pick(0, 60)) : 0) << shift;
    t.deadline = pick(10, 400);
    for (int d = 0; d < (ordered ? i : n); ++d)
      if (d != i && pick(0, 9) < (d < i ? 2 : 1)) t.deps.push_back(d);
    if (pick(0, 1) == 1) t.traces = {"trace" + std::to_string(i)};
    c.tasks.push_back(std::move(t));
  }
  return c;
}

TEST(ResponseTimeAnalysis, MatchesTheStraightforwardAnalysisOnRandomNodeSets) {
  const ScratchDir scratch;
  const std::filesystem::path dir = scratch.root();
  std::mt19937_64 rng(20240611);
  int failures = 0, cycles = 0;
  for (int run = 0; run < 600 && failures < 5; ++run) {
    RandomCase c = randomCase(rng);
    if (run % 50 == 0) c.verbose = 4;
    Settings settings(c.verbose, dir.string());
    TestPlatform platform(c.bus, c.cores, c.banks, c.oldConfig, c.delays);
    Nodeset fastSet;
    fastSet.setName("r" + std::to_string(run));
    buildGraph(fastSet, c.tasks);
    Nodeset referenceSet = fastSet;

    const Outcome fast = analyse(fastSet, platform);
    ReferenceAnalysis reference(&referenceSet, &platform.proc);
    const Outcome expected = runAnalysis(reference, referenceSet);

    const std::string what = "run " + std::to_string(run) + " " + c.bus +
                             (c.oldConfig ? " old" : "") + " banks " + std::to_string(c.banks);
    const bool same =
        fast.status == expected.status && fast.out == expected.out && fast.err == expected.err &&
        fast.schedulable == expected.schedulable && fast.outerLoopIter == expected.outerLoopIter &&
        fast.responseTimes == expected.responseTimes && fast.releaseDates == expected.releaseDates;
    if (!same) ++failures;
    if (expected.status != 0) ++cycles;
    EXPECT_TRUE(same) << what << "\nfast, " << pathsTaken(fast.windows) << ":\n"
                      << fast.out << fast.err << "reference:\n"
                      << expected.out << expected.err;
  }
  EXPECT_GT(cycles, 0);
}

// With every hash matching, each outer iteration is replayed against all the
// earlier ones, and nearly all turn out to differ: the analysis goes on as if
// nothing had been replayed, under every bus, in release order too, and gives
// what the straightforward analysis gives, lines, images and failures included.
TEST(ResponseTimeAnalysis, FalseMatchesOfTheReleaseDatesLeaveTheAnalysisAsItWas) {
  const ScratchDir scratch;
  const std::filesystem::path dir = scratch.root();
  std::mt19937_64 rng(20261212);
  int failures = 0, replays = 0, cycles = 0;
  for (int run = 0; run < 600 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, 40);
    if (run % 50 == 0) c.verbose = 4;
    Settings settings(c.verbose, dir.string());
    TestPlatform platform(c.bus, c.cores, c.banks, c.oldConfig, c.delays);
    Nodeset fastSet;
    fastSet.setName("r" + std::to_string(run));
    buildGraph(fastSet, c.tasks);
    Nodeset referenceSet = fastSet;
    const Outcome fast = analyseColliding(fastSet, platform);
    ReferenceAnalysis reference(&referenceSet, &platform.proc);
    const Outcome expected = runAnalysis(reference, referenceSet);
    if (expected.outerLoopIter > 2) ++replays;
    if (expected.status != 0) ++cycles;
    if (!(fast == expected)) ++failures;
    EXPECT_TRUE(fast == expected) << "run " << run << " " << c.bus << (c.oldConfig ? " old" : "")
                                  << " verbosity " << c.verbose << "\nfast, "
                                  << pathsTaken(fast.windows) << ":\n"
                                  << fast.out << fast.err << "reference:\n"
                                  << expected.out << expected.err;
  }
  EXPECT_GT(replays, 100);
  EXPECT_GT(cycles, 0);
}

// With every hash of the states after the passes matching, each state is
// replayed against all the earlier ones of its settling, and nearly all turn
// out to differ: the passes go on from where they were, under every bus and
// after settling in release order too, and the analysis ends as it does when
// the hashes tell the states apart.
TEST(ResponseTimeAnalysis, FalseMatchesOfThePassStatesLeaveTheAnalysisAsItWas) {
  std::mt19937_64 rng(20261213);
  int failures = 0, replays = 0;
  for (int run = 0; run < 400 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, run % 4 == 0 ? 120 : 40);
    if (run % 2 == 0) c.verbose = 2;
    Settings settings(c.verbose);
    TestPlatform platform(c.bus, c.cores, c.banks, c.oldConfig, c.delays);
    Nodeset collidingSet;
    buildGraph(collidingSet, c.tasks);
    Nodeset plainSet = collidingSet;
    CollidingAnalysis colliding(Colliding::passStates);
    colliding.init(&collidingSet, &platform.proc);
    const Outcome replayed = runAnalysis(colliding, collidingSet);
    const Outcome plain = analyse(plainSet, platform);
    // More states than settlings: some settling compared a state with an earlier one.
    if (colliding.passStatesLogged() > plain.outerLoopIter) ++replays;
    if (!(replayed == plain)) ++failures;
    EXPECT_TRUE(replayed == plain) << "run " << run << " " << c.bus << (c.oldConfig ? " old" : "")
                                   << " verbosity " << c.verbose << "\nreplayed:\n"
                                   << replayed.out << replayed.err << "plain:\n"
                                   << plain.out << plain.err;
  }
  EXPECT_GT(replays, 100);
}

// Nodes on any int core id, the pseudo-cores and the ends of the range
// included, next to nodes on the processor's cores: the same results as the
// straightforward analysis, and a core id the processor lacks gives what any
// other core id outside it gives.
TEST(ResponseTimeAnalysis, AnyCoreIdAnswersAsTheStraightforwardAnalysis) {
  const int elsewhere = 1000;  // neither a core of the processor nor a node index
  const struct {
    int core;
    bool inProcessor;
  } ids[] = {{INT_MIN, false},    {INT_MIN + 1, false}, {-12, false},    {txCoreId, true},
             {rxCoreId, true},    {-1, false},          {0, true},       {2000000000, false},
             {2147483636, false}, {INT_MAX - 1, false}, {INT_MAX, false}};
  std::mt19937_64 rng(20261211);
  for (const auto& id : ids)
    for (int run = 0; run < 60; ++run) {
      RandomCase c = randomCase(rng);
      Settings settings(std::min(c.verbose, 3));
      TestPlatform platform(c.bus, c.cores, c.banks, c.oldConfig, c.delays);
      std::vector<NodeSpec> outside = c.tasks;
      for (size_t k = 0; k < c.tasks.size(); k += 2) {
        c.tasks[k].core = id.core;
        outside[k].core = elsewhere;
      }
      Nodeset fastSet, referenceSet, outsideSet;
      buildGraph(fastSet, c.tasks);
      buildGraph(referenceSet, c.tasks);
      buildGraph(outsideSet, outside);
      const Outcome fast = analyse(fastSet, platform);
      ReferenceAnalysis reference(&referenceSet, &platform.proc);
      const std::string what =
          "core " + std::to_string(id.core) + " run " + std::to_string(run) + " " + c.bus;
      EXPECT_TRUE(fast == runAnalysis(reference, referenceSet)) << what;
      if (!id.inProcessor) {
        EXPECT_TRUE(fast == analyse(outsideSet, platform)) << what;
      }
    }
}

// Pass by pass, as printing the pass counts asks for, under every bus and in
// both configurations, on sets large enough that windows overlap others in
// part and in whole, some with dates and demands near 2^64: the output, pass
// counts and results of the straightforward analysis.
TEST(ResponseTimeAnalysis, PassByPassMatchesTheStraightforwardAnalysisOnLargerSets) {
  std::mt19937_64 rng(20261211);
  int failures = 0;
  for (int run = 0; run < 500 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, 40);
    c.bus = workingBuses()[run % workingBuses().size()];
    c.oldConfig = run % 3 == 0;
    Settings settings(2);
    TestPlatform platform(c.bus, c.cores, c.banks, c.oldConfig, c.delays);
    Nodeset fastSet;
    buildGraph(fastSet, c.tasks);
    Nodeset referenceSet = fastSet;
    const Outcome fast = analyse(fastSet, platform);
    ReferenceAnalysis reference(&referenceSet, &platform.proc);
    const Outcome expected = runAnalysis(reference, referenceSet);
    const bool same = fast.status == expected.status && fast.out == expected.out &&
                      fast.err == expected.err && fast.responseTimes == expected.responseTimes &&
                      fast.releaseDates == expected.releaseDates;
    if (!same) ++failures;
    EXPECT_TRUE(same) << "run " << run << " " << c.bus << (c.oldConfig ? " old" : "") << " banks "
                      << c.banks << "\nfast, " << pathsTaken(fast.windows) << ":\n"
                      << fast.out << fast.err << "reference:\n"
                      << expected.out << expected.err;
  }
}

// Larger sets under the monotone buses, printing the pass counts: the passes
// skip the nodes that reached the response times settling in release order
// gives, and the bus counts from the windows' dates, yet print and end as the
// straightforward analysis does.
TEST(ResponseTimeAnalysis, PassesAfterSettlingInReleaseOrderMatchTheStraightforwardAnalysis) {
  std::mt19937_64 rng(20261212);
  const std::vector<std::string> buses = {"BusRR", "BusVesk", "BusFIFO"};
  int failures = 0;
  for (int run = 0; run < 240 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, 120);
    c.bus = buses[run % buses.size()];
    Settings settings(2);
    TestPlatform platform(c.bus, c.cores, c.banks, false, c.delays);
    Nodeset fastSet;
    buildGraph(fastSet, c.tasks);
    Nodeset referenceSet = fastSet;
    const Outcome fast = analyse(fastSet, platform);
    ReferenceAnalysis reference(&referenceSet, &platform.proc);
    const Outcome expected = runAnalysis(reference, referenceSet);
    const bool same = fast == expected;
    if (!same) ++failures;
    EXPECT_TRUE(same) << "run " << run << " " << c.bus << " banks " << c.banks << "\nfast, "
                      << pathsTaken(fast.windows) << ":\n"
                      << fast.out << fast.err << "reference:\n"
                      << expected.out << expected.err;
  }
}

// Larger sets under the monotone buses, where the nodes settle in release
// order and later outer iterations take over what did not change: the same
// results as settling pass by pass, which printing the pass counts asks for.
TEST(ResponseTimeAnalysis, SettlingInReleaseOrderMatchesSettlingPassByPass) {
  std::mt19937_64 rng(20261210);
  const std::vector<std::string> buses = {"BusRR", "BusVesk", "BusFIFO"};
  int failures = 0;
  for (int run = 0; run < 3000 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, 150);
    c.bus = buses[run % buses.size()];
    TestPlatform platform(c.bus, c.cores, c.banks, false, c.delays);
    Nodeset inOrder;
    buildGraph(inOrder, c.tasks);
    Nodeset byPass = inOrder;
    Outcome fast, plain;
    {
      Settings quiet(0);
      fast = analyse(inOrder, platform);
    }
    {
      Settings passCounts(2);
      plain = analyse(byPass, platform);
    }
    const bool same = fast.status == plain.status && fast.schedulable == plain.schedulable &&
                      fast.outerLoopIter == plain.outerLoopIter &&
                      fast.responseTimes == plain.responseTimes &&
                      fast.releaseDates == plain.releaseDates;
    if (!same) ++failures;
    EXPECT_TRUE(same) << "run " << run << " " << c.bus << " banks " << c.banks;
  }
}

// Counts and charges past 2^64 - 1 under every model: demands, transactions
// and periods at the ends of their ranges, every delay from 0 to 2^31 - 1, on
// four nodes of two cores, with a dependency, and one node each on the Rx and
// Tx cores. Every analysis ends as the straightforward one does; released at
// 0 with the largest deadline, a node set is schedulable just when no
// response time stays at 2^64 - 1 and no finish date passes it. From a delay
// of 2 on every model that charges anything charges past 2^64 - 1; at delay 0
// none charges anything.
TEST(ResponseTimeAnalysis, ChargesPastTheLargestCountEndAndMiss) {
  const longint_t last = ~0UL;
  for (const std::string& bus : workingBuses())
    for (const int delay : {0, 1, 7, 65535, INT_MAX})
      for (const longint_t amount : {longint_t{1} << 63, last - 1})
        for (const longint_t period : {longint_t{0}, longint_t{10}, last})
          for (const bool oldConfig : {false, true}) {
            const std::string what = bus + " delay " + std::to_string(delay) + " amount " +
                                     std::to_string(amount) + " period " + std::to_string(period) +
                                     (oldConfig ? " old" : "");
            Settings settings(0);
            TestPlatform platform(bus, 2, 2, oldConfig, {delay, delay, delay});
            std::vector<NodeSpec> nodes = {
                {.name = "a", .core = 0, .priority = 0},
                {.name = "b", .core = 1, .priority = 1},
                {.name = "c", .core = 0, .deps = {0}, .priority = 2},
                {.name = "d", .core = 1, .priority = 0},
                {.name = "rx", .core = rxCoreId, .priority = 1},
                {.name = "tx", .core = txCoreId, .priority = 2},
            };
            for (NodeSpec& node : nodes) {
              node.demand = 10;
              node.accesses = {{0, amount}, {1, 3}};
              node.transactions = {{0, amount}, {1, 1}};
              node.deadline = last;
            }
            Nodeset ns;
            buildGraph(ns, nodes);
            for (int k = 0; k < static_cast<int>(ns.getSize()); ++k) {
              ns.setMemDemand(k, amount);
              ns.setPeriod(k, period);
            }
            Nodeset referenceSet = ns;
            const Outcome fast = analyse(ns, platform);
            ReferenceAnalysis reference(&referenceSet, &platform.proc);
            EXPECT_TRUE(fast == runAnalysis(reference, referenceSet)) << what;
            EXPECT_EQ(fast.status, 0) << what;
            bool fits = true;
            for (size_t k = 0; k < fast.responseTimes.size(); ++k)
              fits = fits && fast.responseTimes[k] != last &&
                     fast.responseTimes[k] <= last - fast.releaseDates[k];
            EXPECT_EQ(fast.schedulable, fits) << what;
            const bool charges = bus != "PerfectBus" || oldConfig;
            EXPECT_TRUE(delay != 0 || fast.schedulable) << what;
            EXPECT_TRUE(delay < 2 || !charges || !fast.schedulable) << what;
          }
}

// BusFP with memory demands and periods. Where the periodic bound of every
// node reaches its transactions from the start, the nodes settle in release
// order; at the single-precision edges (memory delay 0, windows past 2^23
// under short periods, memory demands near 2^64, bounds whose sum wraps
// around) the analysis settles pass by pass instead. Either way: the results
// of the passes and of the straightforward analysis. Printing the pass counts
// also settles in release order first where that applies, and where it ends
// with response times the bus does not vouch for, the passes run as before:
// the output of the straightforward analysis, pass counts included.
TEST(ResponseTimeAnalysis, BusFPSettlingInReleaseOrderMatchesThePasses) {
  std::mt19937_64 rng(20261211);
  const auto pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  int failures = 0, risesByOverlap = 0, notVouched = 0;
  for (int run = 0; run < 1500 && failures < 5; ++run) {
    RandomCase c = randomCase(rng, 40);
    if (pick(0, 5) == 0) c.delays.mem = 0;
    const int procShift = std::vector<int>{0, 0, 20, 23}[pick(0, 3)];
    for (NodeSpec& t : c.tasks) t.demand <<= procShift;
    TestPlatform platform("BusFP", c.cores, c.banks, false, c.delays);
    Nodeset inOrder;
    buildGraph(inOrder, c.tasks);
    for (int k = 0; k < static_cast<int>(inOrder.getSize()); ++k) {
      const int memory = pick(0, 9);
      inOrder.setMemDemand(k, memory == 0   ? 0
                              : memory == 1 ? ~0UL - pick(0, 2)
                              : memory == 2 ? 1UL << pick(20, 44)
                                            : static_cast<longint_t>(pick(1, 60)));
      const int period = pick(0, 5);
      inOrder.setPeriod(k, period <= 2   ? ~0UL
                           : period == 3 ? 0
                           : period == 4 ? static_cast<longint_t>(pick(1, 300))
                                         : static_cast<longint_t>(pick(1, 5)) << 22);
    }
    if (platform.bus->risesByOverlap(inOrder)) ++risesByOverlap;
    Nodeset byPass = inOrder, plain = inOrder, plainByPass = inOrder;
    Outcome fast, passes, expected, expectedPasses;
    {
      Settings quiet(0);
      fast = analyse(inOrder, platform);
      ReferenceAnalysis reference(&plain, &platform.proc);
      expected = runAnalysis(reference, plain);
    }
    {
      Settings passCounts(2);
      passes = analyse(byPass, platform);
      ReferenceAnalysis reference(&plainByPass, &platform.proc);
      expectedPasses = runAnalysis(reference, plainByPass);
    }
    if (platform.bus->risesByOverlap(inOrder) && !platform.bus->roseByOverlap(byPass)) ++notVouched;
    const bool same =
        passes.out == expectedPasses.out && passes.err == expectedPasses.err &&
        passes.status == expectedPasses.status &&
        passes.responseTimes == expectedPasses.responseTimes && fast.status == passes.status &&
        fast.schedulable == passes.schedulable && fast.outerLoopIter == passes.outerLoopIter &&
        fast.responseTimes == passes.responseTimes && fast.releaseDates == passes.releaseDates &&
        fast.out == expected.out && fast.err == expected.err && fast.status == expected.status &&
        fast.responseTimes == expected.responseTimes && fast.releaseDates == expected.releaseDates;
    if (!same) ++failures;
    EXPECT_TRUE(same) << "run " << run << " memDelay " << c.delays.mem << " banks " << c.banks
                      << " shift " << procShift << "; in release order " << pathsTaken(fast.windows)
                      << "; by passes " << pathsTaken(passes.windows);
  }
  EXPECT_GT(risesByOverlap, 300);
  EXPECT_GT(notVouched, 10);
}

// The benchmark's generated set of a few hundred nodes under every bus. The
// results are the same whichever path an analysis takes, so its record is what
// shows the fast paths serve: no window is answered by a walk over the nodes;
// the buses that read by overlap settle in release order, BusFP where its
// periodic bound covers the transactions from the start, and later settlings
// keep nodes from the last one; the others settle pass by pass, each pass
// computing only the nodes something they read changed for. Run again, the
// analysis records the same: what it did itself, whatever the bus answered
// before.
TEST(ResponseTimeAnalysis, EveryBusTakesItsFastPathsOnAGeneratedSet) {
  enum class Settling { inReleaseOrder, byPassesReadingNothing, byPassesReadingOverlaps };
  using enum Settling;
  const struct {
    const char* bus;
    int memDelay;
    bool memoryDemands;  // every node's accesses, which BusFP's periodic bound reads
    int outer;
    Settling settling;
    bool swept;    // some windows answered by the release sweep
    bool indexed;  // some by the overlap index
  } cases[] = {
      {"PerfectBus", 10, false, 2, byPassesReadingNothing, false, false},
      {"BusTDMA", 10, false, 2, byPassesReadingNothing, false, false},
      {"BusRR", 10, false, 9, inReleaseOrder, true, false},
      {"BusRRnr", 10, false, 2, byPassesReadingNothing, false, true},
      {"BusPessRR", 10, false, 2, byPassesReadingNothing, false, false},
      {"BusFIFO", 10, false, 33, inReleaseOrder, true, false},
      {"BusFP", 10, false, 164, byPassesReadingOverlaps, false, true},
      {"BusFP", 1, true, 39, inReleaseOrder, true, false},
      {"BusVesk", 10, false, 17, inReleaseOrder, true, true},
      {"BusVesknr", 10, false, 2, byPassesReadingNothing, false, true},
      {"BusPessVesk", 10, false, 2, byPassesReadingNothing, false, true},
  };
  const VerboseLevel silent(0);
  const int nodes = 300, cores = 16, banks = 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bus) + " memory delay " + std::to_string(c.memDelay));
    TestPlatform platform(c.bus, cores, banks, false, {.mem = c.memDelay});
    Nodeset ns;
    buildLayeredGraph(ns, nodes, cores, banks);
    if (c.memoryDemands)
      for (int k = 0; k < nodes; ++k) {
        longint_t accesses = 0;
        for (const auto& [bank, count] : ns.getVecMemDemand(k)) accesses += count;
        ns.setMemDemand(k, accesses);
      }
    ResponseTimeAnalysis rta(&ns, &platform.proc);
    ASSERT_EQ(runAnalysis(rta, ns).status, 0);
    const AnalysisRecord& r = rta.record();

    const std::uint64_t outer = c.outer, n = nodes;
    EXPECT_EQ(rta.getOuterLoopIter(), c.outer);
    EXPECT_EQ(r.outerIterations, outer);
    const bool inOrder = c.settling == inReleaseOrder;
    EXPECT_EQ(r.releaseOrderSettlings, inOrder ? outer : 0);
    EXPECT_EQ(r.releaseOrderAbandoned, 0u);
    EXPECT_EQ(r.passSettlings, inOrder ? 0 : outer);
    switch (c.settling) {
      case inReleaseOrder:
        EXPECT_GT(r.keptFromLastSettling, 0u);
        EXPECT_EQ(r.passes, 0u);
        break;
      case byPassesReadingNothing:
        EXPECT_EQ(r.staleComputed, outer * n);
        EXPECT_EQ(r.staleSkipped, (r.passes - outer) * n);
        break;
      case byPassesReadingOverlaps:
        EXPECT_GT(r.staleComputed, outer * n);
        EXPECT_GT(r.staleSkipped, 0u);
        break;
    }
    EXPECT_EQ(r.windows.swept > 0, c.swept);
    EXPECT_EQ(r.windows.indexed > 0, c.indexed);
    EXPECT_EQ(r.windows.walked, 0u);

    const AnalysisRecord first = r;
    for (int k = 0; k < nodes; ++k) ns.setReleaseDate(k, 0);
    runAnalysis(rta, ns);
    EXPECT_TRUE(rta.record() == first);
  }
}

}  // namespace

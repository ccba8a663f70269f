/*
 * Checks how Config::initProc builds a Processor from an architecture definition, in YAML or the
 * text layout, with an optional node-set file. It checks the bus, memories, cores, delays and
 * clusters that result, and that each faulty input returns 1, prints exactly the expected stderr
 * text and leaves the processor's platform objects null. The ArchTest fixture holds one Config,
 * DocumentCache and Processor: tests set options with applyOptions, then call assemble, and
 * TearDown destroys definition 0 only if that succeeded. Table-driven tests build a fresh trio per
 * case and destroy each successful processor themselves, so options never carry over between
 * cases.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Bus/busFIFO.h"
#include "Bus/busRR.h"
#include "Bus/busTDMA.h"
#include "Bus/busVesk.h"
#include "Bus/perfectBus.h"
#include "Platform/cache.h"
#include "Platform/core.h"
#include "Platform/dram.h"
#include "Platform/pCache.h"
#include "Platform/perfectMemory.h"
#include "Platform/processor.h"
#include "Platform/scratchPad.h"
#include "config.h"
#include "documentCache.h"
#include "inputFixtures.h"
#include "testSupport.h"

namespace {

// Ends in a slash so file names can be appended directly.
const std::string archDir = std::string(TEST_DATA_DIR) + "/arch/";

class ArchTest : public testing::Test {
 protected:
  void TearDown() override {
    // Only a successful assemble leaves objects to release; a failed initProc leaves the platform
    // pointers null, as the fault tests below check.
    if (assembled) config.destroyProc(proc, 0);
  }

  // Assembles definition 0 from path; the objects are torn down after the test.
  int assemble(const std::string& path) {
    // Options the test applied earlier stay in effect; "-arch" is added to them just before
    // initProc reads them.
    applyOptions(config, {"-arch", path});
    const int result = config.initProc(proc, 0, documents);
    assembled = result == 0;
    return result;
  }

  // Copies the processor's core container into a vector so EXPECT_EQ can compare it with a literal
  // list in the container's iteration order.
  std::vector<int> cores() const {
    return std::vector<int>(proc.getCoresVec()->begin(), proc.getCoresVec()->end());
  }

  Config config;
  DocumentCache documents;
  Processor proc;
  bool assembled = false;
};

template <class T>
bool is(const void* object) {
  // True only when the dynamic type is exactly T, so a subclass of T does not match; a null
  // pointer gives false.
  return object != nullptr && typeid(*static_cast<const T*>(object)) == typeid(T);
}

// One row of expected results for an architecture file assembled with no overriding options.
struct LayoutCase {
  const char* file;
  const char* name;
  const std::type_info& bus;
  const char* busName;
  const std::type_info& instr;
  MemoryType instrType;
  const std::type_info* data;  // null: no data memory
  int cores, memDelay, accDelay, burstDelay;
};

// Covers both layouts, .yaml and .txt, each with a unified and a split memory; a unified memory
// reports type UNIFIED with no data memory, while a split one pairs an INSTRUCTION memory with a
// DATA memory.
TEST_F(ArchTest, BothLayoutsBuildTheDescribedProcessor) {
  const LayoutCase cases[] = {
      {"unified.yaml", "P1", typeid(BusRR), "BusRR", typeid(Cache), UNIFIED, nullptr, 8, 10, 3, 5},
      {"split.yaml", "P2", typeid(BusVesk), "BusVesk", typeid(ScratchPad), INSTRUCTION,
       &typeid(PCache), 2, 7, 1, 2},
      {"unified.txt", "TextProc", typeid(BusFIFO), "BusFIFO", typeid(PerfectMemory), UNIFIED,
       nullptr, 4, 9, 2, 4},
      {"split.txt", "TextSplit", typeid(BusTDMA), "BusTDMA", typeid(Cache), INSTRUCTION,
       &typeid(ScratchPad), 3, 6, 1, 8},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.file);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", archDir + c.file});
    // ASSERT ends the test on failure, so the dereferences of bus and memories below never run on
    // a failed assembly.
    ASSERT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 0);
    EXPECT_EQ(caseProc.getName(), c.name);
    // Bound to a reference first so typeid reports the dynamic type of the bus object rather than
    // the static pointer type.
    const auto& bus = *caseProc.getBus();
    EXPECT_EQ(typeid(bus), c.bus);
    EXPECT_EQ(caseConfig.getBusName(), c.busName);
    ASSERT_NE(caseProc.getLocalMemoryInstr(), nullptr);
    const auto& instr = *caseProc.getLocalMemoryInstr();
    EXPECT_EQ(typeid(instr), c.instr);
    EXPECT_EQ(caseProc.getLocalMemoryInstr()->getType(), c.instrType);
    if (c.data == nullptr) {
      EXPECT_EQ(caseProc.getLocalMemoryData(), nullptr);
    } else {
      ASSERT_NE(caseProc.getLocalMemoryData(), nullptr);
      const auto& data = *caseProc.getLocalMemoryData();
      EXPECT_EQ(typeid(data), *c.data);
      EXPECT_EQ(caseProc.getLocalMemoryData()->getType(), DATA);
    }
    EXPECT_NE(caseProc.getCore(), nullptr);
    EXPECT_NE(caseProc.getDRAM(), nullptr);
    EXPECT_EQ(caseProc.getNumberOfCores(), c.cores);
    EXPECT_EQ(caseProc.getMemDelay(), c.memDelay);
    EXPECT_EQ(caseProc.getAccDelay(), c.accDelay);
    EXPECT_EQ(caseProc.getBurstDelay(), c.burstDelay);
    // No case passes a node set, and no case expects an rx core.
    EXPECT_FALSE(caseProc.hasRx());
    // Destroyed in the loop because the fixture's TearDown only covers the fixture's own
    // processor.
    caseConfig.destroyProc(caseProc, 0);
  }
}

TEST_F(ArchTest, ClustersAreIndexedByTheirPosition) {
  ASSERT_EQ(assemble(archDir + "unified.yaml"), 0);
  // The third entry lacks its key 2: an empty cluster, which leaves no trace.
  const Processor::ClusterMap expected = {{0, {0, 1}}, {1, {2, 3}}};
  // The whole map is compared, so any extra key, such as 2 with an empty list, would fail the
  // check.
  EXPECT_EQ(proc.getClusters(), expected);
}

TEST_F(ArchTest, CacheReceivesItsGeometry) {
  ASSERT_EQ(assemble(archDir + "unified.yaml"), 0);
  // The cast relies on unified.yaml giving a Cache as the unified memory, as the first test's row
  // also requires.
  const auto& geometry = static_cast<Cache*>(proc.getLocalMemoryInstr())->getGeometry();
  EXPECT_EQ(geometry.getLineSize(), 32);
  EXPECT_EQ(geometry.getNumberOfSets(), 64);
  EXPECT_EQ(geometry.getAssociativity(), 2);
}

// The node-set header overrides both the file's 8 cores and "-nrOfCores 12": the expected list is
// the tx and rx ids plus cores 0 to 3, six in all. The banks follow the four numbered cores unless
// -sb forces a single bank.
TEST_F(ArchTest, NodesetHeaderSetsCoresBanksAndPseudoCores) {
  struct Case {
    bool singleBank;
    int banks;
  } cases[] = {{false, 4}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.singleBank);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", archDir + "unified.yaml",  // "Cores" 8
                              "-ts", archDir + "header4.yaml", "-nrOfCores", "12"});
    // Applied in a second call, so options accumulate across applyOptions calls.
    if (c.singleBank) applyOptions(caseConfig, {"-sb"});
    ASSERT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 0);
    const std::vector<int> expected = {txCoreId, rxCoreId, 0, 1, 2, 3};
    EXPECT_EQ(std::vector<int>(caseProc.getCoresVec()->begin(), caseProc.getCoresVec()->end()),
              expected);
    EXPECT_EQ(caseProc.getNumberOfCores(), 6);
    EXPECT_EQ(caseProc.getNumberOfBanks(), c.banks);
    EXPECT_EQ(caseConfig.getNrOfMemBanks(), c.banks);
    EXPECT_TRUE(caseConfig.isPeriodAnalysis());
    caseConfig.destroyProc(caseProc, 0);
  }
}

// Period analysis depends only on multi_rate_sched_test: a missing key, an empty sequence or a
// scalar leaves it off, and a non-empty map or sequence turns it on. The empty "-arch" word builds
// the sample processor, so only the node set varies.
TEST_F(ArchTest, PeriodAnalysisNeedsANonEmptySchedTest) {
  struct Case {
    const char* entry;
    bool on;
  } cases[] = {{"", false},
               {"multi_rate_sched_test: []\n", false},
               {"multi_rate_sched_test: 5\n", false},
               {"multi_rate_sched_test: {a: 1}\n", true},
               {"multi_rate_sched_test: [x]\n", true}};
  ScratchDir dir;
  // Numbers the files so each case writes its own file in the shared scratch directory.
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", "", "-ts",
                              dir.write("h" + std::to_string(k++) + ".yaml",
                                        std::string("numOfCores: 2\n") + c.entry)});
    ASSERT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 0);
    EXPECT_EQ(caseConfig.isPeriodAnalysis(), c.on);
    caseConfig.destroyProc(caseProc, 0);
  }
}

// unified.yaml gives 10, 3 and 5. Passing 7 replaces memDelay, -1 keeps the file's accDelay of 3,
// and 0 is a real override, so burstDelay becomes 0 rather than 5.
TEST_F(ArchTest, DelayOverridesApplyUnlessMinusOne) {
  applyOptions(config, {"-memDelay", "7", "-accDelay", "-1", "-burstDelay", "0"});
  ASSERT_EQ(assemble(archDir + "unified.yaml"), 0);
  EXPECT_EQ(proc.getMemDelay(), 7);
  EXPECT_EQ(proc.getAccDelay(), 3);
  EXPECT_EQ(proc.getBurstDelay(), 0);
}

// With no node set, the option replaces the file's 8 cores, giving ids 0, 1 and 2.
TEST_F(ArchTest, CoreOverrideAppliesWithoutANodeSet) {
  applyOptions(config, {"-nrOfCores", "3"});
  ASSERT_EQ(assemble(archDir + "unified.yaml"), 0);
  EXPECT_EQ(cores(), (std::vector<int>{0, 1, 2}));
}

// With -perfectBus, even an unknown bus name in the file does not stop assembly, and the bus name
// then reads "PerfectBus". The text layout here uses short labels where other cases use full ones.
TEST_F(ArchTest, PerfectBusReplacesTheFileModelInBothLayouts) {
  ScratchDir dir;
  const std::string files[] = {
      dir.write("a.yaml",
                "name: P\nCores: 2\nmemDelay: 1\naccDelay: 1\nburstDelay: 1\nBus: NoSuchBus\n"
                "MemoryUnified: {Type: PerfectMemory, Param: [0, 0, 0]}\n"),
      dir.write("a.txt", "n P c 2 b NoSuchBus MemoryUnified PerfectMemory 0 0 0 m 1 a 1 b 1\n"),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", file, "-perfectBus"});
    ASSERT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 0);
    EXPECT_TRUE(is<PerfectBus>(caseProc.getBus()));
    EXPECT_EQ(caseConfig.getBusName(), "PerfectBus");
    caseConfig.destroyProc(caseProc, 0);
  }
}

// A leading '+' is accepted in every numeric field: +3 gives three cores, +32 a line size of 32
// and +7 a memDelay of 7. A bare '+' or "+-4" is refused, as the fault table shows.
TEST_F(ArchTest, TextLayoutNumbersMayCarryAPlusSign) {
  ScratchDir dir;
  ASSERT_EQ(assemble(dir.write("signed.txt",
                               "n P c +3 b BusRR MemoryUnified Cache +32 8 +1 m +7 a 0 b 1\n")),
            0);
  EXPECT_EQ(cores(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(proc.getMemDelay(), 7);
  EXPECT_EQ(static_cast<Cache*>(proc.getLocalMemoryInstr())->getGeometry().getLineSize(), 32);
}

// The empty "-arch" word builds the sample processor. Its bus object stays a BusTDMA despite
// -perfectBus, while getBusName reports the -bus word, and -burstDelay still overrides its delay
// of 1 with 4.
TEST_F(ArchTest, EmptyArchWordBuildsTheSampleProcessor) {
  applyOptions(config, {"-bus", "BusFP", "-perfectBus", "-burstDelay", "4"});
  ASSERT_EQ(assemble(""), 0);
  EXPECT_EQ(proc.getName(), "SampleProcessor");
  EXPECT_TRUE(is<BusTDMA>(proc.getBus()));
  EXPECT_EQ(config.getBusName(), "BusFP");
  EXPECT_TRUE(is<PerfectMemory>(proc.getLocalMemoryInstr()));
  EXPECT_TRUE(is<PerfectMemory>(proc.getLocalMemoryData()));
  EXPECT_EQ(cores(), (std::vector<int>{0, 1}));
  EXPECT_EQ(proc.getMemDelay(), 1);
  EXPECT_EQ(proc.getAccDelay(), 1);
  EXPECT_EQ(proc.getBurstDelay(), 4);
}

// The node-set path does not exist, so success shows that -dot never opens it. It fixes 16 cores
// and 16 banks with no rx core.
TEST_F(ArchTest, DotUsesSixteenCoresAndBanksWithoutReadingTheNodeSet) {
  applyOptions(config, {"-ts", "/nonexistent/graph.dot", "-dot"});
  ASSERT_EQ(assemble(archDir + "split.yaml"), 0);
  EXPECT_EQ(proc.getNumberOfCores(), 16);
  EXPECT_EQ(proc.getCoresVec()->count(rxCoreId), 0u);
  EXPECT_EQ(proc.getNumberOfBanks(), 16);
  EXPECT_EQ(config.getNrOfMemBanks(), 16);
}

// Both flags are passed through to the processor unchanged.
TEST_F(ArchTest, FlagsReachTheProcessor) {
  applyOptions(config, {"-cw", "-old"});
  ASSERT_EQ(assemble(archDir + "split.yaml"), 0);
  EXPECT_TRUE(proc.getCW());
  EXPECT_TRUE(proc.isOldConfig());
}

const char* const validHead = "name: P\nCores: 2\nmemDelay: 1\naccDelay: 1\nburstDelay: 1\n";
// Printed verbatim before the one-line error whenever a bus name is unknown, in either layout.
const char* const unknownBusLines =
    "Invalid bus selected: 'BusXY'\n"
    "Bus'XX': 'XX' in {RR,FP,PP,FIFO,Vesk}\n"
    "  for 'pessimistic' and 'no-release' configs: 'XX' in {PessRR,RRnr, PessVesk, Vesknr}\n";

struct ErrorCase {
  const char* label;
  std::string content;  // empty: the file does not exist
  // "{path}" is replaced by the file's path through withPath before the comparison.
  std::string expected;
};

// Each case must return 1, print exactly its expected text and leave bus and instruction memory
// null. Values that parse but are out of range, such as 2000000000 or 65537 cores, get the
// "invalid value" form instead of the "invalid processor definition" prefix. A 4096-byte word is
// still read, after which the layout ends before the processor name, while one byte more trips the
// word-length error.
TEST_F(ArchTest, EveryFaultOfAnArchitectureFileEndsInOneLineNamingIt) {
  const std::string yaml = validHead;
  const std::string bus = "Bus: BusRR\n";
  const std::string unified = "MemoryUnified: {Type: PerfectMemory, Param: [0, 0, 0]}\n";
  const std::string fail = "Error: invalid processor definition '{path}': ";
  const ErrorCase cases[] = {
      {"missing file", "", "Error: Could not open processor definition '{path}'\n"},
      {"malformed", "name: [P\nCores: 2\n",
       fail + "yaml-cpp: error at line 2, column 6: end of sequence flow not found\n"},
      {"missing key", "name: P\nmemDelay: 1\n", fail + "missing key 'Cores'\n"},
      {"wrong type", "name: P\nCores: four\n", fail + "'Cores' is not an int (line 2, column 8)\n"},
      {"too many cores", "name: P\nCores: 2000000000\n",
       "Error: invalid value for 'Cores' in '{path}': 2000000000\n"},
      {"text too many cores", "name P\ncores 65537\n",
       "Error: invalid value for 'Cores' in '{path}': 65537\n"},
      {"name not a string", "name: [a]\n", fail + "'name' is not a string (line 1, column 7)\n"},
      {"unknown bus", yaml + "Bus: BusXY\n" + unified,
       unknownBusLines + fail + "unknown bus model 'BusXY'\n"},
      {"unknown memory", yaml + bus + "MemoryUnified: {Type: Flash, Param: [0, 0, 0]}\n",
       "Invalid memory selected: 'Flash'\n" + fail + "cannot build 'MemoryUnified'\n"},
      {"cache geometry", yaml + bus + "MemoryUnified: {Type: Cache, Param: [0, 8, 1]}\n",
       "Invalid memory parameters for 'Cache': line size 0 is below 1\n" + fail +
           "cannot build 'MemoryUnified'\n"},
      {"two params", yaml + bus + "MemoryUnified: {Type: ScratchPad, Param: [0, 0]}\n",
       fail + "'Param' in 'MemoryUnified' is not a sequence of three ints (line 7, column 42)\n"},
      {"param not int", yaml + bus + "MemoryUnified: {Type: Cache, Param: [32, x, 1]}\n",
       fail + "item 1 of 'Param' in 'MemoryUnified' is not an int (line 7, column 42)\n"},
      {"missing type", yaml + bus + "MemoryUnified: {Param: [0, 0, 0]}\n",
       fail + "missing key 'Type' in 'MemoryUnified'\n"},
      {"memory not a map", yaml + bus + "MemoryUnified: Cache\n",
       fail + "'MemoryUnified' is not a map (line 7, column 16)\n"},
      {"missing data memory",
       yaml + bus + "MemoryInstruction: {Type: ScratchPad, Param: [0, 0, 0]}\n",
       fail + "missing key 'MemoryDATA'\n"},
      {"clusters not a sequence", yaml + bus + unified + "clusters: 3\n",
       fail + "'clusters' is not a sequence (line 8, column 11)\n"},
      {"cluster entry a plain value", yaml + bus + unified + "clusters:\n  - 3\n",
       fail + "the entry of cluster 0 is not a map (line 9, column 5)\n"},
      {"cluster value a map", yaml + bus + unified + "clusters:\n  - 0: {a: 1}\n",
       fail + "cluster 0 is not a sequence of core ids (line 9, column 8)\n"},
      {"core id not an int", yaml + bus + unified + "clusters:\n  - 0: [1]\n  - 1: [x]\n",
       fail + "a core id of cluster 1 is not an int (line 10, column 9)\n"},
      {"empty file", "\n", fail + "the text layout ends before the processor name\n"},
      {"text sign without digits", "name P\ncores +\n",
       fail + "'+' is not an int for the number of cores\n"},
      {"text two signs", "name P\ncores +-4\n",
       fail + "'+-4' is not an int for the number of cores\n"},
      {"text ends early", "name P\ncores 4\n",
       fail + "the text layout ends before the bus model name\n"},
      {"text non-number", "name P\ncores four\n",
       fail + "'four' is not an int for the number of cores\n"},
      {"text number with suffix", "n P c 2 b BusRR MemoryUnified Cache 32x 8 1\n",
       fail + "'32x' is not an int for the unified memory\n"},
      {"text data memory cut", "n P c 2 b BusRR MemoryInstruction ScratchPad 0 0 0 MemoryDATA\n",
       fail + "the text layout ends before the data memory\n"},
      {"text delays cut", "n P c 2 b BusRR MemoryUnified ScratchPad 0 0 0 m 1 a 1\n",
       fail + "the text layout ends before burstDelay\n"},
      {"text unknown bus", "n P c 2 b BusXY\n",
       unknownBusLines + fail + "unknown bus model 'BusXY'\n"},
      {"text word at the length limit", std::string(4096, 'x'),
       fail + "the text layout ends before the processor name\n"},
      {"text word over the length limit", std::string(4097, 'x'),
       fail + "a word is longer than 4096 bytes\n"},
  };
  ScratchDir dir;
  int k = 0;
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "arch" + std::to_string(k++);
    // For the missing-file case, only a path is made and no file is written.
    const std::string path = c.content.empty() ? dir.path(name) : dir.write(name, c.content);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", path});
    // Capture starts after option parsing, so only the output of initProc is compared.
    CapturedStderr capturedErr;
    EXPECT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 1);
    EXPECT_EQ(capturedErr.text(), withPath(c.expected, path));
    // A failed assembly must leave no bus or instruction memory behind.
    EXPECT_EQ(caseProc.getBus(), nullptr);
    EXPECT_EQ(caseProc.getLocalMemoryInstr(), nullptr);
  }
}

// The architecture, split.yaml, is valid, so each fault here comes from the node-set file, read
// after the platform objects exist. Afterwards, every platform pointer checked must be null again.
TEST_F(ArchTest, FaultsAfterAssemblyReleaseThePlatformObjects) {
  const ErrorCase cases[] = {
      {"missing file", "", "Error: invalid node-set file '{path}': the file cannot be opened\n"},
      {"malformed", "numOfCores: [2\n",
       "Error: invalid node-set file '{path}': yaml-cpp: error at line 2, column 1: end of "
       "sequence flow not found\n"},
      {"not a map", "- numOfCores\n",
       "Error: invalid node-set file '{path}': the document is not a map\n"},
      {"missing numOfCores", "nodes: {}\n",
       "Error: invalid node-set file '{path}': missing key 'numOfCores'\n"},
      {"numOfCores not an int", "numOfCores: many\n",
       "Error: invalid node-set file '{path}': 'numOfCores' is not an int (line 1, column 13)\n"},
      {"negative numOfCores", "numOfCores: -2\n",
       "Error: invalid value for 'numOfCores' in '{path}': -2\n"},
      {"too many cores", "numOfCores: 65537\n",
       "Error: invalid value for 'numOfCores' in '{path}': 65537\n"},
  };
  ScratchDir dir;
  int k = 0;
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "ts" + std::to_string(k++) + ".yaml";
    const std::string path = c.content.empty() ? dir.path(name) : dir.write(name, c.content);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", archDir + "split.yaml", "-ts", path});
    CapturedStderr capturedErr;
    EXPECT_EQ(caseConfig.initProc(caseProc, 0, caseDocuments), 1);
    EXPECT_EQ(capturedErr.text(), withPath(c.expected, path));
    EXPECT_EQ(caseProc.getBus(), nullptr);
    EXPECT_EQ(caseProc.getCore(), nullptr);
    EXPECT_EQ(caseProc.getLocalMemoryInstr(), nullptr);
    EXPECT_EQ(caseProc.getLocalMemoryData(), nullptr);
    EXPECT_EQ(caseProc.getDRAM(), nullptr);
  }
}

// Command-line delays: 0 is accepted, -1 keeps the file's value, and any other negative value is
// refused with a message that names no file. Only a successful case is destroyed; a refused one
// must leave bus and DRAM null.
TEST_F(ArchTest, NegativeDelaysAreRefusedAndZeroIsAllowed) {
  struct Case {
    int memDelay, accDelay, burstDelay;
    std::string expected;
  } cases[] = {{0, 0, 0, ""},
               {0, -1, 0, ""},  // -1 keeps the file's value
               {-5, 0, 0, "Error: invalid value for 'memDelay': -5\n"},
               {0, -3, 0, "Error: invalid value for 'accDelay': -3\n"},
               {0, 0, -7, "Error: invalid value for 'burstDelay': -7\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, {"-arch", archDir + "split.yaml", "-memDelay",
                              std::to_string(c.memDelay), "-accDelay", std::to_string(c.accDelay),
                              "-burstDelay", std::to_string(c.burstDelay)});
    CapturedStderr capturedErr;
    const int result = caseConfig.initProc(caseProc, 0, caseDocuments);
    EXPECT_EQ(capturedErr.text(), c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(result, 0);
      caseConfig.destroyProc(caseProc, 0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(caseProc.getBus(), nullptr);
      EXPECT_EQ(caseProc.getDRAM(), nullptr);
    }
  }
}

// A value read from a file names that file, here the second of two
// architectures; one given on the command line keeps the shorter line.
TEST_F(ArchTest, InvalidValuesNameTheFileTheyWereReadFrom) {
  // Builds a complete YAML architecture from the four given numbers; textArch does the same in the
  // text layout with full labels.
  const auto yamlArch = [](const std::string& cores, const std::string& mem, const std::string& acc,
                           const std::string& burst) {
    return "name: P\nCores: " + cores + "\nmemDelay: " + mem + "\naccDelay: " + acc +
           "\nburstDelay: " + burst +
           "\nBus: BusRR\nMemoryUnified: {Type: PerfectMemory, Param: [0, 0, 0]}\n";
  };
  const auto textArch = [](const std::string& cores, const std::string& mem, const std::string& acc,
                           const std::string& burst) {
    return "name P\ncores " + cores + "\nbus BusRR\nMemoryUnified PerfectMemory 0 0 0\nmemDelay " +
           mem + "\naccDelay " + acc + "\nburstDelay " + burst + "\n";
  };
  // A valid second architecture, so the node-set cases can fail only on the node set.
  const std::string valid = yamlArch("2", "1", "1", "1");
  const struct {
    const char* label;
    std::string arch;
    std::string nodeset;  // empty: no node set
    std::vector<std::string> options;
    std::string expected;  // {path} and {ts} stand for the files' paths; empty: accepted
  } cases[] = {
      {"Cores",
       yamlArch("65537", "1", "1", "1"),
       "",
       {},
       "Error: invalid value for 'Cores' in '{path}': 65537\n"},
      {"text layout count",
       textArch("65537", "1", "1", "1"),
       "",
       {},
       "Error: invalid value for 'Cores' in '{path}': 65537\n"},
      {"memDelay",
       yamlArch("2", "-4", "1", "1"),
       "",
       {},
       "Error: invalid value for 'memDelay' in '{path}': -4\n"},
      {"accDelay",
       yamlArch("2", "1", "-3", "1"),
       "",
       {},
       "Error: invalid value for 'accDelay' in '{path}': -3\n"},
      {"burstDelay",
       yamlArch("2", "1", "1", "-7"),
       "",
       {},
       "Error: invalid value for 'burstDelay' in '{path}': -7\n"},
      {"text layout delay",
       textArch("2", "1", "1", "-7"),
       "",
       {},
       "Error: invalid value for 'burstDelay' in '{path}': -7\n"},
      {"negative numOfCores",
       valid,
       "numOfCores: -2\n",
       {},
       "Error: invalid value for 'numOfCores' in '{ts}': -2\n"},
      {"numOfCores above the limit",
       valid,
       "numOfCores: 65537\n",
       {},
       "Error: invalid value for 'numOfCores' in '{ts}': 65537\n"},
      {"command line over a valid file",
       valid,
       "",
       {"-accDelay", "-2"},
       "Error: invalid value for 'accDelay': -2\n"},
      {"command line over an invalid file",
       yamlArch("2", "-4", "1", "1"),
       "",
       {"-memDelay", "5"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    const std::string arch = dir.write("second.yaml", c.arch);
    // Two definitions are given and initProc below assembles index 1, so every message must name
    // the second file's path.
    std::vector<std::string> words = {"-arch", archDir + "split.yaml", "-arch", arch};
    std::string ts;
    if (!c.nodeset.empty()) {
      ts = dir.write("ts.yaml", c.nodeset);
      // "-ts" is added only when the case has a node set; otherwise ts stays empty and no expected
      // text contains "{ts}".
      words.insert(words.end(), {"-ts", ts});
    }
    // Case options come last, after both "-arch" words and any "-ts".
    words.insert(words.end(), c.options.begin(), c.options.end());
    Config caseConfig;
    DocumentCache caseDocuments;
    Processor caseProc;
    applyOptions(caseConfig, words);
    CapturedStderr capturedErr;
    const int result = caseConfig.initProc(caseProc, 1, caseDocuments);
    std::string expected = withPath(c.expected, arch);
    // "{ts}" is substituted here by hand, and only its first occurrence is replaced.
    if (const std::size_t at = expected.find("{ts}"); at != std::string::npos)
      expected.replace(at, 4, ts);
    EXPECT_EQ(capturedErr.text(), expected);
    // An empty expected text means acceptance; the last case shows that "-memDelay 5" replaces the
    // file's -4 before any error is reported.
    EXPECT_EQ(result, c.expected.empty() ? 0 : 1);
    // Destroyed with the same index 1 that was assembled.
    if (result == 0) caseConfig.destroyProc(caseProc, 1);
  }
}

}  // namespace


/*
 * Tests for exporting a node set. The YAML export is built either fresh or merged onto a base
 * document that is read through a DocumentCache, and it is written to standard output or to a
 * file. The remaining tests cover the helpers the export relies on: outputDirectory,
 * writeOutputFile, RunInputs path identity, SummaryTable rows and exportCSV. ExportTest tests get
 * their own scratch directory and their own cache. Expected YAML and base files are read from the
 * export data directory, so comparisons against files append the one newline that exportYAMLString
 * leaves off.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "documentCache.h"
#include "keys.h"
#include "nodeset.h"
#include "nodesetBuilder.h"
#include "outputPath.h"
#include "resultTree.h"
#include "runInputs.h"
#include "summaryTable.h"
#include "testSupport.h"

namespace fs = std::filesystem;

namespace {
// Base documents and expected results live under the build-supplied TEST_DATA_DIR, in its export
// subdirectory.
const std::string dataDir = std::string(TEST_DATA_DIR) + "/export/";

// The analysed graph of the merge cases: a write phase with its compute phase,
// an Rx node, a node on core 3 with predecessors in the order 2, 0, and a Tx node.
void buildAnalysedSet(Nodeset& set) {
  // Dependencies are indices into this list, so "write-a" depends on "a", "r" on "write-a", and
  // "b" on "r" and then "a".
  buildNodeset(set, {{.name = "a", .core = 0, .traces = {"ta", "tb"}, .release = 3, .deadline = 90},
                     {.name = "write-a", .core = 0, .deps = {0}},
                     {.name = "r", .core = -10, .deps = {1}},
                     {.name = "b", .core = 3, .deps = {2, 0}},
                     {.name = "t", .core = -11}});
  // Only node 0 gets a response time; every other node keeps 0, as the fresh-document expectations
  // show for unset values.
  set.setResponseTime(0, 40);
}

// Each test builds its own fixture, so base documents cached by one test's DocumentCache never
// reach another test.
class ExportTest : public testing::Test {
 protected:
  const ScratchDir scratch;
  // Members initialise in declaration order, so scratch already exists when its root is read here.
  const fs::path dir{scratch.root()};
  DocumentCache documents;
};

// Moves the whole process into a directory for one scope and moves it back on destruction, so
// relative output paths resolve inside the scratch directory.
class CurrentDirectory {
 public:
  // The previous directory is captured in the initialiser, before current_path is changed in the
  // body.
  explicit CurrentDirectory(const fs::path& path) : previous(fs::current_path()) {
    fs::current_path(path);
  }
  ~CurrentDirectory() { fs::current_path(previous); }

 private:
  fs::path previous;
};
}  // namespace

TEST_F(ExportTest, EmptySetFreshDocument) {
  Nodeset set;
  // An empty set exported fresh with the flag set yields only the two scalar keys, and numOfCores
  // is 0.
  EXPECT_EQ(set.exportYAMLString(true, "", documents), "schedulable: 1\nnumOfCores: 0");
}

TEST_F(ExportTest, FreshDocumentKeyOrder) {
  // Sections follow the first node in each; a write phase without a base gets a null accessTo.
  Nodeset set;
  // The single noc tuple on "a" yields the Rx node "noc_a" with a's deadline 9, and "write-a" then
  // lists it after "a" in deps. TxAccesses comes first because "t" is the first node.
  buildNodeset(set, {{.name = "t", .core = -11},
                     {.name = "a", .core = 2, .traces = {"ta"}, .deadline = 9, .noc = {{0, 1, 1}}},
                     {.name = "write-a", .core = 2, .deps = {1}}});
  // Node 1 is "a"; the largest 64-bit unsigned value must come out in full, not as -1 or in
  // exponent form.
  set.setResponseTime(1, 18446744073709551615ul);
  set.setReleaseDate(2, 7);
  // numOfCores is 1 even though the only core used is numbered 2.
  EXPECT_EQ(set.exportYAMLString(true, "", documents),
            "schedulable: 1\n"
            "TxAccesses:\n"
            "  t:\n    assignedTo: -11\n    response: 0\n    release: 0\n    deadline: 0\n"
            "    traceName: \"\"\n    deps: []\n"
            "nodes:\n"
            "  a:\n    assignedTo: 2\n    response: 18446744073709551615\n    release: 0\n"
            "    deadline: 9\n    traceName: ta\n    deps: []\n"
            "  write-a:\n    assignedTo: 2\n    response: 0\n    release: 7\n    deadline: 0\n"
            "    traceName: \"\"\n    deps: [a, noc_a]\n    accessTo: ~\n"
            "RxAccesses:\n"
            "  noc_a:\n    assignedTo: -10\n    response: 0\n    release: 0\n    deadline: 9\n"
            "    traceName: \"\"\n    deps: []\n"
            "numOfCores: 1");
}

TEST_F(ExportTest, BaseMergeKeepsKeyOrderAndUntouchedEntries) {
  Nodeset set;
  buildAnalysedSet(set);
  // The false flag shows up as "schedulable: 0" in the merged result.
  EXPECT_EQ(set.exportYAMLString(false, dataDir + "base.yaml", documents) + "\n",
            readFile(dataDir + "base_result.yaml"));
}

TEST_F(ExportTest, WritePartnerRule) {
  // "xwrite-y" takes over xy's list, "write-write-lonely" that of "write-lonely",
  // and "write-a", whose partner has no entry, gets null in place of its own value.
  Nodeset set;
  buildNodeset(set, {{.name = "xwrite-y"}, {.name = "write-write-lonely"}, {.name = "write-a"}});
  EXPECT_EQ(set.exportYAMLString(true, dataDir + "partners.yaml", documents) + "\n",
            readFile(dataDir + "partners_result.yaml"));
}

TEST_F(ExportTest, NodesWithOneNameShareAnEntryWithTheLaterValues) {
  Nodeset set;
  // Two noc tuples give two Rx nodes, at indices 1 and 2, that are both named "noc_a".
  buildNodeset(set, {{.name = "a", .noc = {{0, 1, 1}, {1, 1, 1}}}});
  set.setResponseTime(1, 5);
  set.setResponseTime(2, 6);
  const YAML::Node result = YAML::Load(set.exportYAMLString(true, "", documents));
  ASSERT_EQ(result[KEYS::rx].size(), 1u);
  // Both nodes land in one entry, and the later node's response of 6 overwrites the 5.
  EXPECT_EQ(result[KEYS::rx]["noc_a"][KEYS::response].as<std::string>(), "6");
}

// The test holds that the check is a substring one: "plain.yaml.bak" is loaded, while "plain.yml"
// is treated as no base at all.
TEST_F(ExportTest, BaseIsLoadedOnlyWhenItsPathHoldsDotYaml) {
  const struct {
    const char* file;
    bool loaded;
  } cases[] = {{"plain.yml", false}, {"plain.yaml.bak", true}};
  Nodeset set;
  buildNodeset(set, {{.name = "a"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const YAML::Node result = YAML::Load(set.exportYAMLString(true, dataDir + c.file, documents));
    // "other" exists only in the base files, so its presence shows whether the base was merged.
    EXPECT_EQ(result[KEYS::nodes]["other"].IsDefined(), c.loaded);
  }
}

TEST_F(ExportTest, StandardOutputEndsWithOneNewlineAndAFileWithNone) {
  Nodeset set;
  buildAnalysedSet(set);
  // The reference text comes from exportYAMLString, so the two exportYAML paths below are checked
  // only for how they write it.
  const std::string text = set.exportYAMLString(true, dataDir + "base.yaml", documents);

  CapturedStdout capturedOut;
  EXPECT_EQ(set.exportYAML(true, "", dataDir + "base.yaml", documents), 0);
  // Standard output gets exactly one trailing newline added to the text.
  EXPECT_EQ(capturedOut.text(), text + "\n");

  const fs::path out = dir / "out.yaml";
  // The old content is longer than the result, so a write that did not truncate would leave a
  // stale tail behind.
  std::ofstream(out) << "old content that is longer than nothing";
  EXPECT_EQ(set.exportYAML(true, out.string(), dataDir + "base.yaml", documents), 0);
  EXPECT_EQ(readFile(out), text);
}

TEST_F(ExportTest, OutputNamingTheBaseFileReceivesTheFullResult) {
  const fs::path file = dir / "graph.yaml";
  // The data file is copied so that exporting onto the base path never overwrites the shared test
  // data.
  fs::copy_file(dataDir + "base.yaml", file);
  Nodeset set;
  buildAnalysedSet(set);
  const std::string expected = readFile(dataDir + "base_result.yaml");
  // The second export still merges onto the file as first read in this run.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(set.exportYAML(false, file.string(), file.string(), documents), 0);
    EXPECT_EQ(readFile(file) + "\n", expected);
  }
}

TEST_F(ExportTest, UnwritableOutputFileFailsTheExport) {
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{(dir / "missing" / "out.yaml").string(), ""},
               {"/dev/full", ": No space left on device"}};
  Nodeset set;
  buildAnalysedSet(set);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CapturedStderr capturedErr;
    // A return value of 1 plus one line on standard error is the failure contract of exportYAML.
    EXPECT_EQ(set.exportYAML(true, c.path, "", documents), 1);
    EXPECT_EQ(capturedErr.text(),
              "Error: Could not write output file '" + c.path + "'" + c.reason + "\n");
  }
}

TEST_F(ExportTest, ADocumentTheEmitterCannotFinishLeavesTheOutputAsItWas) {
  const std::string base = dataDir + "taggedNote.yaml";
  Nodeset set;
  buildNodeset(set, {{.name = "a"}});
  // The tagged note in this base makes the emitter throw ResultTree::Unwritable, so even the
  // string form cannot be produced.
  EXPECT_THROW(set.exportYAMLString(true, base, documents), ResultTree::Unwritable);

  const fs::path fresh = dir / "fresh.yaml";
  const fs::path old = dir / "old.yaml";
  std::ofstream(old) << "old";
  for (const fs::path& out : {fresh, old}) {
    SCOPED_TRACE(out.string());
    CapturedStderr capturedErr;
    EXPECT_EQ(set.exportYAML(true, out.string(), base, documents), 1);
    EXPECT_EQ(capturedErr.text(),
              "Error: Could not write output file '" + out.string() + "': invalid tag\n");
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(readFile(old), "old");
  // The count of 1 is old.yaml alone, so no temporary or partial file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  CapturedStdout capturedOut;
  CapturedStderr capturedErr;
  EXPECT_EQ(set.exportYAML(true, "", base, documents), 1);
  // With no output path the error names the result instead of a file, and nothing reaches standard
  // output.
  EXPECT_EQ(capturedErr.text(), "Error: Could not write the result: invalid tag\n");
  EXPECT_EQ(capturedOut.text(), "");
}

TEST_F(ExportTest, UnusableBaseFailsTheExportBeforeTheOutputIsOpened) {
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"missing.yaml", ""},
      {"malformed.yaml", ": yaml-cpp: error at line 2, column 1: end of sequence flow not found"},
      {"scalarRoot.yaml", ": the document is not a map"},
      {"scalarSection.yaml", ": 'nodes' is not a map"},
      {"sequenceSection.yaml", ": 'RxAccesses' is not a map"},
      {"scalarEntry.yaml", ": entry 'a' of 'nodes' is not a map"},
  };
  Nodeset set;
  buildAnalysedSet(set);
  const fs::path out = dir / "out.yaml";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string base = dataDir + c.file;
    // Missing files and yaml-cpp parse errors count as unreadable, and structural problems count
    // as unexpected content. For example, missing.yaml gives "Error: Could not read base file
    // '<dir>missing.yaml'" with nothing after the quote.
    const std::string kind = c.message.empty() || c.message.starts_with(": yaml-cpp")
                                 ? "Could not read base file '"
                                 : "Unexpected content in base file '";
    const std::string expected = "Error: " + kind + base + "'" + c.message;
    try {
      set.exportYAMLString(true, base, documents);
      // Reaching this line means no exception was thrown, which fails the test.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), expected);
    }
    CapturedStderr capturedErr;
    EXPECT_EQ(set.exportYAML(true, out.string(), base, documents), 1);
    // exportYAML prints the same text as the exception, followed by a newline.
    EXPECT_EQ(capturedErr.text(), expected + "\n");
    // The base is checked before the output is opened, so a failed base never creates the output
    // file.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ExportTest, EmptyBaseFileStartsFresh) {
  Nodeset set;
  // An empty base counts as no base, and the false flag gives "schedulable: 0".
  EXPECT_EQ(set.exportYAMLString(false, dataDir + "empty.yaml", documents),
            "schedulable: 0\nnumOfCores: 0");
}

TEST_F(ExportTest, PredecessorOutsideTheSetIsAnError) {
  Nodeset set;
  // Index 1 names a second node, but the set holds only one node.
  buildNodeset(set, {{.name = "a", .deps = {1}}});
  EXPECT_THROW(
      {
        try {
          set.exportYAMLString(true, "", documents);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Error: predecessor 1 of node 'a' is not in the node set");
          // Rethrowing lets EXPECT_THROW also confirm the type after the message has been checked.
          throw;
        }
      },
      std::runtime_error);
}

// Both '/' and '\' count as separators and the last one wins, so "a/b\c.yaml" gives "a/b". A path
// with no separator gives ".", a leading separator gives "", and a trailing separator keeps what
// precedes it.
TEST(OutputPath, DirectoryOfTheOutputPath) {
  const struct {
    const char* path;
    const char* directory;
  } cases[] = {
      {"out/run/result.yaml", "out/run"},
      {"a\\b\\result.yaml", "a\\b"},
      {"a/b\\c.yaml", "a/b"},
      {"a\\b/c.yaml", "a\\b"},
      {"result.yaml", "."},
      {"/result.yaml", ""},
      {"dir/", "dir"},
      {"", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(outputDirectory(c.path), c.directory) << c.path;
}

namespace {
// The names in a directory.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  // Only direct entries are listed, by file name, in a sorted set, so comparisons ignore directory
  // order.
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Caps the size of the files this process writes; a write past the cap fails
// with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered, so a write past the cap returns EFBIG instead
  // of killing the test process. The previous handler is kept for restoring.
  explicit FileSizeLimit(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered; the hard limit stays as it was so that the destructor can
    // raise the soft limit back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and then the saved handler, undoing the constructor in reverse order.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved{};
  void (*handler)(int);
};
}  // namespace

TEST(OutputFile, ReplacesAFileWholeAndKeepsItsPermissions) {
  const ScratchDir scratch;
  const fs::path kept = scratch.write("kept.yaml", "old content, longer than the new");
  fs::permissions(kept, fs::perms(0640));
  // The old content is longer than "new", so the check also shows the file was truncated rather
  // than overwritten in part.
  EXPECT_EQ(writeOutputFile(kept.string(), "new"), 0);
  EXPECT_EQ(readFile(kept), "new");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));

  // With umask 027, a file created with the usual 0666 mode ends up as 0666 & ~027 = 0640, which
  // is the mode checked below.
  const mode_t umaskBefore = umask(027);
  const fs::path fresh = scratch.path("fresh.yaml");
  EXPECT_EQ(writeOutputFile(fresh.string(), "fresh"), 0);
  umask(umaskBefore);
  EXPECT_EQ(readFile(fresh), "fresh");
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
  // Only the two named files remain, so no helper file survives a successful write.
  EXPECT_EQ(namesIn(scratch.root()), (std::set<std::string>{"kept.yaml", "fresh.yaml"}));
}

TEST(OutputFile, WritesThroughSymbolicLinksAndKeepsThem) {
  const ScratchDir scratch;
  const fs::path dir = scratch.root();
  scratch.write("sub/target.yaml", "old");
  fs::create_symlink("sub/target.yaml", dir / "link");
  fs::create_symlink("link", dir / "chain");
  // The dangling link's target is relative to "sub", so writing through it creates
  // "sub/later.yaml".
  fs::create_symlink("later.yaml", dir / "sub" / "dangling");
  const struct {
    const char* written;
    const char* landing;
  } cases[] = {
      {"link", "sub/target.yaml"},
      {"chain", "sub/target.yaml"},
      {"sub/dangling", "sub/later.yaml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(writeOutputFile((dir / c.written).string(), c.written), 0);
    EXPECT_TRUE(fs::is_symlink(dir / c.written));
    // Each case writes its own name as the content, so the target must hold the last writer's
    // text.
    EXPECT_EQ(readFile(dir / c.landing), c.written);
  }
  // The links are still links afterwards, which shows the write went through them instead of
  // replacing them.
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"sub", "link", "chain"}));
  EXPECT_EQ(namesIn(dir / "sub"), (std::set<std::string>{"target.yaml", "dangling", "later.yaml"}));
}

TEST(OutputFile, AFileOfSeveralNamesIsWrittenForAllOfThem) {
  const ScratchDir scratch;
  const fs::path first = scratch.write("first.yaml", "old");
  fs::create_hard_link(first, scratch.path("second.yaml"));
  EXPECT_EQ(writeOutputFile(scratch.path("second.yaml"), "new"), 0);
  // The first name sees the new text, so the existing file is written in place rather than swapped
  // for a new file under the second name.
  EXPECT_EQ(readFile(first), "new");
}

TEST(OutputFile, AWriteThatFailsLeavesTheFileAsItWas) {
  const ScratchDir scratch;
  const fs::path old = scratch.write("old.yaml", "old");
  const std::string fresh = scratch.path("fresh.yaml");
  // The 4096 bytes exceed the 1024-byte cap set below, so the write fails partway through.
  const std::string text(4096, 'x');
  for (const std::string& path : {old.string(), fresh}) {
    SCOPED_TRACE(path);
    CapturedStderr capturedErr;
    {
      // The cap lasts only for this block, so reading files and gtest's own output afterwards are
      // not limited.
      const FileSizeLimit limit(1024);
      EXPECT_EQ(writeOutputFile(path, text), 1);
    }
    EXPECT_EQ(capturedErr.text(),
              "Error: Could not write output file '" + path + "': " + std::strerror(EFBIG) + "\n");
  }
  EXPECT_EQ(readFile(old), "old");
  // A failed write leaves the old file intact and does not leave "fresh.yaml" or any partial file
  // behind.
  EXPECT_EQ(namesIn(scratch.root()), std::set<std::string>{"old.yaml"});
}

TEST(RunInputs, AnInputIsKnownUnderEveryNameOfItsFile) {
  const ScratchDir scratch;
  const fs::path dir = scratch.root();
  const std::string input = scratch.write("in.yaml", "input");
  const std::string later = scratch.path("later.yaml");  // read by the run, not there yet
  scratch.write("other.yaml", "other");
  fs::create_symlink("in.yaml", dir / "link");
  fs::create_hard_link(input, dir / "hard");
  RunInputs inputs;
  inputs.add(input);
  // "later.yaml" does not exist yet, so it can only be matched by its normalised path.
  inputs.add(later);
  const struct {
    std::string path;
    const std::string* input;
  } cases[] = {
      {input, &input},
      {(dir / "." / "in.yaml").string(), &input},
      {(dir / "link").string(), &input},
      {(dir / "hard").string(), &input},
      {(dir / "other.yaml").string(), nullptr},
      {(dir / "." / "later.yaml").string(), &later},
      {(dir / "sub" / ".." / "later.yaml").string(), &later},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string* named = inputs.namedBy(c.path);
    EXPECT_EQ(named ? *named : "none", c.input ? *c.input : "none");
  }
  // The second argument excludes that input, so a path naming only that input yields null.
  EXPECT_EQ(inputs.namedBy((dir / "link").string(), input), nullptr);
  EXPECT_EQ(inputs.namedBy(input, input), nullptr);
  // The file that in.yaml was is no input once that name is another's.
  fs::rename(input, dir / "moved.yaml");
  std::ofstream(input) << "new";
  // The renamed file is still the file that was added, yet it no longer matches. A match therefore
  // follows what the stored name refers to now, which is the new file at the original path.
  EXPECT_EQ(inputs.namedBy((dir / "moved.yaml").string()), nullptr);
  EXPECT_NE(inputs.namedBy(input), nullptr);
}

TEST(SummaryTable, Rows) {
  const longint_t max = std::numeric_limits<longint_t>::max();
  EXPECT_EQ(SummaryTable::header, "bench,banks,test,time\n");
  // Bank counts above 1 take "banks", while 0, 1 and -2 take "bank".
  EXPECT_EQ(SummaryTable::row("RR", 0ul, "E5: pess", 1200), "RR,0 bank,E5: pess,1200\n");
  EXPECT_EQ(SummaryTable::row("RR", 1ul, "t", max), "RR,1 bank,t,18446744073709551615\n");
  EXPECT_EQ(SummaryTable::row("RR", 2ul, "t", 0), "RR,2 banks,t,0\n");
  EXPECT_EQ(SummaryTable::row("RR", max, "t", 0), "RR,18446744073709551615 banks,t,0\n");
  EXPECT_EQ(SummaryTable::row("RR", 4, "E2: 1-P", "960"), "RR,4 banks,E2: 1-P,960\n");
  // Fields are written unquoted, so a comma in the bench name becomes an extra column.
  EXPECT_EQ(SummaryTable::row("a,b", 1, "t", "5"), "a,b,1 bank,t,5\n");
  EXPECT_EQ(SummaryTable::row("RR", -2, "t", "5"), "RR,-2 bank,t,5\n");
  EXPECT_EQ(SummaryTable::row("RR", 2, "t", "inf"), "RR,2 banks,t,inf\n");
}

TEST_F(ExportTest, CsvFileNamesAndRows) {
  fs::create_directories(dir / "run");
  const std::string out = (dir / "run" / "result.yaml").string();
  Nodeset set;
  buildNodeset(set, {{.name = "n1", .core = 2, .release = 100, .deadline = 300},
                     {.name = "rx", .core = -10, .deadline = 18446744073709551615ul}});
  set.setResponseTime(0, 50);
  set.setResponseTime(1, 140);
  CapturedStdout capturedOut;
  // The CSV files go beside the YAML output path, named after the graph name "graph".
  EXPECT_EQ(set.exportCSV(out, "graph", "RR", 4, "E5: pess", documents.inputs()), 0);
  const fs::path detail = dir / "run" / "detail_graph.csv";
  const fs::path summary = dir / "run" / "summary_graph.csv";
  EXPECT_EQ(capturedOut.text(), "CSV file generated in " + summary.string() +
                                    "\nCSV file generated in " + detail.string() + "\n");
  EXPECT_EQ(readFile(detail),
            "Task,Core,Release Time, Response Time, Deadline\n"
            "n1,2,100,50,300\n"
            "rx,-10,0,140,18446744073709551615\n");
  // The time 150 is the largest release plus response: n1 gives 100 + 50 = 150, and rx gives 0 +
  // 140 = 140.
  EXPECT_EQ(readFile(summary), "bench,banks,test,time\nRR,4 banks,E5: pess,150\n");
}

TEST_F(ExportTest, CsvMakespan) {
  const longint_t max = std::numeric_limits<longint_t>::max();
  const struct {
    const char* what;
    std::vector<std::pair<longint_t, longint_t>> releaseAndResponse;
    longint_t makespan;
  } cases[] = {
      {"empty", {}, 0},
      {"largest finish", {{100, 50}, {0, 140}}, 150},
      {"wraps", {{max, 2}, {0, 0}}, 1},
  };
  const std::string out = (dir / "result.yaml").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NodeSpec> inputs;
    for (const auto& [release, response] : c.releaseAndResponse)
      inputs.push_back({.name = "n", .release = release});
    Nodeset set;
    buildNodeset(set, inputs);
    for (size_t i = 0; i < inputs.size(); ++i)
      set.setResponseTime(static_cast<int>(i), c.releaseAndResponse[i].second);
    CapturedStdout quiet;
    // Every case writes to the same summary_g.csv, which is then reread, so each case checks a
    // fresh overwrite.
    EXPECT_EQ(set.exportCSV(out, "g", "B", 1, "T", documents.inputs()), 0);
    quiet.text();
    EXPECT_EQ(readFile(dir / "summary_g.csv"),
              "bench,banks,test,time\nB,1 bank,T," + std::to_string(c.makespan) + "\n");
  }
}

TEST_F(ExportTest, CsvBesideAPathWithoutSeparatorGoesToTheCurrentDirectory) {
  Nodeset set;
  const CurrentDirectory inTemp(dir);
  CapturedStdout capturedOut;
  EXPECT_EQ(set.exportCSV("result.yaml", "g", "B", 2, "T", documents.inputs()), 0);
  EXPECT_EQ(capturedOut.text(),
            "CSV file generated in ./summary_g.csv\nCSV file generated in ./detail_g.csv\n");
  // An empty set writes only the detail header, and its summary time is 0.
  EXPECT_EQ(readFile(dir / "detail_g.csv"), "Task,Core,Release Time, Response Time, Deadline\n");
  EXPECT_EQ(readFile(dir / "summary_g.csv"), "bench,banks,test,time\nB,2 banks,T,0\n");
}

TEST_F(ExportTest, CsvIntoAMissingDirectoryFails) {
  const std::string missing = (dir / "missing").string();
  Nodeset set;
  CapturedStdout capturedOut;
  CapturedStderr capturedErr;
  EXPECT_EQ(set.exportCSV(missing + "/result.yaml", "g", "B", 2, "T", documents.inputs()), 1);
  EXPECT_EQ(capturedErr.text(), "Error: Could not write output file '" + missing +
                                    "/detail_g.csv'\nError: Could not write output file '" +
                                    missing + "/summary_g.csv'\n");
  EXPECT_EQ(capturedOut.text(), "");
}

TEST_F(ExportTest, ValuesWrittenIntoSharedNodesLandOnlyInTheirOwnEntry) {
  // Node "a" is released at 2000, "b" at 3000; "write-a", where listed, takes a's access list.
  // An entry written is a copy of its own; values not written keep what they share.
  const std::string written = "response: 0, deadline: 0, traceName: \"\", deps: []";
  const std::string newB =
      "  b:\n    assignedTo: 0\n    response: 0\n    release: 3000\n    deadline: 0\n"
      "    traceName: \"\"\n    deps: []\n";
  const std::string end = "schedulable: 1\nnumOfCores: 1";
  const struct {
    const char* what;
    const char* base;
    bool writePhase;
    std::string result;
  } cases[] = {
      {"a root key shared by the releases",
       "start: &R 0\nnodes:\n  a: {release: *R}\n  b: {release: *R}\n", false,
       "start: 0\nnodes:\n  a: {release: 2000, assignedTo: 0, " + written +
           "}\n  b: {release: 3000, assignedTo: 0, " + written + "}\n" + end},
      {"one entry for two nodes", "nodes:\n  a: &E {release: 5}\n  b: *E\n", false,
       "nodes:\n  a: {release: 2000, assignedTo: 0, " + written +
           "}\n  b: {release: 3000, assignedTo: 0, " + written + "}\n" + end},
      {"an entry shared with one outside the node set",
       "nodes:\n  a: &E\n    release: 5\n    order: 1\n  c: *E\n", false,
       "nodes:\n  a:\n    release: 2000\n    order: 1\n    assignedTo: 0\n    response: 0\n"
       "    deadline: 0\n    traceName: \"\"\n    deps: []\n  c:\n    release: 5\n    order: 1\n" +
           newB + end},
      {"a value shared outside the entry written",
       "p: &P 7\nnodes:\n  a: {order: *P}\n  c: {order: *P}\n", false,
       "p: &1 7\nnodes:\n  a: {order: 7, assignedTo: 0, response: 0, release: 2000, deadline: 0, "
       "traceName: \"\", deps: []}\n  c: {order: *1}\n" +
           newB + end},
      {"a predecessor list shared with an entry outside the node set",
       "nodes:\n  a: {deps: &D [c]}\n  c: {deps: *D}\n", false,
       "nodes:\n  a: {deps: [], assignedTo: 0, response: 0, release: 2000, deadline: 0, "
       "traceName: \"\"}\n  c: {deps: [c]}\n" +
           newB + end},
      {"an access list shared with a root key", "lists: &L [x]\nnodes:\n  a: {accessTo: *L}\n",
       true,
       "lists: [x]\nnodes:\n  a: {assignedTo: 0, response: 0, release: 2000, deadline: 0, "
       "traceName: \"\", deps: []}\n" +
           newB +
           "  write-a:\n    assignedTo: 0\n    response: 0\n    release: 0\n    deadline: 0\n"
           "    traceName: \"\"\n    deps: []\n    accessTo: [x]\n" +
           end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites the same base path, so a fresh cache is needed; a shared one would keep
    // serving the first case's document.
    DocumentCache caseDocuments;
    const fs::path base = dir / "base.yaml";
    std::ofstream(base) << c.base;
    // "a" and "b" have different release dates, so one aliased release value cannot hold both and
    // must be split per entry.
    std::vector<NodeSpec> inputs = {{.name = "a", .release = 2000}, {.name = "b", .release = 3000}};
    if (c.writePhase) inputs.push_back({.name = "write-a"});
    Nodeset set;
    buildNodeset(set, inputs);
    // Anchors whose values are still shared after the write survive, renumbered as in "&1", while
    // aliases that were split come out as plain values.
    EXPECT_EQ(set.exportYAMLString(true, base.string(), caseDocuments), c.result);
  }
}

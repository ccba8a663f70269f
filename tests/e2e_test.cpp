// Both programs run as a user runs them, on the small files in tests/data/e2e:
// standard output, standard error, the files written and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "inputFixtures.h"
#include "programRun.h"
#include "scalars.h"

namespace {

// Root of the end-to-end fixtures, built from the TEST_DATA_DIR macro; every "{data}" in the
// command words and expected texts below expands to this path, so expected messages quote fixture
// paths exactly as the programs print them.
const std::string data = std::string(TEST_DATA_DIR) + "/e2e";

using Fields = std::vector<std::pair<std::string, std::string>>;

// text with every occurrence of each field's key replaced by its value.
std::string fill(std::string text, const Fields& fields) {
  // Keys are applied in the order given, and each key's occurrences are all replaced before the
  // next key is searched. The next search resumes just past the inserted value, so a value that
  // contains its own key is not scanned again. For example, fill("a$Rb$R", {{"$R", "10"}}) finds
  // "$R" at 1, writes "10", resumes at 3, finds the second "$R" at 4 and returns "a10b10".
  for (const auto& [key, value] : fields)
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  // The text is taken by value, so the caller's string is left unchanged and the edited copy is
  // returned.
  return text;
}

// Replaces "{data}" by the fixture directory and "{tmp}" by the scratch directory.
std::string expand(const std::string& text, const std::string& tmp) {
  // "{data}" is replaced before "{tmp}". The same expansion is used on the command words and on
  // the expected texts, so a path such as "{tmp}/out.yaml" with a scratch root of "/s" becomes
  // "/s/out.yaml" on both sides of each comparison.
  return fill(text, {{"{data}", data}, {"{tmp}", tmp}});
}

// Builds the banner layout: a leading newline, a rule of 72 dashes, the text, the rule again and a
// blank line.
std::string banner(const std::string& text) {
  // The 72-dash width matches the padded goodbye line below, so both banners come out the same
  // width.
  const std::string rule(72, '-');
  // The trailing "\n\n" leaves an empty line after the banner; expected outputs join banners
  // directly to the next message, so that blank line is part of every exact comparison.
  return "\n" + rule + "\n" + text + "\n" + rule + "\n\n";
}

// Tollbrig prints this banner after the ARCH ADDED lines and before "Start Analysis." unless
// -silent is given.
const std::string welcome = banner("Welcome to the prototype version of the Fenlowe!");
// "Goodbye!" is padded with 32 spaces on each side, 32 + 8 + 32 = 72 characters, the same width as
// the rule.
const std::string goodbye = banner(std::string(32, ' ') + "Goodbye!" + std::string(32, ' '));
// The last standard-error line of every failing run in these tests, after the specific error
// lines.
const std::string failed = "Error: configuration could not be analysed.\n";

// One line per -arch option, printed while the command line is read. The path is kept in "{data}"
// form, so callers' expected texts must go through expand.
std::string archAdded(const std::string& arch) {
  return " ARCH ADDED: {data}/arch/" + arch + ".yaml\n";
}

// Tollbrig's per-architecture verdict. The phrase is coloured with ANSI escapes, bold green when
// schedulable and bold yellow when not, and the colour is reset before "on processor". Each
// analysed architecture prints one such line, even under -silent.
std::string verdict(const std::string& nodeset, const std::string& proc, bool schedulable) {
  // The node-set and processor names are quoted in single quotes. For example, verdict("pair",
  // "fast", true) gives " Taskset 'pair' ... is schedulable ... on processor 'fast' !".
  return " Taskset '" + nodeset + "' " +
         (schedulable ? "\033[1;32mis schedulable " : "\033[1;33mis NOT schedulable ") +
         "\033[0mon processor '" + proc + "' !\n";
}

// Marrowick's result line per architecture: the test label, the value at which the search found
// the set schedulable (a number or "inf"), then a tab-indented line naming the bus model.
std::string searchResult(const std::string& test, const std::string& value,
                         const std::string& bus) {
  // Only the "schedulable at" phrase is coloured, bold green, and the reset code comes right after
  // the value.
  return "Analysis '" + test + "' is \033[1;32mschedulable at: " + value +
         "\033[0m\n \t with the bus '" + bus + "'\n";
}

// The result YAML stores schedulability as 1 or 0, not true or false.
std::string flag(bool value) { return value ? "1" : "0"; }

// The result of pair.yaml: a on core 0, then b on core 1, each with response
// time r; b is released when a finishes.
std::string pairResult(longint_t deadline, longint_t r, bool schedulable) {
  // The key order is fixed and not the same in both nodes: a lists response before deps, while b
  // lists deps before response. Comparisons are exact text, so that order is part of the
  // expectation. For example, pairResult(60, 10, true) puts b at release 10, which matches the
  // detail CSV row "b,1,10,10,60".
  return fill(
      "numOfCores: 2\nmulti_rate_sched_test: [pair]\nnodes:\n"
      "  a: {assignedTo: 0, traceName: work, release: 0, deadline: $D, response: $R, deps: []}\n"
      "  b: {assignedTo: 1, traceName: work, release: $R, deadline: $D, deps: [a], response: $R}\n"
      "schedulable: $S",
      {{"$D", std::to_string(deadline)}, {"$R", std::to_string(r)}, {"$S", flag(schedulable)}});
}

// The result of a one-node factor file as the last search step left it.
std::string factorResult(longint_t wcet, longint_t deadline, bool schedulable) {
  // One node on one core with release 0, whose response equals its wcet. The deadline is whatever
  // the search last tried. For example, factorResult(5000, 4999, false) is the step just below the
  // smallest schedulable factor 5000.
  return fill(
      "newFormat: true\nnumOfCores: 1\nmulti_rate_sched_test: [factor]\nnodes:\n"
      "  n: {assignedTo: 0, wcet: $W, release: 0, deadline: $D, response: $W, traceName: \"\", "
      "deps: []}\nschedulable: $S",
      {{"$W", std::to_string(wcet)}, {"$D", std::to_string(deadline)}, {"$S", flag(schedulable)}});
}

// The summary CSV layout: a fixed header, then each row followed by a newline, including the last
// one.
std::string summary(const std::vector<std::string>& rows) {
  // Every summary file starts with this header; the table-naming test checks only the "bench,"
  // prefix to tell a summary from a detail table.
  std::string text = "bench,banks,test,time\n";
  // Rows keep the order given. With two architectures, the rows appear in command-line order.
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// One command-line run and everything expected of it. Brace-initialisation fills the fields in
// declaration order, so cases must list them in this order; only setUp has a default, which lets
// most cases leave it out.
struct RunCase {
  // Passed to SCOPED_TRACE, so a failure names the case.
  const char* name;
  std::string words;  // with {data} and {tmp}
  // The exact expected standard output, with "{data}" and "{tmp}" placeholders.
  std::string out;
  // The exact expected standard error; empty for successful runs.
  std::string err;
  // The expected exit status: 0 for success, 1 for every failure tested here.
  int status;
  std::vector<std::pair<std::string, std::string>> files;  // written in {tmp}: name, content
  std::vector<std::string> absent;                         // not written in {tmp}
  std::string setUp = "";  // a directory made in {tmp} before the run, to block a file
};

// Runs every case in its own scratch directory, which is also the working
// directory, and checks output, status and files.
void checkRuns(const std::string& program, const std::vector<RunCase>& cases) {
  // Each case runs on its own, so a file left by one case cannot satisfy the checks of another.
  for (const RunCase& c : cases) {
    // Every expectation failure below carries the case name.
    SCOPED_TRACE(c.name);
    // A fresh scratch directory per case; its lifetime ends with the loop iteration.
    const ScratchDir scratch;
    // The scratch root is taken as the parent directory of a path inside it. That root is used
    // both as "{tmp}" and as the program's working directory.
    const std::string tmp = std::filesystem::path(scratch.path("x")).parent_path().string();
    // Creating a directory where the program would write a file makes that write fail. For
    // example, setUp "detail_pair.csv" lets summary_pair.csv be written but blocks the detail
    // table.
    if (!c.setUp.empty()) std::filesystem::create_directories(scratch.path(c.setUp));
    // The third argument makes tmp the working directory, so a bare "-o out.yaml" and the CSV
    // files beside it land in the scratch directory.
    const ProgramRun run = runProgram(program, expand(c.words, tmp), tmp);
    // Output is compared whole, so extra or missing lines, colour codes or spaces all fail the
    // case.
    EXPECT_EQ(run.out, expand(c.out, tmp));
    EXPECT_EQ(run.err, expand(c.err, tmp));
    EXPECT_EQ(run.status, c.status);
    for (const auto& [file, content] : c.files) {
      // Checked before the content, so a directory left by setUp, or a missing file, is reported
      // under its own name.
      EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path(file))) << file;
      // Expected file contents are expanded too, for results that quote scratch paths.
      EXPECT_EQ(readFile(scratch.path(file)), expand(content, tmp)) << file;
    }
    // Files that must not exist after the run, for example the CSV tables when -csv is absent or
    // the node set is not schedulable.
    for (const std::string& file : c.absent)
      EXPECT_FALSE(std::filesystem::exists(scratch.path(file))) << file;
  }
}

// The node set, profiles and output shared by most runs; each case appends one or more -arch
// options. The output sits in {tmp}, and the CSV tables are written beside it.
const std::string pairOn =
    "-ts {data}/nodesets/pair.yaml -profiles {data}/profiles -o {tmp}/out.yaml";
// The two Tollbrig tables, which must stay absent unless -csv is given and the node set is
// schedulable.
const std::vector<std::string> noCSV = {"detail_pair.csv", "summary_pair.csv"};

TEST(Tollbrig, AnalysesEveryArchitectureAndWritesItsResults) {
  // --help prints this file's text verbatim, after any ARCH ADDED lines already printed.
  const std::string usage = readFile(std::string(TEST_DATA_DIR) + "/config/usage.txt");
  // On fast, each node's response is 10, so b is released at 10 and finishes at 20, within its
  // deadline of 60.
  const std::string fastResult = pairResult(60, 10, true);
  // On slow, each response is 40, so b's release of 40 plus its response of 40 reaches 80, beyond
  // the deadline of 60, which matches the false flag.
  const std::string slowResult = pairResult(60, 40, false);
  // The summary table is announced before the detail table; dir is the directory part of the -o
  // path as given, "." for a bare name.
  const auto csvLines = [](const std::string& dir) {
    return "CSV file generated in " + dir + "/summary_pair.csv\nCSV file generated in " + dir +
           "/detail_pair.csv\n";
  };
  // The detail table: one row per node with core, release, response and deadline, matching
  // fastResult.
  const std::string detail =
      "Task,Core,Release Time, Response Time, Deadline\na,0,0,10,60\nb,1,10,10,60\n";
  // Each -arch is analysed in order and overwrites out.yaml, so the last one's result remains.
  // -silent keeps only the verdict lines. CSV tables appear only with -csv and a schedulable set.
  // A newFormat node set reads no profile and writes block-style YAML. --help stops the run. A
  // failing later definition keeps the earlier result but exits 1. Core numbers outside the
  // processor, and release dates past 2^64 - 1, are kept in the written result.
  checkRuns(
      TOLLBRIG_BIN,
      {
          {"default layout",
           pairOn + " -arch {data}/arch/fast.yaml",
           archAdded("fast") + welcome + "Start Analysis.\nResponseTimeAnalysis done.\n" +
               verdict("pair", "fast", true) + "Analysis finished successfully.\n" + goodbye,
           "",
           0,
           {{"out.yaml", fastResult}},
           noCSV},
          {"two architectures: the output file holds the second one's result",
           pairOn + " -arch {data}/arch/fast.yaml -arch {data}/arch/slow.yaml",
           archAdded("fast") + archAdded("slow") + welcome + "Start Analysis.\n" +
               "ResponseTimeAnalysis done.\n" + verdict("pair", "fast", true) +
               "ResponseTimeAnalysis done.\n" + verdict("pair", "slow", false) +
               "Analysis finished successfully.\n" + goodbye,
           "",
           0,
           {{"out.yaml", slowResult}},
           noCSV},
          {"-silent keeps only the verdict lines",
           "-silent " + pairOn + " -arch {data}/arch/fast.yaml -arch {data}/arch/slow.yaml",
           verdict("pair", "fast", true) + verdict("pair", "slow", false),
           "",
           0,
           {{"out.yaml", slowResult}},
           noCSV},
          {"-csv on a schedulable node set",
           "-silent -csv " + pairOn + " -arch {data}/arch/fast.yaml",
           verdict("pair", "fast", true) + csvLines("{tmp}"),
           "",
           0,
           {{"out.yaml", fastResult},
            {"detail_pair.csv", detail},
            {"summary_pair.csv", summary({"Vesk,2 banks,E0: opt,20"})}},
           {}},
          {"-csv on a node set that is not schedulable",
           "-silent -csv " + pairOn + " -arch {data}/arch/slow.yaml",
           verdict("pair", "slow", false),
           "",
           0,
           {{"out.yaml", slowResult}},
           noCSV},
          {"a bare output name writes beside it, in the working directory",
           "-silent -csv -ts {data}/nodesets/pair.yaml -profiles {data}/profiles -o out.yaml "
           "-arch {data}/arch/fast.yaml",
           verdict("pair", "fast", true) + csvLines("."),
           "",
           0,
           {{"out.yaml", fastResult}, {"detail_pair.csv", detail}},
           {}},
          {"newFormat layout: demands from the file, no profile read, a fresh result document",
           "-silent -ts {data}/nodesets/graph.yaml -arch {data}/arch/fast.yaml "
           "-profiles {tmp}/none -o {tmp}/out.yaml",
           verdict("graph", "fast", true),
           "",
           0,
           {{"out.yaml",
             "schedulable: 1\nnodes:\n"
             "  src:\n    assignedTo: 0\n    response: 30\n    release: 0\n    deadline: 100\n"
             "    traceName: work\n    deps: []\n"
             "  dst:\n    assignedTo: 1\n    response: 50\n    release: 30\n    deadline: 100\n"
             "    traceName: work\n    deps: [src]\n"
             "numOfCores: 2"}},
           {}},
          {"no -ts: the banners only",
           "-arch {data}/arch/fast.yaml -profiles {data}/profiles -o {tmp}/out.yaml",
           archAdded("fast") + welcome + goodbye,
           "",
           0,
           {},
           {"out.yaml"}},
          {"--help ends a complete command line before any analysis",
           pairOn + " -arch {data}/arch/fast.yaml --help",
           archAdded("fast") + usage,
           "",
           0,
           {},
           {"out.yaml"}},
          {"-dot is refused",
           "-silent -dot " + pairOn + " -arch {data}/arch/fast.yaml",
           "Quorl is not compiled with Boost\n",
           "Error: initialization of taskset failed.\n" + failed,
           1,
           {},
           {"out.yaml"}},
          {"a failing second definition keeps the first one's verdict and result",
           "-silent " + pairOn + " -arch {data}/arch/fast.yaml -arch {data}/arch/missing.yaml",
           verdict("pair", "fast", true),
           "Error: Could not open processor definition '{data}/arch/missing.yaml'\n"
           "Error: initialization of processor failed.\n" +
               failed,
           1,
           {{"out.yaml", fastResult}},
           {}},
          {"an output file that cannot be written fails the definition",
           "-silent -ts {data}/nodesets/pair.yaml -profiles {data}/profiles -o {tmp}/no/out.yaml "
           "-arch {data}/arch/fast.yaml -arch {data}/arch/slow.yaml",
           verdict("pair", "fast", true),
           "Error: Could not write output file '{tmp}/no/out.yaml'\n" + failed,
           1,
           {},
           {}},
          {"nodes on cores at both ends of the int range count as cores outside the processor",
           "-silent -ts {data}/nodesets/coreIds.yaml -profiles {data}/profiles "
           "-o {tmp}/out.yaml -arch {data}/arch/slow.yaml",
           verdict("coreIds", "slow", false),
           "",
           0,
           {{"out.yaml",
             "numOfCores: 3\nmulti_rate_sched_test: [coreIds]\nnodes:\n"
             "  a: {assignedTo: 2147483647, traceName: work, release: 0, deadline: 60, "
             "response: 40, deps: []}\n"
             "  b: {assignedTo: -2147483648, traceName: work, release: 0, deadline: 60, "
             "response: 40, deps: []}\n"
             "  c: {assignedTo: 0, traceName: work, release: 40, deadline: 60, deps: [a, b], "
             "response: 40}\nschedulable: 0"}},
           {}},
          {"a node released after a finish date past 2^64 - 1 is released at 2^64 - 1",
           "-silent -ts {data}/nodesets/lateRelease.yaml -arch {data}/arch/fast.yaml "
           "-profiles {tmp}/none -o {tmp}/out.yaml",
           verdict("lateRelease", "fast", false),
           "",
           0,
           {{"out.yaml",
             "schedulable: 0\nnodes:\n"
             "  a:\n    assignedTo: 0\n    response: 100\n    release: 18446744073709551615\n"
             "    deadline: 9223372036854775807\n    traceName: \"\"\n    deps: []\n"
             "  b:\n    assignedTo: 1\n    response: 10\n    release: 18446744073709551615\n"
             "    deadline: 9223372036854775807\n    traceName: \"\"\n    deps: [a]\n"
             "numOfCores: 2"}},
           {}},
          {"a CSV file that cannot be written fails the definition",
           "-silent -csv " + pairOn + " -arch {data}/arch/fast.yaml",
           verdict("pair", "fast", true) + "CSV file generated in {tmp}/summary_pair.csv\n",
           "Error: Could not write output file '{tmp}/detail_pair.csv'\n" + failed,
           1,
           {{"out.yaml", fastResult}},
           {},
           "detail_pair.csv"},
      });
}

// The lines of text that do not start with one of the prefixes, and the
// number of lines that start with counted.
struct Filtered {
  // The surviving lines, each ended with a newline.
  std::string kept;
  // The number of lines that start with the counted prefix, whether or not they were dropped.
  int counted = 0;
};

// Splits the text with getline, which strips each newline; kept lines get one back, so a last line
// without a newline comes out with one. Counting and dropping are independent, so a line can be
// both counted and removed. An empty prefix matches every line.
Filtered filterLines(const std::string& text, const std::vector<std::string>& dropped,
                     const std::string& counted) {
  Filtered result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 only looks for a match at the very start, so this is a starts-with
    // test.
    if (line.rfind(counted, 0) == 0) ++result.counted;
    bool drop = false;
    // Once drop is true, the || skips the remaining prefixes.
    for (const std::string& prefix : dropped) drop = drop || line.rfind(prefix, 0) == 0;
    if (!drop) result.kept += line + "\n";
  }
  return result;
}

TEST(Marrowick, BisectsForTheSmallestSchedulableFactor) {
  // Counted to find the number of search steps, and also dropped from the kept output.
  const std::string releaseLine = "Release Date Fixed-Point: ";
  // The analysis reports each step with one release-date line at -vv and above.
  const std::vector<std::string> analysisLines = {"WCRT Computation Fixed-Point: ", releaseLine,
                                                  "\033[1;31m Task '", " Task '"};
  // The search cases on single node sets: the verbosity, the expected step count, the result line,
  // the last step's YAML and the summary row.
  const struct {
    const char* name;
    const char* nodeset;
    // "-vv" makes each step print a release-date line. Cases that also expect the "[min,max]" line
    // use "-vvv".
    const char* verbosity;
    // The expected number of release-date lines, one per search step; the counts are 13 or 14.
    int steps;
    // The standard output that remains once the analysis lines are filtered out.
    std::string out;
    std::string lastStep;  // the output file
    std::string row;       // of the summary file
  } cases[] = {
      {"smallest factor 1: 14 steps, the last one tries 0", "factor1", "-vv", 14,
       searchResult("E0: opt", "1", "PerfectBus"), factorResult(1, 0, false),
       "Vesk,1 bank,E0: opt,1"},
      {"smallest factor 5000: 13 steps, the last one tries 4999", "factor5000", "-vv", 13,
       searchResult("E0: opt", "5000", "PerfectBus"), factorResult(5000, 4999, false),
       "Vesk,1 bank,E0: opt,5000"},
      {"smallest factor 9999: 13 steps, the last one tries it", "factor9999", "-vv", 13,
       searchResult("E0: opt", "9999", "PerfectBus"), factorResult(9999, 9999, true),
       "Vesk,1 bank,E0: opt,9999"},
      {"no factor below 10000", "noFactor", "-vvv", 13,
       searchResult("E0: opt", "inf", "PerfectBus") + " [min,max] = [10000,10000]\n",
       factorResult(10000, 9999, false), "Vesk,1 bank,E0: opt,inf"},
      {"release dates scale with the deadlines", "released", "-vv", 14,
       searchResult("E0: opt", "55", "PerfectBus"),
       "newFormat: true\nnumOfCores: 1\nmulti_rate_sched_test: [factor]\nnodes:\n"
       "  n: {assignedTo: 0, wcet: 5, release: 50, deadline: 55, response: 5, traceName: \"\", "
       "deps: []}\nschedulable: 1",
       "Vesk,1 bank,E0: opt,55"},
      {"scaled dates past 2^64 - 1 stay there and miss", "saturated", "-vvv", 13,
       searchResult("E0: opt", "inf", "PerfectBus") +
           " [min,max] = [18446744073709551615,18446744073709551615]\n",
       "newFormat: true\nnumOfCores: 1\nmulti_rate_sched_test: [factor]\nnodes:\n"
       "  n: {assignedTo: 0, wcet: 10, release: 18446744073709551615, deadline: "
       "18446744073709551615, response: 10, traceName: \"\", deps: []}\nschedulable: 0",
       "Vesk,1 bank,E0: opt,inf"},
      {"a node after a scaled release date past 2^64 - 1 is released there too", "saturatedChain",
       "-vvv", 13,
       searchResult("E0: opt", "inf", "PerfectBus") +
           " [min,max] = [18446744073709551615,18446744073709551615]\n",
       "newFormat: true\nnumOfCores: 2\nmulti_rate_sched_test: [factor]\nnodes:\n"
       "  a: {assignedTo: 0, wcet: 100, release: 18446744073709551615, deadline: "
       "18446744073709551615, response: 100, traceName: \"\", deps: []}\n"
       "  b: {assignedTo: 1, wcet: 10, release: 18446744073709551615, deadline: "
       "18446744073709551615, response: 10, traceName: \"\", deps: [a]}\n"
       "edges:\n  e: {src: a, dest: b, accessTo: 0}\nschedulable: 0",
       "Vesk,2 banks,E0: opt,inf"},
      {"the largest deadline keeps 64 bits", "wideDeadline", "-vvv", 14,
       searchResult("E0: opt", "4294967301", "PerfectBus") +
           " [min,max] = [4294967301,4294967301]\n",
       "newFormat: true\nnumOfCores: 2\nmulti_rate_sched_test: [factor]\nnodes:\n"
       "  wide: {assignedTo: 0, wcet: 4294967301, release: 0, deadline: 0, response: 4294967301, "
       "traceName: \"\", deps: []}\n"
       "  small: {assignedTo: 1, wcet: 7, release: 0, deadline: 0, response: 7, traceName: \"\", "
       "deps: []}\nschedulable: 0",
       "Vesk,2 banks,E0: opt,4294967301"},
      {"the reported period saturates at 64 bits", "hugeDeadline", "-vvv", 13,
       searchResult("E0: opt", "18446744073709551615", "PerfectBus") +
           " [min,max] = [18446744073709551615,18446744073709551615]\n",
       "newFormat: true\nnumOfCores: 2\nmulti_rate_sched_test: [factor]\nnodes:\n"
       "  idle: {assignedTo: 0, wcet: 0, release: 0, deadline: 18446744073709551615, response: 0, "
       "traceName: \"\", deps: []}\n"
       "  busy: {assignedTo: 1, wcet: 5000, release: 0, deadline: 4999, response: 5000, "
       "traceName: \"\", deps: []}\nschedulable: 0",
       "Vesk,2 banks,E0: opt,18446744073709551615"},
  };
  // Each case gets its own scratch directory, because the summary file name depends only on the
  // node set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // out.yaml and the summary CSV land here, beside the -o path.
    const ScratchDir scratch;
    // The verbosity comes after "-arch", which then prints no ARCH ADDED line.
    const std::string words = "-silent -ts " + data + "/nodesets/" + c.nodeset + ".yaml -arch " +
                              data + "/arch/fast.yaml -profiles " + data + "/profiles -o " +
                              scratch.path("out.yaml") + " " + c.verbosity;
    // No working directory is given here; every path on the command line is absolute.
    const ProgramRun run = runProgram(MARROWICK_BIN, words);
    // Removes the per-step analysis lines, which vary with the search, and counts the release-date
    // lines as steps.
    const Filtered out = filterLines(run.out, analysisLines, releaseLine);
    // The step count checks how many steps the search took, not only its final answer.
    EXPECT_EQ(out.counted, c.steps);
    EXPECT_EQ(out.kept, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    // out.yaml is rewritten at each step, so it holds the last factor tried. That step may be
    // unschedulable even when the search succeeded, as with factor1, whose last step tries 0.
    EXPECT_EQ(readFile(scratch.path("out.yaml")), c.lastStep);
    // The summary file is named after the node set and written beside out.yaml.
    EXPECT_EQ(readFile(scratch.path(std::string("summary_") + c.nodeset + ".csv")),
              summary({c.row}));
  }
}

TEST(Marrowick, SearchesEveryArchitectureAndWritesItsSummary) {
  // Bench, bank count, test label and value for the fast architecture.
  const std::string fastRow = "Vesk,2 banks,E0: opt,60";
  // Slow gives a different bench and test label, E2: 1-P, and needs a factor of 120.
  const std::string slowRow = "RR,2 banks,E2: 1-P,120";
  // On fast the search settles at 60 on the bus named PerfectBus.
  const std::string fastResult = searchResult("E0: opt", "60", "PerfectBus");
  // Factor 0 is the last step on fast, factor 1 on slow; neither is schedulable.
  const std::string fastLastStep = pairResult(0, 10, false);
  // Factor 1 keeps the deadline at 60, and the response of 40 still misses it.
  const std::string slowLastStep = pairResult(60, 40, false);
  // Two architectures give two result lines and two summary rows, and out.yaml keeps the second
  // search's last step. -cw switches the label to E1: 2-P. A node set without
  // multi_rate_sched_test, and -dot, both fail as a wrong format. A failing later definition
  // leaves the first result but no summary. A summary blocked by a directory fails the run after
  // out.yaml is written.
  checkRuns(
      MARROWICK_BIN,
      {
          {"two architectures: two results, two rows, the second one's last step",
           pairOn + " -arch {data}/arch/fast.yaml -arch {data}/arch/slow.yaml",
           archAdded("fast") + archAdded("slow") + fastResult +
               searchResult("E2: 1-P", "120", "BusRR"),
           "",
           0,
           {{"out.yaml", slowLastStep}, {"summary_pair.csv", summary({fastRow, slowRow})}},
           {}},
          {"-silent and -csv change nothing but the ARCH ADDED line",
           "-silent -csv " + pairOn + " -arch {data}/arch/fast.yaml",
           fastResult,
           "",
           0,
           {{"out.yaml", fastLastStep}, {"summary_pair.csv", summary({fastRow})}},
           {"detail_pair.csv"}},
          {"-cw labels the two-phase model",
           "-silent -cw " + pairOn + " -arch {data}/arch/slow.yaml",
           searchResult("E1: 2-P", "120", "BusRR"),
           "",
           0,
           {{"summary_pair.csv", summary({"RR,2 banks,E1: 2-P,120"})}},
           {}},
          {"a bare output name puts the summary in the working directory",
           "-silent -ts {data}/nodesets/pair.yaml -profiles {data}/profiles -o out.yaml "
           "-arch {data}/arch/fast.yaml",
           fastResult,
           "",
           0,
           {{"out.yaml", fastLastStep}, {"summary_pair.csv", summary({fastRow})}},
           {}},
          {"no -ts: nothing but the ARCH ADDED line",
           "-arch {data}/arch/fast.yaml -profiles {data}/profiles -o {tmp}/out.yaml",
           archAdded("fast"),
           "",
           0,
           {},
           {"out.yaml"}},
          {"a node set without multi_rate_sched_test",
           "-silent -ts {data}/nodesets/plain.yaml -profiles {data}/profiles -o {tmp}/out.yaml "
           "-arch {data}/arch/fast.yaml",
           "",
           "Error: wrong file format.\n" + failed,
           1,
           {},
           {"out.yaml", "summary_plain.csv"}},
          {"-dot is refused before the node set is read",
           "-silent -dot " + pairOn + " -arch {data}/arch/fast.yaml",
           "",
           "Error: wrong file format.\n" + failed,
           1,
           {},
           {"out.yaml"}},
          {"a failing second definition keeps the first one's result but writes no summary",
           "-silent " + pairOn + " -arch {data}/arch/fast.yaml -arch {data}/arch/missing.yaml",
           fastResult,
           "Error: Could not open processor definition '{data}/arch/missing.yaml'\n"
           "Error: initialization of processor failed.\n" +
               failed,
           1,
           {{"out.yaml", fastLastStep}},
           {"summary_pair.csv"}},
          {"an output file that cannot be written fails the definition",
           "-silent -ts {data}/nodesets/pair.yaml -profiles {data}/profiles -o {tmp}/no/out.yaml "
           "-arch {data}/arch/fast.yaml",
           "",
           "Error: Could not write output file '{tmp}/no/out.yaml'\n" + failed,
           1,
           {},
           {}},
          {"a summary file that cannot be written fails the run",
           "-silent " + pairOn + " -arch {data}/arch/fast.yaml",
           fastResult,
           "Error: Could not write output file '{tmp}/summary_pair.csv'\n" + failed,
           1,
           {{"out.yaml", fastLastStep}},
           {},
           "summary_pair.csv"},
      });
}

// Four nodes of 2^64 - 1 accesses at the largest delays under fixed priority:
// their charges pass 2^64 - 1 and stay there, so the response times settle
// there instead of wrapping round, and c waits for a's finish date past it.
// No scaled deadline fits them either.
TEST(BothPrograms, ChargesPastTheLargestCountEndAndMiss) {
  // The architecture is placed last; each run below appends its own options after it.
  const std::string words =
      "-ts {data}/nodesets/hugeDemand.yaml -profiles {data}/profiles -o {tmp}/out.yaml "
      "-arch {data}/arch/extreme.yaml";
  // 2^64 - 1, where responses and release dates stop instead of wrapping round.
  const std::string last = "18446744073709551615";
  // Both programs write the same nodes, and only the deadline differs: Tollbrig writes
  // 9223372036854775807, while Marrowick's last step writes 2^64 - 1. c's release is a's finish
  // date, held at the largest value.
  const auto result = [&last](const std::string& deadline) {
    return fill(
        "numOfCores: 2\nmulti_rate_sched_test: [hugeDemand]\nnodes:\n"
        "  a: {assignedTo: 0, traceName: huge, release: 0, response: $L, deadline: $D, deps: []}\n"
        "  b: {assignedTo: 1, traceName: huge, release: 0, response: $L, deadline: $D, deps: []}\n"
        "  c: {assignedTo: 0, traceName: huge, release: $L, deps: [a], response: 6442450951, "
        "deadline: $D}\n"
        "  d: {assignedTo: 1, traceName: huge, release: 0, response: $L, deadline: $D, deps: []}\n"
        "schedulable: 0",
        {{"$L", last}, {"$D", deadline}});
  };
  // At -vv every node's miss is reported in red, in the order a, b, c, d, with the same finish
  // date and deadline.
  std::string misses;
  for (const char* node : {"a", "b", "c", "d"})
    misses += std::string("\033[1;31m Task '") + node +
              "' exceeded its deadline: finish date = " + last +
              ", deadline = 9223372036854775807\033[0m\n";
  // Without -silent, the -vv output shows the iteration counts of both fixed points before the
  // misses. The analysis still counts as finished successfully, with status 0.
  checkRuns(
      TOLLBRIG_BIN,
      {{"the analysis at -vv",
        words + " -vv",
        archAdded("extreme") + welcome +
            "Start Analysis.\nWCRT Computation Fixed-Point: 21 iterations.\n" +
            "WCRT Computation Fixed-Point: 24 iterations.\n" +
            "Release Date Fixed-Point: 2 iterations.\n" + misses + "ResponseTimeAnalysis done.\n" +
            verdict("hugeDemand", "extreme", false) + "Analysis finished successfully.\n" + goodbye,
        "",
        0,
        {{"out.yaml", result("9223372036854775807")}},
        {}}});
  // Marrowick finds no schedulable factor and reports "inf". Its summary row records the same
  // value under the fixed-priority bus.
  checkRuns(MARROWICK_BIN, {{"the search",
                             "-silent " + words,
                             searchResult("E2: 1-P", "inf", "BusFP"),
                             "",
                             0,
                             {{"out.yaml", result(last)},
                              {"summary_hugeDemand.csv", summary({"BusFP,2 banks,E2: 1-P,inf"})}},
                             {}}});
}

TEST(BothPrograms, RunOnTheShippedExample) {
  // The shipped examples sit two directory levels above the test data root.
  const std::string examples = std::string(TEST_DATA_DIR) + "/../../examples";
  // Architecture and profiles shared by every case; they are appended after each case's -ts
  // option.
  const std::string inputs =
      " -arch " + examples + "/quad.yaml -profiles " + examples + "/profiles";
  // One scratch directory serves all cases. Each run overwrites out.yaml, and only the output,
  // error and status are checked.
  const ScratchDir scratch;
  const struct {
    const char* program;
    std::string words;
    std::string out;
  } cases[] = {
      {TOLLBRIG_BIN, "-ts " + examples + "/camera.yaml", verdict("camera", "quad", true)},
      {TOLLBRIG_BIN, "-ts " + examples + "/camera-graph.yaml",
       verdict("camera-graph", "quad", true)},
      {MARROWICK_BIN, "-ts " + examples + "/camera.yaml",
       searchResult("E2: 1-P", "60000", "BusVesk")},
  };
  // Both programs must accept the example unchanged, with empty standard error and status 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    // -silent leaves exactly the verdict or search line to compare.
    const ProgramRun run =
        runProgram(c.program, "-silent " + c.words + inputs + " -o " + scratch.path("out.yaml"));
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

// Under -old the example's release dates alternate between two states.
TEST(BothPrograms, ShippedExampleDoesNotConvergeUnderOld) {
  // The same examples directory as in the test above.
  const std::string examples = std::string(TEST_DATA_DIR) + "/../../examples";
  // Both programs write to the same out.yaml here; only the error and status are checked.
  const ScratchDir scratch;
  // Both programs must fail the same way under -old.
  for (const char* program : {TOLLBRIG_BIN, MARROWICK_BIN}) {
    SCOPED_TRACE(program);
    const ProgramRun run =
        runProgram(program, "-silent -old -ts " + examples + "/camera.yaml -arch " + examples +
                                "/quad.yaml -profiles " + examples + "/profiles -o " +
                                scratch.path("out.yaml"));
    // Three lines: the convergence failure, the analysis failure and the common final line.
    EXPECT_EQ(run.err,
              "Error: the analysis does not converge.\nError: analysis failed.\n" + failed);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(BothPrograms, OutputFileNamingTheNodeSetFileIsNotReadBack) {
  // Were the result of the first definition read as the node set of the
  // second, b would start at 40 on fast, and the search on slow would start
  // from deadlines scaled by 0. The result keeps every key of the node set.
  const struct {
    const char* name;
    const char* program;
    const char* nodeset;
    // Space-separated architecture names, each turned into an -arch option in the given order.
    const char* archs;
    std::string out;
    // The expected content of the node-set file after the run: the result for the last
    // architecture listed.
    std::string result;
  } cases[] = {
      {"Tollbrig", TOLLBRIG_BIN, "pair", "slow fast",
       verdict("pair", "slow", false) + verdict("pair", "fast", true), pairResult(60, 10, true)},
      {"Marrowick", MARROWICK_BIN, "pair", "fast slow",
       searchResult("E0: opt", "60", "PerfectBus") + searchResult("E2: 1-P", "120", "BusRR"),
       pairResult(60, 40, false)},
      {"Marrowick on the graph layout", MARROWICK_BIN, "factor1", "fast",
       searchResult("E0: opt", "1", "PerfectBus"), factorResult(1, 0, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    // The node set is copied into scratch, so the run may overwrite the copy and never the
    // fixture.
    const std::string file = std::string(c.nodeset) + ".yaml";
    const std::string nodeset = scratch.write(file, readFile(data + "/nodesets/" + file));
    std::string archs;
    std::istringstream names(c.archs);
    // Splits the names on whitespace; "slow fast" gives two -arch options, slow first.
    for (std::string name; names >> name;) archs += " -arch " + data + "/arch/" + name + ".yaml";
    // -o names the very file given to -ts, so each definition's result overwrites the node set it
    // was read from.
    const ProgramRun run = runProgram(c.program, "-silent -ts " + nodeset + archs + " -profiles " +
                                                     data + "/profiles -o " + nodeset);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    // The copy ends holding the last definition's result, which matches the original node set's
    // analysis only if later definitions did not read an earlier result back.
    EXPECT_EQ(readFile(nodeset), c.result);
  }
}

TEST(BothPrograms, TablesThatWouldReplaceTheResultFileAreNotWritten) {
  namespace fs = std::filesystem;
  // The message quotes the table path it refused and the result path as spelled on the command
  // line; for a link, that is the link's name.
  const auto refused = [](const std::string& path, const std::string& result) {
    return "Error: Could not write output file '{tmp}/" + path + "': it is the result file '" +
           result + "'\n" + failed;
  };
  // The link target is relative, so it resolves inside tmp. The table file does not exist yet, and
  // writing the result through out.yaml creates it.
  const auto symlinkTo = [](const char* target) {
    return [target](const fs::path& tmp) { fs::create_symlink(target, tmp / "out.yaml"); };
  };
  // A hard link needs an existing target, so the table is first created holding "old". Afterwards
  // out.yaml and the table share one file, which holds the result.
  const auto hardLinkTo = [](const char* target) {
    return [target](const fs::path& tmp) {
      std::ofstream(tmp / target) << "old";
      fs::create_hard_link(tmp / target, tmp / "out.yaml");
    };
  };
  // Tollbrig still prints its verdict and announces the table it could write before the refusal.
  const std::string tollbrigRun = verdict("pair", "fast", true) + "CSV file generated in {tmp}/";
  const struct {
    const char* name;
    const char* program;
    // A path spelled with "./" must still be recognised as the table's path.
    std::string output;  // the -o path, with {tmp}
    // Optional scratch setup, run before the program; an empty std::function tests false and is
    // skipped.
    std::function<void(const fs::path&)> prepare;
    const char* resultFile;  // where the result YAML lands
    std::string out;
    std::string err;
    std::vector<std::string> written;  // the other table, which is still written
  } cases[] = {
      {"summary table",
       TOLLBRIG_BIN,
       "{tmp}/summary_pair.csv",
       nullptr,
       "summary_pair.csv",
       tollbrigRun + "detail_pair.csv\n",
       refused("summary_pair.csv", "{tmp}/summary_pair.csv"),
       {"detail_pair.csv"}},
      {"detail table",
       TOLLBRIG_BIN,
       "{tmp}/detail_pair.csv",
       nullptr,
       "detail_pair.csv",
       tollbrigRun + "summary_pair.csv\n",
       refused("detail_pair.csv", "{tmp}/detail_pair.csv"),
       {"summary_pair.csv"}},
      {"spelt with ./",
       TOLLBRIG_BIN,
       "{tmp}/./summary_pair.csv",
       nullptr,
       "summary_pair.csv",
       verdict("pair", "fast", true) + "CSV file generated in {tmp}/./detail_pair.csv\n",
       "Error: Could not write output file '{tmp}/./summary_pair.csv': it is the result file "
       "'{tmp}/./summary_pair.csv'\n" +
           failed,
       {"detail_pair.csv"}},
      {"through a symbolic link",
       TOLLBRIG_BIN,
       "{tmp}/out.yaml",
       symlinkTo("summary_pair.csv"),
       "summary_pair.csv",
       tollbrigRun + "detail_pair.csv\n",
       refused("summary_pair.csv", "{tmp}/out.yaml"),
       {"detail_pair.csv"}},
      {"through a hard link",
       TOLLBRIG_BIN,
       "{tmp}/out.yaml",
       hardLinkTo("detail_pair.csv"),
       "detail_pair.csv",
       tollbrigRun + "summary_pair.csv\n",
       refused("detail_pair.csv", "{tmp}/out.yaml"),
       {"summary_pair.csv"}},
      {"Marrowick's summary file",
       MARROWICK_BIN,
       "{tmp}/summary_pair.csv",
       nullptr,
       "summary_pair.csv",
       searchResult("E0: opt", "60", "PerfectBus"),
       refused("summary_pair.csv", "{tmp}/summary_pair.csv"),
       {}},
      {"Marrowick's summary file through a symbolic link",
       MARROWICK_BIN,
       "{tmp}/out.yaml",
       symlinkTo("summary_pair.csv"),
       "summary_pair.csv",
       searchResult("E0: opt", "60", "PerfectBus"),
       refused("summary_pair.csv", "{tmp}/out.yaml"),
       {}},
  };
  // Tollbrig's result on fast: responses of 10 within the deadline of 60.
  const std::string tollbrigResult = pairResult(60, 10, true);
  // Marrowick's last step on fast tries factor 0, which scales the deadline to 0.
  const std::string marrowickResult = pairResult(0, 10, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    // The scratch root, taken as the parent of a path inside it.
    const fs::path tmp = fs::path(scratch.path("x")).parent_path();
    // Links are made before the run, so the program sees them when it resolves the output path.
    if (c.prepare) c.prepare(tmp);
    const ProgramRun run =
        runProgram(c.program, "-silent -csv -ts " + data + "/nodesets/pair.yaml -arch " + data +
                                  "/arch/fast.yaml -profiles " + data + "/profiles -o " +
                                  expand(c.output, tmp.string()));
    EXPECT_EQ(run.out, expand(c.out, tmp.string()));
    EXPECT_EQ(run.err, expand(c.err, tmp.string()));
    // Every refusal exits with 1, even though the result file was written.
    EXPECT_EQ(run.status, 1);
    // The file the result reached, directly or through a link, keeps the result YAML and was not
    // overwritten by a table.
    EXPECT_EQ(readFile(tmp / c.resultFile),
              c.program == std::string(TOLLBRIG_BIN) ? tollbrigResult : marrowickResult);
    // The table that does not collide is still written, and is recognised only by its header's
    // first field.
    for (const std::string& table : c.written) {
      const std::string header = table.starts_with("detail_") ? "Task," : "bench,";
      EXPECT_TRUE(readFile(tmp / table).starts_with(header)) << table;
    }
  }
}

TEST(BothPrograms, AResultTheEmitterCannotFinishIsNotWritten) {
  // The programs are compared as std::string, so the == below compares their text.
  for (const std::string program : {TOLLBRIG_BIN, MARROWICK_BIN}) {
    // Each program is run once with no output file yet and once over an existing one.
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(program + (existed ? ": over a file" : ": a new file"));
      const ScratchDir scratch;
      const std::string out = scratch.path("out.yaml");
      // The existing file holds "old", so any change to it can be detected.
      if (existed) scratch.write("out.yaml", "old");
      // tagged.yaml yields a result that the YAML emitter reports as an invalid tag.
      const ProgramRun run =
          runProgram(program, "-silent -ts " + data + "/nodesets/tagged.yaml -arch " + data +
                                  "/arch/fast.yaml -profiles " + data + "/profiles -o " + out);
      // Tollbrig prints its verdict before it tries to write; Marrowick prints nothing under
      // -silent before failing.
      EXPECT_EQ(run.out, program == TOLLBRIG_BIN ? verdict("tagged", "fast", true) : "");
      EXPECT_EQ(run.err,
                "Error: Could not write output file '" + out + "': invalid tag\n" + failed);
      EXPECT_EQ(run.status, 1);
      // A file that existed keeps "old", so a half-written result never replaces it.
      EXPECT_EQ(readFile(out), existed ? "old" : "");
      // No empty file is left behind when none existed, and an existing one is not removed.
      EXPECT_EQ(std::filesystem::exists(out), existed);
      // A failed result write also stops Marrowick from writing the summary.
      EXPECT_FALSE(std::filesystem::exists(scratch.path("summary_tagged.csv")));
    }
  }
}

TEST(BothPrograms, OutputsThatWouldReplaceAnInputAreNotWritten) {
  namespace fs = std::filesystem;
  // Input files made in the scratch directory: name, content.
  using Files = std::vector<std::pair<std::string, std::string>>;
  // Reads a fixture under the e2e data root.
  const auto fixture = [](const std::string& name) { return readFile(data + "/" + name); };
  const Files slow = {{"slow.yaml", fixture("arch/slow.yaml")}};
  // An option file for -def that names the fast architecture.
  const Files options = {{"options", "-arch " + data + "/arch/fast.yaml\n"}};
  const Files profile = {{"profiles/fast/work.yaml", fixture("profiles/fast/work.yaml")}};
  // Profiles for both architectures, for cases where only the second definition reads the
  // colliding profile.
  const Files twoProfiles = {profile[0],
                             {"profiles/slow/work.yaml", fixture("profiles/slow/work.yaml")}};
  // Marrowick's second architecture is given in the text layout, with the fields on
  // space-separated lines.
  Files textSlow = twoProfiles;  // the second architecture in the text layout
  textSlow.emplace_back("slow.txt",
                        "name slow\ncores 2\nbus BusRR\nMemoryUnified PerfectMemory 0 0 0\n"
                        "memDelay 10\naccDelay 4\nburstDelay 16\n");
  // The trailing space lets the next option follow directly.
  const std::string nodeset = "-silent -ts {data}/nodesets/pair.yaml ";
  const std::string profiles = " -profiles {data}/profiles";
  const std::string fast = " -arch {data}/arch/fast.yaml";
  // Fast comes first and succeeds, so the refusal concerns the scratch copy of slow that the
  // second definition would read.
  const std::string secondArch = fast + " -arch {tmp}/slow.yaml";
  const std::string tollbrigFast = verdict("pair", "fast", true);
  const std::string marrowickFast = searchResult("E0: opt", "60", "PerfectBus");
  const struct {
    const char* name;
    const char* program;
    std::string words;  // with {data} and {tmp}
    Files files;
    // A relative target, so the link resolves inside the scratch directory.
    std::string link;  // {tmp}/link points to it when given
    // Standard output before the refusal: Tollbrig's verdict for fast, or nothing from Marrowick.
    std::string out;
    std::string output;  // the path refused, as given
    std::string input;   // the input it names, as given
  } cases[] = {
      {"Tollbrig: -o names the second architecture file", TOLLBRIG_BIN,
       nodeset + secondArch + profiles + " -o {tmp}/slow.yaml", slow, "", tollbrigFast,
       "{tmp}/slow.yaml", "{tmp}/slow.yaml"},
      {"Marrowick: -o names the second architecture file", MARROWICK_BIN,
       nodeset + secondArch + profiles + " -o {tmp}/slow.yaml", slow, "", "", "{tmp}/slow.yaml",
       "{tmp}/slow.yaml"},
      {"-o spelt another way", TOLLBRIG_BIN,
       nodeset + secondArch + profiles + " -o {tmp}/./slow.yaml", slow, "", tollbrigFast,
       "{tmp}/./slow.yaml", "{tmp}/slow.yaml"},
      {"-o through a symbolic link", TOLLBRIG_BIN,
       nodeset + secondArch + profiles + " -o {tmp}/link", slow, "slow.yaml", tollbrigFast,
       "{tmp}/link", "{tmp}/slow.yaml"},
      {"-o through a link to an architecture file not there yet",
       TOLLBRIG_BIN,
       nodeset + fast + " -arch {tmp}/later.yaml" + profiles + " -o {tmp}/link",
       {},
       "later.yaml",
       tollbrigFast,
       "{tmp}/link",
       "{tmp}/later.yaml"},
      {"a CSV table named like an architecture file",
       TOLLBRIG_BIN,
       "-csv " + nodeset + " -arch {tmp}/detail_pair.csv" + profiles + " -o {tmp}/out.yaml",
       {{"detail_pair.csv", fixture("arch/fast.yaml")}},
       "",
       tollbrigFast + "CSV file generated in {tmp}/summary_pair.csv\n",
       "{tmp}/detail_pair.csv",
       "{tmp}/detail_pair.csv"},
      {"Marrowick's summary named like an architecture file",
       MARROWICK_BIN,
       nodeset + " -arch {tmp}/summary_pair.csv" + profiles + " -o {tmp}/out.yaml",
       {{"summary_pair.csv", fixture("arch/fast.yaml")}},
       "",
       marrowickFast,
       "{tmp}/summary_pair.csv",
       "{tmp}/summary_pair.csv"},
      {"Tollbrig: -o names a profile", TOLLBRIG_BIN,
       nodeset + fast + " -profiles {tmp}/profiles -o {tmp}/profiles/fast/work.yaml", profile, "",
       tollbrigFast, "{tmp}/profiles/fast/work.yaml", "{tmp}/profiles/fast/work.yaml"},
      {"Marrowick: -o names a profile", MARROWICK_BIN,
       nodeset + fast + " -profiles {tmp}/profiles -o {tmp}/profiles/fast/work.yaml", profile, "",
       "", "{tmp}/profiles/fast/work.yaml", "{tmp}/profiles/fast/work.yaml"},
      {"Tollbrig: -o names a profile that only the second definition reads", TOLLBRIG_BIN,
       nodeset + fast + " -arch {data}/arch/slow.yaml -profiles {tmp}/profiles" +
           " -o {tmp}/profiles/slow/work.yaml",
       twoProfiles, "", tollbrigFast, "{tmp}/profiles/slow/work.yaml",
       "{tmp}/profiles/slow/work.yaml"},
      {"Marrowick: -o names a profile that only the second definition reads", MARROWICK_BIN,
       nodeset + fast + " -arch {tmp}/slow.txt -profiles {tmp}/profiles" +
           " -o {tmp}/profiles/slow/work.yaml",
       textSlow, "", "", "{tmp}/profiles/slow/work.yaml", "{tmp}/profiles/slow/work.yaml"},
      {"Tollbrig: -o names the option file", TOLLBRIG_BIN,
       nodeset + "-def {tmp}/options" + profiles + " -o {tmp}/options", options, "", tollbrigFast,
       "{tmp}/options", "{tmp}/options"},
      {"Marrowick: -o names the option file", MARROWICK_BIN,
       nodeset + "-def {tmp}/options" + profiles + " -o {tmp}/options", options, "", "",
       "{tmp}/options", "{tmp}/options"},
      {"Tollbrig: -o names a graph-layout node set, which the result is not built on",
       TOLLBRIG_BIN,
       "-silent -ts {tmp}/graph.yaml" + fast + profiles + " -o {tmp}/graph.yaml",
       {{"graph.yaml", fixture("nodesets/graph.yaml")}},
       "",
       verdict("graph", "fast", true),
       "{tmp}/graph.yaml",
       "{tmp}/graph.yaml"},
  };
  // Each case runs in a fresh scratch directory.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    // Here the scratch root comes from root() rather than from a parent path.
    const std::string tmp = scratch.root();
    // Inputs are written before the run, and their contents are compared again afterwards.
    for (const auto& [name, content] : c.files) scratch.write(name, content);
    // The link may point at a file that does not exist yet, as with later.yaml.
    if (!c.link.empty()) fs::create_symlink(c.link, scratch.path("link"));
    const ProgramRun run = runProgram(c.program, expand(c.words, tmp));
    EXPECT_EQ(run.out, expand(c.out, tmp));
    // Every case fails with the same message shape, quoting the output as spelled and the input it
    // resolves to.
    EXPECT_EQ(run.err, expand("Error: Could not write output file '" + c.output +
                                  "': it is the input file '" + c.input + "'\n" + failed,
                              tmp));
    EXPECT_EQ(run.status, 1);
    // Every input must keep its original content.
    for (const auto& [name, content] : c.files)
      EXPECT_EQ(readFile(scratch.path(name)), content) << name;
    // Not even the dangling link's target may be created by the refused write.
    EXPECT_FALSE(fs::exists(scratch.path("later.yaml")));
  }
}

TEST(BothPrograms, ReportFaultyInputAndFail) {
  // The two lines that follow architecture and node-set errors, including node-set file errors.
  const std::string processorFailed = "Error: initialization of processor failed.\n" + failed;
  // The two lines that follow errors found while building the nodes.
  const std::string tasksetFailed = "Error: initialization of taskset failed.\n" + failed;
  // The two lines that follow profile errors.
  const std::string traceFailed = "Error: initialization of trace parameter failed.\n" + failed;
  // Node errors are printed in bold red with ANSI escapes, followed by a reset and a newline.
  const auto red = [](const std::string& text) { return "\033[1;31m" + text + "\033[0m\n"; };
  // Each faulty fixture, with the architecture and any extra options it is run with, and the full
  // expected standard error.
  const struct {
    const char* name;
    const char* nodeset;
    const char* arch;
    // Extra options placed right after -silent; most cases leave this empty.
    const char* options;
    // The expected standard error; it quotes only "{data}" paths.
    std::string err;
  } cases[] = {
      {"missing architecture file", "pair", "missing", "",
       "Error: Could not open processor definition '{data}/arch/missing.yaml'\n" + processorFailed},
      {"malformed architecture file", "pair", "malformed", "",
       "Error: invalid processor definition '{data}/arch/malformed.yaml': yaml-cpp: error at line "
       "2, column 1: end of sequence flow not found\n" +
           processorFailed},
      {"architecture file without a delay", "pair", "missingDelay", "",
       "Error: invalid processor definition '{data}/arch/missingDelay.yaml': missing key "
       "'memDelay'\n" +
           processorFailed},
      {"unknown bus model", "pair", "unknownBus", "",
       "Invalid bus selected: 'BusNope'\nBus'XX': 'XX' in {RR,FP,PP,FIFO,Vesk}\n"
       "  for 'pessimistic' and 'no-release' configs: 'XX' in {PessRR,RRnr, PessVesk, Vesknr}\n"
       "Error: invalid processor definition '{data}/arch/unknownBus.yaml': unknown bus model "
       "'BusNope'\n" +
           processorFailed},
      {"unknown memory model", "pair", "unknownMemory", "",
       "Invalid memory selected: 'Flash'\nError: invalid processor definition "
       "'{data}/arch/unknownMemory.yaml': cannot build 'MemoryDATA'\n" +
           processorFailed},
      {"cache without sets", "pair", "badCache", "",
       "Invalid memory parameters for 'Cache': number of sets 0 is below 1\nError: invalid "
       "processor definition '{data}/arch/badCache.yaml': cannot build 'MemoryDATA'\n" +
           processorFailed},
      {"architecture value of the wrong type", "pair", "wrongType", "",
       "Error: invalid processor definition '{data}/arch/wrongType.yaml': 'memDelay' is not an "
       "int (line 3, column 11)\n" +
           processorFailed},
      {"clusters that are not a sequence", "pair", "badClusters", "",
       "Error: invalid processor definition '{data}/arch/badClusters.yaml': 'clusters' is not a "
       "sequence (line 9, column 11)\n" +
           processorFailed},
      {"text layout cut short", "pair", "textCut", "",
       "Error: invalid processor definition '{data}/arch/textCut.yaml': the text layout ends "
       "before the bus model name\n" +
           processorFailed},
      {"negative delay in the architecture file", "pair", "negativeDelay", "",
       "Error: invalid value for 'burstDelay' in '{data}/arch/negativeDelay.yaml': -16\n" +
           processorFailed},
      {"negative delay on the command line", "pair", "fast", "-memDelay -3",
       "Error: invalid value for 'memDelay': -3\n" + processorFailed},
      {"missing node-set file", "missing", "fast", "",
       "Error: invalid node-set file '{data}/nodesets/missing.yaml': the file cannot be opened\n" +
           processorFailed},
      {"malformed node-set file", "malformed", "fast", "",
       "Error: invalid node-set file '{data}/nodesets/malformed.yaml': yaml-cpp: error at line 4, "
       "column 1: end of sequence flow not found\n" +
           processorFailed},
      {"node-set file without numOfCores", "missingCores", "fast", "",
       "Error: invalid node-set file '{data}/nodesets/missingCores.yaml': missing key "
       "'numOfCores'\n" +
           processorFailed},
      {"negative numOfCores", "negativeCores", "fast", "",
       "Error: invalid value for 'numOfCores' in '{data}/nodesets/negativeCores.yaml': -2\n" +
           processorFailed},
      {"node without release", "missingRelease", "fast", "",
       red("yaml-cpp: error at line 4, column 3: Missing release in node a") + tasksetFailed},
      {"node without assignedTo", "missingAssignedTo", "fast", "",
       red("yaml-cpp: error at line 4, column 3: Missing assignedTo in node a") + tasksetFailed},
      {"node without traceName", "missingTraceName", "fast", "",
       red("yaml-cpp: error at line 4, column 3: Missing traceName in node a") + tasksetFailed},
      {"Rx element without deadline", "missingRxDeadline", "fast", "",
       red("yaml-cpp: error at line 6, column 3: Missing deadline in in") + tasksetFailed},
      {"unknown predecessor", "unknownDep", "fast", "",
       red("yaml-cpp: error at line 4, column 72: Unknown element ghost in node a") +
           tasksetFailed},
      {"unknown edge end", "unknownEdge", "fast", "",
       red("yaml-cpp: error at line 7, column 21: Unknown element ghost in edge e") +
           tasksetFailed},
      {"graph layout with Rx elements", "graphRx", "fast", "",
       red("yaml-cpp: error at line 8, column 3: RxAccesses entries are not supported in the "
           "newFormat layout") +
           tasksetFailed},
      {"graph layout with -cw", "graph", "fast", "-cw",
       red("The option -cw is not supported with the newFormat layout") + tasksetFailed},
      {"duplicate element name", "duplicate", "fast", "",
       red("yaml-cpp: error at line 6, column 3: Duplicate element name a") + tasksetFailed},
      {"missing profile", "missingProfile", "fast", "",
       "  Trace file for trace 'absent' not found.\n" + traceFailed},
      {"malformed profile", "malformedProfile", "fast", "",
       "Error: invalid profile '{data}/profiles/fast/broken.yaml': yaml-cpp: error at line 2, "
       "column 1: end of sequence flow not found\n" +
           traceFailed},
      {"dependency cycle", "cycle", "fast", "",
       "Error: dependency cycle through node 'a'.\nError: analysis failed.\n" + failed},
  };
  // Both programs share their input readers, so every case expects the same error text from each.
  for (const char* program : {TOLLBRIG_BIN, MARROWICK_BIN}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + ": " + c.name);
      const ScratchDir scratch;
      // An empty options field leaves two spaces between words, which the programs accept.
      const std::string words = std::string("-silent ") + c.options + " -ts " + data +
                                "/nodesets/" + c.nodeset + ".yaml -arch " + data + "/arch/" +
                                c.arch + ".yaml -profiles " + data + "/profiles -o " +
                                scratch.path("out.yaml");
      const ProgramRun run = runProgram(program, words);
      EXPECT_EQ(run.out, "");
      // Only "{data}" occurs in these messages, so an empty "{tmp}" replacement changes nothing.
      EXPECT_EQ(run.err, expand(c.err, ""));
      EXPECT_EQ(run.status, 1);
      // No failing run writes a result.
      EXPECT_FALSE(std::filesystem::exists(scratch.path("out.yaml")));
    }
  }
}

// An input without end, or of random bytes, is given up at the first bytes
// that cannot be read, with one line naming it. A device of random bytes as a
// text profile is left out: that form reads what it cannot read as no value.
TEST(BothPrograms, EndlessInputsFailAtTheirFirstBytes) {
  // Errors in the node set and in the architecture both end with these two lines.
  const std::string processorFailed = "Error: initialization of processor failed.\n" + failed;
  const std::string traceFailed = "Error: initialization of trace parameter failed.\n" + failed;
  // The message yaml-cpp gives when a YAML reader meets the zero bytes of /dev/zero.
  const std::string zeros = "yaml-cpp: error at line 1, column 3: unknown escape character: \n";
  // Each input that is pointed at a device: the kind of input, the device, the option it replaces,
  // and the expected error split into a fixed part and a fault part.
  const struct {
    const char* kind;
    const char* device;
    // -ts or -arch replace that option's path. Any other value is a profile file name, linked to
    // the device inside scratch.
    const char* replaced;  // the input that names the device: -ts, -arch or a profile
    std::string line;      // the error line up to its fault; {file} names the input
    std::string fault;     // the rest of the line; empty for random bytes, where it varies
    std::string after;
  } cases[] = {
      {"node set", "/dev/zero", "-ts", "Error: invalid node-set file '{file}': ", zeros,
       processorFailed},
      {"node set", "/dev/urandom", "-ts", "Error: invalid node-set file '{file}': ", "",
       processorFailed},
      {"architecture", "/dev/zero", "-arch",
       "Error: invalid processor definition '{file}': ", zeros, processorFailed},
      {"architecture", "/dev/urandom", "-arch",
       "Error: invalid processor definition '{file}': ", "", processorFailed},
      {"YAML profile", "/dev/zero", "work.yaml", "Error: invalid profile '{file}': ", zeros,
       traceFailed},
      {"YAML profile", "/dev/urandom", "work.yaml", "Error: invalid profile '{file}': ", "",
       traceFailed},
      {"text profile", "/dev/zero", "work.dat",
       "Error: invalid profile '{file}': ", "a word is longer than 4096 bytes\n", traceFailed},
  };
  for (const char* program : {TOLLBRIG_BIN, MARROWICK_BIN}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + ": " + c.kind + " " + c.device);
      const ScratchDir scratch;
      // Copied into a std::string, so the comparisons below compare text rather than pointers.
      const std::string replaced = c.replaced;
      // By default the real node set and architecture are used; only the input named by replaced
      // points at the device.
      std::string ts = data + "/nodesets/pair.yaml";
      std::string arch = data + "/arch/fast.yaml";
      std::string file = c.device;
      if (replaced == "-ts") ts = c.device;
      if (replaced == "-arch") arch = c.device;
      // A name not starting with '-' is a profile: the fast architecture's trace "work" then reads
      // the device through a link under scratch's profiles/fast directory.
      if (replaced[0] != '-') {
        file = scratch.path("profiles/fast/" + replaced);
        std::filesystem::create_directories(scratch.path("profiles/fast"));
        std::filesystem::create_symlink(c.device, file);
      }
      // -profiles always names scratch's profiles directory. For the -ts and -arch cases it does
      // not exist, but those inputs fail first.
      const ProgramRun run =
          runProgram(program, "-silent -ts " + ts + " -arch " + arch + " -profiles " +
                                  scratch.path("profiles") + " -o " + scratch.path("out.yaml"));
      // The error quotes the link path for profiles and the device path otherwise.
      const std::string line = fill(c.line, {{"{file}", file}});
      // Random bytes fail with varying text, so only the fixed start of the error and its final
      // lines are compared.
      if (c.fault.empty()) {
        EXPECT_EQ(run.err.substr(0, line.size()), line);
        EXPECT_TRUE(run.err.ends_with(c.after)) << run.err;
      } else {
        // For /dev/zero the whole standard error is fixed.
        EXPECT_EQ(run.err, line + c.fault + c.after);
      }
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.status, 1);
      // No run that fails on its input writes a result.
      EXPECT_FALSE(std::filesystem::exists(scratch.path("out.yaml")));
    }
  }
}

TEST(BothPrograms, RefuseCoreCountsAboveTheLimit) {
  const std::string processorFailed = "Error: initialization of processor failed.\n" + failed;
  // A bad -nrOfCores option fails while the command line is read, with this line and a blank line.
  const std::string abort = "Error while reading command line arguments, abort execution.\n\n";
  const std::string yamlArch = readFile(data + "/arch/fast.yaml");  // "Cores: 2"
  // The text layout of an architecture, with a placeholder for the core count.
  const std::string textArch =
      "name fast\ncores {n}\nbus PerfectBus\nMemoryUnified PerfectMemory 0 0 0\n"
      "memDelay 10\naccDelay 4\nburstDelay 16\n";
  const std::string pair = readFile(data + "/nodesets/pair.yaml");  // "numOfCores: 2"
  // Rewrites only the core count of the fast architecture, keeping every other key.
  const auto cores = [&](const char* n) {
    return fill(yamlArch, {{"Cores: 2", "Cores: " + std::string(n)}});
  };
  const auto text = [&](const char* n) { return fill(textArch, {{"{n}", n}}); };
  // Rewrites the node set's numOfCores in the same way.
  const auto header = [&](const char* n) {
    return fill(pair, {{"numOfCores: 2", "numOfCores: " + std::string(n)}});
  };
  // Every source of a core count is tried at 65536, which is accepted, and at 65537, which is
  // refused.
  const struct {
    const char* name;
    std::string arch;
    std::string nodeset;
    std::string options;
    std::string err;  // empty: the run succeeds; {arch} and {ts} stand for the files' paths
  } cases[] = {
      {"Cores at the limit", cores("65536"), pair, "", ""},
      {"Cores above", cores("65537"), pair, "",
       "Error: invalid value for 'Cores' in '{arch}': 65537\n" + processorFailed},
      {"text layout count at the limit", text("65536"), pair, "", ""},
      {"text layout count above", text("65537"), pair, "",
       "Error: invalid value for 'Cores' in '{arch}': 65537\n" + processorFailed},
      {"numOfCores at the limit", yamlArch, header("65536"), "", ""},
      {"numOfCores above", yamlArch, header("65537"), "",
       "Error: invalid value for 'numOfCores' in '{ts}': 65537\n" + processorFailed},
      {"-nrOfCores at the limit", yamlArch, pair, "-nrOfCores 65536", ""},
      {"-nrOfCores above", yamlArch, pair, "-nrOfCores 65537",
       "Error: invalid value for '-nrOfCores': 65537\n" + abort},
  };
  // Both programs apply the same limit with the same messages.
  for (const char* program : {TOLLBRIG_BIN, MARROWICK_BIN}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + ": " + c.name);
      const ScratchDir scratch;
      // write returns the full path of the file it created, which is then passed to -ts.
      const std::string ts = scratch.write("pair.yaml", c.nodeset);
      const std::string arch = scratch.write("arch.yaml", c.arch);
      const std::string words = "-silent " + c.options + " -ts " + ts + " -arch " + arch +
                                " -profiles " + data + "/profiles -o " + scratch.path("out.yaml");
      const ProgramRun run = runProgram(program, words);
      // The placeholders are replaced by the scratch paths of the written files.
      EXPECT_EQ(run.err, fill(c.err, {{"{arch}", arch}, {"{ts}", ts}}));
      // A case with no expected error must succeed; every other case fails with status 1.
      EXPECT_EQ(run.status, c.err.empty() ? 0 : 1);
      // out.yaml exists exactly when the run succeeded.
      EXPECT_EQ(std::filesystem::exists(scratch.path("out.yaml")), c.err.empty());
    }
  }
}

}  // namespace

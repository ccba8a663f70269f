/*
 * Fills a Config from command-line words and from option files named by -def, through one table
 * that maps each option word to the action storing its value. Option files are read within a size
 * and word limit and fed back through the same parser; a stack of file identities refuses nesting
 * that is too deep or a file that includes itself. Once parsed, the Config assembles each
 * processor from its architecture file or the built-in sample, then applies delay and core-count
 * overrides and, for a single node set, its header. It also reads node sets in the default or
 * graph YAML layout, builds generated task sets and loads the trace file.
 */
#include "config.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/processor.h"
#include "architectureReader.h"
#include "console.h"
#include "defaultLayoutReader.h"
#include "documentCache.h"
#include "globals.h"
#include "graphLayoutReader.h"
#include "inputError.h"
#include "keys.h"
#include "nodeset.h"
#include "nodesetReading.h"
#include "taskSetGenerator.h"
#include "traceset.h"

namespace {

// Words of an option file beyond this count are dropped.
const std::size_t maxOptionFileWords = 100;
// Only this many bytes of an option file are read, so a device or an endless
// pipe cannot fill the memory.
const std::size_t maxOptionFileBytes = 1 << 20;

// A word without leading digits gives 0, with no message.
int toInt(const char* word) { return static_cast<int>(std::strtol(word, nullptr, 10)); }

// As toInt, through strtod: a word that is not a number gives 0.
float toFloat(const char* word) { return static_cast<float>(std::strtod(word, nullptr)); }

// One command-line option: its word, the message printed when its argument is
// missing (null for options without an argument) and what it does; a non-zero
// result ends the parse with 1.
struct Option {
  const char* word;
  const char* missingArgument;
  // Called with a null argument for options that take none.
  std::function<int(Config&, const char*)> apply;
};

// The int from toInt is assigned to a member of whatever type Field is, so one helper serves every
// numeric field parsed as an int.
template <typename Field>
std::function<int(Config&, const char*)> storeInt(Field Config::*field) {
  return [field](Config& config, const char* argument) {
    config.*field = toInt(argument);
    return 0;
  };
}

// Copies the characters into the member, so the stored text outlives the word array; readConfig's
// words die when it returns.
std::function<int(Config&, const char*)> storeText(std::string Config::*field) {
  return [field](Config& config, const char* argument) {
    config.*field = argument;
    return 0;
  };
}

// Only ever sets the flag; no option word clears it.
std::function<int(Config&, const char*)> setFlag(bool Config::*field) {
  return [field](Config& config, const char*) {
    config.*field = true;
    return 0;
  };
}

// Writes the global VERBOSE, not the Config, so the last verbosity word wins, and it already
// affects words parsed after it, such as the message of -arch.
std::function<int(Config&, const char*)> setVerbosity(int level) {
  return [level](Config&, const char*) {
    VERBOSE = level;
    return 0;
  };
}

// stat follows symbolic links; false when the path cannot be examined.
bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Device and inode name the file itself, so the same file reached through another path or a link
// is still recognised; empty when stat fails, and readConfig then skips the self-inclusion test.
std::optional<Config::FileId> identify(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return Config::FileId{status.st_dev, status.st_ino};
}

// Keeps an option file on the stack of those being read while its words are parsed.
class OptionFileGuard {
 public:
  using Stack = std::vector<std::optional<Config::FileId>>;

  // Pushes on construction and pops on destruction, so the stack shrinks on every way out of
  // readConfig, an exception included.
  OptionFileGuard(Stack& stack, const std::optional<Config::FileId>& id) : files(stack) {
    files.push_back(id);
  }
  ~OptionFileGuard() { files.pop_back(); }
  OptionFileGuard(const OptionFileGuard&) = delete;
  OptionFileGuard& operator=(const OptionFileGuard&) = delete;

 private:
  Stack& files;
};

// The words of an option file's first maxOptionFileBytes, at most maxOptionFileWords.
// The text grows by chunks, so a short file costs only its own length.
std::vector<std::string> readOptionWords(std::istream& in) {
  std::string text;
  std::array<char, 4096> chunk;
  // Stops at the byte limit or once a read comes up short, which sets eof and failbit and makes in
  // false; e.g. a 5000-byte file takes 4096 bytes, then 904.
  while (text.size() < maxOptionFileBytes && in) {
    const std::size_t wanted = std::min(chunk.size(), maxOptionFileBytes - text.size());
    in.read(chunk.data(), static_cast<std::streamsize>(wanted));
    // gcount is what the last read really delivered, so the short final chunk is kept whole.
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  std::istringstream words(text);
  std::vector<std::string> fileWords;
  std::string word;
  // Words past the limit are dropped without a message; a word cut at the byte limit is kept in
  // part.
  while (fileWords.size() < maxOptionFileWords && words >> word) {
    fileWords.push_back(word);
  }
  return fileWords;
}

void printOpenFailure(const std::string& file) {
  std::cerr << "Error: Could not open config file '" << file << "'" << std::endl;
}

// Two blanks, the option padded to column 32, then the description.
void printUsageLine(const std::string& option, const std::string& description) {
  const std::size_t optionWidth = 30;
  std::string padded = option;
  // Pads to 30 characters but never truncates: a longer option is kept whole and pushes its colon
  // right.
  padded.resize(std::max(optionWidth, option.size()), ' ');
  std::cout << "  " << padded << ": " << description << std::endl;
}

void printUsage() {
  std::cout << "Usage:" << std::endl
            << std::endl
            << "[TOOL] [OPTIONS] -ts /path/to/benchmark.yaml -arch /path/to/archFile -o "
               "/path/to/output.yaml"
            << std::endl
            << std::endl
            << "[TOOL]:" << std::endl
            << "     Tollbrig | Marrowick" << std::endl
            << "[OPTIONS]:" << std::endl;
  printUsageLine("-h, --help", "show this help message");
  printUsageLine("-arch <config-file>", "architecture config file");
  printUsageLine("-csv", "generate CSV files");
  printUsageLine("-cw", "2-phase model");
  printUsageLine("-def  <def-file>", "read options from <def-file>");
  printUsageLine("-dot", "DOT file format if Boost is installed (does not support -sb)");
  printUsageLine("-memDelay", "set memory bus delay");
  printUsageLine("-accDelay", "set bus access interference delay");
  printUsageLine("-burstDelay", "set bus burst interference delay");
  printUsageLine("-o", "output file");
  printUsageLine("-old", "consider Processor Demand instead of WCETs in profiles");
  printUsageLine("-perfectBus", "do not consider bus interference or latency");
  printUsageLine("-profiles <path-to-profiles>", "give the path where profiles are generated");
  printUsageLine("-sb", "single memory bank");
  printUsageLine("-ts <PATH_TO_BENCHNAME>", "select benchmark");
  printUsageLine("-v,-vv,-vvv", "set VERBOSE level");
  std::cout << "return values:" << std::endl
            << "Tollbrig    : schedulable | not schedulable" << std::endl
            << "Marrowick: smallest schedulable period" << std::endl;
}

// Prints the line of a failed start-up check; true when the check failed.
bool reportMissing(bool missing, const char* line) {
  if (missing) {
    std::cout << line << std::endl;
  }
  return missing;
}

}  // namespace

Config::Config() = default;

int Config::parseCommandLine(int argc, char** argv) {
  // argv[0] is the program name, so at least one more word is needed, and parsing starts after it.
  if (argc <= 1) {
    std::cerr << "Not enough command line provided. Run again with --help option." << std::endl;
    return 1;
  }
  return parseConfig(1, argc, argv);
}

int Config::parseConfig(int first, int end, char** words) {
  // Built once, on the first call, and shared by the nested calls made for option files.
  static const Option options[] = {
      {"-def", "No config file given.",
       [](Config& config, const char* file) { return config.readConfig(file); }},
      {"-arch", "No architecture file given.",
       [](Config& config, const char* file) {
         // Definitions beyond maxProcessorDefs are warned about and skipped, and parsing goes on
         // with the next word.
         if (config.processorDefs >= maxProcessorDefs) {
           std::cout << "Warning, processor definition ignored; already " << maxProcessorDefs
                     << " processors defined." << std::endl;
           return 0;
         }
         config.archFiles[config.processorDefs] = file;
         // Printed unless an earlier word set VERBOSE below 0, as -silent does.
         if (VERBOSE >= 0) {
           std::cout << " ARCH ADDED: " << file << std::endl;
         }
         ++config.processorDefs;
         return 0;
       }},
      {"-taskSets", "No number of task sets provided.", storeInt(&Config::nrOfTaskSets)},
      {"-v", nullptr, setVerbosity(1)},
      {"-vv", nullptr, setVerbosity(2)},
      {"-vvv", nullptr, setVerbosity(3)},
      {"-vvvv", nullptr, setVerbosity(4)},
      {"-silent", nullptr, setVerbosity(-1)},
      {"-weighted", nullptr, setFlag(&Config::weighted)},
      {"-seed", "No number of random seed provided.", storeInt(&Config::seed)},
      {"-tasksPerCore", "No number of tasks per core provided.", storeInt(&Config::tasksPerCore)},
      {"-nrOfCores", "No number of cores provided.",
       [](Config& config, const char* value) {
         try {
           // checkedCoreCount throws InvalidValue for a count it refuses; that is reported here
           // and ends the parse with 1, unlike the other numeric options, which take any value.
           config.nrOfCores = checkedCoreCount("-nrOfCores", toInt(value));
           return 0;
         } catch (const InvalidValue& invalid) {
           reportInvalid(invalid);
           return 1;
         }
       }},
      {"-memDelay", "No main memory latency provided.", storeInt(&Config::memDelay)},
      {"-accDelay", "No access interference delay provided.", storeInt(&Config::accDelay)},
      {"-burstDelay", "No burst interference delay provided.", storeInt(&Config::burstDelay)},
      {"-refreshLatency", "No refresh latency provided.", storeInt(&Config::refreshLatency)},
      {"-refreshInterval", "No refresh interval provided.", storeInt(&Config::refreshInterval)},
      {"-maxTraces", "No maximum number of traces provided.", storeInt(&Config::maxTraces)},
      {"-deadlineFactor", "No end deadline factor provided.",
       [](Config& config, const char* value) {
         config.deadlineFactor = toFloat(value);
         return 0;
       }},
      {"-util", "No end utilization provided.",
       [](Config& config, const char* value) {
         // Sets both bounds to one value; a later -utilStart or -utilEnd still overrides one of
         // them.
         config.utilStart = config.utilEnd = toFloat(value);
         config.generatedTS = true;
         return 0;
       }},
      {"-utilEnd", "No end utilization provided.",
       [](Config& config, const char* value) {
         config.utilEnd = toFloat(value);
         config.generatedTS = true;
         return 0;
       }},
      {"-utilStart", "No start utilization provided.",
       [](Config& config, const char* value) {
         config.utilStart = toFloat(value);
         config.generatedTS = true;
         return 0;
       }},
      {"-utilSteps", "No utilization steps provided.",
       [](Config& config, const char* value) {
         config.utilStep = toFloat(value);
         config.generatedTS = true;
         return 0;
       }},
      {"-ts", "No taskset file given.",
       [](Config& config, const char* file) {
         config.tasksetFileName = file;
         // A node-set file turns on singleAnalysis, which makes initProc read the file's header.
         config.singleAnalysis = true;
         return 0;
       }},
      {"-traces", "No traceset file given.", storeText(&Config::tracesFileName)},
      {"-bus", "No bus definition given.", storeText(&Config::busName)},
      {"-prefix", "No prefix for the task names given.", storeText(&Config::namePrefix)},
      {"-o", "No output file given.", storeText(&Config::outFile)},
      {"-profiles", "No profiles directory given.",
       [](Config&, const char* directory) {
         // Writes the global OUTPUTDIR, which printHelp requires to be non-empty.
         OUTPUTDIR = directory;
         return 0;
       }},
      {"--help", nullptr, setFlag(&Config::help)},
      {"-h", nullptr, setFlag(&Config::help)},
      {"-cw", nullptr, setFlag(&Config::cw)},
      {"-dot", nullptr, setFlag(&Config::dot)},
      {"-perfectBus", nullptr, setFlag(&Config::perfectBus)},
      {"-virtualDeps", nullptr, setFlag(&Config::useVirtualDeps)},
      {"-sb", nullptr, setFlag(&Config::singleBank)},
      {"-old", nullptr, setFlag(&Config::old)},
      {"-csv", nullptr, setFlag(&Config::csv)},
  };

  // i moves past an option's argument inside the body, so each word is either an option or the
  // argument of the one before it.
  for (int i = first; i < end; ++i) {
    const std::string word = words[i];
    const Option* option = nullptr;
    // Linear search for an exact, case-sensitive match; the first matching entry wins.
    for (const Option& candidate : options) {
      if (word == candidate.word) {
        option = &candidate;
        break;
      }
    }
    if (option == nullptr) {
      std::cerr << "Unknown command-line parameter \"" << word << "\"" << std::endl;
      return 1;
    }
    const char* argument = nullptr;
    if (option->missingArgument != nullptr) {
      if (++i == end) {
        // A missing argument ends the parse with success, keeping the options read so far.
        std::cerr << option->missingArgument << std::endl;
        return 0;
      }
      argument = words[i];
    }
    if (option->apply(*this, argument) != 0) {
      return 1;
    }
  }
  return 0;
}

int Config::readConfig(std::string file) {
  // Counts only the files still being read, so a chain of nested -def words deeper than
  // maxOptionFileDepth is refused, while files read one after another are not.
  if (optionFilesBeingRead.size() >= maxOptionFileDepth) {
    std::cerr << "Error: option file '" << file << "' is nested more than " << maxOptionFileDepth
              << " deep." << std::endl;
    return 1;
  }
  // A directory opens as a stream that reads nothing.
  std::ifstream in;
  if (!isDirectory(file)) in.open(file);
  if (!in.is_open()) {
    printOpenFailure(file);
    return 1;
  }
  // Recorded before the self-inclusion test and again on each reading, so inputFiles lists every
  // opening, including a file refused for including itself.
  optionFilesRead.push_back(file);
  const std::optional<FileId> id = identify(file);
  // Compares only with the files whose words are still being parsed, so including the same file
  // twice in a row is allowed; a file without an identity never matches.
  if (id && std::find(optionFilesBeingRead.begin(), optionFilesBeingRead.end(), id) !=
                optionFilesBeingRead.end()) {
    std::cerr << "Error: option file '" << file << "' includes itself." << std::endl;
    return 1;
  }

  std::vector<std::string> fileWords = readOptionWords(in);
  in.close();

  // parseConfig takes char pointers; these point into fileWords, which lives until this function
  // returns, past the nested parse.
  std::vector<char*> wordPointers;
  for (std::string& fileWord : fileWords) {
    wordPointers.push_back(fileWord.data());
  }
  // Only the file's own parse ends at a missing argument or an unknown word;
  // the including words go on after "-def".
  const OptionFileGuard guard(optionFilesBeingRead, id);
  parseConfig(0, static_cast<int>(wordPointers.size()), wordPointers.data());
  return 0;
}

// Checks nothing and always succeeds.
int Config::checkConfig() { return 0; }

std::vector<std::string> Config::inputFiles() const {
  std::vector<std::string> files = optionFilesRead;
  // Only the accepted architecture files, in the order given; files skipped by the -arch limit are
  // not listed.
  files.insert(files.end(), archFiles.begin(), archFiles.begin() + processorDefs);
  if (!tasksetFileName.empty()) files.push_back(tasksetFileName);
  return files;
}

int Config::printHelp() {
  // With -h or --help only the usage is printed, and 1 is returned without further checks.
  if (help) {
    printUsage();
    return 1;
  }
  // Each check runs and prints on its own, since |= does not short-circuit, so every missing
  // setting is listed at once.
  bool failed = reportMissing(outFile.empty(), "ERROR: missing output file see -o option");
  failed |=
      reportMissing(OUTPUTDIR.empty(), "ERROR: missing profile directory see -profiles option");
  failed |= reportMissing(processorDefs == 0, "ERROR: missing architecture file see -arch option");
  return failed ? 1 : 0;
}

int Config::writeConfig(std::string file) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    printOpenFailure(file);
    return 1;
  }
  out.close();
  std::cerr << "Error: Function not yet implemented." << file << "'" << std::endl;
  return 1;
}

// ---------------------------------------------------------------------------
// Platform assembly
// ---------------------------------------------------------------------------

namespace {

// Negative delays and core counts would wrap in the unsigned cycle arithmetic.
// file is where the value was read, empty when it came from the command line.
bool refuseNegative(const std::string& key, int value, const std::string& file) {
  if (value >= 0) return false;
  reportInvalid(InvalidValue(key, value, file));
  return true;
}

// The file a delay comes from: the architecture file unless an option overrides it.
std::string delaySource(int option, const std::string& archFile) {
  // -1 marks a delay option not given; e.g. -memDelay 5 makes the value come from the options, so
  // no file is named.
  return option != -1 ? "" : archFile;
}

}  // namespace

int Config::initProc(Processor& proc, int i, DocumentCache& documents) {
  // An index with an empty path falls back to the sample processor.
  if (archFiles[i].empty()) {
    assembleSampleProcessor(proc, platformOptions());
  } else if (readProc(proc, i, documents) != 0) {
    return 1;
  }

  // Options given override the architecture file's values because they are applied after reading;
  // -1 means not given.
  if (memDelay != -1) proc.setMemDelay(memDelay);
  if (accDelay != -1) proc.setAccDelay(accDelay);
  if (burstDelay != -1) proc.setBurstDelay(burstDelay);
  // The core count was checked when parsed, so only the delays are tested below.
  if (nrOfCores != -1) proc.setNumberOfCores(nrOfCores);
  // The checks run on the final values, so an override can replace a negative file value; || stops
  // at the first refusal, after which the handed-over objects are deleted.
  if (refuseNegative(ARCHKEYS::memDelay, proc.getMemDelay(), delaySource(memDelay, archFiles[i])) ||
      refuseNegative(ARCHKEYS::accDelay, proc.getAccDelay(), delaySource(accDelay, archFiles[i])) ||
      refuseNegative(ARCHKEYS::burstDelay, proc.getBurstDelay(),
                     delaySource(burstDelay, archFiles[i]))) {
    discardPlatformObjects(proc);
    return 1;
  }

  if (dot) {
    // A DOT node set takes fixed sizes: 16 cores and 16 banks.
    proc.setNumberOfCores(16);
    proc.setNumberOfBanks(16);
    nrOfMemBanks = 16;
  } else if (singleAnalysis) {
    nodesetReading::NodesetHeader header;
    try {
      header = nodesetReading::readNodesetHeader(tasksetFileName, documents);
    } catch (const InvalidValue& invalid) {
      reportInvalid(invalid);
      discardPlatformObjects(proc);
      return 1;
    } catch (const std::runtime_error& e) {
      // InputError and every error of the YAML library.
      std::cerr << "Error: invalid node-set file '" << tasksetFileName << "': " << e.what()
                << std::endl;
      discardPlatformObjects(proc);
      return 1;
    }
    if (refuseNegative(KEYS::nbcores, header.numOfCores, tasksetFileName)) {
      discardPlatformObjects(proc);
      return 1;
    }
    // The header can only switch period analysis on; an earlier setting is never cleared.
    if (header.periodAnalysis) periodAnalysis = true;
    proc.setNumberOfCores(header.numOfCores);
    // The pseudo-cores come last: setting the core count drops them.
    proc.setRx(true);
    proc.setTx(true);
    // One bank per core unless -sb; e.g. a header with 4 cores gives 4 banks, or 1 with -sb.
    nrOfMemBanks = singleBank ? 1 : header.numOfCores;
    proc.setNumberOfBanks(nrOfMemBanks);
  }

  // Applied for every kind of processor, after the branches above.
  proc.setCW(cw);
  proc.setOldConfig(old);
  return 0;
}

int Config::readProc(Processor& proc, int i, DocumentCache& documents) {
  // busName is passed by reference and ends as the name of the bus model built from the file,
  // replacing any value stored by -bus.
  return readArchitecture(proc, archFiles[i], platformOptions(), busName, documents);
}

int Config::destroyProc(Processor& proc, int) {
  // The index is not needed: the objects are found through proc itself.
  deletePlatformObjects(proc);
  return 0;
}

PlatformOptions Config::platformOptions() const {
  // Only these three options reach the architecture reader; the delays and core count are applied
  // afterwards by initProc.
  return {perfectBus, refreshLatency, refreshInterval};
}

// ---------------------------------------------------------------------------
// Node-set files
// ---------------------------------------------------------------------------

int Config::initNodeSet(Nodeset& ns, DocumentCache& documents) {
  // The DOT reader always reports the missing Boost support and fails.
  if (dot) return readDOTNodeSet(ns);
  try {
    // Only errors of the YAML library are caught here, printed in red; other exceptions pass to
    // the caller.
    return readYAMLNodeSet(ns, documents);
  } catch (const YAML::Exception& e) {
    std::cerr << console::red << e.what() << console::reset << std::endl;
    return 1;
  }
}

int Config::readYAMLNodeSet(Nodeset& ns, DocumentCache& documents) {
  const YAML::Node& doc = documents.view(tasksetFileName);
  // A true newFormat key selects the graph layout; an absent or false one selects the default
  // layout. A value that is not a bool throws a YAML error, caught in initNodeSet.
  const YAML::Node mark = doc[KEYS::newFormat];
  if (mark.IsDefined() && mark.as<bool>()) {
    newFormat = true;
    return readGraphYAMLNodeSet(ns, documents);
  }
  fileName = nodesetReading::nodesetName(tasksetFileName);
  readDefaultLayout(ns, tasksetFileName, fileName, cw, singleBank, documents);
  return 0;
}

int Config::readGraphYAMLNodeSet(Nodeset& ns, DocumentCache& documents) {
  fileName = nodesetReading::nodesetName(tasksetFileName);
  readGraphLayout(ns, tasksetFileName, fileName, cw, singleBank, useVirtualDeps, documents);
  return 0;
}

int Config::readDOTNodeSet(Nodeset&) {
  std::cout << "Quorl is not compiled with Boost" << std::endl;
  return 1;
}

// ---------------------------------------------------------------------------
// Random task-set generator
// ---------------------------------------------------------------------------

int Config::genTaskSet(Taskset& out, std::string name, Traceset& traces, Processor& proc, float U) {
  // A fresh generator for each call, from the current tasksPerCore, maxTraces and deadlineFactor.
  return TaskSetGenerator(tasksPerCore, maxTraces, deadlineFactor)
      .generate(out, std::move(name), traces, proc, U);
}

int Config::readTraceFile(Traceset& traces) {
  // Without -traces, the trace set is emptied and reading succeeds.
  if (tracesFileName.empty()) {
    traces.setEmpty();
    return 0;
  }
  return traces.readTraceFile(tracesFileName);
}

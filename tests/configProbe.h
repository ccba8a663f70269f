/*
 * Gives config tests one flat view of parser state. fields() reads a Config together with the
 * VERBOSE and OUTPUTDIR globals and renders every value through text(), so numbers and bools
 * compare as strings in a single map. The probe only reads and keeps nothing between calls. Each
 * call therefore reflects the state at that moment, and a test must call it after parsing and
 * before anything resets the globals.
 */
#ifndef TOLLBRIG_TESTS_CONFIGPROBE_H
#define TOLLBRIG_TESTS_CONFIGPROBE_H

#include <map>
#include <sstream>
#include <string>

#include "config.h"
#include "globals.h"

// Every field of a Config, and the globals that options set, as text by field
// name, so that a test compares a whole record and sees any stray change.
struct ConfigProbe {
  using Fields = std::map<std::string, std::string>;

  static Fields fields(const Config& c) {
    std::string archFiles;
    // Only trailing empty slots are dropped. Slots {"a.yaml", "", ""} give filled 1 and the text
    // "a.yaml", while an empty slot between two files stays as an empty item between commas.
    std::size_t filled = c.archFiles.size();
    while (filled > 0 && c.archFiles[filled - 1].empty()) {
      --filled;
    }
    for (std::size_t i = 0; i < filled; ++i) {
      archFiles += (i == 0 ? "" : ",") + c.archFiles[i];
    }
    return {
        {"fileName", c.fileName},
        {"archFiles", archFiles},
        {"tasksetFileName", c.tasksetFileName},
        {"tracesFileName", c.tracesFileName},
        {"namePrefix", c.namePrefix},
        {"outFile", c.outFile},
        {"utilStart", text(c.utilStart)},
        {"utilEnd", text(c.utilEnd)},
        {"utilStep", text(c.utilStep)},
        {"tasksPerCore", text(c.tasksPerCore)},
        {"maxTraces", text(c.maxTraces)},
        {"nrOfTaskSets", text(c.nrOfTaskSets)},
        {"processorDefs", text(c.processorDefs)},
        {"help", text(c.help)},
        {"generatedTS", text(c.generatedTS)},
        {"singleAnalysis", text(c.singleAnalysis)},
        {"weighted", text(c.weighted)},
        {"cw", text(c.cw)},
        {"old", text(c.old)},
        {"dot", text(c.dot)},
        {"perfectBus", text(c.perfectBus)},
        {"newFormat", text(c.newFormat)},
        {"periodAnalysis", text(c.periodAnalysis)},
        {"useVirtualDeps", text(c.useVirtualDeps)},
        {"singleBank", text(c.singleBank)},
        {"csv", text(c.csv)},
        {"seed", text(c.seed)},
        {"nrOfCores", text(c.nrOfCores)},
        {"nrOfMemBanks", text(c.nrOfMemBanks)},
        {"memDelay", text(c.memDelay)},
        {"accDelay", text(c.accDelay)},
        {"burstDelay", text(c.burstDelay)},
        {"refreshLatency", text(c.refreshLatency)},
        {"refreshInterval", text(c.refreshInterval)},
        {"deadlineFactor", text(c.deadlineFactor)},
        {"busName", c.busName},
        {"VERBOSE", text(VERBOSE)},
        {"OUTPUTDIR", OUTPUTDIR},
    };
  }

 private:
  // boolalpha turns bools into "true" or "false". Floats print with the stream's default six
  // significant digits, so 0.025f shows as "0.025" rather than its exact binary value.
  template <typename T>
  static std::string text(T value) {
    std::ostringstream out;
    out << std::boolalpha << value;
    return out.str();
  }
};

#endif

// Tollbrig: analyses the node set once on every architecture given.
#include <iostream>
#include <string>

#include "Platform/processor.h"
#include "Platform/rta.h"
#include "busLabel.h"
#include "config.h"
#include "console.h"
#include "documentCache.h"
#include "driver.h"
#include "globals.h"
#include "nodeset.h"
#include "platformGuard.h"
#include "scalars.h"
#include "traceset.h"

namespace {

// Runs the response time analysis once per architecture definition and reports the verdict.
// analysePlatform builds a fresh processor and node set for definition i, attaches trace
// parameters for input that is neither DOT nor new-format, prints the verdict, and exports YAML
// and, for a schedulable set, a CSV row. analyseConfiguration stops at the first definition that
// fails.
const std::string rule(72, '-');

// Frames text between two 72-dash rules, with a blank line before and after.
void printBanner(const std::string& text) {
  std::cout << std::endl
            << rule << std::endl
            << text << std::endl
            << rule << std::endl
            << std::endl;
}

// One pass of the analysis loop: architecture definition i.
int analysePlatform(Config& config, int i, DocumentCache& documents) {
  Processor proc;
  Nodeset nodeset;
  Traceset traceset;
  if (config.initProc(proc, i, documents) != 0)
    return fail("Error: initialization of processor failed.");
  const PlatformGuard platform(config, proc, i);
  if (config.initNodeSet(nodeset, documents) != 0)
    return fail("Error: initialization of taskset failed.");
  // Trace parameters and later profiles are set only for input that is neither DOT nor the new
  // format; other node sets are analysed as read.
  if (!config.isDOT() && !config.isNewFormat()) {
    if (traceset.setNodesetParameter(proc, nodeset, documents) != 0)
      return fail("Error: initialization of trace parameter failed.");
    recordLaterProfiles(config, i, nodeset, documents);
  }

  ResponseTimeAnalysis analysis;
  if (analysis.init(&nodeset, &proc) != 0) return fail("Error: initialization of analysis failed.");
  if (analysis.analyse() != 0) return fail("Error: analysis failed.");
  const bool schedulable = analysis.isSchedulable();
  // VERBOSE >= 0 gates this chatter, so only a negative verbosity silences it; the verdict line
  // below always prints.
  if (VERBOSE >= 0) std::cout << "ResponseTimeAnalysis done." << std::endl;
  std::cout << " Taskset '" << nodeset.getName() << "' "
            << (schedulable ? std::string(console::green) + "is schedulable "
                            : std::string(console::yellow) + "is NOT schedulable ")
            << console::reset << "on processor '" << proc.getName() << "' !" << std::endl;

  // New-format input passes an empty base name to exportYAML instead of the taskset file name.
  const std::string base = config.isNewFormat() ? "" : config.getTasksetFileName();
  if (nodeset.exportYAML(schedulable, config.getOutFile(), base, documents) != 0) return 1;
  // A CSV row is written only for a schedulable set, and only when CSV output was requested.
  if (schedulable && config.hasCSV()) {
    const BusLabel label = busLabel(config.getBusName(), config.isCW());
    if (nodeset.exportCSV(config.getOutFile(), config.getFileName(), label.bench,
                          static_cast<longint_t>(config.getNrOfMemBanks()), label.test,
                          documents.inputs()) != 0)
      return 1;
  }
  return 0;
}

}  // namespace

int analyseConfiguration(Config config) {
  if (VERBOSE >= 0) std::cout << "Start Analysis." << std::endl;
  DocumentCache documents;
  for (const std::string& file : config.inputFiles()) documents.inputs().add(file);
  for (int i = 0; i < config.getProcessorDefs(); ++i) {
    if (analyseDefinition(config, i, [&] { return analysePlatform(config, i, documents); }) != 0)
      return 1;
  }
  return 0;
}

int main(int argc, char** argv) try {
  Config config;
  if (const auto status = startUp(config, argc, argv)) return *status;
  // The banners frame the run whether or not single-analysis mode is on, so a run without it
  // prints only them.
  if (VERBOSE >= 0) printBanner("Welcome to the prototype version of the Fenlowe!");
  if (config.isSingleAnalysis()) {
    if (analyseConfiguration(config) != 0) {
      std::cerr << "Error: configuration could not be analysed." << std::endl;
      return 1;
    }
    if (VERBOSE >= 0) std::cout << "Analysis finished successfully." << std::endl;
  }
  // 32 spaces on each side centre the word within the 72-column rule.
  if (VERBOSE >= 0) printBanner(std::string(32, ' ') + "Goodbye!" + std::string(32, ' '));
  return 0;
} catch (...) {
  return reportEscapedException();
}

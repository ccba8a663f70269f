/*
 * Shared pieces of the two programs' drivers: the start-up from the command line, the error report
 * for one architecture definition's analysis, and the recording of profiles that later definitions
 * read. Failures become exit status 1 with one line on standard error. currentExceptionText learns
 * what went wrong by rethrowing the exception in flight, so it is only called from inside a catch
 * handler.
 */
#include "driver.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include "architectureReader.h"
#include "config.h"
#include "documentCache.h"
#include "traceset.h"

std::optional<int> startUp(Config& config, int argc, char** argv) {
  if (config.parseCommandLine(argc, argv) != 0) {
    std::cerr << "Error while reading command line arguments, abort execution." << std::endl
              << std::endl;
    std::exit(1);
  }
  config.checkConfig();
  // A nonzero result from printHelp ends the run with status 0. Otherwise std::nullopt tells the
  // caller to go on with the run.
  if (config.printHelp() != 0) return 0;
  return std::nullopt;
}

int fail(const std::string& message) {
  std::cerr << message << std::endl;
  return 1;
}

namespace {

// What the exception in flight says about itself.
std::string currentExceptionText() {
  try {
    // Rethrowing lets the catch clauses below sort the exception by type. Without an exception in
    // flight, a bare throw calls std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

int analyseDefinition(const Config& config, int i, const std::function<int()>& analyse) {
  try {
    return analyse();
  } catch (...) {
    // Definitions are counted from 1 in the message, so i = 0 is reported as definition 1.
    return fail("Error: " + currentExceptionText() + " (node set '" + config.getTasksetFileName() +
                "', architecture definition " + std::to_string(i + 1) + " '" +
                config.getArchFile(i) + "')");
  }
}

void recordLaterProfiles(const Config& config, int i, Nodeset& nodeset, DocumentCache& documents) {
  std::vector<std::string> names;
  // Only the definitions after i are looked at. A processor name that comes back empty is skipped.
  for (int j = i + 1; j < config.getProcessorDefs(); ++j) {
    std::string name = processorNameOf(config.getArchFile(j), documents);
    if (!name.empty()) names.push_back(std::move(name));
  }
  recordProfilesRead(names, nodeset, documents.inputs());
}

int reportEscapedException() { return fail("Error: " + currentExceptionText()); }

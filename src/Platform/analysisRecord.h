#ifndef TOLLBRIG_PLATFORM_ANALYSISRECORD_H
#define TOLLBRIG_PLATFORM_ANALYSISRECORD_H

#include <cstdint>

#include "Bus/windowPaths.h"

// What one response-time analysis did, by the paths it took, replays of
// earlier outer iterations included: the results are the same on the slow
// paths, so this is how the tests and the benchmark see the fast ones serve.
struct AnalysisRecord {
  std::uint64_t outerIterations = 0;
  std::uint64_t releaseOrderSettlings = 0;  // that held
  std::uint64_t releaseOrderAbandoned = 0;  // that a fall or the bus undid
  std::uint64_t keptFromLastSettling = 0;   // nodes a release-order settling did not recompute
  std::uint64_t passSettlings = 0;
  std::uint64_t passes = 0;
  std::uint64_t staleComputed = 0;  // nodes the passes recomputed
  std::uint64_t staleSkipped = 0;   // nodes the passes left out, as nothing they read changed
  WindowPaths windows;

  bool operator==(const AnalysisRecord&) const = default;
};

#endif

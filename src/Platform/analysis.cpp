/*
 * Binds an analysis to a node set and, optionally, a processor; each init rebinds them and resets
 * the verdict to schedulable.
 */
#include "Platform/analysis.h"

Analysis::Analysis(Nodeset* n) : nodeset(n) {}

Analysis::Analysis(Nodeset* n, Processor* p) : processor(p), nodeset(n) {}

// Keeps outerLoopIter as it was, whereas the one-argument init zeroes it.
int Analysis::init(Nodeset* n, Processor* p) {
  nodeset = n;
  processor = p;
  schedulable = true;
  return 0;
}

int Analysis::init(Nodeset* n) {
  nodeset = n;
  processor = nullptr;
  schedulable = true;
  outerLoopIter = 0;
  return 0;
}

int Analysis::analyse() { return 0; }

bool Analysis::isSchedulable() const { return schedulable; }

int Analysis::getOuterLoopIter() const { return outerLoopIter; }

/*
 * Bus interference that stays zero unless the processor runs the old configuration.
 */
#include "Bus/perfectBus.h"

#include "Platform/processor.h"
#include "scalars.h"

longint_t PerfectBus::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  if (!proc->isOldConfig()) return 0;
  return cycles(proc->getMemDelay(), computeS(i, t, nodeset, bank));
}

/*
 * Charges memory-delay cycles for a fixed slot count per transaction, plus one.
 */
#include "Bus/busTDMA.h"

#include "Platform/processor.h"
#include "count.h"
#include "scalars.h"

longint_t BusTDMA::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  // With 4 cores and slot 2, a transaction counts 3 x 2 + 1 = 7.
  const int slotsPerTransaction = (proc->getNumberOfCores() - 1) * slot + 1;
  const longint_t S = computeS(i, t, nodeset, bank);
  return cycles(proc->getMemDelay(), saturatingSum(cycles(slotsPerTransaction, S), 1));
}

/*
 * Round-robin bus charge: getInterference and bankSum both go through onBank, which hands B, the
 * burst delay times the transactions S, to roundRobin with computeA.
 */
#include "Bus/busRR.h"

#include "Platform/processor.h"
#include "count.h"
#include "nodeset.h"
#include "scalars.h"

longint_t BusRR::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  return onBank(i, t, nodeset, bank, computeS(i, t, nodeset, bank));
}

// A bank without transactions of node i has no burst time to charge.
longint_t BusRR::bankSum(int i, longint_t t, Nodeset* nodeset, int banks) {
  longint_t sum = 0;
  // Only banks listed with transactions of node i are summed, and the sum saturates at 2^64 - 1.
  for (const auto& [bank, S] : transactionBanks(*nodeset, i, banks))
    sum = saturatingSum(sum, onBank(i, t, nodeset, bank, S));
  return sum;
}

longint_t BusRR::onBank(int i, longint_t t, Nodeset* nodeset, int bank, longint_t S) {
  const longint_t B = cycles(proc->getBurstDelay(), S);
  // Under the old configuration the node's own bursts B are charged on top of the round-robin
  // part.
  const longint_t base = proc->isOldConfig() ? B : 0;
  return saturatingSum(
      base, roundRobin(&Bus::computeA, i, nodeset->getAssignedTo(i), t, nodeset, bank, B));
}

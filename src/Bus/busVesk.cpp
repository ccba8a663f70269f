/*
 * Two-level bus charge: getInterference and bankSum pass node i's transactions to twoLevel with
 * computeA. computeATx and computeARx count Tx and Rx accesses inside node i's window, while
 * computeARM and computeADSU charge nothing. For a node off the Rx pseudo-core, bankSum also
 * charges Rx accesses on banks where node i has no transactions.
 */
#include "Bus/busVesk.h"

#include <algorithm>
#include <vector>

#include "Platform/processor.h"
#include "count.h"
#include "nodeset.h"
#include "scalars.h"

longint_t BusVesk::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  return twoLevel(&Bus::computeA, i, t, nodeset, bank, computeS(i, t, nodeset, bank));
}

longint_t BusVesk::computeATx(int i, longint_t t, Nodeset* nodeset, int bank) {
  // There is no Tx charge without a Tx pseudo-core, or for a node placed on it.
  if (!proc->hasTx() || nodeset->getAssignedTo(i) == txCoreId) return 0;
  return windowCount(i, txCoreId, t, *nodeset, bank, proc->getMemDelay());
}

longint_t BusVesk::computeARx(int i, longint_t t, Nodeset* nodeset, int bank) {
  const Nodeset& ns = *nodeset;
  if (!proc->hasRx() || ns.getAssignedTo(i) == rxCoreId) return 0;
  const longint_t relI = ns.getReleaseDate(i);
  const longint_t end = relI + t;
  longint_t sum = 0;
  const longint_t n = ns.getSize();
  for (longint_t k = 0; k < n; ++k) {
    const int node = static_cast<int>(k);
    if (ns.getAssignedTo(node) != i) continue;
    const auto [accesses, offset] = ns.getNoCAccessPerBank(node, bank);
    const longint_t start = ns.getReleaseDate(node) + offset;
    const longint_t stop = start + offset + ns.getResponseTime(node);
    // A node counts only while its span from start to stop overlaps node i's window from relI to
    // end.
    if (!(start < end && relI < stop)) continue;
    // If the node started before relI, the overlap runs from relI to stop; otherwise it runs from
    // the node's start to the window's end.
    const longint_t length = relI > start ? stop - relI : end - start;
    sum += std::min(accesses, windowQuotient(length, proc->getMemDelay()));
  }
  return sum;
}

longint_t BusVesk::computeARM(longint_t) { return 0; }
longint_t BusVesk::computeADSU(longint_t) { return 0; }

// A bank without transactions of node i charges it only the Rx accesses in its
// window, and an Rx node nothing.
longint_t BusVesk::bankSum(int i, longint_t t, Nodeset* nodeset, int banks) {
  const Nodeset::BankList& own = transactionBanks(*nodeset, i, banks);
  longint_t sum = 0;
  for (const auto& [bank, S] : own)
    sum = saturatingSum(sum, twoLevel(&Bus::computeA, i, t, nodeset, bank, S));
  // An Rx node is not charged Rx accesses on other banks.
  if (nodeset->getAssignedTo(i) == rxCoreId) return sum;
  return saturatingSum(
      sum, cycles(proc->getAccDelay(), rxAccessesElsewhere(i, t, *nodeset, banks, own)));
}

longint_t BusVesk::rxAccessesElsewhere(int i, longint_t t, Nodeset& nodeset, int banks,
                                       const Nodeset::BankList& own) {
  // A bank is elsewhere when no entry of own names it.
  const auto elsewhere = [&](int bank) {
    return std::none_of(own.begin(), own.end(), [bank](const auto& o) { return o.first == bank; });
  };
  return rxAccessesOn(i, t, &nodeset, banks, elsewhere);
}

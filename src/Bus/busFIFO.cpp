#include "Bus/busFIFO.h"

#include "Platform/processor.h"
#include "Speedup/rankSweep.h"
#include "count.h"
#include "nodeset.h"
#include "scalars.h"

namespace {

// Node k goes before node i when it lies on another core and has a higher
// priority, a lower value: it is ordered by its priority value and grouped by
// its core. The walks ask Ahead; the sweep ranks the nodes by the same order
// and groups.
int aheadOrder(const Nodeset& ns, int k) { return ns.getPriority(k); }
int aheadGroup(const Nodeset& ns, int k) { return ns.getAssignedTo(k); }

struct Ahead {
  const Nodeset& ns;
  int group;
  int order;
  bool operator()(int k) const { return aheadGroup(ns, k) != group && aheadOrder(ns, k) < order; }
};

Ahead ahead(const Nodeset& ns, int i) { return {ns, aheadGroup(ns, i), aheadOrder(ns, i)}; }

}  // namespace

longint_t BusFIFO::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  const longint_t sum = saturatingSum(computeS(i, t, nodeset, bank),
                                      windowSum(i, t, nodeset, bank, ahead(*nodeset, i)));
  return cycles(proc->getMemDelay(), saturatingSum(sum, 1));
}

// The charge of every bank is the memory delay times a sum, so with the index
// covering them all, the window accesses of every bank come together: from
// the sweep when it answers, else from one walk.
longint_t BusFIFO::bankSum(int i, longint_t t, Nodeset* nodeset, int banks) {
  const Nodeset& ns = *nodeset;
  const std::optional<EveryBankSum> window = windowSumEveryBank(i, t, ns, banks, ahead(ns, i));
  if (!window) return Bus::bankSum(i, t, nodeset, banks);
  longint_t sum = window->sum;
  for (const auto& [bank, S] : transactionBanks(ns, i, banks)) sum = saturatingSum(sum, S);
  return cycles(proc->getMemDelay(), saturatingSum(sum, static_cast<longint_t>(banks)));
}

// Ranks the nodes by the order of Ahead and groups them as it does.
std::unique_ptr<ReleaseSweep> BusFIFO::makeSweep(const Nodeset& nodeset, int) {
  const longint_t n = nodeset.getSize();
  return std::make_unique<RankSweep>(
      nodeset, accessDelay(), RankSweep::ranksOf(n, [&](int k) { return aheadOrder(nodeset, k); }),
      RankSweep::ranksOf(n, [&](int k) { return aheadGroup(nodeset, k); }));
}

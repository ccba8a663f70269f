#include "Bus/bus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Platform/processor.h"
#include "Speedup/slotSweep.h"
#include "count.h"
#include "nodeset.h"
#include "scalars.h"

namespace {

// Node k can touch node i's window (both bounds strict).
bool overlaps(longint_t relK, longint_t respK, longint_t relI, longint_t end) {
  return relK < end && relI < relK + respK;
}

// The sum of the round-robin terms of the counts, where no product and no sum
// passes 2^64 - 1. Four at a time, in sums side by side, keep the loop's own
// work small.
longint_t roundRobinTerms(const std::vector<longint_t>& counts, int delay, longint_t cap) {
  const longint_t factor = widened(delay);
  const auto term = [factor, cap](longint_t count) { return std::min(factor * count, cap); };
  const longint_t* count = counts.data();
  const size_t n = counts.size();
  longint_t a = 0, b = 0, c = 0, d = 0;
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    a += term(count[k]);
    b += term(count[k + 1]);
    c += term(count[k + 2]);
    d += term(count[k + 3]);
  }
  for (; k < n; ++k) a += term(count[k]);
  return (a + b) + (c + d);
}

// The two-level sums of a node on a real core, over the other real cores:
// base, each one's accesses at most one burst B of node i's transactions, and
// the cap of the Tx accesses, B plus each one's burst-weighted accesses at
// most B. Where no charge can pass 2^64 - 1 (Fits) they are plain sums, else
// exact in 128 bits with the total at most 2^64 - 1; either way taking a core
// out again is exact.
template <bool Fits>
struct RealCoreTerms {
  using Sum = std::conditional_t<Fits, longint_t, wideCount>;
  int acc, burst;
  longint_t B;
  Sum base, cap;

  void add(longint_t a) {
    base += std::min<Sum>(Sum{widened(acc)} * a, B);
    cap += std::min<Sum>(Sum{widened(burst)} * a, B);
  }
  void remove(longint_t a) {
    base -= std::min<Sum>(Sum{widened(acc)} * a, B);
    cap -= std::min<Sum>(Sum{widened(burst)} * a, B);
  }
  // With the Tx accesses at most the cap and every Rx access.
  longint_t total(longint_t tx, longint_t rx) const {
    const Sum sum = base + std::min<Sum>(Sum{widened(acc)} * tx, cap) + Sum{widened(acc)} * rx;
    if constexpr (Fits) return sum;
    return saturated(sum);
  }
};

}  // namespace

// The pure operation's own body: reached only by an explicit qualified call.
longint_t Bus::getInterference(int i, longint_t t, Nodeset* nodeset, int bank) {
  return Interference::getInterference(i, t, nodeset, bank);
}

longint_t Bus::bankSum(int i, longint_t t, Nodeset* nodeset, int banks) {
  longint_t sum = 0;
  for (int bank = 0; bank < banks; ++bank)
    sum = saturatingSum(sum, getInterference(i, t, nodeset, bank));
  return sum;
}

const Nodeset::BankList& Bus::transactionBanks(const Nodeset& nodeset, int i, int banks) {
  const Nodeset::BankList& list = nodeset.getVecTransactions(i);
  const auto kept = [&list, banks](Nodeset::BankList::const_iterator entry) {
    const int bank = entry->first;
    if (bank < 0 || bank >= banks || entry->second == 0) return false;
    for (auto earlier = list.begin(); earlier != entry; ++earlier)
      if (earlier->first == bank) return false;
    return true;
  };
  // A list that keeps every entry is its own answer, without a copy.
  auto entry = list.begin();
  while (entry != list.end() && kept(entry)) ++entry;
  if (entry == list.end()) return list;
  ownBanks.assign(list.begin(), entry);
  for (; entry != list.end(); ++entry)
    if (kept(entry)) ownBanks.push_back(*entry);
  return ownBanks;
}

int Bus::accessDelay() const { return proc->getAccDelay(); }

std::unique_ptr<ReleaseSweep> Bus::makeSweep(const Nodeset& nodeset, int banks) {
  return std::make_unique<SlotSweep>(nodeset, banks, accessDelay());
}

const std::vector<longint_t>* Bus::sweptCounts(int i, longint_t t, const Nodeset& nodeset,
                                               int bank) {
  ReleaseSweep* sweep = attached.sweep();
  if (sweep == nullptr) return nullptr;
  const longint_t relI = nodeset.getReleaseDate(i);
  return sweep->counts(nodeset, bank, relI, t + relI, accessDelay());
}

std::optional<longint_t> Bus::sweptSumBelow(int i, longint_t t, const Nodeset& nodeset) {
  ReleaseSweep* sweep = attached.sweep();
  if (sweep == nullptr) return std::nullopt;
  const longint_t relI = nodeset.getReleaseDate(i);
  return sweep->sumBelow(nodeset, relI, t + relI, accessDelay(), i);
}

longint_t Bus::overlapLength(longint_t relK, longint_t respK, longint_t relI, longint_t end) {
  if (!overlaps(relK, respK, relI, end)) return 0;
  return relI > relK ? relK + respK - relI : end - relK;
}

longint_t Bus::overlapAccesses(longint_t relK, longint_t respK, longint_t demand, longint_t relI,
                               longint_t end, int delay) {
  return std::min(demand, windowQuotient(overlapLength(relK, respK, relI, end), delay));
}

longint_t Bus::entryAccesses(const OverlapIndex::Entry& e, const Nodeset& nodeset, longint_t relI,
                             longint_t end, int delay) {
  return overlapAccesses(e.release, nodeset.getResponseTime(static_cast<int>(e.node)), e.demand,
                         relI, end, delay);
}

longint_t Bus::nodeAccesses(const Nodeset& ns, longint_t k, longint_t relI, longint_t end,
                            int delay, int bank) {
  const int node = static_cast<int>(k);
  return overlapAccesses(ns.getReleaseDate(node), ns.getResponseTime(node),
                         ns.getMemDemandPerBank(node, bank), relI, end, delay);
}

bool Bus::isRealCore(int core) { return core != rxCoreId && core != txCoreId; }

longint_t Bus::computeS(int i, longint_t, Nodeset* nodeset, int bank) {
  return nodeset->getTransactionsPerBank(i, bank);
}

longint_t Bus::windowAccesses(int i, longint_t k, longint_t t, Nodeset* nodeset, int bank) {
  const longint_t relI = nodeset->getReleaseDate(i);
  return nodeAccesses(*nodeset, k, relI, t + relI, proc->getAccDelay(), bank);
}

longint_t Bus::windowCount(int i, int c, longint_t t, const Nodeset& nodeset, int bank, int delay) {
  const longint_t relI = nodeset.getReleaseDate(i);
  const longint_t end = t + relI;
  longint_t sum = 0;
  if (const OverlapIndex* index = attached.covering(nodeset, bank)) {
    ++paths.indexed;
    const int slot = index->slotOf(c);
    if (slot < 0) return 0;
    if (const std::vector<longint_t>* kept = attached.keptCounts(attached.keyOf(i, t, bank, delay)))
      return (*kept)[slot];
    for (const OverlapIndex::Entry& e : index->coreListNear(slot, bank, relI, end))
      sum = saturatingSum(sum, entryAccesses(e, nodeset, relI, end, delay));
    return sum;
  }
  ++paths.walked;
  const std::vector<longint_t>* nodes = nodeset.getNodesPerCore(c);
  if (nodes == nullptr) return 0;
  for (longint_t k : *nodes)
    sum = saturatingSum(sum, nodeAccesses(nodeset, k, relI, end, delay, bank));
  return sum;
}

const std::vector<longint_t>* Bus::countEveryCore(CoreAccesses accesses, int i, longint_t t,
                                                  const Nodeset& nodeset, int bank) {
  const OverlapIndex* index = attached.covering(nodeset, bank);
  if (accesses != &Bus::computeA || index == nullptr) return nullptr;
  // The sweep's counts stay as they are until the next question to it, which
  // only comes from here.
  if (const std::vector<longint_t>* swept = sweptCounts(i, t, nodeset, bank)) {
    ++paths.swept;
    return swept;
  }
  ++paths.indexed;
  return &walkCounts(i, t, nodeset, bank, *index);
}

template <typename Add>
const std::vector<longint_t>& Bus::walkCountsAdding(int i, longint_t t, const Nodeset& nodeset,
                                                    int bank, const OverlapIndex& index, Add add) {
  const int delay = proc->getAccDelay();
  return attached.counts(attached.keyOf(i, t, bank, delay), [&](std::vector<longint_t>& counts) {
    const longint_t relI = nodeset.getReleaseDate(i);
    const longint_t end = t + relI;
    counts.assign(index.slots(), 0);
    for (const OverlapIndex::Entry& e : index.allCoreListsNear(bank, relI, end))
      add(counts[e.slot], entryAccesses(e, nodeset, relI, end, delay));
  });
}

const std::vector<longint_t>& Bus::walkCounts(int i, longint_t t, const Nodeset& nodeset, int bank,
                                              const OverlapIndex& index) {
  if (!processorCores().countsFit) return saturatedWalkCounts(i, t, nodeset, bank, index);
  return walkCountsAdding(i, t, nodeset, bank, index,
                          [](longint_t& count, longint_t term) { count += term; });
}

const std::vector<longint_t>& Bus::saturatedWalkCounts(int i, longint_t t, const Nodeset& nodeset,
                                                       int bank, const OverlapIndex& index) {
  return walkCountsAdding(i, t, nodeset, bank, index, [](longint_t& count, longint_t term) {
    count = saturatingSum(count, term);
  });
}

longint_t Bus::coreCount(CoreAccesses accesses, const std::vector<longint_t>* every, int i,
                         const CoreSlot& q, longint_t t, Nodeset* nodeset, int bank) {
  if (every == nullptr) return (this->*accesses)(i, q.core, t, nodeset, bank);
  return q.slot < 0 ? 0 : (*every)[q.slot];
}

const Bus::ProcessorCores& Bus::processorCores() {
  return attached.cores([this](ProcessorCores& cores) {
    cores.all.clear();
    cores.real.clear();
    cores.realSlots.clear();
    for (int core : *proc->getCoresVec()) {
      cores.all.push_back(attached.slotOf(core));
      if (!isRealCore(core)) continue;
      cores.real.push_back(cores.all.back());
      if (cores.all.back().slot >= 0) cores.realSlots.push_back(cores.all.back().slot);
    }
    cores.tx = attached.slotOf(txCoreId);
    cores.rx = attached.slotOf(rxCoreId);
    // The processor's cores are distinct, and so are the slots of their lists.
    const size_t theirs = cores.realSlots.size() + (proc->hasTx() && cores.tx.slot >= 0 ? 1 : 0) +
                          (proc->hasRx() && cores.rx.slot >= 0 ? 1 : 0);
    const OverlapIndex* index = attached.index();
    cores.everySlotTheirs = index != nullptr && theirs == static_cast<size_t>(index->slots());
    cores.chargesFit = index != nullptr && chargesFit(*index);
    cores.countsFit =
        index != nullptr && index->listDemandBound() < std::numeric_limits<longint_t>::max();
  });
}

// Each count times a delay is at most D x L, with D the largest delay and L
// the summed demands of the lists; each charge of node i's transactions, a
// cap among them, at most D x T, with T its largest transactions. A model
// adds the memory charge, per slot two terms capped at a burst charge, one
// more of those and one count at a delay: D x ((2 slots + 2) x T + L) in all.
bool Bus::chargesFit(const OverlapIndex& index) const {
  const longint_t delay = std::max(
      {widened(proc->getAccDelay()), widened(proc->getBurstDelay()), widened(proc->getMemDelay())});
  const longint_t terms = 2 * static_cast<longint_t>(index.slots()) + 2;
  longint_t transactions, all, charges;
  return !__builtin_mul_overflow(terms, index.largestTransactions(), &transactions) &&
         !__builtin_add_overflow(transactions, index.listDemandBound(), &all) &&
         !__builtin_mul_overflow(all, delay, &charges);
}

int Bus::ownSlot(int i, int c) {
  return attached.ownSlot(i, [&] {
    for (const CoreSlot& q : processorCores().real)
      if (q.core == c) return q.slot;
    return -1;
  });
}

longint_t Bus::computeA(int i, int c, longint_t t, Nodeset* nodeset, int bank) {
  return windowCount(i, c, t, *nodeset, bank, proc->getAccDelay());
}

longint_t Bus::computeNoReleaseA(int, int c, longint_t, Nodeset* nodeset, int bank) {
  const Nodeset& ns = *nodeset;
  if (const OverlapIndex* index = attached.covering(ns, bank)) {
    ++paths.indexed;
    return index->listDemand(c, bank);
  }
  ++paths.walked;
  const std::vector<longint_t>* nodes = ns.getNodesPerCore(c);
  if (nodes == nullptr) return 0;
  longint_t sum = 0;
  for (longint_t k : *nodes)
    sum = saturatingSum(sum, ns.getMemDemandPerBank(static_cast<int>(k), bank));
  return sum;
}

longint_t Bus::demandingNodes(int c, const Nodeset& nodeset, int bank) {
  if (const OverlapIndex* index = attached.covering(nodeset, bank)) {
    ++paths.indexed;
    return index->listEntries(c, bank);
  }
  ++paths.walked;
  longint_t count = 0;
  if (const std::vector<longint_t>* nodes = nodeset.getNodesPerCore(c))
    for (longint_t k : *nodes)
      if (nodeset.getMemDemandPerBank(static_cast<int>(k), bank) != 0) ++count;
  return count;
}

longint_t Bus::computeL(int, int k, longint_t t, Nodeset* nodeset, int) {
  return periodicWorkload(t, nodeset->getResponseTime(k), nodeset->getMemDemand(k),
                          nodeset->getPeriod(k), proc->getMemDelay());
}

longint_t Bus::periodicWorkloadUpTo(int i, longint_t t, Nodeset* nodeset, int priority,
                                    longint_t cap) {
  const Nodeset& ns = *nodeset;
  longint_t sum = 0;
  const OverlapIndex* index = attached.covering(ns, 0);
  if (index == nullptr) {
    ++paths.walked;
    for (longint_t k = 0; k < ns.getSize(); ++k) {
      const int node = static_cast<int>(k);
      if (ns.getPriority(node) <= priority)
        sum = sumUpTo(sum, computeL(i, node, t, nodeset, 0), cap);
    }
    return sum;
  }
  ++paths.indexed;
  // The periodic bound of a node without memory demand is 0 for every window.
  const OverlapIndex::MemoryNodes& memory = index->memoryNodes();
  const size_t count =
      std::upper_bound(memory.priorities.begin(), memory.priorities.end(), priority) -
      memory.priorities.begin();
  for (size_t p = 0; p < count && sum < cap; ++p)
    sum = sumUpTo(sum, computeL(i, static_cast<int>(memory.nodes[p]), t, nodeset, 0), cap);
  return sum;
}

float Bus::periodicWindow(longint_t t, longint_t respK, longint_t m, int memDelay) {
  return static_cast<float>(t) + static_cast<float>(respK) -
         static_cast<float>(clampedProduct(widened(memDelay), m));
}

longint_t Bus::periodicWorkload(longint_t t, longint_t respK, longint_t m, longint_t period,
                                int memDelay) {
  const int64_t d = memDelay;
  const float x = periodicWindow(t, respK, m, memDelay);
  const longint_t n = toCount(floorf(x / static_cast<float>(period)));
  const float y = x - static_cast<float>(n * period);
  const float q = ceilf(y / static_cast<float>(d));
  return toCount(std::min(static_cast<double>(q), static_cast<double>(m)) +
                 static_cast<double>(clampedProduct(n, m)) + 0.0);
}

longint_t Bus::computeY(int i, int c, longint_t t, int S, Nodeset* nodeset, int bank) {
  const Nodeset& ns = *nodeset;
  const std::vector<longint_t>* nodes = ns.getNodesPerCore(c);
  if (nodes == nullptr) return 0;
  const int d = proc->getMemDelay();
  const longint_t m = ns.getMemDemandPerBank(i, bank);
  const longint_t relI = ns.getReleaseDate(i);
  const longint_t end = t + relI;
  const longint_t e = end - cycles(d, m);
  longint_t sum = 0;
  for (longint_t k : *nodes) {
    const longint_t relK = ns.getReleaseDate(static_cast<int>(k));
    const longint_t respK = ns.getResponseTime(static_cast<int>(k));
    if (!overlaps(relK, respK, relI, end)) continue;
    longint_t w =
        relI <= relK ? static_cast<longint_t>(static_cast<int64_t>(S)) - windowQuotient(relK - e, d)
                     : windowQuotient(relK + respK - relI, d);
    w = std::max(w, sum);
    sum += std::min(m, w);
  }
  return sum;
}

longint_t Bus::roundRobin(CoreAccesses accesses, int i, int c, longint_t t, Nodeset* nodeset,
                          int bank, longint_t cap) {
  // Every term is capped, so none needs counting under a cap of 0.
  if (cap == 0) return 0;
  const std::vector<longint_t>* every = countEveryCore(accesses, i, t, *nodeset, bank);
  if (every != nullptr && processorCores().everySlotTheirs && processorCores().chargesFit)
    return roundRobinOfEverySlot(*every, i, c, cap);
  // Else core by core, each one's accesses from those counts or asked for.
  const int acc = proc->getAccDelay();
  const ProcessorCores& cores = processorCores();
  const auto term = [&](const CoreSlot& q) {
    return cappedCycles(acc, coreCount(accesses, every, i, q, t, nodeset, bank), cap);
  };
  longint_t sum = 0;
  for (const CoreSlot& q : cores.real)
    if (q.core != c) sum = saturatingSum(sum, term(q));
  if (proc->hasTx() && c != txCoreId) sum = saturatingSum(sum, term(cores.tx));
  if (proc->hasRx() && c != rxCoreId) sum = saturatingSum(sum, term(cores.rx));
  return sum;
}

// Every slot is one of the processor's cores, so the sum over them all is
// that over every core; node i's own core is then taken out again, which is
// exact as no charge and no sum passes 2^64 - 1.
longint_t Bus::roundRobinOfEverySlot(const std::vector<longint_t>& every, int i, int c,
                                     longint_t cap) {
  const int acc = proc->getAccDelay();
  const ProcessorCores& cores = processorCores();
  const int own = c == txCoreId ? cores.tx.slot : c == rxCoreId ? cores.rx.slot : ownSlot(i, c);
  const longint_t sum = roundRobinTerms(every, acc, cap);
  return own >= 0 ? sum - std::min(widened(acc) * every[own], cap) : sum;
}

longint_t Bus::twoLevel(CoreAccesses accesses, int i, longint_t t, Nodeset* nodeset, int bank,
                        longint_t S) {
  const longint_t B = cycles(proc->getBurstDelay(), S);
  const longint_t M = cycles(proc->getMemDelay(), S);
  const int c = nodeset->getAssignedTo(i);
  const std::vector<longint_t>* every =
      B != 0 ? countEveryCore(accesses, i, t, *nodeset, bank) : nullptr;
  if (every != nullptr && isRealCore(c)) return realCoreTwoLevel(every->data(), i, c, B, M);
  return coreByCoreTwoLevel(accesses, every, i, t, nodeset, bank, B, M);
}

longint_t Bus::coreByCoreTwoLevel(CoreAccesses accesses, const std::vector<longint_t>* every, int i,
                                  longint_t t, Nodeset* nodeset, int bank, longint_t B,
                                  longint_t M) {
  const int acc = proc->getAccDelay();
  const int burst = proc->getBurstDelay();
  const int c = nodeset->getAssignedTo(i);
  const auto count = [&](const CoreSlot& q) {
    return coreCount(accesses, every, i, q, t, nodeset, bank);
  };
  const ProcessorCores& slotted = processorCores();
  const std::vector<CoreSlot>& cores = slotted.all;

  // Every term but the Rx accesses of a Tx or real-core node is capped at B, so
  // none of them needs counting when B is 0.
  if (c == rxCoreId) {
    CappedCycleSum sum(acc, B);
    if (B != 0)
      for (const CoreSlot& q : cores)
        if (q.core != rxCoreId) sum.add(count(q));
    return saturatingSum(M, sum.value());
  }
  const longint_t rx = count(slotted.rx);
  const longint_t rxTerm = cycles(acc, rx);
  if (c == txCoreId) {
    CappedCycleSum sum(acc, B);
    if (B != 0)
      for (const CoreSlot& q : cores)
        if (isRealCore(q.core)) sum.add(count(q));
    return saturatingSum(saturatingSum(M, sum.value()), rxTerm);
  }
  // Per other real core: its accesses at most one burst of node i's transactions;
  // the Tx accesses at most node i's burst plus the others' burst-weighted accesses.
  const longint_t base = proc->isOldConfig() ? M : 0;
  if (B == 0) return saturatingSum(base, rxTerm);
  RealCoreTerms<false> terms{acc, burst, B, base, B};
  for (const CoreSlot& q : cores)
    if (isRealCore(q.core) && q.core != c) terms.add(count(q));
  return terms.total(count(slotted.tx), rx);
}

template <bool Fits>
longint_t Bus::realCoreSums(const longint_t* counts, int i, int c, longint_t B, longint_t M) {
  const ProcessorCores& cores = processorCores();
  const auto count = [counts](const CoreSlot& q) { return q.slot < 0 ? 0 : counts[q.slot]; };
  RealCoreTerms<Fits> terms{proc->getAccDelay(), proc->getBurstDelay(), B,
                            proc->isOldConfig() ? M : 0, B};
  // Every real core with a list, then node i's own one out again: a core
  // without a list counts 0, which adds nothing. The slots are ascending,
  // mostly one run.
  const std::vector<int>& real = cores.realSlots;
  if (!real.empty() && real.back() - real.front() + 1 == static_cast<int>(real.size()))
    for (const longint_t *a = counts + real.front(), *stop = a + real.size(); a != stop; ++a)
      terms.add(*a);
  else
    for (int slot : real) terms.add(counts[slot]);
  if (const int own = ownSlot(i, c); own >= 0) terms.remove(counts[own]);
  return terms.total(count(cores.tx), count(cores.rx));
}

longint_t Bus::realCoreTwoLevel(const longint_t* counts, int i, int c, longint_t B, longint_t M) {
  if (!processorCores().chargesFit) return saturatedRealCoreTwoLevel(counts, i, c, B, M);
  return realCoreSums<true>(counts, i, c, B, M);
}

longint_t Bus::saturatedRealCoreTwoLevel(const longint_t* counts, int i, int c, longint_t B,
                                         longint_t M) {
  return realCoreSums<false>(counts, i, c, B, M);
}

longint_t Bus::wholeDemandFrom(const Nodeset& nodeset, int k) const {
  longint_t most = 0;
  for (const auto& [bank, demand] : nodeset.getVecMemDemand(k)) most = std::max(most, demand);
  return fullLength(most, accessDelay());
}

/*
 * Decides which nodes a pass must evaluate again after response times change, so that next can
 * skip the rest. With overlap reading, nodes are kept sorted by release date, both as a whole and
 * per bank bit with a search index, so changed marks only the nodes released within the changed
 * node's window. Changes of nodes read by priority are not marked; they are filed in two
 * PriorityChanges lists, which next tests node by node. beginPass turns this pass's list into the
 * last pass's, and restart rebuilds the orders and bounds for a new settling with every node
 * stale.
 */
#include "Speedup/staleNodes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <numeric>

#include "nodeset.h"
#include "scalars.h"

StaleNodes::StaleNodes(const Nodeset& nodeset, const Interference& coreModel,
                       const Interference& busModel)
    : ns(nodeset),
      core(coreModel),
      bus(busModel),
      reads(std::max(coreModel.reads(), busModel.reads())),
      stale(nodeset.getSize()),
      saturationBound(0) {
  if (reads == Interference::Reads::Overlapping) {
    byRelease.resize(ns.getSize());
    std::iota(byRelease.begin(), byRelease.end(), 0);
    // When the core model also reads by overlap, a change reaches every node in its window
    // whatever its banks; when only the bus does, the bus model's bank scope narrows that.
    const bool busOnly = coreModel.reads() != Interference::Reads::Overlapping;
    collectBanks(busOnly ? busModel.bankReads() : Interference::BankReads::EveryBank);
    // Computed once, since restart requires the demands to stay as they were.
    for (longint_t k = 0; k < ns.getSize(); ++k)
      wholeFrom.push_back(wholeDemandFrom(static_cast<int>(k)));
  }
  restart();
}

// The last order is mostly kept, so sorting from it is quick.
void StaleNodes::restart() {
  stale.setAll();
  changes = PriorityChanges();
  rises = PriorityChanges();
  saturationBound = bus.saturationBound(ns);
  largestResponse = 0;
  // changed only ever raises largestResponse, so between restarts it bounds every response time
  // from above.
  for (longint_t k = 0; k < ns.getSize(); ++k)
    largestResponse = std::max(largestResponse, ns.getResponseTime(static_cast<int>(k)));
  if (reads != Interference::Reads::Overlapping) return;
  const auto release = [this](longint_t k) { return ns.getReleaseDate(static_cast<int>(k)); };
  // std::sort is not stable, so nodes with equal release dates may come in any order.
  std::sort(byRelease.begin(), byRelease.end(),
            [&](longint_t a, longint_t b) { return release(a) < release(b); });
  releases.clear();
  for (longint_t k : byRelease) releases.push_back(release(k));
  releaseIndex.build(releases);
  sortReaders();
}

longint_t StaleNodes::wholeDemandFrom(int k) const {
  longint_t whole = 0;
  // 0 when neither model reads by overlap; otherwise the larger threshold, from which both models
  // count the whole demand.
  for (const Interference* model : {&core, &bus})
    if (model->reads() == Interference::Reads::Overlapping)
      whole = std::max(whole, model->wholeDemandFrom(ns, k));
  return whole;
}

void StaleNodes::collectBanks(Interference::BankReads scope) {
  const longint_t n = ns.getSize();
  reachBanks.assign(n, 0);
  reachesAll.assign(n, false);
  for (longint_t k = 0; k < n; ++k)
    for (const auto& [bank, demand] : ns.getVecMemDemand(static_cast<int>(k)))
      if (demand != 0) reachBanks[k] |= bankBit(bank);
  // With EveryBank, readersOf stays empty and changed marks every node in a window, whatever its
  // banks.
  if (scope == Interference::BankReads::EveryBank) return;
  readersOf.resize(64);
  readBanks.assign(n, 0);
  for (longint_t k = 0; k < n; ++k)
    for (const auto& [bank, transactions] : ns.getVecTransactions(static_cast<int>(k)))
      if (transactions != 0) readBanks[k] |= bankBit(bank);
  if (scope != Interference::BankReads::TransactionBanksAndRx) return;
  for (longint_t k = 0; k < n; ++k)
    reachesAll[k] = ns.getAssignedTo(static_cast<int>(k)) == rxCoreId && reachBanks[k] != 0;
}

void StaleNodes::sortReaders() {
  if (readersOf.empty()) return;
  for (Readers& readers : readersOf) {
    readers.releases.clear();
    readers.nodes.clear();
  }
  for (size_t p = 0; p < byRelease.size(); ++p)
    for (std::uint64_t read = readBanks[byRelease[p]]; read != 0; read &= read - 1) {
      Readers& readers = readersOf[std::countr_zero(read)];
      readers.releases.push_back(releases[p]);
      readers.nodes.push_back(byRelease[p]);
    }
  for (Readers& readers : readersOf) readers.releaseIndex.build(readers.releases);
}

void StaleNodes::beginPass() {
  changes.beginPass();
  rises.beginPass();
}

longint_t StaleNodes::next(longint_t i) const {
  const longint_t flagged = stale.next(i);
  if (changes.empty() && rises.empty()) return flagged;
  // Only nodes before the next flagged one need the priority test, so the scan stops there.
  for (longint_t j = i; j < flagged; ++j)
    if (readsChange(j)) return j;
  return flagged;
}

bool StaleNodes::readsChange(longint_t j) const {
  const int priority = ns.getPriority(static_cast<int>(j));
  return changes.reach(j, priority) ||
         (!bus.saturated(static_cast<int>(j)) && rises.reach(j, priority));
}

void StaleNodes::PriorityChanges::add(longint_t k, int priority) {
  now.emplace_back(k, priority);
  leastNow = std::min<std::int64_t>(leastNow, priority);
}

void StaleNodes::PriorityChanges::beginPass() {
  std::sort(now.begin(), now.end());
  before.clear();
  leastFrom.assign(now.size(), 0);
  int least = INT_MAX;
  // Suffix minimum of the priority values, filled backwards; e.g. sorted values 4, 1, 3 give 1, 1,
  // 3.
  for (size_t c = now.size(); c-- > 0;) leastFrom[c] = least = std::min(least, now[c].second);
  for (const auto& change : now) before.push_back(change.first);
  now.clear();
  leastNow = noChange;
}

bool StaleNodes::PriorityChanges::reach(longint_t j, int priority) const {
  // Any change of this pass with a priority value not above j's reaches it.
  if (priority >= leastNow) return true;
  const auto after = std::upper_bound(before.begin(), before.end(), j);
  // Only last-pass changes at higher indexes count. With before 2, 5, 9 and leastFrom 1, 1, 3,
  // node 6 of value 2 finds 9, whose 3 exceeds 2, so it is not reached.
  return after != before.end() && leastFrom[after - before.begin()] <= priority;
}

void StaleNodes::changed(longint_t k, longint_t before, longint_t after) {
  if (reads == Interference::Reads::Nothing) return;
  if (reads == Interference::Reads::Anything) {
    markAll();
    return;
  }
  const int node = static_cast<int>(k);
  stale.set(k);
  largestResponse = std::max(largestResponse, after);
  if (core.readsByPriority(ns, node)) {
    changes.add(k, ns.getPriority(node));
  } else if (bus.readsByPriority(ns, node)) {
    // A rise with every response still within the bound goes to rises, which saturated nodes
    // ignore; any other change goes to changes.
    const bool keepsSaturation = after > before && largestResponse <= saturationBound;
    (keepsSaturation ? rises : changes).add(k, ns.getPriority(node));
  }
  const longint_t rel = ns.getReleaseDate(node);
  const longint_t end = rel + std::max(before, after);
  // When the window end overflows, every node is marked.
  if (end < rel) {
    markAll();
    return;
  }
  // Without a demand, node k adds no term to any window.
  if (reachBanks[k] == 0) return;
  // A node released at rel + d, 0 < d, counts k's terms from the overlap
  // R(k) - d, unclipped by its own window, so one whose overlap reaches k's
  // whole demand both before and after counts k's whole demand both times:
  // the nodes up to rel + min(before, after) - whole keep their terms. Those
  // released with k see only whether k has run at all.
  const bool ranBoth = before != 0 && after != 0;
  const longint_t shorter = std::min(before, after);
  // E.g. rel 100, before 30, after 50, wholeFrom 10: kept is 20 and end is 150, so only nodes
  // released after 120 and before 150 are marked.
  const longint_t kept = shorter > wholeFrom[k] ? shorter - wholeFrom[k] : 0;
  const auto mark = [&](const std::vector<longint_t>& dates, const SortedIndex& dateIndex,
                        const std::vector<longint_t>& nodes) {
    const size_t first =
        ranBoth ? dateIndex.firstAbove(dates, rel + kept) : dateIndex.firstNotBelow(dates, rel);
    for (size_t r = first; r < dates.size() && dates[r] < end; ++r) stale.set(nodes[r]);
  };
  // Marks through the full release order when banks are not tracked or k reaches all nodes;
  // otherwise once per bank bit of k, where a node reading several of those bits is simply set
  // again.
  if (readersOf.empty() || reachesAll[k]) {
    mark(releases, releaseIndex, byRelease);
    return;
  }
  for (std::uint64_t banks = reachBanks[k]; banks != 0; banks &= banks - 1) {
    const Readers& readers = readersOf[std::countr_zero(banks)];
    mark(readers.releases, readers.releaseIndex, readers.nodes);
  }
}

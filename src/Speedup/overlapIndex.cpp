/*
 * Builds, on demand, the release-sorted tables behind OverlapIndex. Each node's core-list slots
 * and per-bank demands are laid out once from the node set in offset arrays, and forEachEntry
 * walks them in release order to fill each sorted list the first time a question needs it. near
 * cuts one of those lists down to the entries that can touch a window, using the response-time
 * bound. restart keeps the tables across settlings: it merges moved nodes back into the release
 * order and marks the sorted lists for rebuilding only when a date moved. noteResponseTime raises
 * the bound and bumps the generation that cached counts are keyed on.
 */
#include "Speedup/overlapIndex.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "count.h"
#include "nodeset.h"

// Entries by release date, with the dates apart for the searches.
struct OverlapIndex::Sorted {
  // Kept in step with releases: the k-th date is the k-th entry's, so a search over releases gives
  // positions in entries.
  std::vector<Entry> entries;
  std::vector<longint_t> releases;

  void add(const Entry& e) {
    entries.push_back(e);
    releases.push_back(e.release);
  }
  // Empties the list for a new fill, keeping its room; empty does so for count lists.
  void clear() {
    entries.clear();
    releases.clear();
  }
  // Lists past count are dropped by the resize; those kept lose their entries but keep their
  // capacity for the refill.
  static void empty(std::vector<Sorted>& lists, int count) {
    lists.resize(static_cast<size_t>(count));
    for (Sorted& list : lists) list.clear();
  }
};

// What every table is built from; each table is built on its first question.
struct OverlapIndex::Tables {
  Tables(const Nodeset& ns, int banks);

  // Calls add with the entry of each node, on each bank where it has a demand,
  // for each core list holding it (slot -1 and once when the node stands for
  // itself), in release order.
  template <typename Add>
  void forEachEntry(bool inLists, Add add) const;
  // Whether node a comes before node b in release order.
  bool earlier(longint_t a, longint_t b) const {
    // Ties on the date fall to the lower index, so the order is total and the same in every sort
    // and merge; e.g. nodes 4 and 2, both released at 10, go 2 then 4.
    return releaseOf[a] != releaseOf[b] ? releaseOf[a] < releaseOf[b] : a < b;
  }
  // Takes the node set's release dates; false when none moved.
  bool takeReleases(const Nodeset& nodeset);

  int banks;
  std::vector<int> coreOfSlot;  // ascending, so that a core's slot is found by search
  // One slot per entry of the core map, including a core whose listed ids all lie past the set.
  int slots = 0;
  // Node k's core-list slots, and its banks with their demands, in one array
  // each: from the k-th to the (k + 1)-th offset.
  std::vector<int> slotOfNode;
  std::vector<size_t> slotsFrom;
  std::vector<std::pair<int, longint_t>> demands;
  std::vector<size_t> demandsFrom;
  // Node indexes by date then index; takeReleases keeps this vector sorted in place as dates move.
  std::vector<longint_t> byRelease;
  // Each node's release date as last taken, which takeReleases compares with the node set's dates
  // to find the moved nodes.
  std::vector<longint_t> releaseOf;
  // Room for takeReleases: the moved nodes with their dates, and the others.
  std::vector<std::pair<longint_t, longint_t>> movedNodes;
  std::vector<longint_t> keptNodes;
  MemoryNodes memory;
  // Saturates at the largest longint_t instead of wrapping.
  longint_t listDemandBound = 0;
  // Taken over every transactions entry of every node, including banks outside 0 to banks - 1.
  longint_t largestTransactions = 0;

  std::vector<std::vector<Sorted>> slotLists;      // per slot and bank
  std::vector<std::vector<longint_t>> slotDemand;  // per slot and bank
  std::vector<Sorted> slotEveryBank;               // per slot
  std::vector<Sorted> lists;                       // per bank
  std::vector<Sorted> nodes;                       // per bank
  Sorted nodesEveryBank;
  // Each flag tells filled whether its table is current; restart clears every flag but
  // memoryBuilt.
  bool slotListsBuilt = false, everyBankBuilt = false, listsBuilt = false, nodesBuilt = false,
       nodesEveryBankBuilt = false, memoryBuilt = false;
};

OverlapIndex::Tables::Tables(const Nodeset& ns, int bankCount) : banks(bankCount) {
  const longint_t n = ns.getSize();
  const auto& coreMap = ns.getCoreMap();
  // Ids past the set (left by an earlier build) name no node.
  slotsFrom.assign(n + 1, 0);
  // The first pass counts each node's slots into slotsFrom[k + 1], and the prefix sum makes
  // slotsFrom[k] the start of node k's slots; e.g. core 2 listing node 0 and core 5 listing nodes
  // 0 and 1 give counts [0, 2, 1] and offsets [0, 2, 3].
  for (const auto& [core, entries] : coreMap)
    for (longint_t k : entries)
      if (k < n) ++slotsFrom[k + 1];
  std::partial_sum(slotsFrom.begin(), slotsFrom.end(), slotsFrom.begin());
  slotOfNode.resize(slotsFrom[n]);
  // filled[k] is the next free place of node k; the second pass gives each core its slot in map
  // order, so the example above yields slotOfNode [0, 1, 1].
  std::vector<size_t> filled(slotsFrom.begin(), slotsFrom.end() - 1);
  for (const auto& [core, entries] : coreMap) {
    coreOfSlot.push_back(core);
    for (longint_t k : entries)
      if (k < n) slotOfNode[filled[k]++] = slots;
    ++slots;
  }
  releaseOf.resize(n);
  byRelease.resize(n);
  demandsFrom.push_back(0);
  for (longint_t k = 0; k < n; ++k) {
    const int node = static_cast<int>(k);
    releaseOf[k] = ns.getReleaseDate(node);
    // own marks where node k's demands begin, so the duplicate check and the zero removal look
    // only at this node's entries.
    const long own = static_cast<long>(demands.size());
    for (const auto& entry : ns.getVecMemDemand(node)) {
      // The first entry of a bank decides, as in the node set's lookup.
      const int bank = entry.first;
      const auto sameBank = [bank](const auto& earlier) { return earlier.first == bank; };
      // A later entry for a bank already taken is dropped even when the taken one is zero, because
      // zero demands are removed only after this loop.
      if (bank < 0 || bank >= banks || std::any_of(demands.begin() + own, demands.end(), sameBank))
        continue;
      demands.push_back(entry);
    }
    const auto isZero = [](const auto& entry) { return entry.second == 0; };
    // A node with no nonzero demand ends with an empty range, so forEachEntry emits nothing for
    // it.
    demands.erase(std::remove_if(demands.begin() + own, demands.end(), isZero), demands.end());
    demandsFrom.push_back(demands.size());
    // Each demand counts once per core list holding the node, as forEachEntry emits it once per
    // slot; e.g. demand 3 on a node in two lists adds 6.
    for (auto d = demands.begin() + own; d != demands.end(); ++d)
      listDemandBound =
          sumUpTo(listDemandBound, clampedProduct(d->second, slotsFrom[k + 1] - slotsFrom[k]),
                  std::numeric_limits<longint_t>::max());
    for (const auto& [bank, transactions] : ns.getVecTransactions(node))
      largestTransactions = std::max(largestTransactions, transactions);
  }
  // Sorting with earlier fixes the release order by date, then index.
  std::iota(byRelease.begin(), byRelease.end(), 0);
  std::sort(byRelease.begin(), byRelease.end(),
            [this](longint_t a, longint_t b) { return earlier(a, b); });
}

// The nodes whose date stayed keep their order; the moved ones are sorted
// apart, by date and index, and merged in.
bool OverlapIndex::Tables::takeReleases(const Nodeset& nodeset) {
  movedNodes.clear();
  keptNodes.clear();
  // Walking the old order leaves the unmoved nodes sorted among themselves, since their keys did
  // not change; releaseOf is updated as it goes, so the merge compares new dates.
  for (longint_t k : byRelease) {
    const longint_t release = nodeset.getReleaseDate(static_cast<int>(k));
    if (release == releaseOf[k]) {
      keptNodes.push_back(k);
    } else {
      releaseOf[k] = release;
      movedNodes.emplace_back(release, k);
    }
  }
  // Returning early leaves byRelease and every sorted table as they were.
  if (movedNodes.empty()) return false;
  // Pairs sort by date, then index, the same order as earlier.
  std::sort(movedNodes.begin(), movedNodes.end());
  // The merge reads from keptNodes and movedNodes, not byRelease, which lets it overwrite
  // byRelease in place.
  auto out = byRelease.begin();
  auto moved = movedNodes.begin();
  // E.g. order [0, 1, 2] at dates 5, 7, 9 with node 1 moved to 10: kept [0, 2], moved [(10, 1)];
  // (10, 1) comes before neither kept node, so the tail loop puts node 1 last, giving [0, 2, 1].
  for (longint_t k : keptNodes) {
    // Moved nodes that come before kept node k are written first.
    for (const std::pair<longint_t, longint_t> at(releaseOf[k], k);
         moved != movedNodes.end() && *moved < at; ++moved)
      *out++ = moved->second;
    *out++ = k;
  }
  for (; moved != movedNodes.end(); ++moved) *out++ = moved->second;
  return true;
}

template <typename Add>
void OverlapIndex::Tables::forEachEntry(bool inLists, Add add) const {
  // Walking byRelease makes every list filled from here nondecreasing in release, which near's
  // binary searches need; a node's banks follow one another in the order its demands were first
  // seen.
  for (longint_t k : byRelease)
    for (size_t d = demandsFrom[k]; d < demandsFrom[k + 1]; ++d) {
      const auto [bank, demand] = demands[d];
      // Node lists get one entry per bank with slot -1; core lists get one per slot holding the
      // node, so a node in two lists appears twice.
      if (!inLists)
        add(Entry{releaseOf[k], demand, k, -1, bank});
      else
        for (size_t s = slotsFrom[k]; s < slotsFrom[k + 1]; ++s)
          add(Entry{releaseOf[k], demand, k, slotOfNode[s], bank});
    }
}

OverlapIndex::OverlapIndex(const Nodeset& nodeset, int bankCount) : ns(nodeset), banks(bankCount) {}

OverlapIndex::~OverlapIndex() = default;

// The first question builds the tables and raises bound to the largest response time then in the
// node set, so the bound also covers times that were never reported.
const OverlapIndex::Tables& OverlapIndex::tables() const {
  if (!built) {
    built = std::make_unique<Tables>(ns, banks);
    for (longint_t k = 0; k < ns.getSize(); ++k)
      bound = std::max(bound, ns.getResponseTime(static_cast<int>(k)));
  }
  return *built;
}

void OverlapIndex::restart() {
  // Bumping notes changes generation, so counts cached under the old key are no longer found.
  ++notes;
  bound = 0;
  // Without tables, bound stays 0 until tables() computes it at the first build.
  if (!built) return;
  // bound is rebuilt from the current response times, so it may fall below its last value.
  for (longint_t k = 0; k < ns.getSize(); ++k)
    bound = std::max(bound, ns.getResponseTime(static_cast<int>(k)));
  Tables& t = *built;
  if (!t.takeReleases(ns)) return;
  // Only the release-sorted lists are marked for rebuilding; the offset arrays and the memory
  // table stay as built.
  t.slotListsBuilt = t.everyBankBuilt = t.listsBuilt = t.nodesBuilt = t.nodesEveryBankBuilt = false;
}

// Answers by identity: another Nodeset object with equal content is not covered.
bool OverlapIndex::covers(const Nodeset& nodeset, int bank) const {
  return &nodeset == &ns && bank >= 0 && bank < banks;
}

void OverlapIndex::noteResponseTime(longint_t r) {
  bound = std::max(bound, r);
  ++notes;
}

bool OverlapIndex::coversEveryBank(const Nodeset& nodeset, int bankCount) const {
  return &nodeset == &ns && bankCount == banks;
}

int OverlapIndex::slotOf(int core) const {
  const std::vector<int>& cores = tables().coreOfSlot;
  // lower_bound needs coreOfSlot ascending; a core absent from the core map gets -1.
  const auto at = std::lower_bound(cores.begin(), cores.end(), core);
  return at != cores.end() && *at == core ? static_cast<int>(at - cores.begin()) : -1;
}

int OverlapIndex::slots() const { return tables().slots; }

// Calling tables() first makes sure built exists; the member pointer picks the flag of the table
// asked for, so the fill runs once until that flag is cleared.
template <typename Fill>
OverlapIndex::Tables& OverlapIndex::filled(bool Tables::*done, Fill fill) const {
  tables();
  Tables& t = *built;
  if (!(t.*done)) {
    fill(t);
    t.*done = true;
  }
  return t;
}

const std::vector<std::vector<OverlapIndex::Sorted>>& OverlapIndex::slotLists() const {
  return filled(&Tables::slotListsBuilt,
                [this](Tables& t) {
                  // One row per slot, each with one list per bank; slotDemand is zeroed here, so
                  // it is rebuilt whenever the slot lists are.
                  t.slotLists.resize(static_cast<size_t>(t.slots));
                  for (std::vector<Sorted>& lists : t.slotLists) Sorted::empty(lists, banks);
                  t.slotDemand.assign(t.slots, std::vector<longint_t>(banks, 0));
                  t.forEachEntry(true, [&t](const Entry& e) {
                    t.slotLists[e.slot][e.bank].add(e);
                    longint_t& demand = t.slotDemand[e.slot][e.bank];
                    // saturatingSum keeps the per-list sum from wrapping.
                    demand = saturatingSum(demand, e.demand);
                  });
                })
      .slotLists;
}

std::span<const OverlapIndex::Entry> OverlapIndex::near(const Sorted& list, longint_t relI,
                                                        longint_t end) const {
  // An entry before from ends by relI, as relK + R(k) <= relK + bound <= relI
  // cannot wrap around; one from end on starts too late.
  const longint_t from = relI >= bound ? relI - bound + 1 : 0;
  const std::vector<longint_t>& rel = list.releases;
  // E.g. bound 10, relI 25 and end 40 give from 16, and entries released from 16 to 39 are
  // returned; one released at 15 ends by 25. The relI >= bound test keeps from from going below 0.
  const auto lo = std::lower_bound(rel.begin(), rel.end(), from);
  const auto hi = std::lower_bound(lo, rel.end(), end);
  // The span points into the list's storage, whose contents change when the list is refilled after
  // a restart.
  return {list.entries.data() + (lo - rel.begin()), static_cast<size_t>(hi - lo)};
}

std::span<const OverlapIndex::Entry> OverlapIndex::coreListNear(int slot, int bank, longint_t relI,
                                                                longint_t end) const {
  return near(slotLists()[slot][bank], relI, end);
}

std::span<const OverlapIndex::Entry> OverlapIndex::coreListNearEveryBank(int slot, longint_t relI,
                                                                         longint_t end) const {
  // One list per slot across every bank; a node with demands on two banks appears twice, side by
  // side, since forEachEntry emits a node's banks together.
  const Tables& t = filled(&Tables::everyBankBuilt, [](Tables& into) {
    Sorted::empty(into.slotEveryBank, into.slots);
    into.forEachEntry(true, [&into](const Entry& e) { into.slotEveryBank[e.slot].add(e); });
  });
  return near(t.slotEveryBank[slot], relI, end);
}

const OverlapIndex::Sorted& OverlapIndex::bankList(int bank) const {
  return filled(&Tables::listsBuilt,
                [this](Tables& t) {
                  Sorted::empty(t.lists, banks);
                  t.forEachEntry(true, [&t](const Entry& e) { t.lists[e.bank].add(e); });
                })
      .lists[bank];
}

const OverlapIndex::Sorted& OverlapIndex::bankNodes(int bank) const {
  return filled(&Tables::nodesBuilt,
                [this](Tables& t) {
                  Sorted::empty(t.nodes, banks);
                  // false gives one entry per node and bank, whatever the number of core lists
                  // holding the node.
                  t.forEachEntry(false, [&t](const Entry& e) { t.nodes[e.bank].add(e); });
                })
      .nodes[bank];
}

const OverlapIndex::Sorted& OverlapIndex::everyBankNodes() const {
  return filled(&Tables::nodesEveryBankBuilt,
                [](Tables& t) {
                  // A single list of every bank's node entries, so a node appears once per bank
                  // where it has a demand.
                  t.nodesEveryBank.clear();
                  t.forEachEntry(false, [&t](const Entry& e) { t.nodesEveryBank.add(e); });
                })
      .nodesEveryBank;
}

std::span<const OverlapIndex::Entry> OverlapIndex::nodesEveryBank() const {
  return everyBankNodes().entries;
}

std::span<const OverlapIndex::Entry> OverlapIndex::nodesNearEveryBank(longint_t relI,
                                                                      longint_t end) const {
  return near(everyBankNodes(), relI, end);
}

std::span<const OverlapIndex::Entry> OverlapIndex::allCoreListsNear(int bank, longint_t relI,
                                                                    longint_t end) const {
  return near(bankList(bank), relI, end);
}

std::span<const OverlapIndex::Entry> OverlapIndex::allCoreLists(int bank) const {
  return bankList(bank).entries;
}

std::span<const OverlapIndex::Entry> OverlapIndex::nodesNear(int bank, longint_t relI,
                                                             longint_t end) const {
  return near(bankNodes(bank), relI, end);
}

size_t OverlapIndex::listEntries(int core, int bank) const {
  const int slot = slotOf(core);
  // A core with no list has no entries; otherwise the slot lists are built if needed.
  return slot < 0 ? 0 : slotLists()[slot][bank].entries.size();
}

longint_t OverlapIndex::listDemand(int core, int bank) const {
  const int slot = slotOf(core);
  if (slot < 0) return 0;
  // Called for its side effect: slotDemand is filled together with the slot lists.
  slotLists();
  return built->slotDemand[slot][bank];
}

longint_t OverlapIndex::listDemandBound() const { return tables().listDemandBound; }

longint_t OverlapIndex::largestTransactions() const { return tables().largestTransactions; }

const OverlapIndex::MemoryNodes& OverlapIndex::memoryNodes() const {
  return filled(&Tables::memoryBuilt,
                [this](Tables& t) {
                  MemoryNodes& memory = t.memory;
                  for (longint_t k = 0; k < ns.getSize(); ++k) {
                    const int node = static_cast<int>(k);
                    if (ns.getMemDemand(node) != 0) memory.nodes.push_back(k);
                  }
                  // Indexes go in ascending, so the stable sort leaves equal priority values in
                  // index order.
                  std::stable_sort(memory.nodes.begin(), memory.nodes.end(),
                                   [this](longint_t a, longint_t b) {
                                     return ns.getPriority(static_cast<int>(a)) <
                                            ns.getPriority(static_cast<int>(b));
                                   });
                  // priorities runs parallel to nodes, in the same order.
                  for (longint_t k : memory.nodes)
                    memory.priorities.push_back(ns.getPriority(static_cast<int>(k)));
                })
      .memory;
}

longint_t OverlapIndex::responseBound() const {
  // tables() is called so that bound includes the response times read at the first build.
  tables();
  return bound;
}

// restart reorders this vector in place when dates move.
const std::vector<longint_t>& OverlapIndex::releaseOrder() const { return tables().byRelease; }

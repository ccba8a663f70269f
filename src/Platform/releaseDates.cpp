/*
 * Computes each node's release date as the latest of its initial date, its predecessors' finish
 * dates and the finish dates of the entries in its core's list with a strictly lower priority
 * value. The constructor sorts each core list into runs of equal priority and records how far into
 * it each node waits. buildOrder ranks nodes and runs in one topological order. settle either
 * sweeps that order once or, when none exists, repeats passes over prefix-maximum trees until
 * nothing moves.
 */
#include "Platform/releaseDates.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "count.h"
#include "nodeset.h"
#include "scalars.h"

namespace {

// Maximum over the prefixes of a sequence under point updates; 0 for an empty prefix.
class PrefixMax {
 public:
  // This is a bottom-up segment tree: leaves sit at tree[size..2*size), each inner slot holds the
  // larger of its children, and tree[0] is unused.
  explicit PrefixMax(size_t length) : size(length), tree(2 * length, 0) {}

  void set(size_t pos, longint_t value) {
    pos += size;
    tree[pos] = value;
    while (pos > 1) {
      pos /= 2;
      tree[pos] = std::max(tree[2 * pos], tree[2 * pos + 1]);
    }
  }

  // The query climbs from the half-open leaf range [size, size + count), taking a boundary slot
  // whenever an end is odd. With size 4 and count 3, hi 7 takes tree[6], then hi 3 takes tree[2],
  // which covers leaves 4 and 5, and the ends meet at 1.
  longint_t prefix(size_t count) const {
    longint_t result = 0;
    for (size_t lo = size, hi = size + count; lo < hi; lo /= 2, hi /= 2) {
      if (lo & 1) result = std::max(result, tree[lo++]);
      if (hi & 1) result = std::max(result, tree[--hi]);
    }
    return result;
  }

 private:
  size_t size;
  std::vector<longint_t> tree;
};

}  // namespace

ReleaseDates::ReleaseDates(Nodeset& nodeset)
    : ns(nodeset), n(nodeset.getSize()), waitCore(n, -1), waitPrefix(n, 0), waitLevel(n, -1) {
  std::map<int, int> slotOfCore;
  int levels = 0;
  for (const auto& [core, list] : ns.getCoreMap()) {
    CoreOrder order;
    order.nodes = list;
    // The sort is stable, so entries of equal priority keep their list order.
    std::stable_sort(order.nodes.begin(), order.nodes.end(), [this](longint_t a, longint_t b) {
      return ns.getPriority(static_cast<int>(a)) < ns.getPriority(static_cast<int>(b));
    });
    for (size_t p = 0; p < order.nodes.size(); ++p) {
      const int priority = ns.getPriority(static_cast<int>(order.nodes[p]));
      // A new level starts wherever the priority changes. Priorities 1, 1, 3, 5, 5 give levelStart
      // 0, 2, 3 plus the end marker 5, which makes three levels.
      if (p == 0 || priority != order.priorities.back())
        order.levelStart.push_back(static_cast<int>(p));
      order.priorities.push_back(priority);
    }
    order.levelStart.push_back(static_cast<int>(order.nodes.size()));
    // Levels are numbered globally in core-map order, so each core's levels form one contiguous
    // range from firstLevel.
    order.firstLevel = levels;
    levels += static_cast<int>(order.levelStart.size()) - 1;
    slotOfCore[core] = static_cast<int>(cores.size());
    cores.push_back(std::move(order));
  }
  for (longint_t i = 0; i < n; ++i) {
    const auto slot = slotOfCore.find(ns.getAssignedTo(static_cast<int>(i)));
    if (slot == slotOfCore.end()) continue;
    const CoreOrder& order = cores[slot->second];
    const int priority = ns.getPriority(static_cast<int>(i));
    // This counts the entries with a strictly lower priority value, so entries of equal priority,
    // the node itself included, are not waited for.
    const int prefix = static_cast<int>(
        std::lower_bound(order.priorities.begin(), order.priorities.end(), priority) -
        order.priorities.begin());
    waitCore[i] = slot->second;
    waitPrefix[i] = prefix;
    if (prefix > 0) {
      // This finds the level of the last waited-for entry. With priorities 1, 1, 3, 5, 5 and a
      // node of priority 4, prefix is 3; upper_bound finds levelStart[2] = 3 as the first start
      // above 2, so the node waits for level 1.
      const auto level =
          std::upper_bound(order.levelStart.begin(), order.levelStart.end(), prefix - 1) -
          order.levelStart.begin() - 1;
      waitLevel[i] = order.firstLevel + static_cast<int>(level);
    }
  }
  buildOrder();
}

// A finish date past 2^64 - 1 stays there: a node released after it cannot
// start before its predecessor finished.
longint_t ReleaseDates::finish(longint_t k) const {
  const int node = static_cast<int>(k);
  return saturatingSum(ns.getResponseTime(node), ns.getReleaseDate(node));
}

longint_t ReleaseDates::predecessorsFinish(longint_t i, longint_t r) const {
  for (longint_t d : ns.getDepsVector(static_cast<int>(i))) r = std::max(r, finish(d));
  return r;
}

// Kahn's order over the nodes and one vertex per priority level of each core
// list, which stands for "every entry up to this level has finished".
void ReleaseDates::buildOrder() {
  const size_t levels =
      cores.empty() ? 0 : cores.back().firstLevel + cores.back().levelStart.size() - 1;
  const size_t vertices = n + levels;
  std::vector<std::vector<longint_t>> next(vertices);
  std::vector<longint_t> waiting(vertices, 0);
  const auto edge = [&](longint_t from, longint_t to) {
    next[from].push_back(to);
    ++waiting[to];
  };
  for (longint_t i = 0; i < n; ++i) {
    for (longint_t d : ns.getDepsVector(static_cast<int>(i))) edge(d, i);
    if (waitLevel[i] >= 0) edge(n + waitLevel[i], i);
  }
  // Each level vertex waits for its own entries and, through the chain from the previous level,
  // for the core's earlier levels, so a node needs an edge to one level only.
  for (const CoreOrder& core : cores) {
    for (size_t l = 0; l + 1 < core.levelStart.size(); ++l) {
      const longint_t level = n + core.firstLevel + l;
      if (l > 0) edge(level - 1, level);
      for (int p = core.levelStart[l]; p < core.levelStart[l + 1]; ++p) edge(core.nodes[p], level);
    }
  }
  // topoOrder doubles as the FIFO queue: vertices without inbound edges are seeded in index order,
  // and head walks the queue as later vertices join it.
  for (longint_t v = 0; v < vertices; ++v)
    if (waiting[v] == 0) topoOrder.push_back(v);
  for (size_t head = 0; head < topoOrder.size(); ++head)
    for (longint_t to : next[topoOrder[head]])
      if (--waiting[to] == 0) topoOrder.push_back(to);
  // Any vertex left out lies on or behind a cycle, so the order is dropped and settle falls back
  // to iterate.
  if (topoOrder.size() < vertices) topoOrder.clear();
}

int ReleaseDates::settle(const std::vector<longint_t>& rel0, bool& changed) {
  changed = false;
  if (n == 0) return 0;
  if (!topoOrder.empty()) {
    sweep(rel0, changed);
    return 0;
  }
  return iterate(rel0, changed);
}

void ReleaseDates::sweep(const std::vector<longint_t>& rel0, bool& changed) {
  std::vector<longint_t> reached(topoOrder.size() - n, 0);
  std::vector<const CoreOrder*> coreOfLevel(reached.size());
  std::vector<size_t> levelInCore(reached.size());
  for (const CoreOrder& core : cores)
    for (size_t l = 0; l + 1 < core.levelStart.size(); ++l) {
      coreOfLevel[core.firstLevel + l] = &core;
      levelInCore[core.firstLevel + l] = l;
    }
  for (longint_t v : topoOrder) {
    if (v >= n) {
      const size_t level = v - n;
      const CoreOrder& core = *coreOfLevel[level];
      const size_t l = levelInCore[level];
      longint_t r = l > 0 ? reached[level - 1] : 0;
      for (int p = core.levelStart[l]; p < core.levelStart[l + 1]; ++p)
        r = std::max(r, finish(core.nodes[p]));
      reached[level] = r;
      continue;
    }
    longint_t r = predecessorsFinish(v, rel0[v]);
    if (waitLevel[v] >= 0) r = std::max(r, reached[waitLevel[v]]);
    if (r != ns.getReleaseDate(static_cast<int>(v))) {
      ns.setReleaseDate(static_cast<int>(v), r);
      changed = true;
    }
  }
}

int ReleaseDates::iterate(const std::vector<longint_t>& rel0, bool& changed) {
  std::vector<PrefixMax> finishes;
  std::vector<std::vector<std::pair<int, size_t>>> places(n);
  for (size_t c = 0; c < cores.size(); ++c) {
    const CoreOrder& core = cores[c];
    // Each core list gets one tree, seeded with the current finish dates. places records every
    // list position of each node, so a moved date refreshes all its copies.
    finishes.emplace_back(core.nodes.size());
    for (size_t p = 0; p < core.nodes.size(); ++p) {
      finishes[c].set(p, finish(core.nodes[p]));
      places[core.nodes[p]].emplace_back(static_cast<int>(c), p);
    }
  }
  for (longint_t pass = 1;; ++pass) {
    bool moved = false;
    longint_t first = 0;
    for (longint_t i = 0; i < n; ++i) {
      longint_t r = predecessorsFinish(i, rel0[i]);
      if (waitCore[i] >= 0) r = std::max(r, finishes[waitCore[i]].prefix(waitPrefix[i]));
      if (r == ns.getReleaseDate(static_cast<int>(i))) continue;
      ns.setReleaseDate(static_cast<int>(i), r);
      if (!moved) first = i;
      moved = true;
      for (const auto& [c, p] : places[i]) finishes[c].set(p, finish(i));
    }
    if (!moved) return 0;
    changed = true;
    // The check runs after each pass, so passes 1 to n + 1 may still move dates. A move in pass n
    // + 2 reports the first node that moved and leaves the dates as that pass set them.
    if (pass > n + 1) {
      std::cout.flush();
      std::cerr << "Error: dependency cycle through node '"
                << ns.getTaskName(static_cast<int>(first)) << "'." << std::endl;
      return 1;
    }
  }
}

/*
 * Builds a Nodeset from a newFormat layout document. Nodes carry their own core, demands and
 * dates. Edges make the destination depend on the source and charge a data volume to the source.
 * The reader's constructor refuses Rx/Tx sections and the -cw option and indexes the node names.
 * read then fills per-node arrays in document order, applies the edges, optionally adds same-core
 * virtual dependencies, and hands the arrays to Nodeset::init. readGraphLayout passes readOnce a
 * variant made of "graph" and the three options, together with a lambda that runs the reader.
 */
#include "graphLayoutReader.h"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "keys.h"
#include "nodesetReading.h"

namespace {

using namespace nodesetReading;

// Every node on a core comes to depend on each node of lower index on the
// same core that it had no direct dependency with, in either direction.
void addVirtualDeps(const std::vector<int>& core, std::vector<std::vector<longint_t>>& deps) {
  // The direct dependencies are taken as sets before any virtual one is added. A pair added here
  // therefore never counts as direct for the pairs checked after it.
  std::vector<std::unordered_set<longint_t>> direct;
  direct.reserve(deps.size());
  for (const auto& list : deps) direct.emplace_back(list.begin(), list.end());
  std::map<int, std::vector<longint_t>> onCore;
  // Each core's list holds node indices in ascending order, because i only grows. std::map also
  // walks the cores in ascending order.
  for (std::size_t i = 0; i < core.size(); ++i) onCore[core[i]].push_back(i);
  for (const auto& [c, members] : onCore)
    for (std::size_t later = 1; later < members.size(); ++later)
      for (std::size_t earlier = 0; earlier < later; ++earlier) {
        const longint_t a = members[earlier];
        const longint_t b = members[later];
        // Example: nodes 0, 2 and 5 on core 1 with no edges give 2 depending on 0, and 5 depending
        // on 0 and on 2. If 5 already listed 2, or 2 listed 5, that pair gets nothing.
        if (!direct[b].count(a) && !direct[a].count(b)) deps[b].push_back(a);
      }
}

// Optional unsigned value of a newFormat node; 0 when absent.
longint_t optionalCount(const YAML::Node& properties, const std::string& key) {
  // Indexing a const node does not add the key to it. A present value that does not convert throws
  // from as.
  const YAML::Node value = properties[key];
  return value.IsDefined() ? value.as<longint_t>() : 0;
}

// Reader of the newFormat layout: nodes with their own demands, and edges
// that carry dependencies and data volumes.
class GraphLayoutReader {
 public:
  // n is fixed from the size of the nodes section. read sizes every per-node array by it.
  GraphLayoutReader(const YAML::Node& doc, bool cw, bool oneBank)
      : singleBank(oneBank),
        deadline(globalDeadline(doc)),
        nodes(section(doc, KEYS::nodes)),
        edges(section(doc, KEYS::edges)),
        n(nodes.size()) {
    // Rx and Tx elements and write phases would take positions that this
    // layout never fills.
    for (const std::string& key : {KEYS::rx, KEYS::tx})
      if (section(doc, key).size() > 0)
        report(doc[key].Mark(), key + " entries are not supported in the newFormat layout");
    if (cw)
      report(YAML::Mark::null_mark(), "The option -cw is not supported with the newFormat layout");
    // index is filled from the node names starting at 0, and endpoint resolves edge ends through
    // it.
    addNames(nodes, 0, index);
  }

  void read(Nodeset& ns, const std::string& name, bool virtualDeps) {
    ElementArrays elements(n);
    std::vector<longint_t> procDemand(n);
    std::vector<Nodeset::BankList> memDemandPerBank(n);
    std::vector<Nodeset::BankList> transactionsPerBank(n);
    // i follows the iteration order of the nodes map, and that order is the position each node
    // takes in every array.
    int i = 0;
    for (const auto& node : nodes) {
      const YAML::Node& properties = node.second;
      elements.names[i] = node.first.as<std::string>();
      const YAML::Mark mark = node.first.Mark();
      const std::string where = "node " + elements.names[i];
      const YAML::Node trace = properties[KEYS::trace];
      if (trace.IsDefined()) elements.traces[i].push_back(trace.as<std::string>());
      elements.assignedTo[i] = requiredProperty(properties, KEYS::core, mark, where).as<int>();
      // With singleBank every node uses bank 0. Otherwise a node's bank is its core number, so
      // bank and core coincide.
      const int bank = singleBank ? 0 : elements.assignedTo[i];
      elements.bank[i] = bank;
      procDemand[i] = optionalCount(properties, KEYS::wcet);
      const longint_t md = optionalCount(properties, KEYS::md);
      // memDemand feeds both the node's memory demand at its bank and its network-on-chip entry.
      // The transactions come from nbTransactions instead.
      memDemandPerBank[i].emplace_back(bank, md);
      transactionsPerBank[i].emplace_back(bank, optionalCount(properties, KEYS::wcbt));
      // The network-on-chip entry is (bank, accesses = memDemand, demand = 0).
      elements.noc[i].emplace_back(bank, md, 0);
      elements.deadline[i] = nodeDeadline(deadline, properties);
      // In this layout the period always equals the node's deadline.
      elements.period[i] = elements.deadline[i];
      elements.priority[i] = priorityOf(properties);
      elements.releaseDate[i] =
          requiredProperty(properties, KEYS::release, mark, where).as<longint_t>();
      // The global id is the node's position, so ids run from 0 to n-1 in document order.
      elements.globalID[i] = i;
      ++i;
    }

    for (const auto& edge : edges) {
      const std::string edgeName = edge.first.as<std::string>();
      const YAML::Mark mark = edge.first.Mark();
      const int s = endpoint(edge.second, KEYS::src, mark, edgeName);
      const int d = endpoint(edge.second, KEYS::dest, mark, edgeName);
      // A repeated edge adds the source to the destination's list once more.
      elements.deps[d].push_back(s);
      const longint_t volume =
          requiredProperty(edge.second, KEYS::comm, mark, "edge " + edgeName).as<longint_t>();
      // The source is charged with the edge's volume at the destination's bank.
      addToBank(memDemandPerBank[s], elements.bank[d], volume);
      // Example: source on core 0, destination on core 1, volume 40, several banks. Both bank
      // lists of the source gain 40 at bank 1, and an entry for bank 1 is appended if there is
      // none.
      addToBank(transactionsPerBank[s], elements.bank[d], volume);
    }

    // This runs after the edges, so edge dependencies count as direct and block a virtual pair.
    if (virtualDeps) addVirtualDeps(elements.assignedTo, elements.deps);

    ns.setName(name);
    // nullptr as isEmpty marks every node as not empty.
    ns.init(n, procDemand.data(), memDemandPerBank.data(), transactionsPerBank.data(),
            elements.noc.data(), elements.priority.data(), elements.deadline.data(),
            elements.period.data(), elements.releaseDate.data(), elements.assignedTo.data(),
            elements.names.data(), elements.traces.data(), elements.deps.data(),
            elements.globalID.data(), elements.bank.data(), nullptr);
    checkNumbering(ns);
  }

 private:
  // Resolves the name under src or dest to the node's position through index. Messages name the
  // edge.
  int endpoint(const YAML::Node& properties, const std::string& key, const YAML::Mark& mark,
               const std::string& edgeName) const {
    const YAML::Node value = requiredProperty(properties, key, mark, "edge " + edgeName);
    const std::string node = value.as<std::string>();
    const auto found = index.find(node);
    if (found == index.end())
      report(value.Mark(), "Unknown element " + node + " in edge " + edgeName);
    return found->second;
  }

  const bool singleBank;
  const longint_t deadline;
  const YAML::Node nodes;
  const YAML::Node edges;
  const std::size_t n;
  std::map<std::string, int> index;
};

}  // namespace

void readGraphLayout(Nodeset& ns, const std::string& path, const std::string& name, bool cw,
                     bool singleBank, bool virtualDeps, DocumentCache& documents) {
  // The variant string carries every option that changes the result, so differently built node
  // sets are told apart by path and variant.
  readOnce(ns, path, readerVariant("graph", {cw, singleBank, virtualDeps}), documents,
           [&](const YAML::Node& document, Nodeset& built) {
             GraphLayoutReader(document, cw, singleBank).read(built, name, virtualDeps);
           });
}

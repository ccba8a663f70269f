/*
 * Reads a default-layout YAML document into parallel per-element arrays and hands them to
 * Nodeset::init. Nodes come first, then Rx elements, then Tx elements. With the two-phase flag
 * each node takes two slots: its compute phase, then its write phase. The constructor builds the
 * name index before anything is read. read fills every element's properties before any accesses,
 * because an access is charged to its target's bank, which must already be set.
 */
#include "defaultLayoutReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "keys.h"
#include "nodesetReading.h"
#include "scalars.h"

namespace {

using namespace nodesetReading;

// Adds both counts to the triple of bank, or appends the triple.
void addToNoC(Nodeset::NoCList& list, int bank, longint_t first, longint_t second) {
  // A list keeps at most one triple per bank, so repeated accesses to one bank accumulate into it.
  for (auto& [b, f, s] : list)
    if (b == bank) {
      f += first;
      s += second;
      return;
    }
  list.emplace_back(bank, first, second);
}

// Reader of the default layout: computing nodes, each optionally split into
// a compute and a write phase, and the Rx and Tx access elements.
class DefaultLayoutReader {
 public:
  // Example: three nodes with the flag, two Rx and one Tx give firstAccess 6, Rx at 6 and 7, Tx at
  // 8, and n 9. Without the flag, the nodes take 0 to 2 and firstAccess is 3.
  DefaultLayoutReader(const YAML::Node& doc, bool twoPhases, bool oneBank)
      : cw(twoPhases),
        singleBank(oneBank),
        deadline(globalDeadline(doc)),
        nodes(section(doc, KEYS::nodes)),
        rx(section(doc, KEYS::rx)),
        tx(section(doc, KEYS::tx)),
        nodeCount(static_cast<int>(nodes.size())),
        firstAccess(twoPhases ? 2 * nodeCount : nodeCount),
        n(static_cast<std::size_t>(firstAccess) + rx.size() + tx.size()),
        elements(n),
        perBank(n),
        isEmpty(std::make_unique<bool[]>(n)) {
    // Nodes are indexed by position, not by slot, which is why resolve doubles them under the
    // flag; Rx and Tx are indexed by slot.
    addNames(nodes, 0, index);
    addNames(rx, firstAccess, index);
    addNames(tx, firstAccess + static_cast<int>(rx.size()), index);
  }

  // Properties come before accesses: readAccessTo reads the target's bank, which is set only after
  // readNodes and readAccessElements.
  void read(Nodeset& ns, const std::string& name) {
    readNodes();
    readAccessElements(rx, firstAccess, rxCoreId);
    readAccessElements(tx, firstAccess + static_cast<int>(rx.size()), txCoreId);
    readNodeAccesses();
    readElementAccesses(rx, firstAccess);
    readElementAccesses(tx, firstAccess + static_cast<int>(rx.size()));
    ns.setName(name);
    ns.init(n, elements.priority.data(), elements.deadline.data(), elements.period.data(),
            elements.releaseDate.data(), elements.assignedTo.data(), elements.names.data(),
            elements.traces.data(), elements.deps.data(), elements.globalID.data(),
            elements.globalID.data(), elements.bank.data(), perBank.data(), elements.noc.data(),
            isEmpty.get());
    checkNumbering(ns);
  }

 private:
  // The index a name resolves to: with "-cw" a node stands for its write
  // phase as a predecessor and for its compute phase otherwise.
  int resolve(const YAML::Node& nameNode, bool asPredecessor, const std::string& element) const {
    const std::string name = nameNode.as<std::string>();
    const auto found = index.find(name);
    if (found == index.end())
      report(nameNode.Mark(), "Unknown element " + name + " in node " + element);
    const int v = found->second;
    // Example with the flag: the node at position 3 resolves to 7, its write phase, as a
    // dependency, and to 6, its compute phase, otherwise. An Rx or Tx index is already a slot.
    if (!cw || v >= nodeCount) return v;
    return asPredecessor ? 2 * v + 1 : 2 * v;
  }

  // With one bank every element is in bank 0; otherwise the bank number equals the core number.
  int bankOf(int core) const { return singleBank ? 0 : core; }

  void readNodes() {
    int k = 0;
    for (const auto& node : nodes) {
      const std::string m = node.first.as<std::string>();
      const YAML::Node& properties = node.second;
      const int i = cw ? 2 * k : k;
      elements.names[i] = m;
      const YAML::Mark mark = node.first.Mark();
      const std::string where = "node " + m;
      elements.assignedTo[i] = requiredProperty(properties, KEYS::core, mark, where).as<int>();
      elements.bank[i] = bankOf(elements.assignedTo[i]);
      // Under the flag, a node waits for the write phase of each node it names.
      for (const YAML::Node& dep : listProperty(properties, KEYS::deps, m))
        elements.deps[i].push_back(resolve(dep, true, m));
      elements.traces[i].push_back(
          requiredProperty(properties, KEYS::trace, mark, where).as<std::string>());
      elements.deadline[i] = nodeDeadline(deadline, properties);
      elements.priority[i] = priorityOf(properties);
      elements.releaseDate[i] =
          requiredProperty(properties, KEYS::release, mark, where).as<longint_t>();
      elements.globalID[i] = i;
      if (cw) addWritePhase(i, m);
      ++k;
    }
  }

  // The write phase at i + 1 follows its compute phase at i.
  void addWritePhase(int i, const std::string& m) {
    const int w = i + 1;
    elements.names[w] = "write-" + m;
    elements.assignedTo[w] = elements.assignedTo[i];
    elements.bank[w] = elements.bank[i];
    // The write phase depends only on its own compute phase, which keeps the pair ordered; the
    // node's dependencies stay on the compute phase.
    elements.deps[w] = {static_cast<longint_t>(i)};
    elements.traces[w] = {"write-trace"};
    isEmpty[w] = true;
    elements.deadline[w] = elements.deadline[i];
    elements.priority[w] = elements.priority[i];
    elements.releaseDate[w] = elements.releaseDate[i];
    elements.globalID[w] = w;
  }

  void readAccessElements(const YAML::Node& accesses, int first, int core) {
    int i = first;
    for (const auto& element : accesses) {
      const std::string m = element.first.as<std::string>();
      const YAML::Node& properties = element.second;
      elements.names[i] = m;
      elements.assignedTo[i] = core;
      elements.bank[i] = bankOf(core);
      // Each entry of "deps" stands for the element just before; its names are not read.
      const std::size_t count = listProperty(properties, KEYS::deps, m).size();
      // Only an element at index 0 has no element before it, which happens only when there are no
      // nodes and this is the first access element.
      if (i > 0) elements.deps[i].assign(count, static_cast<longint_t>(i - 1));
      const YAML::Mark mark = element.first.Mark();
      elements.traces[i].push_back(
          requiredProperty(properties, KEYS::trace, mark, m).as<std::string>());
      // A nonzero document deadline overrides each element's own, and the element's deadline key
      // is then not required.
      elements.deadline[i] =
          deadline != 0 ? deadline
                        : requiredProperty(properties, KEYS::deadline, mark, m).as<longint_t>();
      isEmpty[i] = true;
      elements.releaseDate[i] =
          requiredProperty(properties, KEYS::release, mark, m).as<longint_t>();
      elements.globalID[i] = i;
      ++i;
    }
  }

  void readAccessTo(const YAML::Node& properties, int i, const std::string& m) {
    for (const YAML::Node& entry : listProperty(properties, KEYS::comm, m)) {
      checkListEntry(entry, 2, KEYS::comm, m);
      const int target = resolve(entry[0], false, m);
      // The count is charged to the bank of the target, not to that of the accessing element.
      addToBank(perBank[i], elements.bank[target], entry[1].as<longint_t>());
    }
  }

  // Accesses of the nodes; with "-cw" they belong to the write phase.
  void readNodeAccesses() {
    int k = 0;
    for (const auto& node : nodes) {
      const std::string m = node.first.as<std::string>();
      const YAML::Node& properties = node.second;
      // Under the flag, a node's accesses go on its write phase at 2k + 1, leaving the compute
      // phase without them.
      const int i = cw ? 2 * k + 1 : k;
      readAccessTo(properties, i, m);
      for (const YAML::Node& entry : listProperty(properties, KEYS::nocAccess, m)) {
        checkListEntry(entry, 3, KEYS::nocAccess, m);
        const int target = resolve(entry[0], false, m);
        // Each NoC entry names a target and two counts, which are summed per target bank.
        addToNoC(elements.noc[i], elements.bank[target], entry[1].as<longint_t>(),
                 entry[2].as<longint_t>());
      }
      ++k;
    }
  }

  void readElementAccesses(const YAML::Node& accesses, int first) {
    int i = first;
    for (const auto& element : accesses)
      readAccessTo(element.second, i++, element.first.as<std::string>());
  }

  const bool cw;
  const bool singleBank;
  const longint_t deadline;
  const YAML::Node nodes;
  const YAML::Node rx;
  const YAML::Node tx;
  const int nodeCount;
  const int firstAccess;
  const std::size_t n;
  std::map<std::string, int> index;
  ElementArrays elements;
  std::vector<Nodeset::BankList> perBank;
  std::unique_ptr<bool[]> isEmpty;
};

}  // namespace

void readDefaultLayout(Nodeset& ns, const std::string& path, const std::string& name, bool cw,
                       bool singleBank, DocumentCache& documents) {
  // The variant passed with the path carries both flags, since they change the slots and banks the
  // reader produces.
  readOnce(ns, path, readerVariant("default", {cw, singleBank}), documents,
           [&](const YAML::Node& document, Nodeset& built) {
             DefaultLayoutReader(document, cw, singleBank).read(built, name);
           });
}

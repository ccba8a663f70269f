/*
 * Key texts shared by the readers and writers. KEYS holds those of node-set files and the result
 * document, and ARCHKEYS those of architecture files. Several constants carry a text other than
 * their own name.
 */
#ifndef TOLLBRIG_KEYS_H
#define TOLLBRIG_KEYS_H

#include <string>

// YAML key texts of node-set files and the result YAML.
namespace KEYS {
const std::string nodes = "nodes";
// The Rx and Tx sections hold the nodes of the Rx and Tx pseudo-cores in the result. The newFormat
// layout refuses both.
const std::string rx = "RxAccesses";
const std::string tx = "TxAccesses";
// The result writes under this key the count of cores that carry work.
const std::string nbcores = "numOfCores";
const std::string schedTest = "multi_rate_sched_test";
const std::string newFormat = "newFormat";
// A node's core is read from and written under "assignedTo".
const std::string core = "assignedTo";
const std::string deadline = "deadline";
const std::string release = "release";
const std::string order = "order";
const std::string trace = "traceName";
const std::string deps = "deps";
// The same text names an edge's data volume in the newFormat layout and a result entry's access
// list.
const std::string comm = "accessTo";
const std::string nocAccess = "nocAccess";
const std::string edges = "edges";
const std::string src = "src";
const std::string dest = "dest";
const std::string wcet = "wcet";
const std::string md = "memDemand";
const std::string wcbt = "nbTransactions";
// Written as "1" or "0" at the result's root.
const std::string sched = "schedulable";
// The response time is written under this key in each result entry.
const std::string response = "response";
}  // namespace KEYS

// YAML key texts of architecture files.
namespace ARCHKEYS {
const std::string name = "name";
const std::string cores = "Cores";
const std::string memDelay = "memDelay";
const std::string accDelay = "accDelay";
const std::string burstDelay = "burstDelay";
const std::string bus = "Bus";
const std::string memUnif = "MemoryUnified";
const std::string memInstr = "MemoryInstruction";
const std::string memData = "MemoryDATA";
const std::string memType = "Type";
const std::string memParam = "Param";
const std::string clusters = "clusters";
}  // namespace ARCHKEYS

#endif

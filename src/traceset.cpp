/*
 * Collects trace names, loads each trace, derives text profiles of processor demand, memory
 * demand, cache block sets and write accesses per processor under OUTPUTDIR, and reads profiles
 * back to fill node sets and task sets. A profile is looked up as
 * OUTPUTDIR/<processor>/<trace>.yaml first and .dat second, and each one read is recorded as a run
 * input so that no output replaces it. deriveTraceParameter works on the traces readTraces loaded
 * from the names readTraceFile collected; the set...Parameter calls need only the profiles on
 * disk.
 */
#include "traceset.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "Platform/core.h"
#include "Platform/dram.h"
#include "Platform/memory.h"
#include "Platform/processor.h"
#include "Taskset/taskset.h"
#include "documentCache.h"
#include "globals.h"
#include "inputError.h"
#include "nodeset.h"

namespace {

// OUTPUTDIR/<processor>/<trace><extension>; nothing is trimmed or escaped.
std::string profilePath(const std::string& processorName, const std::string& traceName,
                        const std::string& extension) {
  return OUTPUTDIR + "/" + processorName + "/" + traceName + extension;
}

// Reads a "<word> <value>" line of a text profile; the value stays as it was
// when it cannot be read.
void readScalarLine(std::istream& in, longint_t& value) {
  std::string word;
  longint_t read = 0;
  if (readTextWord(in, word) && in >> read) value = read;
}

// Reads a "<word> <count> <entries>..." line of a text profile. A list cut
// short keeps the entries read so far; a failed stream reads nothing more.
void readBlockList(std::istream& in, std::set<int>& blocks) {
  std::string word;
  int count = 0;
  // A count of 0 or below reads no entries.
  if (!readTextWord(in, word) || !(in >> count)) return;
  for (int k = 0; k < count; ++k) {
    int block = 0;
    if (!(in >> block)) return;
    blocks.insert(block);
  }
}

void reportInvalidProfile(const std::string& path, const std::exception& fault) {
  std::cerr << "Error: invalid profile '" << path << "': " << fault.what() << std::endl;
}

// The figures of one trace parameter file.
struct TraceFigures {
  longint_t procDemand = 0;
  longint_t memDemand = 0;
  longint_t writeAccesses = 0;
  std::set<int> UCBData, ECBData, UCBInstr, ECBInstr;
};

int readFigures(Traceset& traces, const std::string& processorName, const std::string& trace,
                TraceFigures& f, DocumentCache& documents) {
  return traces.readTraceParameter(processorName, trace, f.procDemand, f.memDemand, f.writeAccesses,
                                   f.UCBData, f.ECBData, f.UCBInstr, f.ECBInstr, documents);
}

// The scalar figures of a profile, the part that node demands take.
struct Demands {
  longint_t procDemand = 0;
  longint_t memDemand = 0;
  longint_t writeAccesses = 0;
};

// A profile is read once per run, however many nodes and search steps name
// its trace (documentCache.h); one that cannot be read is not kept, so each
// attempt reports it.
int readDemands(Traceset& traces, const std::string& processorName, const std::string& trace,
                Demands& demands, DocumentCache& documents) {
  const Demands* known = documents.kept<Demands>(
      profilePath(processorName, trace, ""), "profile demands", [&]() -> std::optional<Demands> {
        TraceFigures f;
        if (readFigures(traces, processorName, trace, f, documents) != 0) return std::nullopt;
        return Demands{f.procDemand, f.memDemand, f.writeAccesses};
      });
  if (known == nullptr) return 1;
  demands = *known;
  return 0;
}

}  // namespace

// Opens the file for reading, so an existing file that cannot be read counts as absent too.
bool is_file_exist(const char* path) {
  std::ifstream in(path);
  return in.good();
}

int Traceset::readTraceFile(std::string file) {
  traceListFile = file;
  std::ifstream in(file);
  if (!in) {
    std::cerr << "Error: Could not open trace file '" << file << "'" << std::endl;
    return 1;
  }
  if (VERBOSE > 1) std::cout << "Read traceset file '" << file << "'" << std::endl;
  std::string name;
  while (in >> name) {
    traceNames.insert(name);
    if (VERBOSE > 1) std::cout << "Trace " << name << " successfully added." << std::endl;
  }
  // A list file that holds no names still marks the set as not empty.
  empty = false;
  return 0;
}

void Traceset::setEmpty() { empty = true; }

bool Traceset::isEmpty() const { return empty; }

std::string Traceset::getRandomTrace() {
  const longint_t n = traceNames.size();
  if (n == 0) {
    std::cerr << "  Could not provide random trace, trace file is empty." << std::endl;
    return "";
  }
  // Example: with 3 names and rand() giving 7, 7 % 3 = 1 picks the second name in iteration order.
  const longint_t r = static_cast<longint_t>(rand()) % n;
  return *std::next(traceNames.begin(), static_cast<std::ptrdiff_t>(r));
}

int Traceset::getBaseWCET(std::string processorName, std::string traceName, int memDelay,
                          longint_t& wcet, Processor& p) {
  const std::string path = profilePath(processorName, traceName, ".dat");
  std::ifstream in(path);
  if (!in) {
    std::cerr << "  Trace file for trace '" << path << "' not found." << std::endl;
    return 1;
  }
  longint_t procDemand = 0;
  longint_t memDemand = 0;
  try {
    readScalarLine(in, procDemand);
    readScalarLine(in, memDemand);
  } catch (const InputError& e) {
    reportInvalidProfile(path, e);
    return 1;
  }
  // Example: procDemand 100, memDemand 10 and memDelay 5 give 150 before any DRAM share, which is
  // computed from that bound and memDemand.
  longint_t bound = procDemand + static_cast<longint_t>(static_cast<int64_t>(memDelay)) * memDemand;
  if (DRAM* dram = p.getDRAM()) bound += dram->DRAMperNode(bound, memDemand);
  // wcet keeps the largest bound seen, so one variable can collect the maximum over several
  // traces; an earlier 200 stays over 150.
  wcet = std::max(wcet, bound);
  return 0;
}

int Traceset::readTraceParameter(std::string processorName, std::string traceName,
                                 longint_t& procDemand, longint_t& memDemand,
                                 longint_t& writeAccesses, std::set<int>& UCBData,
                                 std::set<int>& ECBData, std::set<int>& UCBInstr,
                                 std::set<int>& ECBInstr, DocumentCache& documents) {
  const std::string yamlPath = profilePath(processorName, traceName, ".yaml");
  if (is_file_exist(yamlPath.c_str())) {
    // Recorded before reading, so a profile that turns out invalid still counts as an input.
    documents.inputs().add(yamlPath);
    try {
      const YAML::Node& profile = documents.view(yamlPath);
      if (!profile.IsMap()) throw InputError("the document is not a map");
      // All three values are read before any output changes, so a missing key leaves the outputs
      // as they were; the YAML form fills no block sets.
      const longint_t proc = requiredValue<longint_t>(profile, "procDemand");
      const longint_t mem = requiredValue<longint_t>(profile, "memDemand");
      const longint_t writes = requiredValue<longint_t>(profile, "nbTransactions");
      procDemand = proc;
      memDemand = mem;
      writeAccesses = writes;
      return 0;
    } catch (const std::runtime_error& e) {
      // InputError and every error of the YAML library.
      reportInvalidProfile(yamlPath, e);
      return 1;
    }
  }

  const std::string datPath = profilePath(processorName, traceName, ".dat");
  std::ifstream in(datPath);
  if (!in) {
    std::cerr << "  Trace file for trace '" << traceName << "' not found." << std::endl;
    return 1;
  }
  documents.inputs().add(datPath);
  try {
    readScalarLine(in, procDemand);
    readScalarLine(in, memDemand);
    writeAccesses = 0;
    // The file lists the instruction lists before the data lists.
    readBlockList(in, UCBInstr);
    readBlockList(in, ECBInstr);
    readBlockList(in, UCBData);
    readBlockList(in, ECBData);
    // When the block lists ran to the end of the file, the write count falls back to the memory
    // demand; otherwise it comes from the next line and stays 0 if that cannot be read.
    if (in.eof())
      writeAccesses = memDemand;
    else
      readScalarLine(in, writeAccesses);
    return 0;
  } catch (const InputError& e) {
    reportInvalidProfile(datPath, e);
    return 1;
  }
}

void recordProfilesRead(const std::vector<std::string>& processorNames, Nodeset& ns,
                        RunInputs& inputs) {
  // Nothing is recorded for a run without processors or without trace files in its node set.
  if (processorNames.empty() || !ns.hasTraceFiles()) return;
  std::set<std::string> traces;
  for (int i = 0; i < static_cast<int>(ns.getSize()); ++i)
    if (!ns.isEmpty(i)) traces.insert(ns.getTraceVector(i).begin(), ns.getTraceVector(i).end());
  for (const std::string& processorName : processorNames) {
    for (const std::string& trace : traces) {
      // readTraceParameter takes the YAML form when there is one.
      const std::string yamlPath = profilePath(processorName, trace, ".yaml");
      // The same choice readTraceParameter makes; a .dat path is recorded even when it does not
      // exist, and RunInputs then compares it by spelling.
      inputs.add(is_file_exist(yamlPath.c_str()) ? yamlPath
                                                 : profilePath(processorName, trace, ".dat"));
    }
  }
}

int Traceset::setNodesetParameter(Processor& p, Nodeset& ns, DocumentCache& documents) {
  if (!ns.hasTraceFiles()) return 0;
  const std::string processorName = p.getName();
  for (int i = 0; i < static_cast<int>(ns.getSize()); ++i) {
    const int bank = ns.getLocalMemoryBank(i);
    ns.addMemDemandPerBank(i, bank, 0);
    ns.addTransactionsPerBank(i, bank, 0);
    if (ns.isEmpty(i)) continue;
    for (const std::string& trace : ns.getTraceVector(i)) {
      Demands f;
      // The first profile that cannot be read stops the whole node set with 1, leaving the nodes
      // before it already updated.
      if (readDemands(*this, processorName, trace, f, documents) != 0) return 1;
      // Processor and memory demand take the largest over the node's traces, starting from what
      // the node held; each trace's memory demand and write count also go to the per-bank add
      // calls.
      ns.setProcDemand(i, std::max(ns.getProcDemand(i), f.procDemand));
      ns.setMemDemand(i, std::max(ns.getMemDemand(i), f.memDemand));
      ns.addMemDemandPerBank(i, bank, f.memDemand);
      ns.addTransactionsPerBank(i, bank, f.writeAccesses);
    }
  }
  return 0;
}

namespace {

// Creates dir unless it exists already; a warning when it cannot be created.
void makeProfileDirectory(const std::string& dir) {
  std::error_code error;
  // Only the last directory level is created; one that exists already is no error.
  std::filesystem::create_directory(dir, error);
  if (error) {
    std::cerr << "WARNING: directory \"" << dir << "\" could not be created: " << error.message()
              << std::endl;
  }
}

// One local memory's share of a trace profile.
struct MemoryProfile {
  longint_t memDemand = 0;
  longint_t writeAccesses = 0;
  std::set<int> UCBs;
  std::set<int> ECBs;
};

struct TraceProfile {
  longint_t procDemand = 0;
  MemoryProfile data;
  MemoryProfile instr;
};

// Runs the trace through a local memory; false when its analysis failed. An
// absent memory contributes nothing.
bool profileMemory(Memory* memory, Trace& trace, MemoryProfile& out) {
  return memory == nullptr ||
         memory->MEM(trace, out.memDemand, out.writeAccesses, out.UCBs, out.ECBs) == 0;
}

void printMemoryProfile(const char* side, const MemoryProfile& profile) {
  if (VERBOSE <= 2) return;
  std::cout << "    memDemand" << side << "=" << profile.memDemand << "." << std::endl;
  std::cout << "    |UCBs|=" << profile.UCBs.size() << "." << std::endl;
  std::cout << "    |ECBs|=" << profile.ECBs.size() << "." << std::endl;
}

// "<keyword> <n> " and each of the n blocks plus offset, followed by a blank.
void writeBlockList(std::ostream& out, const char* keyword, const std::set<int>& blocks,
                    long long offset) {
  out << keyword << " " << blocks.size() << " ";
  // block + offset is computed in long long, so adding MAXCACHESETS cannot overflow int.
  for (const int block : blocks) out << block + offset << " ";
  out << "\n";
}

// The text form of a trace profile. Data-cache sets are shifted by
// MAXCACHESETS so that they stay apart from instruction-cache sets when merged.
void writeProfile(std::ostream& out, const TraceProfile& profile) {
  // The lines come in the order readTraceParameter reads a .dat file: two scalar lines, the four
  // block lists with instruction lists first, then writeAccesses; demands and write counts are
  // sums of the data and instruction sides.
  out << "procDemand " << profile.procDemand << "\n";
  out << "memDemand " << profile.data.memDemand + profile.instr.memDemand << "\n";
  writeBlockList(out, "UCBInstr", profile.instr.UCBs, 0);
  writeBlockList(out, "ECBInstr", profile.instr.ECBs, 0);
  writeBlockList(out, "UCBData", profile.data.UCBs, MAXCACHESETS);
  writeBlockList(out, "ECBData", profile.data.ECBs, MAXCACHESETS);
  out << "writeAccesses " << profile.data.writeAccesses + profile.instr.writeAccesses << "\n\n";
}

// Writes the profile beside path under a temporary name and renames it once it
// is complete, so that path never holds a cut-short profile. 0 done, 1 failed.
int storeProfile(const std::string& path, const TraceProfile& profile) {
  const std::string partial = path + ".tmp";
  // The partial name is path plus ".tmp", so a leftover from an earlier failed write is truncated
  // and reused.
  std::ofstream out(partial, std::ios::trunc);
  if (!out) {
    std::cerr << "Error: Could not open temporary file '" << path << "'" << std::endl;
    return 1;
  }
  writeProfile(out, profile);
  out.close();
  std::error_code error;
  // close flushes, so the fail check after it also catches write errors; only then does rename put
  // the complete file in place of any old one.
  if (!out.fail()) std::filesystem::rename(partial, path, error);
  if (out.fail() || error) {
    // The temporary file is removed on either failure; an error of the removal itself is not
    // reported.
    std::filesystem::remove(partial, error);
    std::cerr << "Error: Could not write trace parameter file '" << path << "'" << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace

int Traceset::deriveTraceParameter(Processor& p) {
  const std::string processorName = p.getName();
  if (!OUTPUTDIR.empty()) makeProfileDirectory(OUTPUTDIR);
  makeProfileDirectory(OUTPUTDIR + "/" + processorName);
  int result = 0;
  for (auto& [traceName, trace] : traceMap) {
    const std::string path = profilePath(processorName, traceName, ".dat");
    // An existing .dat profile is never recomputed, and no YAML profile is looked for here.
    if (std::ifstream(path)) {
      if (VERBOSE > 2) {
        std::cout << "  Trace parameter for trace '" << traceName << "' on proc '" << processorName
                  << "' already found. Nothing to be done." << std::endl;
      }
      continue;
    }
    // readTraces keeps an unnamed, empty trace for a file it could not read.
    if (trace.getName().empty()) {
      std::cerr << "  Trace '" << traceName
                << "' could not be read: no trace parameter file written." << std::endl;
      result = 1;
      continue;
    }

    TraceProfile profile;
    // A processor without core leaves procDemand at 0.
    if (Core* core = p.getCore()) core->computeProcDemand(trace, profile.procDemand);
    if (VERBOSE > 2) std::cout << "    procDemand=" << profile.procDemand << "." << std::endl;
    const bool dataDone = profileMemory(p.getLocalMemoryData(), trace, profile.data);
    printMemoryProfile("Data", profile.data);
    const bool instrDone = profileMemory(p.getLocalMemoryInstr(), trace, profile.instr);
    printMemoryProfile("Instr", profile.instr);
    if (!dataDone || !instrDone) {
      std::cerr << "  Trace '" << traceName << "' could not be analysed on proc '" << processorName
                << "': no trace parameter file written." << std::endl;
      result = 1;
      continue;
    }
    // A trace that could not be read or analysed sets the result to 1 while the loop goes on; only
    // a profile that cannot be stored stops it at once.
    if (storeProfile(path, profile) != 0) return 1;
  }
  return result;
}

int Traceset::readTraces() {
  for (const std::string& name : traceNames) {
    Trace trace;
    trace.readTrace(name);
    // try_emplace keeps an entry already present for that name, and a trace is kept even when
    // reading it failed; the return is always 0.
    traceMap.try_emplace(name, std::move(trace));
  }
  return 0;
}

int Traceset::setTasksetParameter(Processor& p, Taskset& ts, DocumentCache& documents) {
  const std::string processorName = p.getName();
  for (int i = 0; i < ts.getSize(); ++i) {
    const int bank = ts.getLocalMemoryBank(i);
    // Demands and block sets restart from zero for each task; writeAccesses is not reset, so its
    // max also takes in what the task held before.
    ts.setProcDemand(i, 0);
    ts.setMemDemand(i, 0);
    // Makes sure the bank has an entry; what it held stays.
    ts.setMemDemandPerBank(i, bank, 0);
    ts.getECBs(i).clear();
    ts.getUCBVector(i).clear();
    for (const std::string& trace : ts.getTraceVector(i)) {
      TraceFigures f;
      // The first profile that fails stops with 1, the earlier tasks already updated.
      if (readFigures(*this, processorName, trace, f, documents) != 0) return 1;
      ts.setProcDemand(i, std::max(ts.getProcDemand(i), f.procDemand));
      ts.setMemDemand(i, std::max(ts.getMemDemand(i), f.memDemand));
      ts.setMemDemandPerBank(i, bank, f.memDemand);
      ts.setWriteAccesses(i, std::max(ts.getWriteAccesses(i), f.writeAccesses));
      std::set<int>& ECBs = ts.getECBs(i);
      // ECBs become the union of the data and instruction sets of every trace.
      ECBs.insert(f.ECBData.begin(), f.ECBData.end());
      ECBs.insert(f.ECBInstr.begin(), f.ECBInstr.end());
      // merge moves the instruction blocks into the data set, so each trace adds one UCB set
      // holding both kinds, a block found in both kept once.
      f.UCBData.merge(f.UCBInstr);
      ts.getUCBVector(i).push_back(std::move(f.UCBData));
    }
  }
  return 0;
}

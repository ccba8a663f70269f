/*
 * Perfect local memory: analysing a trace changes none of the outputs.
 */
#include "Platform/perfectMemory.h"

#include "scalars.h"

PerfectMemory::PerfectMemory(MemoryType t) : Memory(t) {}

int PerfectMemory::MEM(Trace&, longint_t&, longint_t&, std::set<int>&, std::set<int>&) { return 0; }

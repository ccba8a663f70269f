/*
 * Base local memory whose analysis leaves every output untouched.
 */
#include "Platform/memory.h"

#include "scalars.h"

int Memory::MEM(Trace&, longint_t&, longint_t&, std::set<int>&, std::set<int>&) { return 0; }

#ifndef TOLLBRIG_PLATFORM_RESPONSEEQUATION_H
#define TOLLBRIG_PLATFORM_RESPONSEEQUATION_H

#include "scalars.h"

class Nodeset;
class Processor;

// The right side of node i's response-time equation under the current
// response times: its processor demand, and what the core and the bus charge
// it in a window of its response time, summed up to 2^64 - 1. The settlings
// solve it.
longint_t responseEquation(Nodeset& ns, const Processor& processor, int i);

// Whether node i's response time stands for one past 2^64 - 1: it is 2^64 - 1,
// and its equation passed 2^64 - 1 on the way there.
bool responsePassesTheRange(Nodeset& ns, const Processor& processor, int i);

#endif

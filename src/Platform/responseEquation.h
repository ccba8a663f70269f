#ifndef TOLLBRIG_PLATFORM_RESPONSEEQUATION_H
#define TOLLBRIG_PLATFORM_RESPONSEEQUATION_H

#include "scalars.h"

class Nodeset;
class Processor;

// The right side of node i's response-time equation under the current
// response times: its processor demand, and what the core and the bus charge
// it in a window of its response time. The settlings solve it.
longint_t responseEquation(Nodeset& ns, const Processor& processor, int i);

#endif

#ifndef TOLLBRIG_PLATFORM_RESPONSEEQUATION_H
#define TOLLBRIG_PLATFORM_RESPONSEEQUATION_H

#include <limits>

#include "Bus/bus.h"
#include "Platform/core.h"
#include "Platform/processor.h"
#include "nodeset.h"
#include "scalars.h"

// What the bus charges node i on every bank in a window of length window.
inline longint_t busCharge(Nodeset& ns, const Processor& processor, int i, longint_t window) {
  return processor.getBus()->bankSum(i, window, &ns, processor.getNumberOfBanks());
}

// Node i's processor demand, the core's charge in the window and the bus's
// charge bus, summed into sum; whether the sum passes 2^64 - 1.
inline bool equationSumPasses(Nodeset& ns, const Processor& processor, int i, longint_t window,
                              longint_t bus, longint_t& sum) {
  longint_t own;
  return __builtin_add_overflow(ns.getProcDemand(i),
                                processor.getCore()->getInterference(i, window, &ns, 0), &own) ||
         __builtin_add_overflow(own, bus, &sum);
}

// The right side of node i's response-time equation under the current
// response times: its processor demand, and what the core and the bus charge
// it in a window of its response time, summed up to 2^64 - 1. The settlings
// solve it, in their inner loops: it is inline for them.
inline longint_t responseEquation(Nodeset& ns, const Processor& processor, int i) {
  const longint_t window = ns.getResponseTime(i);
  const longint_t bus = busCharge(ns, processor, i, window);
  longint_t sum;
  if (equationSumPasses(ns, processor, i, window, bus, sum))
    return std::numeric_limits<longint_t>::max();
  return sum;
}

// Whether node i's response time stands for one past 2^64 - 1: it is 2^64 - 1,
// and its equation passed 2^64 - 1 on the way there.
bool responsePassesTheRange(Nodeset& ns, const Processor& processor, int i);

#endif

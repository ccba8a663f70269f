#include "Platform/responseEquation.h"

#include <limits>

#include "count.h"

// The terms sum past 2^64 - 1, or the bus's charge is 2^64 - 1 after passing
// it. A charge below 2^64 - 1 is exact: a value past it stays there, until a
// cap or a factor of 0 takes it back to an exact one.
bool responsePassesTheRange(Nodeset& ns, const Processor& processor, int i) {
  const longint_t most = std::numeric_limits<longint_t>::max();
  const longint_t window = ns.getResponseTime(i);
  if (window != most) return false;
  const SaturationWatch busWatch;
  const longint_t bus = busCharge(ns, processor, i, window);
  longint_t sum;
  return equationSumPasses(ns, processor, i, window, bus, sum) ||
         (bus == most && busWatch.passed());
}

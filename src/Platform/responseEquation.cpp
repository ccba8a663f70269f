#include "Platform/responseEquation.h"

#include <limits>

#include "count.h"

namespace {

// Node i's processor demand and the core's charge, and whether their sum passes 2^64 - 1.
bool ownTerm(Nodeset& ns, const Processor& processor, int i, longint_t window, longint_t& own) {
  return __builtin_add_overflow(ns.getProcDemand(i),
                                processor.getCore()->getInterference(i, window, &ns, 0), &own);
}

longint_t busTerm(Nodeset& ns, const Processor& processor, int i, longint_t window) {
  return processor.getBus()->bankSum(i, window, &ns, processor.getNumberOfBanks());
}

}  // namespace

// The terms sum past 2^64 - 1, or the bus's charge is 2^64 - 1 after passing
// it. A charge below 2^64 - 1 is exact: a value past it stays there, until a
// cap or a factor of 0 takes it back to an exact one.
bool responsePassesTheRange(Nodeset& ns, const Processor& processor, int i) {
  const longint_t most = std::numeric_limits<longint_t>::max();
  const longint_t window = ns.getResponseTime(i);
  if (window != most) return false;
  const SaturationWatch busWatch;
  const longint_t bus = busTerm(ns, processor, i, window);
  longint_t own, sum;
  return ownTerm(ns, processor, i, window, own) || __builtin_add_overflow(own, bus, &sum) ||
         (bus == most && busWatch.passed());
}

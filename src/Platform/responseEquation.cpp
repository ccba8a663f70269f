#include "Platform/responseEquation.h"

#include <limits>

#include "Bus/bus.h"
#include "Platform/core.h"
#include "Platform/processor.h"
#include "count.h"
#include "nodeset.h"

namespace {

// Node i's processor demand and the core's charge.
longint_t ownTerm(Nodeset& ns, const Processor& processor, int i, longint_t window) {
  return saturatingSum(ns.getProcDemand(i),
                       processor.getCore()->getInterference(i, window, &ns, 0));
}

longint_t busTerm(Nodeset& ns, const Processor& processor, int i, longint_t window) {
  return processor.getBus()->bankSum(i, window, &ns, processor.getNumberOfBanks());
}

}  // namespace

longint_t responseEquation(Nodeset& ns, const Processor& processor, int i) {
  const longint_t window = ns.getResponseTime(i);
  return saturatingSum(ownTerm(ns, processor, i, window), busTerm(ns, processor, i, window));
}

// The terms sum past 2^64 - 1, or one of them is 2^64 - 1 after passing it. A
// term below 2^64 - 1 is exact: a value past it stays there, until a cap or a
// factor of 0 takes it back to an exact one.
bool responsePassesTheRange(Nodeset& ns, const Processor& processor, int i) {
  const longint_t most = std::numeric_limits<longint_t>::max();
  const longint_t window = ns.getResponseTime(i);
  if (window != most) return false;
  const SaturationWatch ownWatch;
  const longint_t own = ownTerm(ns, processor, i, window);
  const bool ownPassed = own == most && ownWatch.passed();
  const SaturationWatch busWatch;
  const longint_t bus = busTerm(ns, processor, i, window);
  longint_t sum;
  return __builtin_add_overflow(own, bus, &sum) || ownPassed || (bus == most && busWatch.passed());
}

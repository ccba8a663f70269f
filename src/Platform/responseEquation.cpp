#include "Platform/responseEquation.h"

#include "Bus/bus.h"
#include "Platform/core.h"
#include "Platform/processor.h"
#include "nodeset.h"

longint_t responseEquation(Nodeset& ns, const Processor& processor, int i) {
  const longint_t window = ns.getResponseTime(i);
  const longint_t busCycles =
      processor.getBus()->bankSum(i, window, &ns, processor.getNumberOfBanks());
  return ns.getProcDemand(i) + processor.getCore()->getInterference(i, window, &ns, 0) + busCycles;
}

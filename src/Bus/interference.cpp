/*
 * Default model: it charges nothing and admits release-order settling only when monotone.
 */
#include "Bus/interference.h"

#include <iostream>

#include "nodeset.h"
#include "scalars.h"

longint_t Interference::getInterference(int, longint_t, Nodeset*, int) {
  std::cout << "noooooooooooooooo";
  return 0;
}

bool Interference::risesByOverlap(const Nodeset& nodeset) const {
  if (!monotone()) return false;
  // A single node read by priority is enough to refuse.
  for (longint_t k = 0; k < nodeset.getSize(); ++k)
    if (readsByPriority(nodeset, static_cast<int>(k))) return false;
  return true;
}

/*
 * Charges no interference: reports once on standard error and marks failure.
 */
#include "Bus/busPP.h"

#include <iostream>

#include "scalars.h"

longint_t BusPP::getInterference(int, longint_t, Nodeset*, int) {
  if (!reported) {
    std::cerr << " NOT IMPLEMENTED " << std::endl;
    reported = true;
  }
  failed = true;
  return 0;
}

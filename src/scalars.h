#ifndef TOLLBRIG_SCALARS_H
#define TOLLBRIG_SCALARS_H

// Every time and demand quantity is a count of processor cycles or accesses.
typedef unsigned long longint_t;

// Pseudo-cores of the Rx and Tx accesses; ordered before the real cores.
const int rxCoreId = -10;
const int txCoreId = -11;

#endif

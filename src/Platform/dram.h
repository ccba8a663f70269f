/*
 * Declares the DRAM refresh model, which charges the refresh delay per counted refresh, capped by
 * the bus interference or a given cap.
 */
#ifndef TOLLBRIG_PLATFORM_DRAM_H
#define TOLLBRIG_PLATFORM_DRAM_H

#include "Bus/interference.h"

class Bus;

// Refresh cost of the external memory within a window.
class DRAM : public Interference {
 public:
  DRAM() = default;
  DRAM(Processor* p, Bus* bus, int refreshDelay, int refreshInterval);
  longint_t getInterference(int i, longint_t t, Nodeset* nodeset, int bank) override;
  longint_t DRAMperNode(unsigned long t, unsigned long cap);
  void setRefreshInterval(int v);
  int getRefreshInterval() const;
  void setRefreshDelay(int v);
  int getRefreshDelay() const;

 private:
  longint_t refreshes(longint_t t) const;
  longint_t charge(longint_t count) const;

  Bus* bus = nullptr;
  int refreshDelay = 0;
  int refreshInterval = 1;
  // Has no setter: each started interval of the window counts 8192 refreshes, so t=10 and interval
  // 4 give 3*8192.
  int refreshCount = 8192;
};

#endif

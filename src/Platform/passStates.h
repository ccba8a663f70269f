#ifndef TOLLBRIG_PLATFORM_PASSSTATES_H
#define TOLLBRIG_PLATFORM_PASSSTATES_H

#include <cstdint>

// What a pass-by-pass settling asks of the analysis that runs it: the hash by
// which it logs the state after each pass, given the one it keeps up to date
// as response times change.
class PassStates {
 public:
  virtual std::uint64_t passStateHash(std::uint64_t kept) const = 0;

 protected:
  ~PassStates() = default;
};

#endif

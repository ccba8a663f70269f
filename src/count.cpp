/*
 * Out-of-line parts of the count helpers: noting a saturation pass, the single-precision window
 * quotient, and the search for the least length whose quotient reaches a demand.
 */
#include "count.h"

longint_t SaturationWatch::pass() {
  ++passes;
  return std::numeric_limits<longint_t>::max();
}

longint_t singlePrecisionQuotient(longint_t length, int delay) {
  // The delay is widened through signed 64 bits to unsigned, so a negative delay becomes a divisor
  // near 2^64.
  const float divisor = static_cast<float>(static_cast<longint_t>(static_cast<int64_t>(delay)));
  return toCount(ceilf(static_cast<float>(length) / divisor));
}

longint_t searchedFullLength(longint_t demand, int delay) {
  const auto reaches = [&](longint_t length) { return windowQuotient(length, delay) >= demand; };
  if (delay == 0) return unreachableLength;  // every quotient is 0
  const longint_t step = static_cast<longint_t>(delay);
  // Before searching, try the integer-ceiling answer, but only where (demand - 1) x delay + 1
  // cannot wrap.
  if (demand - 1 <= (unreachableLength - 1) / step) {
    const longint_t guess = (demand - 1) * step + 1;
    if (reaches(guess) && !reaches(guess - 1)) return guess;
  }
  if (!reaches(unreachableLength)) return unreachableLength;
  longint_t lo = 1, hi = unreachableLength;  // reaches(hi) holds, reaches(lo - 1) does not
  while (lo < hi) {
    const longint_t mid = lo + (hi - lo) / 2;
    if (reaches(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

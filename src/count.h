#ifndef TOLLBRIG_COUNT_H
#define TOLLBRIG_COUNT_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scalars.h"

// Converts a floating-point quotient or product to a cycle or access count:
// NaN, infinities and negative values give 0, values of 2^64 and above give
// 2^64-1, anything else is truncated. Floats widen to double exactly, so this
// one conversion serves both precisions.
inline longint_t toCount(double value) {
  if (!std::isfinite(value) || value <= 0.0) return 0;
  if (value >= 18446744073709551616.0) return std::numeric_limits<longint_t>::max();
  return static_cast<longint_t>(value);
}

// Counts the sums and products below that passed 2^64 - 1. A watch taken
// before a computation tells whether one did during it, and so whether a
// result of 2^64 - 1 stands for a larger value rather than for itself.
class SaturationWatch {
 public:
  SaturationWatch() : start(passes) {}
  bool passed() const { return passes != start; }
  // Notes one more pass and returns the value that stands for it; out of
  // line, as passes are rare, so that the sums that may take one stay small.
  [[gnu::cold]] static longint_t pass();

 private:
  static inline unsigned long passes = 0;
  unsigned long start;
};

// a + b and a x b, or 2^64 - 1 where the exact value passes it: a count,
// a charge or a date past the range stays at its end instead of wrapping
// round to a small value.
inline longint_t saturatingSum(longint_t a, longint_t b) {
  longint_t sum;
  if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
    return SaturationWatch::pass();
  return sum;
}
inline longint_t saturatingProduct(longint_t a, longint_t b) {
  longint_t product;
  if (__builtin_mul_overflow(a, b, &product)) [[unlikely]]
    return SaturationWatch::pass();
  return product;
}
// a x b, or 2^64 - 1 past it, without noting the pass: for a value that
// every use caps below the largest value.
inline longint_t clampedProduct(longint_t a, longint_t b) {
  longint_t product;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<longint_t>::max() : product;
}
// min(sum + term, cap) for a sum of at most cap; nothing passes 2^64 - 1.
inline longint_t sumUpTo(longint_t sum, longint_t term, longint_t cap) {
  return term >= cap - sum ? cap : sum + term;
}

// Sums of counts and of their products with a delay, taken exactly: a sum of
// 2^31 products of 2^64 - 1 and 2^31 - 1 stays far below 2^128.
__extension__ using wideCount = unsigned __int128;
// A wide count back in 64 bits, or 2^64 - 1 where it passes it, noted.
inline longint_t saturated(wideCount value) {
  if (value > std::numeric_limits<longint_t>::max()) [[unlikely]]
    return SaturationWatch::pass();
  return static_cast<longint_t>(value);
}

// Up to this, lengths and delays are exact in single precision.
constexpr longint_t exactQuotients = longint_t{1} << 24;

// The quotient below in single precision, out of line so that the integer
// part stays small where it is inlined.
longint_t singlePrecisionQuotient(longint_t length, int delay);

// ceilf(length / delay) in single precision as a count; the delay is widened
// to signed 64 bits and taken as unsigned. A delay of 0 gives 0.
// Up to 2^24 a length and a delay are exact in single precision, and the
// rounded quotient stays on the same side of every integer as the exact
// one, so its ceiling is the integer one.
inline longint_t windowQuotient(longint_t length, int delay) {
  if (length <= exactQuotients && delay > 0 && static_cast<longint_t>(delay) <= exactQuotients) {
    const auto d = static_cast<std::uint32_t>(delay);
    return (static_cast<std::uint32_t>(length) + d - 1) / d;
  }
  return singlePrecisionQuotient(length, delay);
}

// windowQuotient under one delay, with the division of the exact range
// taken as a multiplication: for n below 2^25 and a delay d of at most 2^l,
// m = floor(2^(25 + l) / d) + 1 overshoots 2^(25 + l) / d by less than
// 2^(25 + l) / (n d), so n m / 2^(25 + l) stays below the next integer above
// n / d, and its floor is floor(n / d). n m stays below 2^52.
class WindowQuotient {
 public:
  explicit WindowQuotient(int of) : delay(of) {
    if (of <= 0 || static_cast<longint_t>(of) > exactQuotients) return;
    const auto d = static_cast<longint_t>(of);
    shift = 25 + static_cast<unsigned>(std::bit_width(d - 1));
    factor = (longint_t{1} << shift) / d + 1;
    roundUp = d - 1;
  }
  longint_t operator()(longint_t length) const {
    if (factor != 0 && length <= exactQuotients) return ((length + roundUp) * factor) >> shift;
    return windowQuotient(length, delay);
  }

 private:
  int delay;
  unsigned shift = 0;
  longint_t factor = 0;  // 0 outside the exact range
  longint_t roundUp = 0;
};

// fullLength where no overlap length reaches the demand.
constexpr longint_t unreachableLength = ~longint_t{0};

// fullLength of a demand of at least 1 where the quotient is not the integer ceiling.
longint_t searchedFullLength(longint_t demand, int delay);

// The least overlap length from which the window quotient reaches the
// demand, unreachableLength when no length does; the quotient grows with the
// length. Where the demand, the delay and the answer are exact in single
// precision, the quotient is the integer ceiling, which reaches the demand
// from (demand - 1) x delay + 1 on.
inline longint_t fullLength(longint_t demand, int delay) {
  if (demand == 0) return 0;
  const auto step = static_cast<longint_t>(delay);
  if (delay > 0 && step <= exactQuotients && demand <= exactQuotients &&
      (demand - 1) * step < exactQuotients)
    return (demand - 1) * step + 1;
  return searchedFullLength(demand, delay);
}

#endif

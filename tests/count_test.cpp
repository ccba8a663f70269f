/*
 * Tests count.h: toCount maps any double, including NaN, infinities and negatives, onto a
 * longint_t, and the saturating helpers stop at its largest value. A SaturationWatch created
 * before each call tells through passed() whether a saturation was noted since then. Each case
 * therefore checks both the value and the note, and clampedProduct and sumUpTo clamp without
 * noting.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "count.h"

// NaN, both infinities and negatives give 0, and fractions truncate, 2.9 to 2. 30.0f / 10.0f is
// exactly 3 in float, so ceilf yields 3.
TEST(ToCount, ConvertsEveryFloatingValueToADefinedCount) {
  const longint_t max = std::numeric_limits<longint_t>::max();
  const struct {
    double in;
    longint_t out;
  } cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-0.5, 0},
      {-1e30, 0},
      {std::nan(""), 0},
      {INFINITY, 0},
      {-INFINITY, 0},
      {18446744073709551616.0, max},
      {1e30, max},
      {9223372036854775808.0, 9223372036854775808UL},
      {static_cast<double>(ceilf(30.0f / 10.0f)), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(toCount(c.in), c.out) << c.in;
}

TEST(SaturatingArithmetic, StaysAtTheLargestCountAndNotesEveryPass) {
  const longint_t max = std::numeric_limits<longint_t>::max();
  const auto wideProduct = [](longint_t a, longint_t b) { return saturated(wideCount{a} * b); };
  // word is 2^32, so word × (word − 1) = 2^64 − 2^32 = max − word + 1 just fits, while word × word
  // = 2^64 passes max.
  const longint_t half = longint_t{1} << 63, word = longint_t{1} << 32;
  const struct {
    const char* name;
    longint_t (*op)(longint_t, longint_t);
    longint_t a, b, result;
    bool noted;
  } cases[] = {
      {"sum up to the largest count", saturatingSum, max - 1, 1, max, false},
      {"sum past it", saturatingSum, max, 1, max, true},
      {"two halves", saturatingSum, half, half, max, true},
      {"product below it", saturatingProduct, word, word - 1, max - word + 1, false},
      {"product past it", saturatingProduct, word, word, max, true},
      {"product of 0", saturatingProduct, 0, max, 0, false},
      {"clamped product past it, not noted", clampedProduct, word, word, max, false},
      {"clamped product below it", clampedProduct, 3, 5, 15, false},
      {"wide product back at the largest count", wideProduct, max, 1, max, false},
      {"wide product past it", wideProduct, max, 2, max, true},
      {"wide product below it", wideProduct, word, word - 1, max - word + 1, false},
  };
  for (const auto& c : cases) {
    const SaturationWatch watch;
    EXPECT_EQ(c.op(c.a, c.b), c.result) << c.name;
    EXPECT_EQ(watch.passed(), c.noted) << c.name;
  }
}

TEST(SaturatingArithmetic, SumUpToACapNeverPassesIt) {
  const longint_t max = std::numeric_limits<longint_t>::max();
  const struct {
    longint_t sum, term, cap, result;
  } cases[] = {{1, 2, 7, 3}, {5, 2, 7, 7}, {5, 3, 7, 7}, {5, max, 7, 7}, {max - 1, max, max, max}};
  // {5, 2, 7} reaches the cap exactly. {5, max, 7} would overflow the plain sum but returns the
  // cap with nothing noted.
  for (const auto& c : cases) {
    const SaturationWatch watch;
    EXPECT_EQ(sumUpTo(c.sum, c.term, c.cap), c.result) << c.sum << " + " << c.term;
    EXPECT_FALSE(watch.passed());
  }
}

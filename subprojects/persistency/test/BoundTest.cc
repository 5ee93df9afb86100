/*
 * Checks how bound rewrites a double in place: infinities and very small subnormals are moved to
 * finite limits, while other values, NaN included, pass through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "orvan/persistency/bound.h"

namespace {

double bounded(double x) {
  bound(x);
  return x;
}

// Finite values are not clamped, so max() stays although it exceeds the 8.98e307 that replaces
// infinity.
TEST(Bound, ClampsInfinitiesAndDenormalsKeepsTheRest) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    double out;
  } cases[] = {
      {inf, 8.988465674311579e307},
      {-inf, -8.988465674311579e307},
      {1e-310, 4.450147717014403e-308},
      {-1e-310, -4.450147717014403e-308},
      {2e-308, 2e-308},  // subnormal above 2^-1023 stays
      {0.0, 0.0},
      {-0.0, -0.0},
      {1.5, 1.5},
      {-1e300, -1e300},
      {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(bounded(c.in), c.out) << c.in;
}

TEST(Bound, InfinityBecomesTheDoubleJustBelowTwoToThe1023) {
  const double x = bounded(std::numeric_limits<double>::infinity());
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Comparing bits pins the exact double: exponent field 0x7FD with a full fraction is one step
  // under 2^1023.
  EXPECT_EQ(bits, 0x7FDFFFFFFFFFFFFFull);
  EXPECT_LT(x, std::ldexp(1.0, 1023));
}

TEST(Bound, KeepsNanSoThatItReadsBackAsNan) {
  EXPECT_TRUE(std::isnan(bounded(std::nan(""))));
  EXPECT_TRUE(std::isnan(bounded(-std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace

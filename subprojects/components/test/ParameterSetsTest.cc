/*
 * Checks that the coefficient sets return their numbers by index in constructor order, and that
 * the seven-number set aborts on unusable input. The Henry set is also checked for its two
 * constructors, which store differently, and for its comparison with an integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "orvan/components/ParameterAntoine.h"
#include "orvan/components/ParameterDippr7.h"
#include "orvan/components/ParameterHenry.h"

namespace {

TEST(ParameterSetsTest, Dippr7KeepsItsNumbersInOrder) {
  ParameterDippr7 p(1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(p[i], i + 1);
}

TEST(ParameterSetsDeathTest, Dippr7RefusesHugeNumbersAndZeroRangeEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DEATH(ParameterDippr7(1e34, 0, 0, 0, 0, 1, 2), "elem < 1E34");
  // NaN is refused because any ordering comparison with it is false.
  EXPECT_DEATH(ParameterDippr7(0, 0, 0, 0, nan, 1, 2), "elem < 1E34");
  EXPECT_DEATH(ParameterDippr7(0, 0, 0, 0, 0, 0, 2), "v_\\[5\\] != 0.0");
  EXPECT_DEATH(ParameterDippr7(0, 0, 0, 0, 0, 1, 0), "v_\\[6\\] != 0.0");
  // The size limit is one-sided, so -1e300 passes, and a range end may be negative.
  ParameterDippr7 ok(9.9e33, -1e300, 0, 0, 0, -1, 1);
  EXPECT_EQ(ok[0], 9.9e33);
}

TEST(ParameterSetsTest, AntoineKeepsItsNumbersInOrder) {
  ParameterAntoine a(73.304, -7122.3, 0, 0, -7.1424, 2.8853e-6, 2, 159.05, 514);
  EXPECT_EQ(a[0], 73.304);
  EXPECT_EQ(a[6], 2);
  EXPECT_EQ(a[7], 159.05);
  EXPECT_EQ(a[8], 514);
}

TEST(ParameterSetsTest, HenryConstructorsAndComparison) {
  ParameterHenry scaled(0.036, 2200);
  // Two separate numbers have the first divided by 100; the pair constructor below stores it
  // unchanged.
  EXPECT_DOUBLE_EQ(scaled[0], 0.00036);
  EXPECT_EQ(scaled[1], 2200);
  ParameterHenry stored(std::make_pair(0.036, 2200.0));
  EXPECT_EQ(stored[0], 0.036);
  EXPECT_EQ(stored[1], 2200);

  struct {
    ParameterHenry set;
    int n;
    bool unequal;
  } cases[] = {
      {ParameterHenry(0), 0, false},
      {ParameterHenry(7), 0, false},
      {ParameterHenry(0), 1, true},
      {ParameterHenry(0.0, 0.0), 0, false},
      {ParameterHenry(0.0, 1.0), 0, true},
      {ParameterHenry(0.13, 0.0), 0, true},
      {ParameterHenry(std::make_pair(std::nan(""), 0.0)), 0, true},
  };
  // The integer constructor ignores its argument: ParameterHenry(7) still equals 0. Either stored
  // number being nonzero or NaN makes a set unequal to 0.
  for (const auto& c : cases) EXPECT_EQ(c.set != c.n, c.unequal);
}

}  // namespace

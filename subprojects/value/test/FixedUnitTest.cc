// A unit looked up once builds the same values as the unit text does every time.
#include "orvan/value/FixedUnit.h"

#include "ScopedContext.h"

#include "orvan/utility/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Compares bit patterns because == takes 0.0 and -0.0 as equal, which would hide a lost sign.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FixedUnit, BuildsWhatTheTextBuilds) {
  const char* units[] = {"K", "\xc2\xb0" "C", "bar", "barg", "J/(kmol*K)", "kmol/h", "lb", "", "[invalid unit]"};
  const double numbers[] = {0.0, -0.0, 1.0, -2.5, 20.0, 1e-300, 3.7e12};
  for (const char* unit : units) {
    const FixedUnit fixed(unit);
    for (double x : numbers) {
      SCOPED_TRACE(std::string(unit) + " " + std::to_string(x));
      const Value once = fixed(x), text(x, unit);
      EXPECT_TRUE(sameBits(once.toDouble(), text.toDouble()));
      EXPECT_TRUE(once.unit() == text.unit());
      EXPECT_FALSE(once.input());
      EXPECT_FALSE(once.output());
    }
  }
  EXPECT_EQ(FixedUnit("\xc2\xb0" "C")(20).toDouble(), 293.15);
  // Adding an offset of +0.0 after scaling would turn -0.0 into +0.0, so this catches a needless
  // addition for a unit without offset.
  EXPECT_TRUE(std::signbit(FixedUnit("bar")(-0.0).toDouble()));
}

TEST(FixedUnit, DerivativesAreScaledLikeTheValue) {
  // Two directions use the dense storage and eight the sparse one.
  for (int n : {2, 8}) {
    SCOPED_TRACE(n);
    ScopedContext c(n);
    Active a(3);
    a.setDer(0, 1);
    a.setDer(1, -0.5);
    const Value once = FixedUnit("bar")(a), text(a, "bar");
    EXPECT_EQ(once.toDouble(), 300000);
    for (int i = 0; i < n; ++i) EXPECT_EQ(once.value().der(i), text.value().der(i)) << i;
    // The factor 100000 applies to derivatives as well: 3 becomes 300000 and -0.5 becomes -50000.
    EXPECT_EQ(once.value().der(1), -50000);
    EXPECT_TRUE(once.unit() == text.unit());
  }
}

// The text is resolved in the constructor, so the exception comes before a number is supplied.
TEST(FixedUnit, UnknownTextIsRefused) { EXPECT_THROW(FixedUnit("furlong"), ErrorUnit); }

}  // namespace

// The shared input check: a value outside its range, NaN and +-inf included, records one
// error on the unit naming the input, the value and the range; a value inside records
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/units/Divider.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;

using InputCheckTest = testrouting::WithKernelComponents;

// Drives InputCheck against a Divider that serves only as the holder of the error list. The first
// test runs a table of single checks, each on its own unit, and compares the return value, ok()
// and the recorded text with the row's expectation. The second puts several checks through one
// InputCheck, so that errors add up on the unit in call order.
TEST_F(InputCheckTest, NamesTheInputItsValueAndTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Value value;
    inputcheck::Range range;
    std::string error;  // empty: accepted
  };
  // Zero tells the bounds apart: it fails (0, 1] but passes [0, 1]. Units are reported in base
  // form, so -1e5 Pa reads -100000 m^-1 kg s^-2.
  const Case cases[] = {
      {Value(1.0), inputcheck::efficiency, ""},
      {Value(1.5), inputcheck::efficiency, "x = 1.5 must lie in (0, 1]"},
      {Value(0.0), inputcheck::efficiency, "x = 0 must lie in (0, 1]"},
      {Value(0.0), inputcheck::fraction, ""},
      {Value(nan), inputcheck::fraction, "x = nan must lie in [0, 1]"},
      {Value(-1e5, "Pa"), inputcheck::positive, "x = -100000 m^-1 kg s^-2 must lie in (0, inf)"},
      {Value(inf, "K"), inputcheck::positive, "x = inf K must lie in (0, inf)"},
      {Value(-inf), inputcheck::finite, "x = -inf must lie in (-inf, inf)"},
      {Value(0.0, "m"), inputcheck::nonNegative, ""},
      {Value(-3.0), inputcheck::atLeast(1.0), "x = -3 must lie in [1, inf)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A new unit per row keeps the error count at 0 or 1; a shared one would carry earlier rows'
    // errors along.
    Divider unit(Defaults("DIV", ""), 0, nullptr, nullptr, nullptr);
    InputCheck check(unit);
    EXPECT_EQ(check("x", c.value, c.range), c.error.empty());
    EXPECT_EQ(check.ok(), c.error.empty());
    if (c.error.empty()) {
      EXPECT_TRUE(unit.errors.value.empty());
    } else {
      // ASSERT, since indexing an empty list below would be undefined.
      ASSERT_EQ(unit.errors.value.size(), 1u);
      EXPECT_EQ(unit.errors.value[0], c.error);
    }
  }
}

TEST_F(InputCheckTest, EveryFaultyInputIsNamedInOneRun) {
  Divider unit(Defaults("DIV", ""), 0, nullptr, nullptr, nullptr);
  InputCheck check(unit);
  check(unit.outSplit[0], inputcheck::fraction);  // 0.5: accepted
  check("stages", -3.0, inputcheck::atLeast(2.0));
  check.oneOf("hydraulics_calc", "Sizing", {"Design", "Rating"});
  // A later accepted input returns true itself but does not reset ok(), which still reports the
  // two failures before it.
  EXPECT_TRUE(check.oneOf("option", "P", {"P", "D"}));
  EXPECT_FALSE(check.ok());
  ASSERT_EQ(unit.errors.value.size(), 2u);
  EXPECT_EQ(unit.errors.value[0], "stages = -3 must lie in [2, inf)");
  EXPECT_EQ(unit.errors.value[1],
            "hydraulics_calc = \"Sizing\" must be one of \"Design\", \"Rating\"");
}

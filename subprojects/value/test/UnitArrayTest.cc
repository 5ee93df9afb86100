/*
 * Checks the array of integer exponents that describes a physical unit: its text form, exponent
 * arithmetic, comparison and index checks. The positions follow the symbols kmol, rad, A, m, cd,
 * kg, K, s and euro, and the constructor's nine arguments use that order. Multiplying units adds
 * exponents and dividing subtracts them. The tostring call without an argument returns a reference
 * to a buffer shared between objects, so its result must be used or copied before the next such
 * call.
 */
#include "orvan/value/UnitArray.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TextCase {
  UnitArray unit;
  const char* text;
};

TEST(UnitArray, TextForm) {
  // Zero exponents are skipped and an exponent of 1 prints as the bare symbol, so a dimensionless
  // unit gives empty text.
  const TextCase cases[] = {
      {UnitArray(0), ""},
      {UnitArray(unsetUnitExponent), "[invalid unit]"},
      {UnitArray(unsetUnitExponent, 0, 0, 0, 0, 0, 0, 0, 0), "[invalid unit]"},
      {UnitArray(0, 0, 0, -3, 0, 1, 0, 0, 0), "m^-3 kg"},                       // kg/m3
      {UnitArray(-1, 0, 0, 2, 0, 1, -1, -2, 0), "kmol^-1 m^2 kg K^-1 s^-2"},    // J/(kmol*K)
      {UnitArray(0, 0, 0, -2, 0, -1, 0, 2, 1), "m^-2 kg^-1 s^2 \xe2\x82\xac"},  // euro per J
      {UnitArray(1, 0, 0, 0, 0, 0, 0, 0, 0), "kmol"},
      {UnitArray(-1, 0, 0, 0, 0, 0, 0, 0, 0), "kmol^-1"},
      {UnitArray(0, 1, 1, 1, 1, 1, 1, 1, 1), "rad A m cd kg K s \xe2\x82\xac"},
      {UnitArray(0, 0, 0, 0, 0, 0, 0, 0, -1), "\xe2\x82\xac^-1"},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that tostring replaces the text instead of appending to it.
    std::string out = "garbage";
    c.unit.tostring(out);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(c.unit.tostring(), c.text);
    std::ostringstream os;
    os << c.unit;
    EXPECT_EQ(os.str(), c.text);
  }
}

TEST(UnitArray, SharedBufferHoldsOnlyTheLastText) {
  const UnitArray kelvin(0, 0, 0, 0, 0, 0, 1, 0, 0);
  const UnitArray metre(0, 0, 0, 1, 0, 0, 0, 0, 0);
  const std::string& first = kelvin.tostring();
  const std::string& second = metre.tostring();
  EXPECT_EQ(&first, &second);
  // The first reference now reads "m" although it came from kelvin.
  EXPECT_EQ(first, "m");
}

TEST(UnitArray, Arithmetic) {
  const UnitArray pressure(0, 0, 0, -1, 0, 1, 0, -2, 0);
  const UnitArray volume(0, 0, 0, 3, 0, 0, 0, 0, 0);
  UnitArray energy = pressure;
  // Pressure times volume is energy: m^-1 plus m^3 gives m^2.
  energy += volume;
  EXPECT_EQ(energy, UnitArray(0, 0, 0, 2, 0, 1, 0, -2, 0));
  energy -= volume;
  EXPECT_EQ(energy, pressure);
  EXPECT_EQ(-pressure, UnitArray(0, 0, 0, 1, 0, -1, 0, 2, 0));

  // Truncation toward zero: 3 / 2 is 1 and -3 / 2 is -1.
  UnitArray odd(0, 0, 0, 3, 0, -3, 0, 4, 0);
  odd /= 2;
  EXPECT_EQ(odd, UnitArray(0, 0, 0, 1, 0, -1, 0, 2, 0));
}

TEST(UnitArray, Comparison) {
  UnitArray a(0);
  EXPECT_TRUE(a == 0);
  EXPECT_FALSE(a == 1);
  // Changes one position at a time, so a comparison that skipped any exponent would be caught.
  for (int i = 0; i < ndimensions; ++i) {
    UnitArray b(0);
    b[i] = 1;
    EXPECT_FALSE(a == b) << i;
    EXPECT_FALSE(b == 0) << i;
    EXPECT_EQ(b[i], 1);
  }
  EXPECT_TRUE(UnitArray(unsetUnitExponent) == unsetUnitExponent);
  EXPECT_TRUE(UnitArray(unsetUnitExponent).isUnset());
  EXPECT_FALSE(UnitArray(0).isUnset());
}

TEST(UnitArray, Symbols) {
  const char* expected[] = {"kmol", "rad", "A", "m", "cd", "kg", "K", "s", "\xe2\x82\xac"};
  for (int i = 0; i < ndimensions; ++i) EXPECT_STREQ(UnitArray::uomTags_[i], expected[i]);
}

TEST(UnitArrayDeathTest, IndexOutOfRange) {
  UnitArray a(0);
  // The statement runs in a child process, so the failed assertion does not end the test run. The
  // two bounds have separate conditions, hence one case for each.
  EXPECT_DEATH(
      {
        int x = a[9];
        (void)x;
      },
      "i < ndimensions");
  EXPECT_DEATH(
      {
        int x = a[-1];
        (void)x;
      },
      "i >= 0");
}

}  // namespace

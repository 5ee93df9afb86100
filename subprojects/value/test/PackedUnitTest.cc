#include "orvan/value/PackedUnit.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

// Units on both sides of the small fields' range, in every position, the not-set unit
// and a unit that only starts like it.
std::vector<UnitArray> sampleUnits() {
  std::vector<UnitArray> units{UnitArray(0), UnitArray(unsetUnitExponent),
                               UnitArray(unsetUnitExponent, 0, 0, 0, 0, 0, 0, 0, 0),
                               UnitArray(-1, 0, 0, 2, 0, 1, -1, -2, 0)};
  for (int e : {1, -1, 63, -64, 64, -65, 1 << 30, INT_MIN, INT_MAX}) {
    for (int i = 0; i < ndimensions; i += 4) {
      UnitArray u(0);
      u[i] = e;
      units.push_back(u);
    }
  }
  return units;
}

TEST(PackedUnit, HoldsEveryUnitOnce) {
  const std::vector<UnitArray> units = sampleUnits();
  for (const UnitArray& u : units) {
    const PackedUnit p(u);
    EXPECT_EQ(p.unpacked(), u) << u;
    EXPECT_EQ(p.isUnset(), u.isUnset()) << u;
    EXPECT_EQ(p.isDimensionless(), u == UnitArray(0)) << u;
    for (const UnitArray& v : units) EXPECT_EQ(p == PackedUnit(v), u == v) << u << " | " << v;
  }
  EXPECT_TRUE(PackedUnit::unset() == PackedUnit(UnitArray(unsetUnitExponent)));
  EXPECT_TRUE(PackedUnit() == PackedUnit(UnitArray(0)));
}

// Sums and differences agree with the full exponents, across the small fields' edges,
// and refuse exactly where those overflow, leaving the unit as it was.
TEST(PackedUnit, ArithmeticAgreesWithTheFullExponents) {
  const std::vector<UnitArray> units = sampleUnits();
  for (const UnitArray& a : units) {
    for (const UnitArray& b : units) {
      for (bool subtract : {false, true}) {
        UnitArray whole = a;
        bool refused = false;
        try {
          subtract ? whole -= b : whole += b;
        } catch (const ErrorUnit&) {
          refused = true;
        }
        PackedUnit p(a);
        if (refused) {
          EXPECT_THROW(subtract ? p -= PackedUnit(b) : p += PackedUnit(b), ErrorUnit)
              << a << (subtract ? " - " : " + ") << b;
          EXPECT_EQ(p.unpacked(), a);
        } else {
          subtract ? p -= PackedUnit(b) : p += PackedUnit(b);
          EXPECT_EQ(p.unpacked(), whole) << a << (subtract ? " - " : " + ") << b;
          EXPECT_TRUE(p == PackedUnit(whole)) << a << (subtract ? " - " : " + ") << b;
        }
      }
    }
  }
}

TEST(PackedUnit, NegationAndDivision) {
  const UnitArray u(-1, 0, 0, 2, 0, 1, -1, -2, 64);
  EXPECT_EQ((-PackedUnit(u)).unpacked(), -u);
  EXPECT_EQ((-PackedUnit(UnitArray(0, 0, 0, -64, 0, 0, 0, 0, 0))).unpacked()[3], 64);
  PackedUnit p(UnitArray(0, 0, 0, 3, 0, 0, 0, -2, 0));
  p /= 2;  // truncates toward zero
  EXPECT_EQ(p.unpacked(), UnitArray(0, 0, 0, 1, 0, 0, 0, -1, 0));
}

// The lowest int exponent has no negative: inverting it is refused, not wrapped into
// the same exponent.
TEST(PackedUnit, InvertingTheLowestExponentIsRefused) {
  UnitArray lowest(0);
  lowest[3] = INT_MIN;
  EXPECT_THROW((void)-PackedUnit(lowest), ErrorUnit);
  std::vector<Value> powers{Value(1, "m")};
  while (powers.size() < 31) powers.push_back(powers.back() * powers.back());
  const Value w = 1.0 / powers.back() / powers.back();  // m^(-2^31)
  EXPECT_EQ(w.unit()[3], INT_MIN);
  EXPECT_THROW((void)(1.0 / w), ErrorUnit);
}

}  // namespace

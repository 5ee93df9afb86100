/*
 * Exercises a table of units for one physical dimension, which converts numbers to and from the SI
 * unit as SI = x * factor + offset. Construction enters the SI unit itself, addUnit adds further
 * entries, and toSI, fromSI and findUnit look a unit up by its text. Iteration goes through a
 * cursor kept inside the object, so begin, next and lookups share state even on a const object.
 * Failures are checked both by exception type and by exact message text.
 */
#include "orvan/value/Dimension.h"

#include <gtest/gtest.h>

#include "orvan/utility/Error.h"

namespace {

TEST(Dimension, HoldsItsSiUnit) {
  const Dimension d("temperature", "K", 0, 0, 0, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(d.description(), "temperature");
  EXPECT_EQ(d.SIunit(), "K");
  EXPECT_EQ(d.unitArray(), UnitArray(0, 0, 0, 0, 0, 0, 1, 0, 0));
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d.toSI(300, "K"), 300);
}

TEST(Dimension, ConvertsWithFactorAndOffset) {
  Dimension d("temperature", "K", 0, 0, 0, 0, 0, 0, 1, 0, 0);
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the C would be read as part of \xb0.
  d.addUnit(
      "\xc2\xb0"
      "C",
      1.0, 273.15);
  EXPECT_DOUBLE_EQ(d.toSI(25,
                          "\xc2\xb0"
                          "C"),
                   298.15);
  EXPECT_NEAR(d.fromSI(298.15,
                       "\xc2\xb0"
                       "C"),
              25, 1e-12);
  // The stored pair is (offset, factor), the reverse of addUnit's argument order (factor, offset).
  const auto& [offset, factor] = d.findUnit(
      "\xc2\xb0"
      "C");
  EXPECT_EQ(offset, 273.15);
  EXPECT_EQ(factor, 1.0);

  Dimension p("pressure", "Pa", 0, 0, 0, -1, 0, 1, 0, -2, 0);
  p.addUnit("barg", 100000.0, 101325.0);
  EXPECT_EQ(p.toSI(0, "barg"), 101325);
  EXPECT_EQ(p.fromSI(101325, "barg"), 0);
}

TEST(Dimension, DuplicateUnitIsRefusedAndChangesNothing) {
  Dimension d("speed", "m/s", 0, 0, 0, 1, 0, 0, 0, -1, 0);
  d.addUnit("km/h", 1 / 3.6, 0);
  try {
    d.addUnit("km/h", 2, 0);
    // Reached when nothing was thrown; without it a missing exception would let the test pass.
    FAIL();
  } catch (Error& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: Dimension::addUnit\n"
              "Error type: Unit of measurement error - Duplicate unit <km/h>\n");
  }
  EXPECT_EQ(d.size(), 2u);
  // 36 / 3.6 = 10 shows the first factor is still in force; the refused factor 2 would give 72.
  EXPECT_DOUBLE_EQ(d.toSI(36, "km/h"), 10);
}

TEST(Dimension, UnknownUnitFailsAndLeavesCursorAtEnd) {
  const Dimension d("speed", "m/s", 0, 0, 0, 1, 0, 0, 0, -1, 0);
  d.begin();
  try {
    d.findUnit("mph");
    FAIL();
  } catch (Error& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: Dimension::findUnit\n"
              "Error type: Unit of measurement error - unsupported unit [mph]\n");
  }
  EXPECT_TRUE(d.next() == d.end());  // still at the end, not past it
  EXPECT_THROW(d.toSI(1, "mph"), ErrorUnit);
  EXPECT_THROW(d.fromSI(1, "mph"), ErrorUnit);
}

TEST(Dimension, CopyHasNoUnits) {
  const Dimension original("speed", "m/s", 0, 0, 0, 1, 0, 0, 0, -1, 0);
  // The copy takes over the exponents and the SI text but no table entries, so even its own SI
  // unit cannot be converted.
  const Dimension copy(original);
  EXPECT_EQ(original.size(), 1u);
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.unitArray(), original.unitArray());
  EXPECT_EQ(copy.SIunit(), "m/s");
  EXPECT_THROW(copy.toSI(1, "m/s"), Error);
}

TEST(Dimension, IteratesInTextOrder) {
  Dimension d("speed", "m/s", 0, 0, 0, 1, 0, 0, 0, -1, 0);
  d.addUnit("km/h", 1 / 3.6, 0);
  d.addUnit("ft/s", 0.3048, 0);
  std::vector<std::string> seen;
  for (auto it = d.begin(); it != d.end(); it = d.next()) seen.push_back(it->first);
  // Entries come in byte order of their text, not in the order they were added.
  EXPECT_EQ(seen, (std::vector<std::string>{"ft/s", "km/h", "m/s"}));
}

TEST(Dimension, PrintUnits) {
  Dimension d("speed", "m/s", 0, 0, 0, 1, 0, 0, 0, -1, 0);
  d.addUnit("km/h", 1 / 3.6, 0);
  testing::internal::CaptureStdout();
  d.printUnits();
  // Pairs print as offset, factor. The exponent text is not a unit here, so it is put in front
  // with [0, 1].
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "{ \"m s^-1\": [0, 1],\"km/h\": [0, 0.277778],\"m/s\": [0, 1]}\n");

  // Once the exponent text is a unit it is listed among them, not in front.
  d.addUnit("m s^-1", 1, 0);
  testing::internal::CaptureStdout();
  d.printUnits();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "{ \"km/h\": [0, 0.277778],\"m s^-1\": [0, 1],\"m/s\": [0, 1]}\n");
}

}  // namespace

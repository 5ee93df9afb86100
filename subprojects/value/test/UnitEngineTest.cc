/*
 * Checks the conversion of numbers between unit texts and SI, and the registry of dimensions
 * behind it. toSI looks a text up, returns x * factor + offset and writes the dimension's nine
 * exponents into its last argument; fromSI goes the other way, and pdimension gives the dimension
 * that owns a text. Expected results are partly worked by hand and partly read from the unit and
 * dimension tables, row by row. The global unitEngine is shared and its entries are counted, so
 * new units are registered on a separate engine.
 */
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/UnitEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "orvan/utility/Error.h"
#include "orvan/value/UnitTables.h"

namespace {

// The literal is in two pieces because a hex escape takes in every hex digit after it: written as
// one, \xb0 would swallow the C.
const std::string degC =
    "\xc2\xb0"
    "C";
// Positions used by the cases below: 0 is kmol, 3 is m, 5 is kg, 6 is K and 7 is s. Pressure is
// therefore m^-1 kg s^-2.
const UnitArray temperature(0, 0, 0, 0, 0, 0, 1, 0, 0);
const UnitArray pressure(0, 0, 0, -1, 0, 1, 0, -2, 0);

TEST(UnitEngine, TableSize) {
  EXPECT_EQ(unitEngine.size(), 76u);
  EXPECT_EQ(dimensionTableSize, 76u);
  EXPECT_EQ(unitTableSize, 137u);
  // 76 SI texts, 66 exponent texts and 137 named units held by the dimensions; one
  // exponent text is shared by two dimensions, so 278 distinct texts resolve.
  std::size_t entries = 0;
  std::set<std::string> texts;
  std::size_t dimensions = 0;
  // next() takes no argument, so the position of the walk is kept by the engine, and by the
  // dimension in the inner loop. A second walk over the same object inside the body could disturb
  // the first.
  for (auto it = unitEngine.begin(); it != unitEngine.end(); it = unitEngine.next()) {
    ++dimensions;
    const Dimension& d = *it->second;
    EXPECT_EQ(it->first, d.description());
    entries += d.size();
    for (auto u = d.begin(); u != d.end(); u = d.next()) texts.insert(u->first);
  }
  EXPECT_EQ(dimensions, 76u);
  // There are fewer exponent texts than dimensions because a dimension whose SI text already is
  // its exponent text, such as kmol, holds it once.
  EXPECT_EQ(entries, 279u);
  EXPECT_EQ(texts.size(), 278u);
}

struct Conversion {
  const char* unit;
  double x;
  double si;
  UnitArray exponents;
};

TEST(UnitEngine, WorkedConversions) {
  const UnitArray amount(1, 0, 0, 0, 0, 0, 0, 0, 0);
  const UnitArray permeance(1, 0, 0, -1, 0, -1, 0, 1, 0);
  const Conversion cases[] = {
      {"\xc2\xb0"
       "C",
       25, 298.15, temperature},
      {"bar", 1, 100000, pressure},
      {"barg", 0, 101325, pressure},
      {"barg", 1, 201325, pressure},
      {"", 3.5, 3.5, UnitArray(0)},
      {"m^-3 kg", 2, 2, UnitArray(0, 0, 0, -3, 0, 1, 0, 0, 0)},
      {"kg/m3", 2, 2, UnitArray(0, 0, 0, -3, 0, 1, 0, 0, 0)},
      {"kmol^-2 m^5 kg s^-2", 7, 7, UnitArray(-2, 0, 0, 5, 0, 1, 0, -2, 0)},
      {"mol", 1, 0.001, amount},
      {"GPU", 1, 3.3464279057284493e-13, permeance},
      {"kcal/kmol", 1, 4186.8, UnitArray(-1, 0, 0, 2, 0, 1, 0, -2, 0)},
      {"kg/h", 10000, 2.7777777777777777, UnitArray(0, 0, 0, 0, 0, 1, 0, -1, 0)},
      {"\xc2\xb0"
       "F",
       32, 273.15, temperature},
  };
  for (const auto& c : cases) {
    // Starting from the unset marker proves that toSI writes the exponents itself, even when the
    // expected ones are all zero.
    UnitArray e(unsetUnitExponent);
    EXPECT_NEAR(unitEngine.toSI(c.x, c.unit, e), c.si, 1e-12 * std::fabs(c.si)) << c.unit;
    EXPECT_EQ(e, c.exponents) << c.unit;
    // The 1 + |x| keeps the tolerance above zero for rows with x = 0: 0 barg is 101325 Pa and must
    // come back as 0 within 1e-12.
    EXPECT_NEAR(unitEngine.fromSI(c.si, c.unit), c.x, 1e-12 * (1 + std::fabs(c.x))) << c.unit;
  }
  EXPECT_NEAR(unitEngine.fromSI(298.15, degC), 25, 1e-12);
}

// The pound is exactly 0.45359237 kg and the water-column and kgf units use standard gravity
// 9.80665 m/s2; every unit built on the pound inherits its exactness.
TEST(UnitEngine, ExactPoundAndStandardGravity) {
  // Expected factors are computed from these four constants, not copied from the table. For
  // example BTU/lb is 1055.05585262 / 0.45359237 = 2326 J/kg, and per degree Fahrenheit it is 1.8
  // times that, 4186.8. One kg/cm2 is g over 1e-4 m2, or 98066.5 Pa.
  const double lb = 0.45359237, btu = 1055.05585262, ft = 0.3048, g = 9.80665;
  const struct {
    const char* unit;
    double si;
  } cases[] = {
      {"lb", lb},
      {"lbmol/h", lb / 3600},
      {"lb/h", lb / 3600},
      {"lb/ft3", lb / (ft * ft * ft)},
      {"lbmol/ft3", lb / (ft * ft * ft)},
      {"BTU/lb", btu / lb},
      {"BTU/lbmol", btu / lb},
      {"BTU/lb/\xc2\xb0"
       "F",
       btu / lb * 1.8},
      {"mmH2O", g},
      {"kg/cm2", g * 1e4},
  };
  for (const auto& c : cases) {
    UnitArray e(unsetUnitExponent);
    // A relative 1e-15 is only a few rounding steps of a double, so a pound rounded to 0.4536 in
    // the table would fail here.
    EXPECT_NEAR(unitEngine.toSI(1, c.unit, e), c.si, 1e-15 * c.si) << c.unit;
  }
}

TEST(UnitEngine, InvalidUnitText) {
  // Starts as dimensionless so that the change to the unset marker can be seen. The text is
  // accepted by toSI, which hands the number back unscaled, but refused by fromSI.
  UnitArray e(0);
  EXPECT_EQ(unitEngine.toSI(4.5, "[invalid unit]", e), 4.5);
  EXPECT_TRUE(e == unsetUnitExponent);
  EXPECT_EQ(errorOf([] { unitEngine.fromSI(1, "[invalid unit]"); }),
            "Error was thrown by function: UnitEngine::fromSI\n"
            "Error type: Unit of measurement error - unsupported unit [[invalid unit]]\n"
            "Called from function: UnitEngine::fromSI\n");
}

TEST(UnitEngine, UnknownTextMessages) {
  EXPECT_EQ(errorOf([] {
              UnitArray e(0);
              unitEngine.toSI(1, "furlong", e);
            }),
            "Error was thrown by function: UnitEngine::toSI\n"
            "Error type: Unit of measurement error - unsupported unit [furlong]\n");
  // Unlike toSI, pdimension adds a "Called from" line naming itself, as fromSI does above. The
  // text is compared whole, so the extra line is part of the contract.
  EXPECT_EQ(errorOf([] { unitEngine.pdimension("furlong"); }),
            "Error was thrown by function: UnitEngine::pdimension\n"
            "Error type: Unit of measurement error - unsupported unit [furlong]\n"
            "Called from function: UnitEngine::pdimension\n");
}

TEST(UnitEngine, TextsMatchWholeAndExact) {
  UnitArray e(0);
  // toSI and fromSI look the text up as given: a trailing blank, another letter case or blanks
  // around the slash each make it unknown.
  EXPECT_THROW(unitEngine.toSI(1, "bar ", e), ErrorUnit);
  EXPECT_THROW(unitEngine.fromSI(1, "bar "), ErrorUnit);
  EXPECT_THROW(unitEngine.toSI(1, "Bar", e), ErrorUnit);
  EXPECT_THROW(unitEngine.toSI(1, "kg / m3", e), ErrorUnit);
  // pdimension alone strips blanks (not tabs).
  EXPECT_EQ(unitEngine.pdimension("bar ")->description(), "pressure");
  EXPECT_EQ(unitEngine.pdimension("  bar")->description(), "pressure");
  EXPECT_THROW(unitEngine.pdimension("bar\t"), ErrorUnit);
  // The shared exponent text belongs to the first dimension registered with it.
  EXPECT_EQ(unitEngine.pdimension("kmol^-2 m^5 kg s^-2")->description(),
            "pressure*molar volume squared");
  EXPECT_EQ(unitEngine.pdimension("")->description(), "adimensional");
}

// Every named unit converts to SI and back, and gives its dimension's exponents.
TEST(UnitEngine, RoundTripOverEveryNamedUnit) {
  // Zero leaves the offset alone in the result, one gives factor plus offset, and the other two
  // bring in a negative and a fractional number.
  const double samples[] = {0.0, 1.0, -3.25, 1234.5678};
  for (std::size_t i = 0; i < unitTableSize; ++i) {
    const UnitRow& row = unitTable[i];
    const Dimension* d = unitEngine.pdimension(row.unit);
    // ASSERT ends the whole test at the first row with a wrong dimension, since the exponent
    // comparison below would then be made against the wrong one.
    ASSERT_EQ(d->description(), row.dimension) << row.unit;
    EXPECT_EQ(unitEngine.factor(row.unit), row.factor) << row.unit;
    for (double x : samples) {
      UnitArray e(unsetUnitExponent);
      const double si = unitEngine.toSI(x, row.unit, e);
      // Compared exactly, so the engine has to evaluate the same expression; an algebraically
      // equal form could differ in the last bit.
      EXPECT_EQ(si, x * row.factor + row.offset) << row.unit;
      EXPECT_EQ(e, d->unitArray()) << row.unit;
      const double back = unitEngine.fromSI(si, row.unit);
      // Taking a large offset off the SI number costs digits, so the tolerance grows with |offset
      // / factor|. For 1 barg that ratio is 1.01325 and the allowance is 1e-9 * 2 * 2.01325, about
      // 4e-9.
      EXPECT_NEAR(back, x, 1e-9 * (1 + std::fabs(x)) * (1 + std::fabs(row.offset / row.factor)))
          << row.unit;
    }
  }
}

// Every dimension answers to its SI text and to its exponent text with factor 1.
TEST(UnitEngine, EveryDimensionResolvesItsSiAndExponentTexts) {
  for (std::size_t i = 0; i < dimensionTableSize; ++i) {
    const DimensionRow& row = dimensionTable[i];
    const int* x = row.exponents;
    const UnitArray expected(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]);
    std::string exponentText;
    expected.tostring(exponentText);
    // Both elements must have the same type for the braced list to be deduced, hence the explicit
    // std::string around siUnit.
    for (const std::string& text : {std::string(row.siUnit), exponentText}) {
      UnitArray e(unsetUnitExponent);
      // Exact equality holds because both texts carry factor 1 and offset 0.
      EXPECT_EQ(unitEngine.toSI(2.5, text, e), 2.5) << text;
      EXPECT_EQ(e, expected) << row.description << " / " << text;
      EXPECT_EQ(unitEngine.fromSI(2.5, text), 2.5) << text;
    }
    // Asked by SI text only: an exponent text shared by two dimensions leads to the first one
    // registered, so the second would fail if looked up that way.
    EXPECT_EQ(unitEngine.pdimension(row.siUnit)->description(), row.description);
  }
}

// Unit texts that the model layers pass to values; each must resolve as written.
struct NeededUnit {
  const char* unit;
  const char* dimension;
};

// Different spellings of one unit, such as J/(kg*K) and J/kg/K, are separate rows because texts
// are matched, not parsed; supporting one says nothing about the other.
const NeededUnit neededUnits[] = {
    {"", "adimensional"},
    {"1/m", "inverse of length"},
    {"A", "current"},
    {"A/m2", "areic current"},
    {"C/kmol", "amount specific electric charge"},
    {"GPU", "permeance"},
    {"J/(kg*K)", "mass specific heat capacity"},
    {"J/(kg*K2)", "temperature derivative of specific heat"},
    {"J/(kg*K3)", "second temperature derivative of specific heat"},
    {"J/(kmol*K)", "amount specific entropy"},
    {"J/kg", "mass specific energy"},
    {"J/kg/K", "mass specific heat capacity"},
    {"J/kmol", "amount specific energy"},
    {"J/kmol/K", "amount specific entropy"},
    {"K", "temperature"},
    {"N/m", "surface tension"},
    {"Pa", "pressure"},
    {"Pa*m6/kmol2", "pressure*molar volume squared"},
    {"Pa*m6/kmol2/K", "temperature derivative of pressure*molar volume squared"},
    {"Pa*m6/kmol2/K2", "second temperature derivative of pressure*molar volume squared"},
    {"Pa*s", "dynamical viscosity"},
    {"Pa/K", "temperature derivative of pressure"},
    {"V", "electric potential"},
    {"W", "power"},
    {"W/(m*K)", "thermal conductivity"},
    {"W/(m2*K)", "heat transfer coefficient"},
    {"W/K", "entropy power"},
    {"W/m2", "areic power density"},
    {"W/m2/K", "heat transfer coefficient"},
    {"atm", "pressure"},
    {"bar", "pressure"},
    {"barg", "pressure"},
    {"cP", "dynamical viscosity"},
    {"hPa", "pressure"},
    {"kJ/kmol", "amount specific energy"},
    {"kW", "power"},
    {"kcal/kmol", "amount specific energy"},
    {"kg/(m3*K)", "temperature derivative of density"},
    {"kg/(m3*K2)", "second temperature derivative of density"},
    {"kg/h", "mass flow"},
    {"kg/kmol", "molecular weight"},
    {"kg/m3", "density"},
    {"kg/m7", "flow coefficient"},
    {"kg/s", "mass flow"},
    {"kmol/h", "amount flow"},
    {"kmol/m3", "molar concentration"},
    {"kmol/s", "amount flow"},
    {"m", "length"},
    {"m/s", "velocity"},
    {"m/s2", "acceleration"},
    {"m2", "area"},
    {"m2*K/W", "heat transfer resistance"},
    {"m2/s", "diffusivity"},
    {"m3/kmol", "molar volume"},
    {"m3/s", "volume flow"},
    {"mm", "length"},
    {"ohm*m2", "areic electric resistance"},
    {"psi", "pressure"},
};

TEST(UnitEngine, UnitTextsUsedByModelsResolve) {
  for (const auto& n : neededUnits) {
    UnitArray e(unsetUnitExponent);
    EXPECT_NO_THROW(unitEngine.toSI(1, n.unit, e)) << n.unit;
    // An unknown text has already been reported above, but here it throws out of the test, so the
    // remaining rows are not tried.
    const Dimension* d = unitEngine.pdimension(n.unit);
    EXPECT_EQ(d->description(), n.dimension) << n.unit;
    EXPECT_EQ(e, d->unitArray()) << n.unit;
  }
  // Conversions the model layers state for some of them.
  struct Factor {
    const char* unit;
    double factor;
  };
  const Factor factors[] = {{"kcal/kmol", 4186.8},
                            {"cP", 0.001},
                            {"hPa", 100},
                            {"atm", 101325},
                            {"bar", 100000},
                            {"mm", 0.001},
                            {"psi", 6894.757293174671},
                            {"GPU", 3.3464279057284493e-13}};
  // factor() gives the multiplier without the offset, so it describes a full conversion only for
  // units whose offset is zero.
  for (const auto& f : factors) EXPECT_EQ(unitEngine.factor(f.unit), f.factor) << f.unit;
}

TEST(UnitEngine, RegistrationFailuresLeaveTheTable) {
  // A private engine, already filled with the 76 standard dimensions, keeps the additions below
  // away from the global one.
  UnitEngine engine(0);
  // The name is stripped of blanks before the duplicate check: " pressure " is refused, and the
  // message shows it as <pressure>.
  EXPECT_EQ(errorOf([&] { engine.addDimension(" pressure ", "Pa", 0, 0, 0, -1, 0, 1, 0, -2, 0); }),
            "Error was thrown by function: UnitEngine::addDimension\n"
            "Error type: Unit of measurement error - duplicate dimension <pressure>\n");
  // The unknown dimension name is what appears in the brackets, not the unit text km/h.
  EXPECT_EQ(errorOf([&] { engine.addUnit("speed", "km/h", 1 / 3.6, 0); }),
            "Error was thrown by function: UnitEngine::addUnit\n"
            "Error type: Unit of measurement error - unsupported unit [speed]\n");
  // The dimension itself detects a repeated unit text, so the message names Dimension::addUnit and
  // has no "Called from" line.
  EXPECT_EQ(errorOf([&] { engine.addUnit("pressure", "bar", 1e5, 0); }),
            "Error was thrown by function: Dimension::addUnit\n"
            "Error type: Unit of measurement error - Duplicate unit <bar>\n");
  EXPECT_EQ(engine.size(), 76u);

  // A new dimension answers to its SI text and its exponent text at once.
  engine.addDimension("jerk", "m/s3", 0, 0, 0, 1, 0, 0, 0, -3, 0);
  // The leading blank in the dimension name is dropped here too. With factor 1000 and offset 0, 2
  // km/s3 becomes 2000 below.
  engine.addUnit(" jerk", "km/s3", 1000, 0);
  UnitArray e(0);
  EXPECT_EQ(engine.toSI(2, "km/s3", e), 2000);
  EXPECT_EQ(e, UnitArray(0, 0, 0, 1, 0, 0, 0, -3, 0));
  EXPECT_EQ(engine.toSI(2, "m s^-3", e), 2);
  // The three entries are m/s3, its exponent text m s^-3 and the added km/s3.
  EXPECT_EQ(engine.pdimension("m s^-3")->size(), 3u);
}

TEST(UnitEngine, PrintUnitsListsEveryDimension) {
  testing::internal::CaptureStdout();
  unitEngine.printUnits();
  const std::string out = testing::internal::GetCapturedStdout();
  // rfind with position 0 can match only at the very start, so this is a prefix test. Each pair is
  // offset first, then factor: mol is [0, 0.001].
  EXPECT_EQ(
      out.rfind(
          "{ \"\": { \"\": [0, 1]}\n, \n\"kmol\": { \"kmol\": [0, 1],\"mol\": [0, 0.001]}\n, \n",
          0),
      0u);
  EXPECT_EQ(out.substr(out.size() - 2), "}\n");
  // Two line ends for each dimension and one after the closing brace: 2 * 76 + 1 = 153.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 * 76 + 1);
}

}  // namespace

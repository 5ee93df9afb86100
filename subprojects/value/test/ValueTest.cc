/*
 * Checks Value, a number held in SI together with its unit exponents and an input and an output
 * flag. A unit text is converted once, on construction or in set, and from then on arithmetic,
 * comparison and assignment work on SI numbers and compare or combine exponents, throwing
 * ErrorUnit when these do not fit. Messages are compared in full, including the function they
 * name. Some tests also follow derivatives carried by an Active number, which need a ScopedContext
 * alive around them.
 */
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "ScopedContext.h"
#include "orvan/utility/Error.h"

namespace {

// Built during static initialisation of this file, which runs before that of the library
// objects: the unit engine must already be there.
const Value builtAtLoad(2, "bar");

const std::string degC =
    "\xc2\xb0"
    "C";
const UnitArray kelvin(0, 0, 0, 0, 0, 0, 1, 0, 0);
const UnitArray pascal(0, 0, 0, -1, 0, 1, 0, -2, 0);
const UnitArray metre(0, 0, 0, 1, 0, 0, 0, 0, 0);
const UnitArray second(0, 0, 0, 0, 0, 0, 0, 1, 0);

// Each call uses a new stream, so no format setting carries over from one printed value to the
// next.
std::string printed(const Value& v) {
  std::ostringstream os;
  v.print_(os);
  return os.str();
}

// Gives the two lines that every unit error starts with. Cases where the error passes through a
// further function append their own "Called from" line.
std::string thrownBy(const char* function, const std::string& line) {
  return std::string("Error was thrown by function: ") + function +
         "\nError type: Unit of measurement error - " + line + "\n";
}

TEST(Value, BuiltAtLoadTime) {
  EXPECT_EQ(builtAtLoad.toDouble(), 200000);
  EXPECT_EQ(builtAtLoad.unit(), pascal);
}

TEST(Value, ReferenceValues) {
  struct Case {
    // A reference, so that the library's own constants are examined and not copies of them.
    const Value& v;
    double si;
    UnitArray unit;
  };
  const Case cases[] = {
      {T0, 298.15, kelvin},
      {P0, 101325, pascal},
      {Tmin, 50, kelvin},
      {Tmax, 1500, kelvin},
      {Pmin, 1e-5, pascal},
      {Pmax, 1e10, pascal},
      {R, 8314.4, UnitArray(-1, 0, 0, 2, 0, 1, -1, -2, 0)},
      {Zero, 0, dimensionlessUnit},
      {One, 1, dimensionlessUnit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.toDouble(), c.si);
    EXPECT_EQ(c.v.unit(), c.unit) << c.si;
    EXPECT_FALSE(c.v.input());
    EXPECT_FALSE(c.v.output());
  }
  EXPECT_EQ(t0, T0.toDouble());
  EXPECT_EQ(p0, P0.toDouble());
  EXPECT_EQ(r, R.toDouble());
}

// The form is the number in SI, one blank, then the exponent text. A dimensionless value therefore
// ends in a blank, and 1.5 bar prints as 150000 with base units, not as bar. One third shows that
// print_ uses twelve significant digits whatever the stream was set to.
TEST(Value, PrintForms) {
  EXPECT_EQ(printed(T0), "298.15 K");
  EXPECT_EQ(printed(P0), "101325 m^-1 kg s^-2");
  EXPECT_EQ(printed(R), "8314.4 kmol^-1 m^2 kg K^-1 s^-2");
  EXPECT_EQ(printed(Zero), "0 ");
  EXPECT_EQ(printed(Value()), "0 [invalid unit]");
  EXPECT_EQ(printed(Value(1.5, "bar")), "150000 m^-1 kg s^-2");
  EXPECT_EQ(printed(Value(1.0 / 3.0, "")), "0.333333333333 ");

  std::ostringstream os;
  os.precision(3);
  Value(1, "K").print_(os);
  // print_ leaves the stream at precision 6, not at the 3 set before; a caller that wants its own
  // precision has to set it again.
  EXPECT_EQ(os.precision(), 6);
}

struct Conversion {
  double x;
  const char* unit;
  double si;
  UnitArray exponents;
};

TEST(Value, ConvertsUnitTextsBothWays) {
  const Conversion cases[] = {
      {20,
       "\xc2\xb0"
       "C",
       293.15, kelvin},
      {1, "bar", 100000, pascal},
      {0, "barg", 101325, pascal},
      {1, "barg", 201325, pascal},
      {1, "mol", 0.001, UnitArray(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {3.6, "kmol/h", 0.001, UnitArray(1, 0, 0, 0, 0, 0, 0, -1, 0)},
      {1000, "GPU", 3.3464279057284493e-10, UnitArray(1, 0, 0, -1, 0, -1, 0, 1, 0)},
      {10000, "kg/h", 2.7777777777777777, UnitArray(0, 0, 0, 0, 0, 1, 0, -1, 0)},
      {2, "", 2, dimensionlessUnit},
  };
  for (const auto& c : cases) {
    const Value v(c.x, c.unit);
    // The tolerance uses c.si and c.x without taking absolute values, so rows must have positive
    // SI numbers and no negative x; a negative bound could not be met.
    EXPECT_NEAR(v.toDouble(), c.si, 1e-12 * c.si) << c.unit;
    EXPECT_EQ(v.unit(), c.exponents) << c.unit;
    EXPECT_NEAR(v.toDouble(c.unit), c.x, 1e-12 * (1 + c.x)) << c.unit;
    // checkuom only verifies that the text has the same dimension; it returns the SI number, not
    // the number in that unit.
    EXPECT_EQ(v.checkuom(c.unit), v.toDouble()) << c.unit;
  }
  // Between named units of one dimension.
  EXPECT_NEAR(Value(2, "bar").toDouble("barg"), 0.98675, 1e-12);
  // 1 mol/s is 0.001 kmol/s, and 0.001 * 3600 = 3.6 kmol/h.
  EXPECT_NEAR(Value(1, "mol/s").toDouble("kmol/h"), 3.6, 1e-12);
  EXPECT_NEAR(Value(1, "atm").toDouble("bar"), 1.01325, 1e-12);
}

TEST(Value, NegativeZeroKeepsItsSign) {
  for (const char* unit : {"", "bar", "kmol/h", "m^2", "lb"}) {
    // In IEEE arithmetic -0.0 + 0.0 is +0.0, so a conversion that blindly added a zero offset
    // would lose the sign. The equality below cannot notice that, as the two zeros compare equal;
    // only signbit can.
    const Value v(-0.0, unit);
    EXPECT_EQ(v.toDouble(), 0.0) << unit;
    EXPECT_TRUE(std::signbit(v.toDouble())) << unit;
    EXPECT_TRUE(std::signbit(v.toDouble(unit))) << unit;
  }
  EXPECT_FALSE(std::signbit(Value(0.0, "bar").toDouble()));
}

// Squaring a unit 31 times overflows an int exponent: the product is refused, not wrapped.
TEST(Value, ExponentOverflowIsRefused) {
  // Element k holds m^(2^k), while the number stays 1. The vector starts with m^1, so element 30
  // has exponent 2^30 and the next product would need 2^31, one more than an int can hold.
  std::vector<Value> powers{Value(1, "m")};
  try {
    while (powers.size() < 40) powers.push_back(powers.back() * powers.back());
    FAIL() << "no error after 40 squarings";
  } catch (const ErrorUnit&) {
  }
  // The product throws before push_back runs, so the vector keeps its 31 good elements.
  ASSERT_EQ(powers.size(), 31u);
  const Value& v = powers.back();
  EXPECT_EQ(v.unit()[3], 1 << 30);
  // Quotients are checked at the lower end: 1 - 2^30 - 2^30 = -2147483647 still fits, and the
  // third division would fall below the smallest int.
  EXPECT_THROW((void)(Value(1, "m") / v / v / v), ErrorUnit);
  EXPECT_THROW((void)(v * v), ErrorUnit);
}

TEST(Value, OneUnitOfAText) {
  // A text alone means one of that unit, offset included: one degree Celsius is 274.15 K, not a
  // difference of 1 K.
  EXPECT_EQ(Value("bar").toDouble(), 100000);
  EXPECT_DOUBLE_EQ(Value(degC).toDouble(), 274.15);
  EXPECT_EQ(Value(degC).unit(), kelvin);
}

TEST(Value, InvalidUnitTextGivesUnsetUnit) {
  // This text is accepted, unlike an unknown one such as furlong, and gives a value whose unit is
  // unset with its number untouched.
  const Value v(3, "[invalid unit]");
  EXPECT_EQ(v.toDouble(), 3);
  EXPECT_TRUE(v.unit().isUnset());
  EXPECT_EQ(v.getUnit(), "[invalid unit]");
  EXPECT_EQ(Value().getUnit(), "[invalid unit]");
}

TEST(Value, UnitFailureMessages) {
  const Value t(300, "K");
  const Value p(1, "bar");
  struct Case {
    std::function<void()> f;
    std::string message;
  };
  // Units are listed left operand first, or destination first for an assignment. A plain number
  // counts as dimensionless and shows as <>, but when it stands on the left, as in 2.0 - t, the
  // unit of the value still comes first. For pow, the case with metre as base and kelvin as
  // exponent reports the metre, so the base is checked before the exponent.
  const Case cases[] = {
      {[&] { (void)(p + t); },
       thrownBy("GenericValue<valuetype>::operator+", "incompatible units <m^-1 kg s^-2> <K>")},
      {[&] { (void)(t - p); },
       thrownBy("GenericValue<valuetype>::operator-", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] { (void)(Value(t) + p); },
       thrownBy("GenericValue<valuetype>::operator+", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] {
         // Works on a copy because t is const and shared by the other cases.
         Value a(t);
         a += p;
       },
       thrownBy("GenericValue<valuetype>::operator+=", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] { (void)(t + 1.0); },
       thrownBy("GenericValue<valuetype>::operator+", "incompatible units <K> <>")},
      {[&] { (void)(2.0 - t); }, thrownBy("operator-", "incompatible units <K> <>")},
      {[&] { (void)(2.0 + t); }, thrownBy("operator+", "incompatible units <K> <>")},
      {[&] { (void)(t < p); },
       thrownBy("GenericValue<valuetype>::operator<", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] { (void)(t == p); },
       thrownBy("GenericValue<valuetype>::operator==", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] { (void)exp(t); }, thrownBy("exp", "incompatible units <K> <>")},
      {[&] { (void)pow(Value(2), t); }, thrownBy("pow", "incompatible units <K> <>")},
      {[&] { (void)pow(Value(1, "m"), t); }, thrownBy("pow", "incompatible units <m> <>")},
      {[&] { (void)sqrt(Value(4, "m3")); },
       thrownBy("sqrt", "dimension exponents must be even <m^3>")},
      {[&] { (void)curt(Value(4, "m2")); },
       thrownBy("curt", "dimension exponents must be multiple of three <m^2>")},
      {[&] {
         Value a(t);
         a = p;
       },
       thrownBy("GenericValue<valuetype>::operator=",
                "destination already has incompatible units <K> <m^-1 kg s^-2>")},
      {[&] {
         Value a(t);
         a = 2.0;
       },
       thrownBy("GenericValue<valuetype>::operator=", "destination already has units <K>")},
      {[&] { (void)Value(1, "furlong"); },
       thrownBy("UnitEngine::toSI", "unsupported unit [furlong]")},
      {[&] { (void)t.checkuom("bar"); },
       thrownBy("GenericValue<valuetype>::checkuom", "incompatible units <K> <m^-1 kg s^-2>")},
      {[&] { (void)t.toDouble("bar"); },
       thrownBy("GenericValue<valuetype>::toDouble", "incompatible units <K> <m^-1 kg s^-2>") +
           "Called from function: GenericValue<valuetype>::toDouble\n"},
      {[&] { (void)t.toDouble("furlong"); },
       thrownBy("UnitEngine::toSI", "unsupported unit [furlong]") +
           "Called from function: GenericValue<valuetype>::toDouble\n"},
      // Products and quotients with a unit not set would combine the unset marker.
      {[&] { (void)(Value() * t); },
       thrownBy("GenericValue<valuetype>::operator*", "incompatible units <[invalid unit]> <K>")},
      {[&] { (void)(t / Value()); },
       thrownBy("GenericValue<valuetype>::operator/", "incompatible units <K> <[invalid unit]>")},
      {[&] {
         // The operand is its own right side, so the unset unit appears twice; an unset unit is
         // refused in a product even against itself.
         Value a;
         a *= a;
       },
       thrownBy("GenericValue<valuetype>::operator*=",
                "incompatible units <[invalid unit]> <[invalid unit]>")},
      {[&] { (void)(1.0 / Value()); },
       thrownBy("operator/", "incompatible units <[invalid unit]> <[invalid unit]>")},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.f), c.message);
}

TEST(Value, ConversionAndUnitChecks) {
  const Value t(20, degC);
  EXPECT_DOUBLE_EQ(t.toDouble(), 293.15);
  EXPECT_NEAR(t.toDouble(degC), 20, 1e-12);
  EXPECT_THROW(t.toDouble("bar"), ErrorUnit);
  EXPECT_EQ(Value(2, "bar").checkuom("bar"), 200000);
  EXPECT_EQ(Value(2, "bar").checkuom("Pa"), 200000);
  // An unset unit differs from every real one, so checkuom refuses it and does not take it for a
  // match.
  EXPECT_THROW(Value().checkuom("bar"), ErrorUnit);
}

TEST(Value, AssignmentTakesTheFirstUnitAndKeepsFlags) {
  Value v;
  // A value whose unit is still unset takes the unit of the first assignment. After that the unit
  // is fixed, and an assignment with another one throws before the number is touched.
  v = Value(5, "bar");
  EXPECT_EQ(v.toDouble(), 500000);
  EXPECT_EQ(v.unit(), pascal);
  EXPECT_THROW(v = Value(1, "K"), ErrorUnit);
  EXPECT_EQ(v.toDouble(), 500000);  // unchanged

  Value input(1, "K");
  input.setInput();
  input.setOutput();
  Value fresh;
  // Assignment transfers number and unit but leaves the flags of the destination as they were,
  // whereas copy construction below takes the flags along.
  fresh = input;
  EXPECT_FALSE(fresh.input());
  EXPECT_FALSE(fresh.output());
  const Value copy(input);
  EXPECT_TRUE(copy.input());
  EXPECT_TRUE(copy.output());

  Value d(3.0);
  d = 4.0;
  EXPECT_EQ(d.toDouble(), 4);
  Value u;
  // A plain number turns an unset unit into dimensionless; it does not leave it unset.
  u = 2.0;
  EXPECT_EQ(u.unit(), dimensionlessUnit);
  Value k(1, "K");
  EXPECT_THROW(k = 2.0, ErrorUnit);
  // An Active without a unit is treated like a double: refused by a value in kelvin, accepted by
  // one not yet given a unit.
  EXPECT_THROW(k = Active(2.0), ErrorUnit);
  Value g;
  g = Active(7.0);
  EXPECT_EQ(g.toDouble(), 7);
  EXPECT_EQ(g.unit(), dimensionlessUnit);

  // Two values without unit have equal units.
  Value a, b;
  // Sums and assignments only need equal units, so two unset ones pass, although their product is
  // refused. Unset is not the same as dimensionless, hence the throw when 1.0 is added.
  a = b;
  EXPECT_TRUE(a.unit().isUnset());
  EXPECT_NO_THROW((void)(a + b));
  EXPECT_THROW((void)(a + Value(1.0)), ErrorUnit);
}

TEST(Value, SetRaisesTheInputFlagEvenWhenRefused) {
  Value t(1, "K");
  // set works in three steps: convert the text, raise the input flag, assign with the unit check.
  // Here the last step fails, so the flag stays raised while the number remains 1.
  EXPECT_THROW(t.set(1, "bar"), ErrorUnit);
  EXPECT_TRUE(t.input());
  EXPECT_EQ(t.toDouble(), 1);

  Value s(1, "K");
  EXPECT_THROW(s.set(1, "furlong"), ErrorUnit);
  EXPECT_FALSE(s.input());  // the unknown text is refused first

  Value v;
  v.set(25, degC);
  EXPECT_DOUBLE_EQ(v.toDouble(), 298.15);
  EXPECT_TRUE(v.input());
  EXPECT_FALSE(v.output());

  // The refusal comes from the assignment inside set, so the message names operator=. A Value
  // reports both units, the Active further down only that of the destination.
  Value w(1, "K");
  EXPECT_EQ(errorOf([&] { w.set(Value(2.0)); }),
            thrownBy("GenericValue<valuetype>::operator=",
                     "destination already has incompatible units <K> <>"));
  EXPECT_TRUE(w.input());
  Value x(1, "K");
  EXPECT_EQ(errorOf([&] { x.set(Active(2.0)); }),
            thrownBy("GenericValue<valuetype>::operator=", "destination already has units <K>"));
  EXPECT_TRUE(x.input());
}

// Binary results take their flags from the left operand, so a + b and b + a differ. With a plain
// number on the left, a product keeps the flags of the value, but a quotient such as 2.0 / flagged
// does not.
TEST(Value, ArithmeticUnitsAndFlags) {
  Value a(3, "m");
  a.setInput();
  const Value b(2, "m");
  const Value s(4, "s");

  const Value sum = a + b;
  EXPECT_EQ(sum.toDouble(), 5);
  EXPECT_EQ(sum.unit(), metre);
  EXPECT_TRUE(sum.input());  // left flags
  EXPECT_FALSE((b + a).input());

  const Value speed = a / s;
  EXPECT_EQ(speed.toDouble(), 0.75);
  // The vector text has eight entries: the ninth exponent, money, is left out, so it cannot tell
  // apart units that differ only there.
  EXPECT_EQ(speed.getUnittovector(), "[0 0 0 1 0 0 0 -1]");
  EXPECT_TRUE(speed.input());
  EXPECT_EQ((a * b).unit(), UnitArray(0, 0, 0, 2, 0, 0, 0, 0, 0));
  EXPECT_EQ((a * 2.0).toDouble(), 6);
  EXPECT_EQ((2.0 * a).unit(), metre);
  EXPECT_TRUE((2.0 * a).input());
  EXPECT_EQ((a / 2.0).unit(), metre);
  EXPECT_EQ((a * Active(2.0)).toDouble(), 6);

  const Value inverse = 2.0 / s;
  EXPECT_EQ(inverse.toDouble(), 0.5);
  EXPECT_EQ(inverse.unit(), UnitArray(0, 0, 0, 0, 0, 0, 0, -1, 0));
  Value flagged(s);
  flagged.setOutput();
  EXPECT_FALSE((2.0 / flagged).output());

  const Value neg = -a;
  EXPECT_EQ(neg.toDouble(), -3);
  EXPECT_TRUE(neg.input());

  Value c(1, "m");
  // The number runs 1 m, times 4 s gives 4, divided by 4 s twice gives 1 and then 0.25 m/s.
  // Subtracting 0.5 m/s is allowed only because the unit has become m/s by then.
  c *= s;
  EXPECT_EQ(c.unit(), UnitArray(0, 0, 0, 1, 0, 0, 0, 1, 0));
  c /= s;
  c /= s;
  EXPECT_EQ(c.unit(), UnitArray(0, 0, 0, 1, 0, 0, 0, -1, 0));
  c -= Value(0.5, "m/s");
  EXPECT_EQ(c.toDouble(), 0.25 - 0.5);

  Value d(2.0);
  d += 1.0;
  d -= Active(0.5);
  // 2 + 1 - 0.5 = 2.5; plain numbers may be added because d is dimensionless.
  EXPECT_EQ(d.toDouble(), 2.5);
  EXPECT_EQ((1.0 - d).toDouble(), -1.5);
  EXPECT_EQ((d - 1.0).toDouble(), 1.5);
}

TEST(Value, Comparisons) {
  const Value a(1, "bar"), b(2, "bar");
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  // Both sides are already in SI, so 1 bar equals 100000 Pa; the unit text used at construction
  // plays no part.
  EXPECT_TRUE(a == Value(100000, "Pa"));
  EXPECT_TRUE(One > 0.5);
  EXPECT_THROW((void)(a < Value(1, "K")), ErrorUnit);
  EXPECT_THROW((void)(a > 0.5), ErrorUnit);

  // Declared before the values that carry derivatives, so it is destroyed after them.
  ScopedContext dirs(1);
  Active x(2.0);
  x.setActive(0);
  const Value withDerivative(x, "K");
  const Value without(2, "K");
  // Equality looks at number and unit only; the derivative carried by the left side does not make
  // the two differ.
  EXPECT_TRUE(withDerivative == without);
  x.setInactive(0);
}

TEST(Value, Functions) {
  const Value e = exp(Zero);
  EXPECT_EQ(e.toDouble(), One.toDouble());
  EXPECT_EQ(e.unit(), One.unit());
  EXPECT_DOUBLE_EQ(log(Value(std::exp(2.0))).toDouble(), 2);
  EXPECT_DOUBLE_EQ(pow(Value(2.0), 10.0).toDouble(), 1024);
  EXPECT_DOUBLE_EQ(pow(Value(2.0), Value(3.0)).toDouble(), 8);
  EXPECT_DOUBLE_EQ(atan(One).toDouble(), M_PI / 4);
  Value flagged(0.5);
  flagged.setInput();
  // The flag of the argument is not passed on by cos, in contrast to the sign change and the
  // products above.
  EXPECT_FALSE(cos(flagged).input());

  // fabs keeps the unit and accepts any, since taking the absolute value leaves the dimension
  // alone; exp, log and the like need a dimensionless argument.
  const Value f = fabs(Value(-3, "K"));
  EXPECT_EQ(f.toDouble(), 3);
  EXPECT_EQ(f.unit(), kelvin);
  EXPECT_TRUE(isNan(Value(std::nan(""))));
  EXPECT_TRUE(isInfinite(Value(HUGE_VAL, "K")));
  EXPECT_FALSE(isInfinite(T0));
}

TEST(Value, RootExponentRules) {
  const Value s = sqrt(Value(4, "m2"));
  EXPECT_EQ(s.toDouble(), 2);
  EXPECT_EQ(s.unit(), metre);
  // A root divides each exponent, and they are whole numbers: 3 / 2 for the metre has no valid
  // result, so it is refused. Money and an unset unit come under the same check.
  EXPECT_THROW(sqrt(Value(4, "m3")), ErrorUnit);
  EXPECT_THROW(sqrt(Value(4, "\xe2\x82\xac")), ErrorUnit);  // money exponent 1
  EXPECT_THROW(sqrt(Value()), ErrorUnit);
  // Squaring doubles every exponent, money included, and the root halves them again: money 2
  // becomes 1 and metre -4 becomes -2. The number goes from 9 back to 3.
  const Value price = sqrt(Value(3, "\xe2\x82\xac/J") * Value(3, "\xe2\x82\xac/J"));
  EXPECT_DOUBLE_EQ(price.toDouble(), 3);
  EXPECT_EQ(price.unit(), UnitArray(0, 0, 0, -2, 0, -1, 0, 2, 1));

  const Value c = curt(Value(8, "m3"));
  EXPECT_DOUBLE_EQ(c.toDouble(), 2);
  EXPECT_EQ(c.unit(), metre);
  // The cube root of a negative number is NaN here, where std::cbrt would give -2. The unit is
  // valid, so nothing is thrown.
  EXPECT_TRUE(std::isnan(curt(Value(-8, "m3")).toDouble()));
  EXPECT_THROW(curt(Value(8, "m2")), ErrorUnit);
  EXPECT_THROW(curt(Value()), ErrorUnit);
  const Value vdw =
      curt(Value(27, "kmol^-2 m^5 kg s^-2") * Value(1, UnitArray(-1, 0, 0, -2, 0, 2, 0, -4, 0)));
  // The two units add up to exponents -3 for kmol, 3 for m, 3 for kg and -6 for s. Neither factor
  // is divisible by three alone, but the product is, giving -1, 1, 1 and -2.
  EXPECT_DOUBLE_EQ(vdw.toDouble(), 3);
  EXPECT_EQ(vdw.unit(), UnitArray(-1, 0, 0, 1, 0, 1, 0, -2, 0));

  Value v(1, "m3");
  v.divideUnit(2);  // no check: truncates
  EXPECT_EQ(v.unit(), metre);
  // forceUnit replaces the unit without comparing it with the old one or converting the number,
  // unlike an assignment.
  v.forceUnit(kelvin);
  EXPECT_EQ(v.unit(), kelvin);
}

// The derivatives of a number given in a unit become derivatives of the SI number.
TEST(Value, DerivativesFollowTheUnitFactor) {
  for (int n : {2, 6}) {  // dense and sparse storage
    // Opened anew in each round, so that n derivative directions exist while p and the values
    // built from it are in use.
    ScopedContext dirs(n);
    Active p(2.0);
    p.setActive(1);
    const Value inBar(p, "bar");
    EXPECT_EQ(inBar.toDouble(), 200000);
    // One step in p is one bar, so the derivative with respect to p is scaled by the same 100000
    // as the number.
    EXPECT_EQ(inBar.value().der(1), 100000) << n;
    EXPECT_EQ(inBar.value().der(0), 0) << n;

    const Value inCelsius(p, degC);
    EXPECT_DOUBLE_EQ(inCelsius.toDouble(), 275.15);
    // The offset of 273.15 shifts the number but not its slope, and the factor is 1.
    EXPECT_EQ(inCelsius.value().der(1), 1) << n;

    // Given exponents instead of a text, the constructor takes the number as SI already and scales
    // nothing.
    const Value inSI(p, pascal);
    EXPECT_EQ(inSI.value().der(1), 1) << n;

    // Product rule through units: (p bar)^2 / (1 bar) has derivative 2 p in SI per bar.
    const Value square = inBar * inBar / Value(1, "bar");
    EXPECT_EQ(square.unit(), pascal);
    // 200000 * 200000 / 100000 = 400000. The derivative is 2 * 200000 * 100000 / 100000, also
    // 400000, because p is 2.
    EXPECT_DOUBLE_EQ(square.toDouble(), 400000);
    EXPECT_DOUBLE_EQ(square.value().der(1), 400000) << n;

    // inactivated returns a copy without derivatives and leaves inBar as it is; clear, used on a
    // copy below, works in place and zeroes the number as well. Both keep the unit.
    const Value cleared = inBar.inactivated();
    EXPECT_EQ(cleared.toDouble(), 200000);
    EXPECT_EQ(cleared.value().der(1), 0) << n;
    EXPECT_EQ(cleared.unit(), pascal);

    Value zeroed(inBar);
    zeroed.clear();
    EXPECT_EQ(zeroed.toDouble(), 0);
    EXPECT_EQ(zeroed.value().der(1), 0) << n;
    EXPECT_EQ(zeroed.unit(), pascal);
    p.setInactive(1);
  }
}

// A class derived from Value is a right operand like a value.
struct Derived : Value {
  using Value::Value;
};

TEST(Value, DerivedRightOperand) {
  const Value v(2, "m");
  const Derived d(3, "m");
  EXPECT_EQ((v + d).toDouble(), 5);
  // Reaching the Value overload takes a derived-to-base conversion, so an operator template
  // accepting any type would match d better. The square metre shows that d still counts as a value
  // with a unit and not as a plain factor.
  EXPECT_EQ((v * d).unit(), UnitArray(0, 0, 0, 2, 0, 0, 0, 0, 0));
  EXPECT_EQ((d - v).toDouble(), 1);
  EXPECT_TRUE(v < d);
  EXPECT_TRUE(d == Value(3, "m"));
  EXPECT_THROW((void)(v + Derived(1, "K")), ErrorUnit);
}

}  // namespace

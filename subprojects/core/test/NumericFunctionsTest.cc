/*
 * Checks the numeric helpers for smoothing, averaging, friction, clipping and pressure drop
 * against values worked out by hand. Tables of cases run in loops, with SCOPED_TRACE naming the
 * row that failed. Tests of slopes first open a OneDirection context, then seed an input with
 * setDer(0, ...) and read der(0) from the result. The pressure drop tests share Drop, which
 * bundles the arguments and a model that collects the warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestModel.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/value/BaseActive.h"

namespace {

// Every ordered comparison with NaN is false, so these cases pin down which branch a helper falls
// into when its input is not a number.
const double nan = std::numeric_limits<double>::quiet_NaN();

Value K(double x) { return Value(x, "K"); }
Value bar(double x) { return Value(x, "bar"); }

// A derivative context with one direction for the length of a test.
struct OneDirection {
  // Contexts form a stack, so this push needs the pop in the destructor, which also runs when a
  // test is left early. Declare it before the values that carry derivatives, so that it is
  // destroyed after them.
  OneDirection() { BaseActive::rollContext(1); }
  ~OneDirection() { BaseActive::unRollContext(); }
};

TEST(NumericFunctions, Flatten) {
  struct Case {
    double x, w, d;
  };
  // The expected numbers fit exp(-u^5), with u the distance outside [0, 1]. At 1.5 and -0.5, u is
  // 0.5: the exponent is 0.5^5 = 0.03125 and the slope is 5 * 0.5^4 = 0.3125 times the weight,
  // negative above 1 and positive below 0. Inside the interval, and for NaN, the weight is 1 with
  // slope 0.
  const double e = std::exp(-0.03125);
  const Case cases[] = {
      {1.5, e, -0.3125 * e}, {0.5, 1.0, 0.0},       {0.0, 1.0, 0.0},
      {1.0, 1.0, 0.0},       {-0.5, e, 0.3125 * e}, {nan, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Starts at an odd value so that a slope that is never written shows up, above all in the rows
    // that expect 0.
    double d = 99.0;
    EXPECT_NEAR(flatten(c.x, &d), c.w, 1e-15);
    EXPECT_NEAR(d, c.d, 1e-15);
    EXPECT_NEAR(flatten(c.x, nullptr), c.w, 1e-15);
  }
}

TEST(NumericFunctions, PpositiveValuesAndSlopes) {
  struct Case {
    double p, expected;
  };
  // With u = p / 2e-5 the rows fit 2e-5 * (2 - u) / (3 - 2u) for u from 0 to 1. For example, p =
  // 1e-5 gives u = 0.5 and 2e-5 * 1.5 / 2 = 1.5e-5. Above that range p is returned unchanged;
  // below zero the value at 0 is held.
  const Case cases[] = {
      {-1.0, 4e-5 / 3.0}, {0.0, 4e-5 / 3.0}, {1e-5, 1.5e-5}, {2e-5, 2e-5}, {1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Value v = Ppositive(Value(c.p, "Pa"));
    EXPECT_NEAR(v.toDouble(), c.expected, 1e-18);
    EXPECT_EQ(v.unit(), Pmin.unit());
    EXPECT_NEAR(Ppositive(GenericActive<double>(c.p)).val(), c.expected, 1e-18);
  }
  OneDirection context;
  Value p(-1.0, "Pa");
  // Seeding with 1 makes der(0) of the result the slope itself. For negative p the value is
  // constant, yet the slope stays at 1/9, the one the curve has at 0, instead of dropping to zero.
  p.value_rw().setDer(0, 1.0);
  EXPECT_NEAR(Ppositive(p).value().der(0), 1.0 / 9.0, 1e-15);
  Value q(0.0, "Pa");
  q.value_rw().setDer(0, 1.0);
  EXPECT_NEAR(Ppositive(q).value().der(0), 1.0 / 9.0, 1e-12);  // continuous at 0
  GenericActive<double> a(-2.0);
  a.setDer(0, 1.0);
  EXPECT_NEAR(Ppositive(a).der(0), 1.0 / 9.0, 1e-15);
}

TEST(NumericFunctions, CalculateAverageTable) {
  struct Case {
    const char* option;
    double a, b, expected;
  };
  // 2^-52, the small positive result expected where no logarithmic mean exists, as when one
  // difference is zero or negative.
  const double eps = std::ldexp(1.0, -52);
  // "linearClipped" counts a negative difference as zero, so 10 and -4 average to 5. "LMTD" is (a
  // - b) / ln(a / b), with equal inputs returned as they are because the formula would be 0 / 0.
  // "CSTR" returns the second argument. "LmtdClipped" moves a difference that is too small or has
  // the wrong sign to 0.5 K in size before taking the mean.
  const Case cases[] = {
      {"linear", 10.0, 4.0, 7.0},
      {"linearClipped", 10.0, -4.0, 5.0},
      {"linearClipped", -3.0, 8.0, 4.0},
      {"linearClipped", 10.0, 4.0, 7.0},
      {"LMTD", 10.0, 10.0, 10.0},
      {"LMTD", 10.0, 5.0, 5.0 / std::log(2.0)},
      {"LMTD", 10.0, -1.0, eps},
      {"LMTD", 0.0, 3.0, eps},
      {"CSTR", 10.0, 4.0, 4.0},
      {"LmtdClipped", 3.0, 3.0, 3.0},
      {"LmtdClipped", 10.0, 5.0, 5.0 / std::log(2.0)},
      {"LmtdClipped", 0.3, -0.2, eps},
      // a lifted to 0.5 K: (0.5 - 10)^2 / ((0.2 - 10) ln(0.5 / 10))
      {"LmtdClipped", 0.2, 10.0, 90.25 / (-9.8 * std::log(0.05))},
      // b lifted to -0.5 K: (-10 + 0.5)^2 / ((-10 - 0.1) ln(-10 / -0.5))
      {"LmtdClipped", -10.0, 0.1, 90.25 / (-10.1 * std::log(20.0))},
      // opposite signs, b smaller: b replaced by 0.5 K
      {"LmtdClipped", 10.0, -4.0, 90.25 / (14.0 * std::log(20.0))},
      // opposite signs, a smaller: a replaced by -0.5 K
      {"LmtdClipped", 2.0, -6.0, 30.25 / (8.0 * std::log(1.0 / 12.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    Value result;
    calculateAverage(c.option, K(c.a), K(c.b), result);
    EXPECT_NEAR(result.toDouble(), c.expected, 1e-12 * (1.0 + std::fabs(c.expected)));
    EXPECT_EQ(result.unit(), K(1.0).unit());
  }
  Value result;
  try {
    calculateAverage("geometric", K(1.0), K(2.0), result);
    FAIL() << "an unknown option must throw";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("MTD option"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("geometric"), std::string::npos) << e.message();
  }
}

TEST(NumericFunctions, LmtdKeepsTheSlopesOfTheMeanWhenItCollapses) {
  OneDirection context;
  Value a = K(10.0), b = K(-1.0);
  // Only a varies, with slope 2, so the arithmetic mean has slope (2 + 0) / 2 = 1. That slope must
  // survive although the value itself has collapsed to the small constant.
  a.value_rw().setDer(0, 2.0);
  Value result;
  calculateAverage("LMTD", a, b, result);
  EXPECT_NEAR(result.value().der(0), 1.0, 1e-15);
}

TEST(NumericFunctions, FrictionFactor) {
  const Value dimensionless(1.0);
  EXPECT_EQ(frictionFactor(Value(0.0), Value(1e-4)).toDouble(), 0.0);
  EXPECT_EQ(frictionFactor(Value(-5.0), Value(1e-4)).toDouble(), 0.0);
  const double f = frictionFactor(Value(1e5), Value(1e-4)).toDouble();
  // Colebrook-White for Re 1e5 and e 1e-4 gives about 0.0185.
  EXPECT_NEAR(f, 0.0185, 0.0185 * 0.01);
  // One Newton step from A, written out for Re 1e4 and e 1e-3.
  const double Re = 1e4, e = 1e-3;
  // A is a first guess for 1 / sqrt(f). s / Re is e / 3.7 + 2.51 A / Re, the argument of the
  // logarithm in Colebrook-White, and 2.18 is 2 * 2.51 / ln(10) from its derivative. B is thus the
  // guess after one Newton step, and f = 1 / B^2.
  const double A = (0.774 * std::log(Re) - 1.41) / (1 + 1.32 * std::sqrt(e));
  const double s = Re * e / 3.7 + 2.51 * A;
  const double B = A - (A + 2 * std::log10(s / Re)) / (1 + 2.18 / s);
  EXPECT_NEAR(frictionFactor(Value(Re), Value(e)).toDouble(), 1 / (B * B), 1e-14);
  // Relative roughness is limited to the range 1e-6 to 0.05: a smooth pipe counts as 1e-6, and 0.1
  // gives the same factor as 0.05.
  EXPECT_EQ(frictionFactor(Value(Re), Value(0.0)).toDouble(),
            frictionFactor(Value(Re), Value(1e-6)).toDouble());
  EXPECT_EQ(frictionFactor(Value(Re), Value(0.1)).toDouble(),
            frictionFactor(Value(Re), Value(0.05)).toDouble());
}

// Laminar flow follows Hagen-Poiseuille, f = 64/Re, at any roughness; turbulent flow the
// Colebrook-White equation (Colebrook 1939, the curves of Moody's 1944 chart), here solved to
// convergence to five digits; between Re 2000 and 4000 the two are weighted linearly in Re.
TEST(NumericFunctions, FrictionFactorLaminarAndTurbulent) {
  struct Case {
    double Re, e, f, rel;
  } const cases[] = {
      // At Re 300 the turbulent law would give 0.1004, 53 % low; the second row has the default
      // pipe's roughness.
      {300, 1e-6, 64.0 / 300, 1e-15}, {300, 1.1425e-3, 64.0 / 300, 1e-15},
      {1000, 1e-6, 0.064, 1e-15},     {2000, 0.05, 0.032, 1e-15},
      {4000, 1e-6, 0.039908, 1e-4},   {1e5, 1e-6, 0.017995, 1e-4},
      {1e5, 1e-4, 0.018514, 1e-4},    {1e6, 1e-3, 0.019943, 1e-4},
      {1e7, 1e-5, 0.0089957, 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Re);
    EXPECT_NEAR(frictionFactor(Value(c.Re), Value(c.e)).toDouble(), c.f, c.rel * c.f);
  }
  // Continuous at both ends of the transition, rising through it, and the slope in Re that
  // the weights give is carried.
  const double e = 1e-4;
  auto f = [&](double Re) { return frictionFactor(Value(Re), Value(e)).toDouble(); };
  // The points lie a billionth to either side of each end, so a jump between the formulas would
  // exceed the tolerance.
  for (double end : {2000.0, 4000.0}) EXPECT_NEAR(f(end * (1 - 1e-9)), f(end * (1 + 1e-9)), 1e-9);
  EXPECT_LT(f(2500), f(3500));
  OneDirection context;
  // One point for each regime: laminar, transition and turbulent.
  for (double Re : {1000.0, 3000.0, 1e5}) {
    SCOPED_TRACE(Re);
    Value active(Re);
    active.value_rw().setDer(0, 1.0);
    const double h = 1e-4 * Re;
    // The carried derivative is compared with a central difference. The step is 1e-4 of Re, 0.3 at
    // Re 3000, so both points stay in the regime under test. The tolerance scales with f / Re, the
    // natural size of this slope.
    EXPECT_NEAR(frictionFactor(active, Value(e)).value().der(0), (f(Re + h) - f(Re - h)) / (2 * h),
                1e-7 * f(Re) / Re);
  }
}

TEST(NumericFunctions, Clipping) {
  Value x = K(5.0);
  clipup(x, K(0.0), K(3.0));
  EXPECT_EQ(x.toDouble(), 3.0);
  // NaN fails both comparisons, so the two functions part here: clipup ends at the upper limit,
  // clipdown at the lower one.
  x = K(nan);
  clipup(x, K(0.0), K(3.0));
  EXPECT_EQ(x.toDouble(), 3.0);
  x = K(nan);
  clipdown(x, K(0.0), K(3.0));
  EXPECT_EQ(x.toDouble(), 0.0);
  x = K(2.0);
  clipup(x, K(4.0), K(1.0));  // lo > hi: ends at lo
  EXPECT_EQ(x.toDouble(), 4.0);
  x = K(2.0);
  clipdown(x, K(4.0), K(1.0));
  EXPECT_EQ(x.toDouble(), 4.0);
  x = K(-7.0);
  // A limit of zero means no limit, so -7 passes unchanged.
  clipabs(x, K(0.0));
  EXPECT_EQ(x.toDouble(), -7.0);
  // Only the size of the limit counts, and x keeps its sign: -7 with limit -2 becomes -2.
  clipabs(x, K(-2.0));
  EXPECT_EQ(x.toDouble(), -2.0);
  x = K(9.0);
  clipabs(x, K(2.0));
  EXPECT_EQ(x.toDouble(), 2.0);
  x = K(nan);
  clipabs(x, K(2.0));
  EXPECT_EQ(x.toDouble(), 0.0);
  EXPECT_EQ(x.unit(), K(1.0).unit());
  x = K(1.0);
  // x is in kelvin and the limits are in bar, which must raise an error rather than compare bare
  // numbers.
  EXPECT_NE(errorOf([&] { clipup(x, bar(0.0), bar(1.0)); }), "no error");
}

TEST(NumericFunctions, NearepsAndParts) {
  EXPECT_TRUE(neareps(1.0, 1.0 + 1e-9, 1e-8));
  // For plain doubles the tolerance is relative, so zero is not near 1e-9. The overload for Value
  // below accepts the same pair.
  EXPECT_FALSE(neareps(0.0, 1e-9, 1e-8));
  EXPECT_TRUE(neareps(Value(0.0), Value(1e-9), 1e-8));
  EXPECT_TRUE(neareps(Value(1.0), Value(1.0 + 1e-9), 1e-8));
  EXPECT_FALSE(neareps(Value(1.0), Value(1.1), 1e-8));
  EXPECT_EQ(pos(2.5), 2.5);
  EXPECT_EQ(pos(-2.5), 0.0);
  EXPECT_EQ(pos(nan), 0.0);
  EXPECT_EQ(neg(-2.5), -2.5);
  EXPECT_EQ(neg(2.5), 0.0);
  EXPECT_EQ(neg(nan), 0.0);
}

// The option names the given quantity, "D", "P" or "K", and run overwrites the dependent ones
// among D, P and Kf. By default clipping sets in above beta * Dmax = 0.9 bar, and K w^2 is 1 * 2^2
// = 4 bar.
struct Drop {
  TestModel model = makeModel("U");
  Value D = bar(0.0), Dmax = bar(1.0), beta = Value(0.9), Pin = bar(5.0), P = bar(0.0);
  Value w = Value(2.0, "kg/s");
  Value Kf = bar(1.0) / Value(1.0, "kg/s") / Value(1.0, "kg/s");
  void run(const char* option) { pressureDrop(&model, option, D, Dmax, beta, Pin, P, Kf, w, "f"); }
};

TEST(NumericFunctions, PressureDropGivenDrop) {
  Drop d;
  d.D = bar(2.0);
  d.run("D");
  // The drop of 2 bar is cut to 0.9 bar for the outlet only, 5 - 0.9 = 4.1 bar. D keeps the
  // requested 2 bar, and Kf is derived from that value, not from the clipped one.
  EXPECT_NEAR(d.P.toDouble(), 4.1e5, 1e-6);
  EXPECT_NEAR(d.D.toDouble(), 2e5, 1e-9);
  EXPECT_NEAR(d.Kf.toDouble(), 2e5 / 4.0, 1e-9);
  EXPECT_EQ(d.model.warnings.value, std::vector<std::string>{"DeltaP clipped"});
  Drop e;
  e.D = bar(0.5);
  e.run("D");
  EXPECT_NEAR(e.P.toDouble(), 4.5e5, 1e-6);
  EXPECT_TRUE(e.model.warnings.value.empty());
}

TEST(NumericFunctions, PressureDropGivenOutletPressure) {
  Drop d;
  d.P = bar(4.5);
  d.run("P");
  EXPECT_NEAR(d.D.toDouble(), 0.5e5, 1e-9);
  EXPECT_NEAR(d.Kf.toDouble(), 0.5e5 / 4.0, 1e-9);
  EXPECT_TRUE(d.model.warnings.value.empty());
}

TEST(NumericFunctions, PressureDropGivenCoefficient) {
  Drop d;  // K w^2 = 4 bar, beyond 0.9 bar
  d.run("K");
  EXPECT_NEAR(d.D.toDouble(), 4e5, 1e-9);
  // The factor 2 is the square root of K w^2 over Dmax, 4 bar / 1 bar. The clipped drop nears Dmax
  // without reaching it: 2 / (2 + 0.1054) gives about 0.95 bar.
  const double expected = 5e5 - 1e5 * 2.0 / (2.0 + (0.1 / 0.9) * std::sqrt(0.9));
  EXPECT_NEAR(d.P.toDouble(), expected, 1e-6);
  EXPECT_EQ(d.model.warnings.value.size(), 1u);
  // Where K w^2 equals beta * Dmax the clipped drop is beta * Dmax.
  Drop edge;
  edge.w = Value(std::sqrt(0.9), "kg/s");
  edge.Dmax = bar(1.0 - 1e-12);  // just past the threshold, into the clipped branch
  edge.run("K");
  EXPECT_NEAR(edge.P.toDouble(), 5e5 - 0.9e5, 1e-3);
  Drop small;
  small.w = Value(0.5, "kg/s");
  small.run("K");
  EXPECT_NEAR(small.P.toDouble(), 5e5 - 0.25e5, 1e-6);
  EXPECT_TRUE(small.model.warnings.value.empty());
}

TEST(NumericFunctions, PressureDropWithoutFlowKeepsTheCoefficientFinite) {
  for (const char* option : {"D", "P"}) {
    Drop d;
    // Kf would be D / w^2, a division by zero. It must keep its starting value instead, 1 bar or
    // 1e5 Pa per (kg/s)^2. D and P are set to agree with each other, so both options expect an
    // outlet of 4.7 bar.
    d.w = Value(0.0, "kg/s");
    d.D = bar(0.3);
    d.P = bar(4.7);
    d.run(option);
    EXPECT_TRUE(std::isfinite(d.Kf.toDouble())) << option;
    EXPECT_NEAR(d.Kf.toDouble(), 1e5, 1e-9) << option;
    EXPECT_NEAR(d.P.toDouble(), 4.7e5, 1e-6) << option;
  }
}

TEST(NumericFunctions, PressureDropUnknownOption) {
  Drop d;
  const std::string message = errorOf([&] { d.run("X"); });
  EXPECT_NE(message.find("pressure option"), std::string::npos) << message;
}

}  // namespace

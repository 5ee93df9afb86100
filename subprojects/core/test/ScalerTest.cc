/*
 * Checks a scaler that maps a physical value x to a scaled value X and back, with the derivatives
 * dX and dx of the two maps. The tests compare each mode with worked values, then check over many
 * ranges that the maps invert each other and that the derivatives match finite differences. Others
 * cover extreme scaled values, the centre of the range, and bounds that setup must refuse with a
 * given text. A refused setup has to leave the scaler working with its previous mode and bounds.
 */
#include "orvan/core/Scaler.h"
#include "orvan/utility/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Orvan::Utility::ScalingMode;

const double pi = 3.141592653589793;

struct Range {
  ScalingMode mode;
  double xmin, xmax, ymin, ymax;
};

// Worked values: one line per (mode, bounds, x) with the expected X(x), and
// the expected x(X) at the returned X is x itself.
struct Point {
  Range r;
  double x, X;
};

TEST(Scaler, WorkedValues) {
  // The exponent that fits the power map to both ends: X = 2 * (x / 100)^k must give 1 at x = 1,
  // so 0.01^k = 0.5 and k is about 0.1505. At x = 10 this gives 2 * 0.7071, about 1.414.
  const double k1power = std::log(0.5) / std::log(0.01);
  // Worked example for linear: 250 lies a quarter of the way from 200 to 400, so X = -1 + 0.25 * 2
  // = -0.5. With the negative log range, -10 is two of the three decades from -1000 to -1, so X =
  // 1 + 2 = 3.
  const Point points[] = {
      {{ScalingMode::noscaling, 0, 1, 0, 1}, 123.5, 123.5},
      {{ScalingMode::linear, 0, 10, 0, 1}, 5, 0.5},
      {{ScalingMode::linear, 0, 10, 0, 1}, 10, 1},
      {{ScalingMode::linear, 200, 400, -1, 1}, 250, -0.5},
      {{ScalingMode::power, 1, 100, 1, 2}, 100, 2},
      {{ScalingMode::power, 1, 100, 1, 2}, 1, 1},
      {{ScalingMode::power, 1, 100, 1, 2}, 10, std::pow(0.1, k1power) * 2},
      {{ScalingMode::arctangent, 0, 2, 0, 2}, 0, 0},
      {{ScalingMode::arctangent, 0, 2, 0, 2}, 1, 1},
      {{ScalingMode::arctangent, 0, 2, 0, 2}, 2, 2},
      {{ScalingMode::arctangentExclusive, 0, 1, 0, 1}, 0.5, 0.5},
      {{ScalingMode::arctangentExclusive, 0, 1, 0, 1}, 0.75, 1.5},
      {{ScalingMode::arctangentpower, 0, 2, 0, 2}, 0, 0},
      {{ScalingMode::arctangentpower, 0, 2, 0, 2}, 1, 1},
      {{ScalingMode::arctangentpower, 0, 2, 0, 2}, 2, 2},
      {{ScalingMode::rational, 0, 1, 0, 1}, 0.5, 0.5},
      {{ScalingMode::rational, 0, 1, 0, 1}, 0.75, 0.5 + 0.25 * 0.1 / (0.75 * 0.25)},
      {{ScalingMode::log, 1, 1000, 0, 3}, 1, 0},
      {{ScalingMode::log, 1, 1000, 0, 3}, 100, 2},
      {{ScalingMode::log, 1, 1000, 0, 3}, 1000, 3},
      {{ScalingMode::log, -1000, -1, 1, 4}, -10, 3},
  };
  for (const auto& p : points) {
    const Scaler s(p.r.mode, p.r.xmin, p.r.xmax, p.r.ymin, p.r.ymax);
    const std::string what = s.tostring() + " x=" + std::to_string(p.x);
    // The 1 in the tolerance keeps it above zero where the expected value is 0; the other term
    // makes it relative for large values.
    EXPECT_NEAR(s.X(p.x), p.X, 1e-12 * (1 + std::fabs(p.X))) << what;
    EXPECT_NEAR(s.x(p.X), p.x, 1e-12 * (1 + std::fabs(p.x))) << what;
  }
  const Scaler linear(ScalingMode::linear, 0, 10, 0, 1);
  EXPECT_DOUBLE_EQ(linear.dX(3), 0.1);
  EXPECT_DOUBLE_EQ(linear.dx(0.3), 10);
  EXPECT_NEAR(k1power, 0.1505149978319906, 1e-16);
}

// For every mode and several ranges: the maps invert each other, dX and dx
// agree with central differences of X and x, and their product is one.
TEST(Scaler, MapsAndDerivativesAgreeForEveryMode) {
  // The widths run from about 1 to almost 1e7, and some ranges are negative, so no step or
  // tolerance below may be a fixed number.
  const Range ranges[] = {
      {ScalingMode::noscaling, -5, 5, 0, 1},
      {ScalingMode::linear, 250, 400, 0, 1},
      {ScalingMode::linear, 1e5, 1e7, -2, 3},
      {ScalingMode::power, 1, 100, 1, 2},
      {ScalingMode::power, 1e3, 1e6, 0.5, 4},
      {ScalingMode::power, -100, -1, -2, -1},
      {ScalingMode::arctangent, 0, 2, 0, 2},
      {ScalingMode::arctangent, 200, 600, -1, 1},
      {ScalingMode::arctangentExclusive, 0, 1, 0, 1},
      {ScalingMode::arctangentExclusive, 1e4, 1e6, 0, 10},
      {ScalingMode::arctangentpower, 0, 2, 0, 2},
      {ScalingMode::arctangentpower, 200, 600, 0, 1},
      {ScalingMode::rational, 0, 1, 0, 1},
      {ScalingMode::rational, 1e5, 5e5, -1, 1},
      {ScalingMode::log, 1, 1000, 0, 3},
      {ScalingMode::log, 1e-6, 1, -1, 1},
      {ScalingMode::log, -1000, -1, 1, 4},
  };
  for (const auto& r : ranges) {
    const Scaler s(r.mode, r.xmin, r.xmax, r.ymin, r.ymax);
    // Keep these strictly between 0 and 1. The exclusive and rational maps grow without limit at
    // the bounds, and the differences below also need room on both sides of x.
    for (double f : {0.05, 0.2, 0.37, 0.51, 0.8, 0.95}) {
      const double x = r.xmin + f * (r.xmax - r.xmin);
      const std::string what = s.tostring() + " [" + std::to_string(r.xmin) + ", " +
                               std::to_string(r.xmax) + "] x=" + std::to_string(x);
      const double X = s.X(x);
      EXPECT_NEAR(s.x(X), x, 1e-9 * (std::fabs(x) + std::fabs(r.xmax - r.xmin))) << what;

      const double hx = 1e-6 * (r.xmax - r.xmin);
      // Central difference: its error shrinks with the square of the step, which is why a relative
      // tolerance of 1e-5 is enough.
      const double fdX = (s.X(x + hx) - s.X(x - hx)) / (2 * hx);
      EXPECT_NEAR(s.dX(x), fdX, 1e-5 * std::fabs(fdX) + 1e-12) << what;

      // a step in X that moves x by about 1e-6 of its range
      const double hX = 1e-6 * (r.xmax - r.xmin) * std::fabs(s.dX(x));
      const double fdx = (s.x(X + hX) - s.x(X - hX)) / (2 * hX);
      EXPECT_NEAR(s.dx(X), fdx, 1e-5 * std::fabs(fdx) + 1e-12) << what;

      // The slopes of a map and its inverse at matching points are reciprocal.
      EXPECT_NEAR(s.dX(x) * s.dx(X), 1.0, 1e-9) << what;
    }
  }
}

TEST(Scaler, BoundedModesKeepXInsideTheirRange) {
  // This name hides the C function atan inside the test, so the calls below have to be written
  // std::atan.
  const Scaler atan(ScalingMode::arctangent, 0, 2, 0, 2);
  const Scaler excl(ScalingMode::arctangentExclusive, 0, 1, 0, 1);
  const Scaler rat(ScalingMode::rational, 0, 1, 0, 1);
  const Scaler lg(ScalingMode::log, 1e-3, 10, 0, 1);
  for (double X : {-1e6, -1000.0, -3.0, 0.0, 0.3, 7.0, 1000.0, 1e6}) {
    // The arctangent stays below pi/2, and pi/2 divided by atan(1) = pi/4 is 2. So x stays between
    // -1 and 3: this mode may pass its bounds 0 and 2, but only by a limited amount.
    EXPECT_LT(atan.x(X), 1 + 1.5707963267948966 / std::atan(1.0)) << X;
    EXPECT_GT(atan.x(X), 1 - 1.5707963267948966 / std::atan(1.0)) << X;
    EXPECT_GT(excl.x(X), 0.0) << X;
    EXPECT_LT(excl.x(X), 1.0) << X;
    EXPECT_GT(rat.x(X), 0.0) << X;
    EXPECT_LT(rat.x(X), 1.0) << X;
  }
  // The scaled values stay moderate here because the inverse is exponential: one unit of X is four
  // decades, so X = -50 gives 10^(-203), still above zero in a double. At -1e6 the result would
  // underflow to 0.
  for (double X : {-50.0, -1.0, 0.0, 2.0, 50.0}) EXPECT_GT(lg.x(X), 0.0) << X;
  // 0.5 + atan(999.5) / pi is about 0.99968. The rational map below comes closer to its bound,
  // leaving about 0.05 / 999.5 = 0.00005.
  EXPECT_NEAR(excl.x(1000), 0.99968, 5e-6);
  EXPECT_NEAR(excl.x(-1000), 0.00032, 5e-6);
  EXPECT_NEAR(rat.x(1000), 0.99995, 5e-7);
  EXPECT_NEAR(rat.x(-1000), 0.00005, 5e-7);
  EXPECT_EQ(rat.x(0.5), 0.5);  // centre exactly
  EXPECT_NEAR(excl.x(0.5), 0.5, 1e-15);
  // the limit of dx/dX at the centre: (xmid - xmin)(xmax - xmid)/k1
  EXPECT_NEAR(rat.dx(0.5), 0.25 / 0.1, 1e-12);
  // close to the centre the derivative keeps its digits (no cancellation to 0)
  EXPECT_NEAR(rat.dx(0.5 + 1e-9), 2.5, 1e-6);
  // The slope 2.5 times the offset 1e-9 gives 2.5e-9.
  EXPECT_NEAR(rat.x(0.5 + 1e-9), 0.5 + 2.5e-9, 1e-15);
  EXPECT_NEAR(rat.X(rat.x(0.5 - 1e-10)), 0.5 - 1e-10, 1e-15);
}

TEST(Scaler, ArctangentPowerDerivativeIsFiniteAtTheCentre) {
  const Scaler s(ScalingMode::arctangentpower, 0, 2, 0, 2);
  // 1 is the middle of 0..2, where the offset from the centre is zero and a power of it could turn
  // the derivative into infinity or NaN.
  const double d = s.dX(1.0);
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_TRUE(std::isfinite(s.dx(1.0)));
}

struct Refusal {
  Range r;
  // The reason that must end the message, after the fixed error type.
  const char* detail;
};

TEST(Scaler, RefusedBoundsAndTheirTexts) {
  // The order of the checks shows here: with both pairs equal, as in 5, 5, 0, 0, the x bounds are
  // reported. Equal bounds are refused even for noscaling, while zero and mixed signs matter only
  // to the modes that take ratios.
  const Refusal cases[] = {
      {{ScalingMode::noscaling, 0, 0, 0, 1}, "xmin and xmax must be different"},
      {{ScalingMode::linear, 1, 2, 3, 3}, "ymin and ymax must be different"},
      {{ScalingMode::log, 5, 5, 0, 0}, "xmin and xmax must be different"},
      {{ScalingMode::power, 0, 1, 1, 2},
       "xmin must be non-null with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::power, 1, 0, 1, 2},
       "xmax must be non-null with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::power, -1, 1, 1, 2},
       "xmin and xmax must have the same sign with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::power, 1, 2, 0, 2},
       "ymin must be non-null with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::power, 1, 2, 1, 0},
       "ymax must be non-null with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::power, 1, 2, -1, 2},
       "ymin and ymax must have the same sign with Orvan::Utility::ScalingMode::power"},
      {{ScalingMode::log, 0, 1, 0, 1},
       "xmin must be non-null with Orvan::Utility::ScalingMode::log"},
      {{ScalingMode::log, 1, 0, 0, 1},
       "xmax must be non-null with Orvan::Utility::ScalingMode::log"},
      {{ScalingMode::log, -1, 1, 0, 1},
       "xmin and xmax must have the same sign with Orvan::Utility::ScalingMode::log"},
  };
  for (const auto& c : cases) {
    try {
      Scaler s(c.r.mode, c.r.xmin, c.r.xmax, c.r.ymin, c.r.ymax);
      ADD_FAILURE() << "accepted: " << c.detail;
    } catch (const ErrorScaler& e) {
      const std::string& m = e.message();
      EXPECT_EQ(m.substr(0, 30), "Error was thrown by function: ") << m;
      const std::string tail = std::string("Error type: Scaler error") + c.detail + "\n";
      // Guards the subtraction below: the sizes are unsigned, so a shorter message would wrap
      // round and make substr() throw.
      ASSERT_GE(m.size(), tail.size());
      EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
      // The constructor was called, yet the message names setup, so both ways in share one set of
      // checks.
      EXPECT_NE(m.find("Scaler::setup"), std::string::npos) << m;
    }
  }
}

TEST(Scaler, UnknownModeIsASmartEnumError) {
  // Values on both sides of the valid modes; the message names either of them Null.
  for (int mode : {0, 9}) {
    try {
      Scaler s(static_cast<ScalingMode>(mode), 0, 1, 0, 1);
      ADD_FAILURE() << mode;
    } catch (const ErrorSmartEnum& e) {
      const std::string& m = e.message();
      const std::string tail = "Smart enumerator error: Unrecognized scaling mode: Null\n";
      ASSERT_GE(m.size(), tail.size());
      EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
    }
  }
  // a scaler that got an unknown mode some other way refuses every map
  Scaler s(ScalingMode::linear, 0, 1, 0, 1);
  EXPECT_THROW(s.setup(static_cast<ScalingMode>(9), 0, 1, 0, 1), ErrorSmartEnum);
  EXPECT_EQ(s.tostring(), "linear");  // refused setup changed nothing
}

TEST(Scaler, RefusedSetupKeepsTheWorkingScaler) {
  Scaler s(ScalingMode::power, 1, 100, 1, 2);
  // The bounds must be checked before any member is changed. A setup that stored -1 first and then
  // threw would fail the checks that follow.
  EXPECT_THROW(s.setup(ScalingMode::power, -1, 100, 1, 2), ErrorScaler);
  EXPECT_EQ(s.tostring(), "power");
  EXPECT_EQ(s.xmin(), 1);
  EXPECT_NEAR(s.X(100), 2, 1e-14);
  EXPECT_NEAR(s.X(1), 1, 1e-14);
  // The short form obeys the same rule: equal y bounds are refused and the old ymax of 2 stays.
  EXPECT_THROW(s.setup(3, 3), ErrorScaler);
  EXPECT_EQ(s.ymax(), 2);
}

TEST(Scaler, TwoArgumentSetupReRangesTheScaledSide) {
  Scaler s(ScalingMode::linear, 0, 1, 0, 1);
  // Sets only ymin and ymax; the mode and the x bounds carry over, so 0..1 now maps to 2..3.
  s.setup(2, 3);
  EXPECT_EQ(s.tostring(), "linear");
  EXPECT_EQ(s.xmin(), 0);
  EXPECT_EQ(s.xmax(), 1);
  EXPECT_DOUBLE_EQ(s.X(0), 2);
  EXPECT_DOUBLE_EQ(s.X(1), 3);
  EXPECT_EQ(s.deltay(), 1);
  EXPECT_EQ(s.deltax(), 1);
}

TEST(Scaler, DefaultIsNoScaling) {
  // Without arguments both maps are the identity, for values of any size or sign, and both slopes
  // are 1.
  const Scaler s;
  EXPECT_EQ(s.tostring(), "noscaling");
  EXPECT_EQ(s.X(-7.25), -7.25);
  EXPECT_EQ(s.x(3.5), 3.5);
  EXPECT_EQ(s.dX(1e9), 1.0);
  EXPECT_EQ(s.dx(0), 1.0);
}

TEST(Scaler, NanBoundsPassTheChecks) {
  const double nan = std::nan("");
  // A comparison for equality with NaN is false, so the test for equal bounds does not fire and
  // the constructor accepts them. Callers that need real bounds must check for NaN themselves.
  EXPECT_NO_THROW(Scaler(ScalingMode::linear, nan, 1, 0, 1));
}

}  // namespace

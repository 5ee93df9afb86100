// Barin-type Gibbs-energy sets and groups, the heat routes built on them and the solid
// component kinds: worked numbers, the thermodynamic identities through the automatic
// derivatives, continuity at range ends, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "orvan/components/ComponentBiochem.h"
#include "orvan/components/ComponentBkk.h"
#include "orvan/components/ComponentSolid.h"
#include "orvan/components/GroupBkk.h"
#include "orvan/components/ParameterBkk.h"
#include "orvan/components/RouteHeatLiquidBkk.h"
#include "orvan/components/RouteHeatSolidBkk.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

// The no-set marker is a compile-time constant, so other static initialisers may use it.
static_assert(ParameterBkk::Zero.xmin() == 0.0 && ParameterBkk::Zero.xmax() == 0.0);

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// g = A + B T + C T ln T + D T^2 + E T^3 + G/T, T in [298.15, 800] K.
constexpr double A = -4.0e8, B = -1.0e5, C = -2.5e4, D = -4.0, E = 1.0e-4, G = 1.0e9;
// F and H are 0 in this set, so the reference formulas below carry no terms for them. Many tests
// share the three sets; changing a coefficient here also changes the literal numbers expected
// further down.
const ParameterBkk low(298.15, 800, A, B, C, D, E, 0, G, 0);
// A second modification above it, and one below, touching exactly.
const ParameterBkk high(800, 1500, -3.9e8, -2.0e5, -4.0e4, 0, 0, 0, 0, 0);
// The three sets touch in temperature but not in value: at 800 K low has h = -3.7504e8 and high
// has -3.58e8. Checks of continuity or slope must therefore stay away from the joints.
const ParameterBkk cold(100, 298.15, -3.8e8, -5.0e4, -2.0e4, 0, 0, 0, 0, 0);

// The in-range formulas written out term by term (no nesting) as the reference.
double gRef(double T) {
  return A + B * T + C * T * std::log(T) + D * T * T + E * T * T * T + G / T;
}
double hRef(double T) { return A - C * T - D * T * T - 2 * E * T * T * T + 2 * G / T; }
// This is -dg/dT; the 1 + ln T comes from the product rule on T ln T. hRef is then gRef + T *
// sRef.
double sRef(double T) {
  return -B - C * (1 + std::log(T)) - 2 * D * T - 3 * E * T * T + G / (T * T);
}
double cpRef(double T) { return -C - 2 * D * T - 6 * E * T * T - 2 * G / (T * T); }

// Value and derivative in T of f at t (one direction).
template <class F>
std::pair<double, double> withSlope(F f, double t) {
  // The context opens one derivative direction, T is seeded in it, and the result must be read
  // before the context is closed again. T is made inactive first.
  BaseActive::rollContext(1);
  Active T(t);
  T.setActive(0);
  Active y = f(T);
  std::pair<double, double> r(y.val(), y.der(0));
  T.setInactive(0);
  BaseActive::unRollContext();
  return r;
}

// Checks one set against hand-worked numbers, then against the written-out formulas at both range
// ends and in between.
TEST(BarinSet, WorkedNumbersAt500K) {
  // Hand-computed: cp = 25000 + 8*500 - 6e-4*500^2 - 2e9/500^2 = 20850 J/(kmol*K),
  // h = -4e8 + 2.5e4*500 + 4*500^2 - 2e-4*500^3 + 2e9/500 = -3.82525e8 J/kmol.
  const Active T(500.0);
  // The four numbers are tied together by g = h - T s: -382525000 - 500 * 288290.2025 =
  // -526670101.23.
  const struct {
    ParameterBkk::property p;
    double expected;
  } cases[] = {{ParameterBkk::gibbs, -526670101.2302774},
               {ParameterBkk::enthalpy, -382525000.0},
               {ParameterBkk::entropy, 288290.2024605548},
               {ParameterBkk::heatCapacity, 20850.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_NEAR(low.calculate_(c.p, T).val(), c.expected, 1e-12 * std::fabs(c.expected));
  }
  for (double t : {298.15, 450.0, 800.0}) {
    EXPECT_NEAR(low.calculate_(ParameterBkk::gibbs, Active(t)).val(), gRef(t),
                1e-12 * std::fabs(gRef(t)));
    EXPECT_NEAR(low.calculate_(ParameterBkk::enthalpy, Active(t)).val(), hRef(t),
                1e-12 * std::fabs(hRef(t)));
    EXPECT_NEAR(low.calculate_(ParameterBkk::entropy, Active(t)).val(), sRef(t),
                1e-12 * std::fabs(sRef(t)));
    // The looser bound allows for cancellation: at 298.15 K about 27385 minus 22499 and 53 leaves
    // a cp of only 4833, so rounding weighs more than in the other quantities.
    EXPECT_NEAR(low.calculate_(ParameterBkk::heatCapacity, Active(t)).val(), cpRef(t),
                1e-11 * std::fabs(cpRef(t)));
  }
  // An unknown selector evaluates to 0.
  EXPECT_EQ(low.calculate_(static_cast<ParameterBkk::property>(7), T).val(), 0.0);
}

// The five temperatures reach each branch of the lookup: 60 K extrapolates below cold, 200, 500
// and 1000 K fall inside cold, low and high, and 2500 K extrapolates above high.
TEST(BarinSet, IdentitiesThroughTheAutomaticDerivatives) {
  const GroupBkk group({cold, low, high});
  // In each set, below and above the group: h = g + T s, s = -dg/dT, cp = dh/dT = T ds/dT.
  for (double t : {60.0, 200.0, 500.0, 1000.0, 2500.0}) {
    SCOPED_TRACE(t);
    auto [g, dg] = withSlope([&](const Active& T) { return group.g(T); }, t);
    auto [h, dh] = withSlope([&](const Active& T) { return group.h(T); }, t);
    auto [s, ds] = withSlope([&](const Active& T) { return group.s(T); }, t);
    const double cp = group.cp(Active(t)).val();
    EXPECT_NEAR(h, g + t * s, 1e-10 * std::fabs(h));
    // The slopes come from the separately coded chain rule, so this catches a value and a
    // derivative formula that have drifted apart.
    EXPECT_NEAR(-dg, s, 1e-9 * std::fabs(s));
    EXPECT_NEAR(dh, cp, 1e-8 * std::fabs(cp));
    EXPECT_NEAR(t * ds, cp, 1e-8 * std::fabs(cp));
  }
}

// A group of one set is used because neighbouring sets jump at their joints, which would hide
// whether the extrapolation itself is continuous.
TEST(BarinSet, ExtrapolationContinuesTheRangeWithTheHeatCapacityHeld) {
  const GroupBkk group({low});
  const double eps = 1e-7;
  for (double end : {298.15, 800.0}) {
    SCOPED_TRACE(end);
    // The inner side of the range is above 298.15 K but below 800 K, hence the swapped signs.
    // Across 2e-7 K the true change in h, s and g lies well within the relative bound of 1e-9.
    const double inside = end == 298.15 ? end + eps : end - eps;
    const double outside = end == 298.15 ? end - eps : end + eps;
    for (auto f : {&GroupBkk::h, &GroupBkk::s, &GroupBkk::g}) {
      const double a = (group.*f)(Active(inside)).val(), b = (group.*f)(Active(outside)).val();
      EXPECT_NEAR(a, b, 1e-9 * std::fabs(a));
    }
    // Far out the heat capacity is still the one at the range end.
    const double far = end == 298.15 ? 150.0 : 2000.0;
    EXPECT_DOUBLE_EQ(group.cp(Active(far)).val(), cpRef(end));
  }
  // Worked below the range at 250 K: h = h0 - (x0 - T) cp0, s = s0 - ln(x0/T) cp0.
  EXPECT_NEAR(group.h(Active(250.0)).val(), -385720653.65713906, 1e-9 * 3.9e8);
  // Here cp0 is 4833.01 J/(kmol*K), so h lies 48.15 * 4833.01 = 232710 J/kmol below its value of
  // -385487944 at 298.15 K.
  EXPECT_NEAR(group.s(Active(250.0)).val(), 280196.60977805336, 1e-9 * 2.8e5);
}

// Covers the two cases that yield 0 in place of a NaN: sets whose range is a single point, and a
// temperature that is not a number.
TEST(BarinSet, PointSetsKeepZeroBoundsAndNaNGivesZero) {
  for (auto p : {ParameterBkk::heatCapacity, ParameterBkk::enthalpy, ParameterBkk::entropy,
                 ParameterBkk::gibbs}) {
    SCOPED_TRACE(p);
    // With x0 = 0 the logarithm would see 0/0 here and 300/0 in the next line. The zero heat
    // capacity makes the extrapolation skip it.
    EXPECT_EQ(ParameterBkk::Zero.extrapolatesx_(p, Active(0.0)).val(), 0.0);
    EXPECT_EQ(ParameterBkk::Zero.extrapolatedx_(p, Active(300.0)).val(), 0.0);
    // Nonzero coefficients make no difference: when xmin equals xmax, all bound values are stored
    // as 0, and the extrapolation starts from those.
    const ParameterBkk point(500, 500, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(point.extrapolatedx_(p, Active(900.0)).val(), 0.0);
    const GroupBkk group({cold, low, high});
    // Every comparison with NaN is false, so neither extrapolation nor any set is chosen and the
    // lookup falls through to its final 0.
    EXPECT_EQ(group.calculate_(p, Active(std::numeric_limits<double>::quiet_NaN())).val(), 0.0);
  }
}

TEST(BarinSet, ComparisonAccessorsAndPrintedForm) {
  const ParameterBkk p(298.15, 1685, 1, 2, 3, 4, 5, 6, 7, 8);
  std::ostringstream os;
  os << p;
  // The text is compared character for character, so any change to the spacing or the brackets of
  // print_ shows up here.
  EXPECT_EQ(os.str(), "[ [298.15, 1685] [ 1, 2, 3, 4, 5, 6, 7, 8]");
  EXPECT_EQ(p[7], 8.0);
  EXPECT_EQ(p.get_a(), 1.0);
  EXPECT_FALSE(p != ParameterBkk(298.15, 1685, 1, 2, 3, 4, 5, 6, 7, 8));
  EXPECT_TRUE(p != ParameterBkk(298.15, 1685, 1, 2, 3, 4, 5, 6, 7, 9));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ParameterBkk withNaN(0, 1, nan, 0, 0, 0, 0, 0, 0, 0);
  // NaN differs from itself, so a set holding one is unequal even to itself. The seven-set
  // constructor would therefore not take such a set for Zero.
  EXPECT_TRUE(withNaN != withNaN);
  EXPECT_TRUE(bp_smaller(cold, low));
  // The order has to be strict, as std::stable_sort requires: a set is not smaller than itself.
  EXPECT_FALSE(bp_smaller(low, low));

  std::ostringstream group;
  // Default stream formatting applies, so -4.0e8 prints as -4e+08, and every set ends with a
  // newline.
  group << GroupBkk({low, high});
  EXPECT_EQ(group.str(),
            "[ [298.15, 800] [ -4e+08, -100000, -25000, -4, 0.0001, 0, 1e+09, 0]\n"
            "[ [800, 1500] [ -3.9e+08, -200000, -40000, 0, 0, 0, 0, 0]\n");
}

// These misuses end the process instead of throwing. Each pattern is the text of the failed
// condition, so rewording an assertion breaks the match; brackets are escaped because the pattern
// is a regular expression.
TEST(BarinSetDeathTest, RangesAndIndicesAreProgrammingErrors) {
  EXPECT_DEATH(ParameterBkk(500, 400, 0, 0, 0, 0, 0, 0, 0, 0), "xmin <= xmax");
  EXPECT_DEATH(ParameterBkk(-1, 400, 0, 0, 0, 0, 0, 0, 0, 0), "xmin >= 0.0");
  EXPECT_DEATH(ParameterBkk(0, 6000, 0, 0, 0, 0, 0, 0, 0, 0), "xmax <= 5000.0");
  // 900 K lies above the 800 K end. calculate_ on a set doesn't extrapolate; choosing that is left
  // to the group.
  EXPECT_DEATH(low.calculate_(ParameterBkk::enthalpy, Active(900.0)), "x.val\\(\\) <= xmax_");
  EXPECT_DEATH(low[8], "i < 8");
}

TEST(BarinGroup, SetsMustTouchTheRangeBuiltSoFar) {
  const ParameterBkk a(298.15, 500, -1e8, 0, -3e4, 0, 0, 0, 0, 0);
  const ParameterBkk b(500, 1000, -1e8, 0, -3.5e4, 0, 0, 0, 0, 0);
  const ParameterBkk c(1000, 1500, -1e8, 0, -4e4, 0, 0, 0, 0, 0);
  // After a the range ends at 500, and c starts at 1000. The refusal comes at once, although b
  // would have closed the gap.
  EXPECT_DEATH(GroupBkk({a, c, b}), "Inconsistent Barin parameter group");
  // Here b opens the range, a extends it downwards at 500 and c upwards at 1000. The sets then
  // come out sorted by xmin, not in the order given.
  const GroupBkk group({b, a, c});
  EXPECT_EQ(group.xmin(), 298.15);
  EXPECT_EQ(group.xmax(), 1500.0);
  ASSERT_EQ(group.sets().size(), 3u);
  EXPECT_EQ(group.sets()[0].xmin(), 298.15);
  EXPECT_EQ(group.sets()[2].xmin(), 1000.0);
  // Where two sets touch the lower one serves.
  EXPECT_DOUBLE_EQ(group.cp(Active(500.0)).val(), 3e4);
  EXPECT_DOUBLE_EQ(group.cp(Active(1000.0)).val(), 3.5e4);
  // Below the group the lowest set extrapolates, above it the highest.
  EXPECT_DOUBLE_EQ(group.cp(Active(250.0)).val(), 3e4);
  EXPECT_DOUBLE_EQ(group.cp(Active(3000.0)).val(), 4e4);

  EXPECT_THROW(GroupBkk(std::vector<ParameterBkk>{}), ErrorRunTime);
}

// high after the first Zero is dropped, so the range still ends at 800 K.
TEST(BarinGroup, SevenSetFormStopsAtTheFirstZero) {
  const GroupBkk group(low, ParameterBkk::Zero, high, ParameterBkk::Zero, ParameterBkk::Zero,
                       ParameterBkk::Zero, ParameterBkk::Zero);
  EXPECT_EQ(group.sets().size(), 1u);
  EXPECT_EQ(group.xmax(), 800.0);
  // cold would touch low at 298.15 K and stretch the range down to 100 K. The unchanged xmin shows
  // that it was never added.
  const GroupBkk two(low, high, ParameterBkk::Zero, cold, ParameterBkk::Zero, ParameterBkk::Zero,
                     ParameterBkk::Zero);
  EXPECT_EQ(two.sets().size(), 2u);
  EXPECT_EQ(two.xmin(), 298.15);
}

TEST(BarinGroup, SetDh0AndSetCp) {
  // 298.15 K outside the only set's range: h there is the extrapolated one.
  GroupBkk group({ParameterBkk(400, 900, A, B, C, D, E, 0, G, 0)});
  // A enters the enthalpy stored at the range end as well, so shifting A also moves the
  // extrapolated h by the full difference.
  group.setDh0(Active(-1.0e8));
  EXPECT_NEAR(group.h(Active(298.15)).val(), -1.0e8, 1e-6);
  const double h298 = group.h(Active(298.15)).val();
  // Index 1 is B, which setCp leaves alone. It is saved beforehand to predict the new entropy.
  const double B0 = group.sets()[0][1];
  group.setCp(Active(33000.0));
  for (double t : {100.0, 298.15, 500.0, 900.0, 3000.0})
    EXPECT_DOUBLE_EQ(group.cp(Active(t)).val(), 33000.0);
  EXPECT_NEAR(group.h(Active(298.15)).val(), h298, 1e-6);
  // s = -B - C (1 + ln T) with the unchanged B and C = -33000.
  EXPECT_NEAR(group.s(Active(500.0)).val(), -B0 + 33000.0 * (1 + std::log(500.0)), 1e-8);

  GroupBkk two({low, high});
  // The values are taken before both refused calls and compared afterwards: the size check comes
  // before any write, so a throw leaves the group as it was.
  const double before = two.h(Active(298.15)).val();
  try {
    two.setDh0(Active(0.0));
    ADD_FAILURE();
  } catch (const ErrorRunTime& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "setDh0 only supported if the group contains only one parameter set"),
              std::string::npos);
  }
  try {
    two.setCp(Active(1.0));
    ADD_FAILURE();
  } catch (const ErrorRunTime& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "setCp only supported if the group contains only one parameter set"),
              std::string::npos);
  }
  EXPECT_EQ(two.h(Active(298.15)).val(), before);
  EXPECT_EQ(two.sets()[0][2], C);
}

// Checks that the routes add the right unit to the group's numbers, pass derivatives on, and name
// themselves in an error.
TEST(BarinRoutes, UnitsDerivativesAndTheErrorTrail) {
  const RouteHeatSolidBkk solid({low, high});
  const RouteHeatLiquidBkk liquid({high});
  const GroupBkk group({low, high});
  const Value h = solid.hs(K(298.15), Pa(1e5));
  EXPECT_EQ(h.unit(), Value(1, "J/kmol").unit());
  EXPECT_DOUBLE_EQ(h.toDouble(), group.h(Active(298.15)).val());
  EXPECT_EQ(solid.cps(K(500), Pa(1e5)).unit(), Value(1, "J/(kmol*K)").unit());
  EXPECT_DOUBLE_EQ(solid.ss(K(500), Pa(1e5)).toDouble(), sRef(500));
  // The melt extrapolates below its range with its heat capacity at 800 K.
  EXPECT_DOUBLE_EQ(liquid.cpl(K(500), Pa(1e5)).toDouble(), 4e4);
  // One end is in the range and the other extrapolated, with cp = 40000 on both sides: 100 K *
  // 40000 = 4e6 J/kmol.
  EXPECT_DOUBLE_EQ(liquid.hl(K(800), Pa(1e5)).toDouble() - liquid.hl(K(700), Pa(1e5)).toDouble(),
                   4e6);
  try {
    // A pressure passed as T makes the subtraction in evaluate throw. The handler catches by
    // reference and rethrows, so the type is still ErrorUnit when the route's name has been
    // appended.
    solid.hs(Pa(300), Pa(1e5));
    ADD_FAILURE();
  } catch (const ErrorUnit& e) {
    EXPECT_NE(std::string(e.what()).find("RouteHeatSolidBkk::hs"), std::string::npos);
  }
  EXPECT_THROW(liquid.sl(Pa(300), Pa(1e5)), ErrorUnit);

  // cps, hs, ss and gs against central finite differences.
  using F = Value (*)(const RouteHeatSolidBkk&, const Value&);
  const struct {
    const char* what;
    F f;
  } cases[] = {
      {"hs", [](const RouteHeatSolidBkk& r, const Value& T) { return r.hs(T, P0); }},
      {"ss", [](const RouteHeatSolidBkk& r, const Value& T) { return r.ss(T, P0); }},
      {"cps", [](const RouteHeatSolidBkk& r, const Value& T) { return r.cps(T, P0); }},
      {"gs", [](const RouteHeatSolidBkk& r, const Value& T) { return r.gs(T, P0); }},
  };
  for (const auto& c : cases) {
    // The temperatures lie below the group, in low, in high and above the group.
    for (double t : {250.0, 500.0, 1200.0, 2000.0}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(t));
      BaseActive::rollContext(1);
      Value T = K(t);
      T.value_rw().setActive(0);
      const double ad = c.f(solid, T).value().der(0);
      T.value_rw().setInactive(0);
      BaseActive::unRollContext();
      // The step scales with T, 0.05 K at 500 K, and keeps both probe points on the same side of
      // every joint.
      const double step = 1e-4 * t;
      const double fd =
          (c.f(solid, K(t + step)).toDouble() - c.f(solid, K(t - step)).toDouble()) / (2 * step);
      // cps has slope 0 at 250, 1200 and 2000 K, where a purely relative bound would shrink to
      // nothing; the fixed 1e-6 covers these.
      EXPECT_NEAR(ad, fd, 1e-6 * std::fabs(fd) + 1e-6);
    }
  }
}

// Covers the solid built from one group: its formation constants, its liquid routes that repeat
// the solid ones, and the values it gets from its other bases.
TEST(SolidKinds, ComponentSolidConstantsAndRoutes) {
  const ComponentSolid solid("Si", Value(28.0855, "kg/kmol"), low, high, ParameterBkk::Zero,
                             ParameterBkk::Zero, ParameterBkk::Zero, ParameterBkk::Zero,
                             ParameterBkk::Zero);
  // dh0, dg0: the first set's h and g at 298.15 K.
  EXPECT_NEAR(solid.dh0().toDouble(), hRef(298.15), 1e-12 * 3.9e8);
  EXPECT_NEAR(solid.dg0().toDouble(), gRef(298.15), 1e-12 * 4.7e8);
  EXPECT_EQ(solid.dh0().unit(), Value(1, "J/kmol").unit());
  EXPECT_TRUE(solid.isSolid());
  EXPECT_FALSE(solid.isGas());
  for (double t : {200.0, 298.15, 800.0, 1700.0}) {
    SCOPED_TRACE(t);
    for (double p : {1e3, 1e5, 1e7}) {
      EXPECT_EQ(solid.kvli(K(t), Pa(p)).toDouble(), 1e-20);
      // 1000/18 = 55.56 holds at each T and P tried, although the component has a molar mass of
      // 28.0855. rhol hands the call to rhos, so the two agree.
      EXPECT_DOUBLE_EQ(solid.rhol(K(t), Pa(p), nullptr).toDouble(), 1000.0 / 18.0);
      EXPECT_DOUBLE_EQ(solid.rhos(K(t), Pa(p), nullptr).toDouble(), 1000.0 / 18.0);
    }
    // Exact equality is right here, as the liquid routes call the solid ones.
    EXPECT_EQ(solid.hl(K(t), P0).toDouble(), solid.hs(K(t), P0).toDouble());
    EXPECT_EQ(solid.sl(K(t), P0).toDouble(), solid.ss(K(t), P0).toDouble());
    EXPECT_EQ(solid.cpl(K(t), P0).toDouble(), solid.cps(K(t), P0).toDouble());
  }
  // The rest from the placeholders.
  EXPECT_EQ(solid.psat(K(500), nullptr, nullptr).toDouble(), 0.0);
  // This is the dh0 found in the water table.
  EXPECT_DOUBLE_EQ(solid.hv(T0, P0).toDouble(), -2.41814e8);
  EXPECT_DOUBLE_EQ(solid.mul(K(300)).toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(solid.rhov(K(300), P0, nullptr, nullptr).toDouble(), 1.0);
  // gs of the solid at 298.15 K is its formation Gibbs energy.
  EXPECT_NEAR(solid.gs(T0, P0).toDouble(), solid.dg0().toDouble(), 1e-12 * 4.7e8);

  // A first set starting above 298.15 K: dh0 from the extrapolation below it.
  const ParameterBkk above(400, 900, A, B, C, D, E, 0, G, 0);
  const ComponentSolid late("late", Value(50, "kg/kmol"), above, ParameterBkk::Zero,
                            ParameterBkk::Zero, ParameterBkk::Zero, ParameterBkk::Zero,
                            ParameterBkk::Zero, ParameterBkk::Zero);
  // By hand: hRef(400) = -384372800 and cpRef(400) = 15604, so 101.85 K further down h is
  // -385962067 J/kmol.
  EXPECT_NEAR(late.dh0().toDouble(), hRef(400) - (400 - 298.15) * cpRef(400), 1e-12 * 3.9e8);
}

TEST(SolidKinds, ComponentBkkTakesItsFormationValuesFromTheSolid) {
  const ComponentBkk melt("NaCl", Value(58.44, "kg/kmol"), {high}, {low});
  // The liquid sets differ from those of melt while the solid set is the same, so equal dh0 and
  // dg0 prove that the liquid plays no part in them.
  const ComponentBkk other("NaCl2", Value(58.44, "kg/kmol"), {cold, low}, {low});
  EXPECT_NEAR(melt.dh0().toDouble(), hRef(298.15), 1e-12 * 3.9e8);
  EXPECT_NEAR(melt.dg0().toDouble(), gRef(298.15), 1e-12 * 4.7e8);
  EXPECT_EQ(other.dh0().toDouble(), melt.dh0().toDouble());
  EXPECT_EQ(other.dg0().toDouble(), melt.dg0().toDouble());
  EXPECT_TRUE(melt.isSolid());
  EXPECT_FALSE(melt.isGas());
  EXPECT_EQ(melt.kvli(K(900), Pa(1e5)).toDouble(), 1e-20);
  EXPECT_DOUBLE_EQ(melt.rhol(K(900), Pa(1e5), nullptr).toDouble(), 1000.0 / 18.0);
  // The melt from the liquid group, also below its range (heat capacity at 800 K held).
  EXPECT_DOUBLE_EQ(melt.cpl(K(500), P0).toDouble(), 4e4);
  EXPECT_DOUBLE_EQ(melt.cps(K(500), P0).toDouble(), cpRef(500));
  // Unlike in ComponentSolid, melt and solid have groups of their own, so their enthalpies differ
  // at the same T.
  EXPECT_NE(melt.hl(K(500), P0).toDouble(), melt.hs(K(500), P0).toDouble());
}

// Reaches the three kinds through ComponentGeneric pointers from the shared list, so the virtual
// routes are tested and not the concrete classes.
TEST(SolidKinds, AllThreeKindsJoinTheComponentList) {
  orvantesting::ScopedComponents list{
      new ComponentSolid("Si", Value(28.0855, "kg/kmol"), low, ParameterBkk::Zero,
                         ParameterBkk::Zero, ParameterBkk::Zero, ParameterBkk::Zero,
                         ParameterBkk::Zero, ParameterBkk::Zero),
      new ComponentBkk("NaCl", Value(58.44, "kg/kmol"), {high}, {low}),
      new ComponentBiochem("Protein", Value(18.0153, "kg/kmol"), Value(0.02, "cP"),
                           Value(100, "cP"), Value(0.026, "W/(m*K)"), Value(0.6, "W/(m*K)"),
                           Value(0.08, "N/m"), ParameterChoiOkos(2008.2, 1.2089, -0.0013129),
                           ParameterChoiOkos(1329.9, -0.51814, 0))};
  ASSERT_EQ(components.size(), 3);
  for (const char* name : {"Si", "NaCl", "Protein"}) {
    SCOPED_TRACE(name);
    const ComponentGeneric& c = *components[std::string(name)];
    EXPECT_TRUE(c.isSolid());
    EXPECT_EQ(c.kvli(K(400), P0).toDouble(), 1e-20);
    // ln(1e-20) is about -46.05; a ratio of exactly 0 would give minus infinity here.
    EXPECT_TRUE(std::isfinite(std::log(c.kvli(K(400), P0).toDouble())));
    // gs through the generic face: hs - T ss.
    const double gs = c.gs(K(400), P0).toDouble();
    EXPECT_NEAR(gs, c.hs(K(400), P0).toDouble() - 400 * c.ss(K(400), P0).toDouble(),
                1e-9 * std::fabs(gs) + 1e-6);
  }
  // Ids count from 0 in list order, so the second component has id 1.
  EXPECT_EQ(components["NaCl"]->id(), 1);
  // A name that starts with a digit is refused by the constructor.
  EXPECT_THROW(ComponentSolid("1x", Value(1, "kg/kmol"), low, ParameterBkk::Zero,
                              ParameterBkk::Zero, ParameterBkk::Zero, ParameterBkk::Zero,
                              ParameterBkk::Zero, ParameterBkk::Zero),
               ErrorInvalidCharacter);
}

}  // namespace

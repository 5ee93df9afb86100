// Vapour pressure branches, the Clapeyron enthalpy of vaporisation and the liquid heats of
// the two DIPPR bundles.
#include <gtest/gtest.h>

#include <cmath>

#include "orvan/components/RouteHeatVaporVolp.h"
#include "orvan/components/RouteVolumeLiquidWater.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

struct Slope {
  double p, first, second;
};
Slope psatAt(const RouteSaturation& s, double t) {
  Slope r{0, -1, -1};
  r.p = s.psat(K(t), &r.first, &r.second).toDouble();
  return r;
}

TEST(SaturationTest, PressureAndSlopeAreContinuousAtBothRangeEnds) {
  testfluids::ethanol e("ethanol");
  for (double end : {159.05, 514.0}) {
    SCOPED_TRACE(end);
    const double h = 1e-7 * end;
    const Slope below = psatAt(e, end - h), at = psatAt(e, end), above = psatAt(e, end + h);
    // Value and slope continuous: the jump over 2h is the slope times 2h.
    EXPECT_NEAR(above.p - below.p, at.first * 2 * h, 1e-5 * std::fabs(at.first * 2 * h));
    EXPECT_NEAR(below.first, above.first, 1e-5 * std::fabs(at.first));
  }
}

TEST(SaturationTest, RangeEndsTakeTheRightBranch) {
  // At Tmin the range formula applies, at Tmax the upper extension; both give P(Tend).
  const ParameterAntoine a = testfluids::ethanolAntoine();
  auto lnP = [&](double x) {
    return a[0] + a[1] / (x + a[2]) + a[3] * x + a[4] * std::log(x) + a[5] * std::pow(x, a[6]);
  };
  testfluids::ethanol e("ethanol");
  EXPECT_NEAR(psatAt(e, 159.05).p, std::exp(lnP(159.05)), 1e-12 * std::exp(lnP(159.05)));
  EXPECT_NEAR(psatAt(e, 514).p, std::exp(lnP(514)), 1e-12 * std::exp(lnP(514)));
  // Inside the range the curvature includes the equation's own terms; in the upper
  // extension ln psat is linear in 1/T with slope -B, B = Tmax^2 * dlnP/dT(Tmax).
  const double g = -a[1] / (514 * 514) + a[4] / 514 + a[5] * a[6] * std::pow(514, a[6] - 1);
  const double B = 514 * 514 * g;
  const double t1 = 600, t2 = 800;
  const double slope = (std::log(psatAt(e, t1).p) - std::log(psatAt(e, t2).p)) / (1 / t1 - 1 / t2);
  EXPECT_NEAR(slope, -B, 1e-9 * B);
}

TEST(SaturationTest, NoVapourPressureWhenTheFirstCoefficientIsZero) {
  DipprData d = testfluids::ethanolData();
  d.antoine = ParameterAntoine(0, -7122.3, 0, 0, -7.1424, 2.8853e-6, 2, 159.05, 514);
  ComponentDippr c("inert", d);
  for (double t : {100.0, 300.0, 900.0}) {
    const Slope s = psatAt(c, t);
    EXPECT_EQ(s.p, 0.0);
    EXPECT_EQ(s.first, 0.0);
    EXPECT_EQ(s.second, 0.0);
  }
}

TEST(SaturationTest, VeryLowPressureFallsBackToTheZeroKelvinEnthalpy) {
  testfluids::ethanol e("ethanol");
  EXPECT_LT(psatAt(e, 20).p, 1e-100);
  EXPECT_GT(psatAt(e, 30).p, 1e-100);
  double d = 123;
  // dhvl0 is read as J/kmol, as the lower extension of psat reads it.
  EXPECT_DOUBLE_EQ(e.dhvl(K(20), &d).toDouble(), 5.5789e7);
  EXPECT_EQ(d, 0.0);
  // Below Tmin the Clapeyron value is the linear enthalpy the extension assumes:
  // dhvl0 + a*T, meeting R*Tmin^2*dlnP/dT at Tmin.
  const ParameterAntoine c = testfluids::ethanolAntoine();
  const double tmin = 159.05;
  const double g = -c[1] / (tmin * tmin) + c[4] / tmin + c[5] * c[6] * std::pow(tmin, c[6] - 1);
  const double a = (8314.4 * tmin * tmin * g - 5.5789e7) / tmin;
  for (double t : {40.0, 100.0, 150.0})
    EXPECT_NEAR(e.dhvl(K(t), nullptr).toDouble(), 5.5789e7 + a * t, 1e-7 * 5.5789e7) << t;
}

TEST(SaturationTest, LiquidHeatsFollowFromVapourHeatsAndVaporisation) {
  testfluids::ethanol e("ethanol");
  for (double t : {250.0, 351.44, 450.0}) {
    SCOPED_TRACE(t);
    const Value T = K(t);
    // Neither hl nor sl depends on P: both are the saturated liquid's, the vapour's at
    // psat(T) less the heat of vaporisation (the gas's -R ln P is no liquid's).
    EXPECT_EQ(e.hl(T, Pa(1e5)).toDouble(), e.hl(T, Pa(5e6)).toDouble());
    const Value ps = e.psat(T, nullptr, nullptr);
    EXPECT_NEAR(e.hl(T, P0).toDouble(), (e.hv(T, ps) - e.dhvl(T, nullptr)).toDouble(), 1e-6);
    EXPECT_EQ(e.sl(T, Pa(1e5)).toDouble(), e.sl(T, Pa(4e5)).toDouble());
    const double sat = (e.sv(T, ps) - e.dhvl(T, nullptr) / T).toDouble();
    EXPECT_NEAR(e.sl(T, Pa(3e6)).toDouble(), sat, 1e-9 * std::fabs(sat) + 1e-9);
    EXPECT_NEAR(e.sl(T, ps).toDouble(), sat, 1e-9 * std::fabs(sat) + 1e-9);
    double d = 0;
    e.dhvl(T, &d);
    EXPECT_NEAR(e.cpl(T, Pa(3e6)).toDouble(), e.cpv(T, P0).toDouble() - d, 1e-9);
    // The enthalpy of vaporisation of ethanol is some 30 to 50 MJ/kmol here.
    EXPECT_GT(e.dhvl(T, nullptr).toDouble(), 3e7);
    EXPECT_LT(e.dhvl(T, nullptr).toDouble(), 5e7);
  }
}

TEST(SaturationTest, NullOutParametersChangeNothing) {
  testfluids::ethanol e("ethanol");
  for (double t : {100.0, 300.0, 600.0}) {
    double a = 0, b = 0, c = 0;
    EXPECT_EQ(e.psat(K(t), nullptr, nullptr).toDouble(), e.psat(K(t), &a, &b).toDouble());
    EXPECT_EQ(e.dhvl(K(t), nullptr).toDouble(), e.dhvl(K(t), &c).toDouble());
  }
}

TEST(SaturationTest, HeldRouteBundleMatchesTheFixedOne) {
  // pdippr from the same sets gives what dippr gives.
  testfluids::ethanol e("ethanol");
  const DipprData d = testfluids::ethanolData();
  ComponentPdippr p("ethanol2", d.mw, d.Pc, d.Tc, d.rhoc, d.diffvol, d.vb, d.dh0, d.dg0, d.dhvl0,
                    d.zc, d.omega, d.antoine, d.cpig, d.dnldip, d.kldip, d.kvdip, d.muldip,
                    d.muvdip, d.sigdip, d.henry);
  for (double t : {120.0, 300.0, 600.0}) {
    SCOPED_TRACE(t);
    const Value T = K(t), P = Pa(2e5);
    double d1 = 0, d2 = 0, q1 = 0, q2 = 0;
    EXPECT_DOUBLE_EQ(e.psat(T, &d1, &d2).toDouble(), p.psat(T, &q1, &q2).toDouble());
    EXPECT_DOUBLE_EQ(d1, q1);
    EXPECT_DOUBLE_EQ(d2, q2);
    EXPECT_DOUBLE_EQ(e.dhvl(T, &d1).toDouble(), p.dhvl(T, &q1).toDouble());
    EXPECT_DOUBLE_EQ(d1, q1);
    EXPECT_DOUBLE_EQ(e.hl(T, P).toDouble(), p.hl(T, P).toDouble());
    EXPECT_DOUBLE_EQ(e.sl(T, P).toDouble(), p.sl(T, P).toDouble());
    EXPECT_DOUBLE_EQ(e.cpl(T, P).toDouble(), p.cpl(T, P).toDouble());
    EXPECT_DOUBLE_EQ(e.rhol(T, P, nullptr).toDouble(), p.rhol(T, P, nullptr).toDouble());
  }
}

TEST(SaturationTest, WaterBundleForwardsToItsHeldRoutes) {
  auto w = testfluids::water("H2O");
  RouteHeatVaporVolp heat(w.get(), testfluids::waterCp());
  RouteVolumeLiquidWater density(w.get());
  for (double t : {280.0, 400.0, 700.0}) {
    const Value T = K(t), P = Pa(3e6);
    EXPECT_EQ(w->hv(T, P).toDouble(), heat.hv(T, P).toDouble());
    EXPECT_EQ(w->sv(T, P).toDouble(), heat.sv(T, P).toDouble());
    EXPECT_EQ(w->cpv(T, P).toDouble(), heat.cpv(T, P).toDouble());
    double a = 0, b = 1;
    EXPECT_EQ(w->rhol(T, P, &a).toDouble(), density.rhol(T, P, &b).toDouble());
    EXPECT_EQ(a, b);
  }
}

TEST(SaturationTest, EnthalpyOfVaporisationMustBeGivenPerMass) {
  // (A Value keeps its unit once set, so the data are built with the wrong unit.)
  const DipprData d = testfluids::ethanolData(ParameterHenry(0), Value(5.5789e7, "J/kmol"));
  EXPECT_THROW(ComponentDippr("ethanol", d), ErrorUnit);
  const Value perMole(5.2053e7, "J/kmol");
  EXPECT_THROW(
      ComponentPdippr("H2O", d.mw, d.Pc, d.Tc, d.rhoc, d.diffvol, d.vb, d.dh0, d.dg0, perMole, d.zc,
                      d.omega, testfluids::waterAntoine(), testfluids::waterCp(), d.kldip, d.kvdip,
                      d.muldip, d.muvdip, d.sigdip, ParameterHenry(0)),
      ErrorUnit);
}

}  // namespace

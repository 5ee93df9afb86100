// The cubic equations of state on their own: the constants and bounds of the three forms,
// the pure parameters and their temperature derivatives, the mixing rules, the start
// values, and the pressure with its mechanical-critical handling (on a stand-in equation
// whose pressure the test sets).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CubicReference.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using namespace Phase::EosCubic;

// CO2 (0), methane (1), ethane (2) in the global list for the duration of a test.
class CubicForms : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", false));
    components.addcomp(new purecomps::methane("methane"));
    components.addcomp(new purecomps::ethane("ethane"));
  }
  void TearDown() override { components.clear(); }

  static std::vector<Value> fractions(std::initializer_list<double> x) {
    std::vector<Value> v;
    for (double xi : x) v.emplace_back(xi);
    return v;
  }
  static cubicref::Pure pure(int i) {
    return {components[i]->Tc().toDouble(), components[i]->Pc().toDouble(),
            components[i]->omega().toDouble()};
  }
};

TEST_F(CubicForms, ConstantsAndBounds) {
  const VanDerWaals vdw;
  const KwongRedlichSoave srk;
  const PengRobinson pr;
  struct Row {
    const Interface* eos;
    double OmegaA, OmegaB, betac, betavm, betalm;
  };
  const Row rows[] = {
      {&vdw, 0.421875, 0.125, 1.0 / 3.0, 0.4, 0.26666666666666666},
      {&srk, 0.42747, 0.08664, 0.25992, 0.311904, 0.207936},
      {&pr, 0.4572355289, 0.0777960739, 0.25321709393744, 0.30386051272492803, 0.20257367514995203},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.OmegaA);
    EXPECT_EQ(r.eos->OmegaA(), r.OmegaA);
    EXPECT_EQ(r.eos->OmegaB(), r.OmegaB);
    EXPECT_DOUBLE_EQ(r.eos->betac(One).toDouble(), r.betac);
    EXPECT_DOUBLE_EQ(r.eos->betavm(), r.betavm);
    EXPECT_DOUBLE_EQ(r.eos->betalm(), r.betalm);
    EXPECT_DOUBLE_EQ(r.eos->B_.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r.eos->Pcalc_.toDouble(), 101325.0);
  }
  EXPECT_DOUBLE_EQ((srk.d1() - srk.d2()).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ((pr.d1() - pr.d2()).toDouble(), 2.8284271247461903);
}

TEST_F(CubicForms, SlopeOfTheTemperatureFunction) {
  const KwongRedlichSoave srk;
  const PengRobinson pr;
  EXPECT_DOUBLE_EQ(srk.m(Value(0.0)).toDouble(), 0.48);
  EXPECT_DOUBLE_EQ(pr.m(Value(0.0)).toDouble(), 0.37464);
  EXPECT_DOUBLE_EQ(srk.m(Value(0.3)).toDouble(), 0.48 + 0.3 * (1.574 - 0.176 * 0.3));
  // The second form from 0.5 on: the two forms do not meet there.
  EXPECT_NEAR(pr.m(Value(0.5)).toDouble(), 1.0830825, 1e-15);
  EXPECT_NEAR(pr.m(Value(0.4999999)).toDouble(), 1.07829, 1e-6);
}

// At Tc: alpha = 1, and the derivatives of the Part's closed forms; elsewhere the
// derivatives agree with central differences of a(T).
TEST_F(CubicForms, PureAttractionAndItsTemperatureDerivatives) {
  const KwongRedlichSoave srk;
  const PengRobinson pr;
  const VanDerWaals vdw;
  const double R = 8314.4;
  for (const KwongPengRedlichRobinsonSoave* eos :
       std::initializer_list<const KwongPengRedlichRobinsonSoave*>{&srk, &pr}) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const cubicref::Pure c = pure(i);
      const double m = eos->m(Value(c.omega)).toDouble();
      const double ac = eos->OmegaA() * R * R * c.Tc * c.Tc / c.Pc;
      Value d1, d2;
      const double a = eos->a(i, Value(c.Tc, "K"), d1, d2).toDouble();
      EXPECT_NEAR(a, ac, 1e-12 * ac);
      EXPECT_NEAR(d1.toDouble(), -eos->OmegaA() * m * R * R * c.Tc / c.Pc, 1e-9 * ac / c.Tc);
      EXPECT_NEAR(d2.toDouble(), eos->OmegaA() * m * (1 + m) * R * R / (2 * c.Pc),
                  1e-9 * ac / c.Tc / c.Tc);
      EXPECT_NEAR(eos->b(i).toDouble(), eos->OmegaB() * R * c.Tc / c.Pc, 1e-15);

      const double T = 0.8 * c.Tc, h = 1e-3;
      Value e1, e2, s1, s2;
      const double ap = eos->a(i, Value(T + h, "K"), s1, s2).toDouble();
      const double am = eos->a(i, Value(T - h, "K"), s1, s2).toDouble();
      const double a0 = eos->a(i, Value(T, "K"), e1, e2).toDouble();
      EXPECT_NEAR(e1.toDouble(), (ap - am) / (2 * h), 1e-7 * std::fabs(e1.toDouble()));
      EXPECT_NEAR(e2.toDouble(), (ap - 2 * a0 + am) / (h * h), 1e-4 * std::fabs(e2.toDouble()));
    }
  }
  // Van der Waals: one a at every temperature, zero derivatives, dP/dT = R/(v - b).
  Value d1, d2;
  const double a300 = vdw.a(0, Value(300.0, "K"), d1, d2).toDouble();
  EXPECT_DOUBLE_EQ(vdw.a(0, Value(600.0, "K"), d1, d2).toDouble(), a300);
  EXPECT_EQ(d1.toDouble(), 0.0);
  EXPECT_EQ(d2.toDouble(), 0.0);
  const std::vector<Value> x = fractions({1, 0, 0});
  vdw.precompute(Value(300.0, "K"), Vector(x));
  const Value v(0.5, "m3/kmol");
  const Value b = vdw.b(0);
  EXPECT_DOUBLE_EQ(vdw.deosdT(Value(300.0, "K"), v, Value(a300, "Pa*m6/kmol2"), b).toDouble(),
                   (R / (v - b)).toDouble());
}

// One-fluid mixing: a pure component gives its own parameters, an absent component takes
// no part, and a composition scaled by k scales B_ by k and A_ by k^2 while the pressure
// at the same beta stays.
TEST_F(CubicForms, MixingRules) {
  const PengRobinson pr;
  const Value T(250.0, "K");
  pr.precompute(T, Vector(fractions({1, 0, 0})));
  Value d1, d2;
  EXPECT_NEAR(pr.A_.toDouble(), pr.a(0, T, d1, d2).toDouble(), 1e-9);
  EXPECT_NEAR(pr.B_.toDouble(), pr.b(0).toDouble(), 1e-17);
  const cubicref::Form form = cubicref::pengRobinson();
  const cubicref::Pure c = pure(0);
  // Tcm of a single component: Tc*alpha(T).
  EXPECT_NEAR(pr.Tcriticalmechanical(One).toDouble(), c.Tc * form.alpha(250.0, c.Tc, c.omega),
              1e-9);
  EXPECT_NEAR(pr.rho_(Value(0.1), One).toDouble(), 0.1 / pr.b(0).toDouble(), 1e-12);

  pr.precompute(T, Vector(fractions({0, 0.6, 0.4})));
  const double A = pr.A_.toDouble(), B = pr.B_.toDouble();
  const cubicref::Mixture ref =
      cubicref::mix(form, {pure(0), pure(1), pure(2)}, {0, 0.6, 0.4}, 250.0);
  EXPECT_NEAR(A, ref.am, 1e-12 * ref.am);
  EXPECT_NEAR(B, ref.bm, 1e-15);
  const Value P1 = pr.eos(T, Value(0.05), One);

  pr.precompute(T, Vector(fractions({0, 1.2, 0.8})));
  EXPECT_NEAR(pr.A_.toDouble(), 4 * A, 1e-12 * A);
  EXPECT_NEAR(pr.B_.toDouble(), 2 * B, 1e-15);
  EXPECT_NEAR(pr.eos(T, Value(0.05), Value(2.0)).toDouble(), P1.toDouble(), 1e-9 * P1.toDouble());

  // The temperature derivatives of the mixture against differences.
  const std::vector<Value> x = fractions({0.2, 0.5, 0.3});
  const double h = 1e-3;
  pr.precompute(Value(250.0 + h, "K"), Vector(x));
  const double Ap = pr.A_.toDouble();
  pr.precompute(Value(250.0 - h, "K"), Vector(x));
  const double Am = pr.A_.toDouble();
  pr.precompute(T, Vector(x));
  EXPECT_NEAR(pr.dAdT_.toDouble(), (Ap - Am) / (2 * h), 1e-7 * std::fabs(pr.dAdT_.toDouble()));
  EXPECT_NEAR(pr.d2AdT2_.toDouble(), (Ap - 2 * pr.A_.toDouble() + Am) / (h * h),
              1e-4 * std::fabs(pr.d2AdT2_.toDouble()));
}

// deosdbeta is the chain rule through v = b/beta, and deosdV times dV/dbeta gives it too.
TEST_F(CubicForms, PressureDerivatives) {
  const KwongRedlichSoave srk;
  const Value T(280.0, "K");
  const std::vector<Value> x = fractions({0.3, 0.4, 0.3});
  srk.precompute(T, Vector(x));
  const double beta = 0.12, h = 1e-7;
  const double dPdbeta = srk.deosdbeta(T, Value(beta), One).toDouble();
  const double fd =
      (srk.eos(T, Value(beta + h), One) - srk.eos(T, Value(beta - h), One)).toDouble() / (2 * h);
  EXPECT_NEAR(dPdbeta, fd, 1e-6 * std::fabs(fd));
  // V = B_/beta: dV/dbeta = -B_/beta^2.
  const double dVdbeta = -srk.B_.toDouble() / (beta * beta);
  EXPECT_NEAR(srk.deosdV(T, Value(beta), One).toDouble() * dVdbeta, dPdbeta,
              1e-9 * std::fabs(dPdbeta));
  // dP/dT at constant volume against differences of the pressure.
  const double t = 1e-3;
  srk.precompute(Value(280.0 + t, "K"), Vector(x));
  const double Pp = srk.eos(Value(280.0 + t, "K"), Value(beta), One).toDouble();
  srk.precompute(Value(280.0 - t, "K"), Vector(x));
  const double Pm = srk.eos(Value(280.0 - t, "K"), Value(beta), One).toDouble();
  srk.precompute(T, Vector(x));
  EXPECT_NEAR(srk.deosdT(T, Value(beta), One).toDouble(), (Pp - Pm) / (2 * t),
              1e-6 * std::fabs((Pp - Pm) / (2 * t)));
}

TEST_F(CubicForms, StartValues) {
  PengRobinson pr;
  const std::vector<Value> x = fractions({0.5, 0.5, 0});
  const Value P(2e6, "Pa"), T(300.0, "K");
  pr.estimate(P, T, Vector(x), PhaseType::vapor);
  pr.precompute(T, Vector(x));
  EXPECT_NEAR(pr.beta_.toDouble(), 2e6 * pr.B_.toDouble() / (8314.4 * 300.0), 1e-15);
  // Other types: 2/(2 + T/Tm), 2/3 at the fraction-weighted critical temperature.
  const double Tm = 0.5 * pure(0).Tc + 0.5 * pure(1).Tc;
  pr.estimate(P, Value(Tm, "K"), Vector(x), PhaseType::liquid);
  EXPECT_NEAR(pr.beta_.toDouble(), 2.0 / 3.0, 1e-15);
  pr.estimate(P, T, Vector(x), PhaseType::solid);
  EXPECT_NEAR(pr.beta_.toDouble(), 2.0 / (2.0 + 300.0 / Tm), 1e-15);
  // Nothing to estimate from: refused, beta_ kept.
  const std::vector<Value> none = fractions({0, 0, 0});
  EXPECT_NE(errorOf([&] {
              pr.estimate(P, T, Vector(none), PhaseType::liquid);
            }).find("no start value of beta"),
            std::string::npos);
  EXPECT_NEAR(pr.beta_.toDouble(), 2.0 / (2.0 + 300.0 / Tm), 1e-15);
}

// The vectors were sized by the component list of the construction.
TEST_F(CubicForms, RefusesAComponentListThatHasGrown) {
  PengRobinson pr;
  components.addcomp(new purecomps::CO2("CO2 again", false));
  const std::vector<Value> x = fractions({1, 0, 0, 0});
  EXPECT_NE(
      errorOf([&] { pr.precompute(Value(300.0, "K"), Vector(x)); }).find("component list changed"),
      std::string::npos);
}

// ---- the pressure with the mechanical-critical handling ---------------------------------

// P = Pslope*(beta - 0.1) + P1 with a settable slope, critical temperature and bounds;
// the density at beta = 1 is 10 kmol/m3, so the margin is R*T*10/50.
class StandIn : public Phase::EosInterface {
public:
  StandIn() = default;
  StandIn(double betac, double betavm, double betalm) {
    betac_ = betac;
    betavm_ = betavm;
    betalm_ = betalm;
  }
  const Value& betac(const Value&) const override { return betac_; }
  void estimate(const Value&, const Value&, const Vector&, PhaseType) override {}
  void precompute(const Value&, const Vector&) const override { ++precomputes; }
  Value rho_(const Value& beta, const Value&) const override {
    return beta * Value(10.0, "kmol/m3");
  }
  Value eos(const Value&, const Value& beta, const Value&) const override {
    return slope * (beta - 0.1) + Value(1e5, "Pa");
  }
  Value deosdbeta(const Value&, const Value&, const Value&) const override { return slope; }
  Value deosdV(const Value&, const Value&, const Value&) const override { return Zero; }
  Value deosdT(const Value&, const Value&, const Value&) const override { return Zero; }
  Value Tcriticalmechanical(const Value&) const override { return Tcm; }
  void preparefugacity_eos(const Value&, const Value&, const Vector&, const Value&, PhaseType,
                           std::vector<Value>&) const override {}
  Value helmholtz(const Value&, const Value&, const Value&) const override { return Zero; }
  Value helmholtzi(const Value&, const Value&, const Value&, int) const override { return Zero; }
  Value helmholtzT(const Value&, const Value&, const Value&) const override { return Zero; }
  Value helmholtzT2(const Value&, const Value&, const Value&) const override { return Zero; }

  Value slope{1e7, "Pa"};
  Value Tcm{300.0, "K"};
  mutable int precomputes = 0;
};

class CubicPressure : public testing::Test {
protected:
  // The pressure of s at beta for the type at T.
  static double pressure(const StandIn& s, double beta, PhaseType type, double T) {
    const_cast<StandIn&>(s).beta_ = Value(beta);
    const std::vector<Value> x{Value(1.0)};
    Value P;
    s.calculatePressureEos_(Value(T, "K"), Vector(x), One, type, P);
    return P.toDouble();
  }
  static double raw(const StandIn& s, double beta) {
    return (s.slope * (beta - 0.1) + Value(1e5, "Pa")).toDouble();
  }
};

TEST_F(CubicPressure, AFreshInterface) {
  const StandIn fresh;
  EXPECT_DOUBLE_EQ(fresh.Pcalc_.toDouble(), 101325.0);
  EXPECT_EQ(fresh.betavm(), 1.0);
  EXPECT_EQ(fresh.betalm(), 0.0);
}

// The branches where the raw pressure stands.
TEST_F(CubicPressure, RawPressureWhereThePhaseIsStable) {
  StandIn s(0.25, 0.3, 0.2);
  s.dpdbeta_ = Value(-7.0, "Pa");
  // A vapour at or above Tcm: the raw pressure, dpdbeta_ untouched.
  EXPECT_DOUBLE_EQ(pressure(s, 0.28, PhaseType::vapor, 300.0), raw(s, 0.28));
  EXPECT_DOUBLE_EQ(s.dpdbeta_.toDouble(), -7.0);
  EXPECT_EQ(s.precomputes, 1);
  // Below Tcm, beta exactly betac: both types take the at-beta branch and a stable slope
  // keeps the raw pressure.
  EXPECT_DOUBLE_EQ(pressure(s, 0.25, PhaseType::vapor, 250.0), raw(s, 0.25));
  const double margin = 8314.4 * 250.0 * 10.0 / 50.0;
  EXPECT_DOUBLE_EQ(s.dpdbeta_.toDouble(), 1e7 - margin);
  EXPECT_DOUBLE_EQ(pressure(s, 0.25, PhaseType::liquid, 250.0), raw(s, 0.25));
  // The margin doubles with the temperature.
  pressure(s, 0.25, PhaseType::liquid, 200.0);
  const double at200 = 1e7 - s.dpdbeta_.toDouble();
  pressure(s, 0.25, PhaseType::liquid, 100.0);
  EXPECT_DOUBLE_EQ(at200, 2 * (1e7 - s.dpdbeta_.toDouble()));
  EXPECT_DOUBLE_EQ(s.Pcm_.toDouble(), raw(s, 0.25));
  EXPECT_DOUBLE_EQ(s.Pcalc_.toDouble(), raw(s, 0.25));
}

// Rules 3 and 4: a subcritical liquid below betac and a vapour above it, stable at betac.
TEST_F(CubicPressure, SubstitutesBeyondTheCriticalDensity) {
  StandIn liquid(0.26, 0.312, 0.208);
  const double Pcm = raw(liquid, 0.26);
  EXPECT_NEAR(pressure(liquid, 0.234, PhaseType::liquid, 250.0), Pcm / 8, 1e-9 * Pcm);
  EXPECT_NEAR(pressure(liquid, 0.208 + 1e-12, PhaseType::liquid, 250.0), 0.0, 1e-20 * Pcm);
  // A supercritical liquid below betac is still treated.
  EXPECT_NEAR(pressure(liquid, 0.234, PhaseType::liquid, 400.0), Pcm / 8, 1e-9 * Pcm);

  StandIn vapor(0.25, 0.3, 0.2);
  const double Pcmv = raw(vapor, 0.25);
  EXPECT_NEAR(pressure(vapor, 0.275, PhaseType::vapor, 250.0), 2 * Pcmv, 1e-9 * Pcmv);
}

// Rules 1 and 2: an unstable slope lowers a liquid's pressure and raises a vapour's, with
// derivatives from the correction term only.
TEST_F(CubicPressure, UnstableSlopes) {
  struct Case {
    PhaseType type;
    double beta, betaBound;
  };
  const Case cases[] = {
      {PhaseType::liquid, 0.27, 0.2}, {PhaseType::vapor, 0.22, 0.3}, {PhaseType::solid, 0.22, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    StandIn s(0.25, 0.3, 0.2);
    s.slope = Value(-1e6, "Pa");
    const double T = 250.0;
    const double d = -1e6 - 8314.4 * T * 10.0 / 50.0;
    const double expected = raw(s, c.beta) + d / (c.beta - c.betaBound) / 10.0;
    EXPECT_NEAR(pressure(s, c.beta, c.type, T), expected, 1e-9 * std::fabs(expected));
    if (c.type == PhaseType::liquid)
      EXPECT_LT(expected, raw(s, c.beta));
    else
      EXPECT_GT(expected, raw(s, c.beta));

    BaseActive::rollContext(1);
    s.beta_ = Value(c.beta);
    s.beta_.value_rw().setActive(0);
    const std::vector<Value> x{Value(1.0)};
    Value P;
    s.calculatePressureEos_(Value(T, "K"), Vector(x), One, c.type, P);
    const double slope = P.value().der(0);
    s.beta_.value_rw().setInactive(0);
    BaseActive::unRollContext();
    EXPECT_NEAR(slope, -d / 10.0 / ((c.beta - c.betaBound) * (c.beta - c.betaBound)),
                1e-9 * std::fabs(slope));
  }
}

// On the bound a correction divides by, the pressure is refused, not infinite.
TEST_F(CubicPressure, RefusedOnTheBoundsTheCorrectionsDivideBy) {
  StandIn s(0.25, 0.3, 0.2);
  s.slope = Value(-1e6, "Pa");
  const std::string liquid = errorOf([&] { pressure(s, 0.2, PhaseType::liquid, 250.0); });
  EXPECT_NE(liquid.find("divides by zero at beta = 0.2"), std::string::npos) << liquid;
  EXPECT_NE(liquid.find("Phase::EosInterface::calculatePressureEos_"), std::string::npos);
  // Above Tcm a vapour keeps its raw pressure, there is nothing to divide.
  EXPECT_DOUBLE_EQ(pressure(s, 0.3, PhaseType::vapor, 400.0), raw(s, 0.3));
  EXPECT_NE(errorOf([&] { pressure(s, 0.3, PhaseType::vapor, 250.0); }), "no error");
  s.slope = Value(1e6, "Pa");
  EXPECT_NE(errorOf([&] { pressure(s, 0.3, PhaseType::vapor, 250.0); }), "no error");
}

}  // namespace

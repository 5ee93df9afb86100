// The IAPWS-95 water model against the published verification values of the formulation
// (Helmholtz function and derivatives, single-phase states, a saturation state), its own
// saturation fits, and the derivative records with their per-family direction counts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DerivativeRecords.h"
#include "orvan/phases/Iapws.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;

constexpr double Tc = 647.096, rhoc = 322, M = 18.015268;

::testing::AssertionResult relNear(double a, double b, double rel) {
  if (std::fabs(a - b) <= rel * std::fabs(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << a << " against " << b << " (relative " << (a - b) / b << ", bound " << rel << ")";
}

class IapwsWater : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_{new purecomps::CO2("CO2", true),
                                         new purecomps::water("H2O")};
  std::vector<Value> xs_{Value(0.3), Value(0.7)};
  Vector x_{xs_};

  // A model of that type at (T, rho in kg/m3), its pressure evaluated.
  std::unique_ptr<Phase::Iapws> at(double T, double rho, PhaseType type = PhaseType::vapor) {
    auto model = std::make_unique<Phase::Iapws>();
    model->setPhaseType(type);
    model->delta_ = Value(rho / rhoc);
    model->calculate_P_(One, Value(T, "K"), x_, One);
    return model;
  }
};

TEST_F(IapwsWater, HelmholtzFunctionAndGradientAtPublishedStates) {
  struct Case {
    double T, rho;
    double phi0, phi0d, phi0t, phir, phird, phirt;
  } cases[] = {
      {500, 838.025, 2.047977336, 0.3842367471, 9.046111061, -3.426932057, -0.3643666504,
       -5.814034352},
      {647, 358, NAN, NAN, NAN, -1.212026565, -0.7140120244, -3.217225008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T));
    auto model = at(c.T, c.rho);
    const double delta = c.rho / rhoc, tau = Tc / c.T;
    const Phase::DERIV_TYPE_IAPWS& r = model->phir();
    EXPECT_TRUE(relNear(r.value.val(), c.phir, 1e-9));
    EXPECT_TRUE(relNear(r.grad[0].val(), c.phird, 1e-9));
    EXPECT_TRUE(relNear(r.grad[1].val(), c.phirt, 1e-9));
    EXPECT_TRUE(relNear(model->aphir(delta, tau), c.phir, 1e-9));
    const Phase::DERIV_TYPE_IAPWS& i = model->phiig();
    EXPECT_DOUBLE_EQ(i.grad[0].val(), 1 / delta);
    if (!std::isnan(c.phi0)) {
      EXPECT_TRUE(relNear(i.value.val(), c.phi0, 1e-9));
      EXPECT_TRUE(relNear(i.grad[0].val(), c.phi0d, 1e-9));
      EXPECT_TRUE(relNear(i.grad[1].val(), c.phi0t, 1e-9));
      EXPECT_TRUE(relNear(model->aphiig(delta, tau), c.phi0, 1e-9));
    }
  }
}

// At the critical point the non-analytic terms add nothing, and their slopes stay finite.
TEST_F(IapwsWater, CriticalPointIsFinite) {
  Phase::Iapws model;
  Phase::DERIV_TYPE_IAPWS delta, tau, out;
  delta.value = 1.0;
  delta.grad[0] = 1.0;
  tau.value = 1.0;
  tau.grad[1] = 1.0;
  model.ad_aphir(&out, delta, tau);
  EXPECT_NEAR(out.value.val(), -1.12864038415, 1e-10);
  EXPECT_TRUE(std::isfinite(out.grad[0].val()));
  EXPECT_TRUE(std::isfinite(out.grad[1].val()));
  EXPECT_EQ(delta.value.val(), 1.0);  // the caller's records are copies
  // One rounding step off it, where Delta of the non-analytic terms is about 1e-106.
  delta.value = std::nextafter(1.0, 2.0);
  model.ad_aphir(&out, delta, tau);
  EXPECT_TRUE(std::isfinite(out.value.val()) && std::isfinite(out.grad[0].val()) &&
              std::isfinite(out.grad[1].val()));
  delta.value = 1.0;
  tau.value = 1.1;
  model.ad_aphir(&out, delta, tau);
  EXPECT_TRUE(std::isfinite(out.value.val()) && std::isfinite(out.grad[0].val()) &&
              std::isfinite(out.grad[1].val()));
}

// Swapped seeds swap the gradient entries; a repeated call gives the same result.
TEST_F(IapwsWater, GradientFollowsTheSeeds) {
  Phase::Iapws model;
  Phase::DERIV_TYPE_IAPWS delta, tau, a, b, c;
  delta.value = 838.025 / rhoc;
  tau.value = Tc / 500;
  delta.grad[0] = tau.grad[1] = 1.0;
  model.ad_aphir(&a, delta, tau);
  model.ad_aphir(&c, delta, tau);
  EXPECT_EQ(a.value.val(), c.value.val());
  EXPECT_EQ(a.grad[0].val(), c.grad[0].val());
  delta.grad[0] = tau.grad[1] = 0.0;
  delta.grad[1] = tau.grad[0] = 1.0;
  model.ad_aphir(&b, delta, tau);
  EXPECT_EQ(a.grad[0].val(), b.grad[1].val());
  EXPECT_EQ(a.grad[1].val(), b.grad[0].val());
}

// Second derivatives reach the outer level: delta and tau moved along system directions.
TEST_F(IapwsWater, SecondDerivativesThroughTheOuterDerivatives) {
  BaseActive::rollContext(2);
  Phase::Iapws model;
  Phase::DERIV_TYPE_IAPWS delta, tau, out;
  delta.value = 838.025 / rhoc;
  delta.value.setActive(0);
  tau.value = Tc / 500;
  tau.value.setActive(1);
  delta.grad[0] = tau.grad[1] = 1.0;
  model.ad_aphir(&out, delta, tau);
  EXPECT_TRUE(relNear(out.value.der(0), out.grad[0].val(), 1e-13));
  EXPECT_TRUE(relNear(out.grad[0].der(0), 0.856063701, 1e-8));
  EXPECT_TRUE(relNear(out.grad[1].der(1), -2.23440737, 1e-8));
  EXPECT_TRUE(relNear(out.grad[0].der(1), -1.12176915, 1e-8));
  EXPECT_TRUE(relNear(out.grad[1].der(0), -1.12176915, 1e-8));
  delta.value.setInactive(0);
  tau.value.setInactive(1);
  BaseActive::unRollContext();
}

// Pressure and entropy at the published single-phase states; cp against the value from
// second derivatives within the finite-difference step.
TEST_F(IapwsWater, PublishedSinglePhaseStates) {
  struct Case {
    double T, rho, pMPa, s, cp;
  } cases[] = {
      {300, 996.556, 0.0992418352, 0.393062643, 0},
      {500, 838.025, 10.0003858, 2.56690919, 4.60222448},
      {647, 358, 22.0384756, 4.32092307, 0},
      {900, 0.241, 0.100062559, 9.16653194, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T));
    auto model = at(c.T, c.rho);
    const Value T(c.T, "K");
    EXPECT_TRUE(relNear(model->calculate_P_(One, T, x_, One).toDouble(), c.pMPa * 1e6, 1e-8));
    EXPECT_TRUE(relNear(model->calculate_rho_(One, T, x_).toDouble(), c.rho / M, 1e-14));
    model->calculate_H_(One, T, x_);
    EXPECT_TRUE(relNear(model->calculate_S_(One, T, x_).toDouble(), c.s * M * 1000, 1e-8));
    const double cp = model->calculate_Cp_(One, T, x_).toDouble();
    if (c.cp > 0) {
      EXPECT_TRUE(relNear(cp, c.cp * M * 1000, 1e-5));
    }
  }
}

// cp leaves the records at the state: enthalpy, entropy and fugacity come out the same
// whether it was asked first or not.
TEST_F(IapwsWater, HeatCapacityLeavesTheState) {
  const Value T(500, "K"), P(1e7, "Pa");
  auto first = at(500, 838.025, PhaseType::liquid);
  auto second = at(500, 838.025, PhaseType::liquid);
  second->calculate_Cp_(P, T, x_);
  EXPECT_EQ(first->calculate_H_(P, T, x_).toDouble(), second->calculate_H_(P, T, x_).toDouble());
  EXPECT_EQ(first->calculate_S_(P, T, x_).toDouble(), second->calculate_S_(P, T, x_).toDouble());
  first->preparefugacity(P, T, x_, One);
  second->preparefugacity(P, T, x_, One);
  EXPECT_EQ(first->fugacity(1).toDouble(), second->fugacity(1).toDouble());
  EXPECT_GT(first->calculate_Cp_(P, T, x_).toDouble(),
            M * 1000 * 3.0);  // cp exceeds cv (about 3.2 kJ/(kg K) here)
}

// The published saturation state: liquid and vapour give the same water entry; the other
// component gets none.
TEST_F(IapwsWater, SaturationStateGivesEqualFugacities) {
  const Value T(450, "K"), P(0.932203564e6, "Pa");
  auto liquid = at(450, 890.341250, PhaseType::liquid);
  auto vapor = at(450, 4.81200360, PhaseType::vapor);
  liquid->preparefugacity(P, T, x_, One);
  vapor->preparefugacity(P, T, x_, One);
  const double lnL = liquid->fugacity(1).toDouble(), lnV = vapor->fugacity(1).toDouble();
  EXPECT_NEAR(lnL, lnV, 1e-6);
  EXPECT_LT(lnV, 0);
  EXPECT_EQ(liquid->fugacity(0).toDouble(), 0.0);
  // A vanishing vapour density: ln(phi) tends to 0.
  auto thin = at(450, 1e-9, PhaseType::vapor);
  thin->preparefugacity(P, T, x_, One);
  EXPECT_NEAR(thin->fugacity(1).toDouble(), 0.0, 1e-10);
}

// ln(phi) of water is its Gibbs energy less that of the ideal gas at (T, P), both at the
// formulation's own reference state: g_ig/(R_w M T) = phi0(delta_ig, tau) + 1 with
// delta_ig = P/(rhoc R_w T). A liquid whose model pressure lies above the given one adds
// ln(P_model/P); one at or below it adds nothing.
TEST_F(IapwsWater, FugacityFollowsFromTheGibbsEnergy) {
  const double RwM = 461.51805 * M;
  for (auto [T, rho, type] :
       {std::tuple{500.0, 838.025, PhaseType::liquid}, std::tuple{900.0, 0.241, PhaseType::vapor},
        std::tuple{647.0, 358.0, PhaseType::vapor}}) {
    SCOPED_TRACE(std::to_string(T));
    auto model = at(T, rho, type);
    const Value t(T, "K");
    const Value P = model->calculate_P_(One, t, x_, One);
    const double g =
        model->calculate_H_(P, t, x_).toDouble() - T * model->calculate_S_(P, t, x_).toDouble();
    const double deltaIdeal = P.toDouble() / (rhoc * 461.51805 * T);
    const double expected = g / (RwM * T) - (model->aphiig(deltaIdeal, Tc / T) + 1);
    model->preparefugacity(P, t, x_, One);
    EXPECT_NEAR(model->fugacity(1).toDouble(), expected, 1e-9);
    if (type == PhaseType::liquid) {
      const double at = model->fugacity(1).toDouble();
      model->preparefugacity(P * 0.5, t, x_, One);
      EXPECT_NEAR(model->fugacity(1).toDouble(), at + std::log(2.0), 1e-12);
      model->preparefugacity(P * 2.0, t, x_, One);
      EXPECT_EQ(model->fugacity(1).toDouble(), at);
    }
  }
}

TEST_F(IapwsWater, SaturationFits) {
  struct Case {
    double (*f)(double);
    double in, out, rel;
  } cases[] = {
      {Phase::Iapws::saturatedLiquidRho, 274.99, 1000, 0},
      {Phase::Iapws::saturatedLiquidRho, 275, 1001.8, 1e-5},
      {Phase::Iapws::saturatedLiquidRho, 373.15, 968.792, 1e-6},
      {Phase::Iapws::saturatedLiquidRho, 647.096, 421.114, 1e-6},
      {Phase::Iapws::saturatedLiquidRho, 647.1, 322, 0},
      {Phase::Iapws::saturatedLiquidPressure, 373.15, 100870, 1e-5},
      {Phase::Iapws::saturatedLiquidPressure, 647.096, 21718026, 1e-7},
      {Phase::Iapws::saturatedLiquidPressure, 647.1, 22055000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in));
    EXPECT_TRUE(relNear(c.f(c.in), c.out, c.rel));
  }
  Phase::Iapws model;
  EXPECT_TRUE(relNear(model.saturatedLiquidTemperature(101325), 373.292, 1e-6));
  EXPECT_TRUE(relNear(model.saturatedLiquidTemperature(22055000), 648.676, 1e-6));
  EXPECT_EQ(model.saturatedLiquidTemperature(22055001), 647.096);
  // The model's own saturation temperature, refined from the fit (1.6 K off at 22 MPa),
  // against the formulation evaluated independently by the Maxwell criterion.
  EXPECT_TRUE(relNear(model.saturationTemperature(1e3), 280.1195702, 1e-9));
  EXPECT_TRUE(relNear(model.saturationTemperature(15e6), 615.3053922, 1e-9));
  EXPECT_TRUE(relNear(model.saturationTemperature(22e6), 646.8553974, 1e-9));
}

// The start is the density of the phase's own branch where the pressure equals P: the
// vapour below the critical density, the liquid above the liquid spinodal (the saturated-
// liquid fit lies inside the unstable region at 600 K), one fluid above Tc whatever the
// type. References: the formulation evaluated independently at these states (40 digits).
TEST_F(IapwsWater, StartValuesAndRestoredDensity) {
  struct Case {
    PhaseType type;
    double P, T, rho, rel;  // rho in kg/m3
  } cases[] = {
      {PhaseType::vapor, 101325, 373.15, 0.597612186567, 1e-9},
      {PhaseType::liquid, 1e5, 373.15, 958.348385422, 1e-9},
      {PhaseType::liquid, 1e7, 250, 997.833591835, 1e-9},
      {PhaseType::liquid, 2e7, 600, 675.1088956, 1e-9},
      {PhaseType::liquid, 2e7, 620, 613.2290475, 1e-9},
      {PhaseType::liquid, 1e5, 700, 0.30988212238, 1e-9},
      {PhaseType::liquid, 1e8, 700, 651.7738248, 1e-9},
      {PhaseType::vapor, 1e8, 700, 651.7738248, 1e-9},
  };
  Phase::Iapws model;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " Pa");
    model.estimate(Value(c.P, "Pa"), Value(c.T, "K"), c.type);
    EXPECT_TRUE(relNear(model.delta_.toDouble() * rhoc, c.rho, c.rel));
    EXPECT_TRUE(model.offBranch(Value(c.T, "K"), x_, One, c.type).empty());
    // Above Tc both types range over the one fluid; below it each keeps its side of 1.
    const bool fluid = c.T >= Tc;
    EXPECT_EQ(model.lowerBound(PhaseType::liquid), fluid ? 0.0 : 1.0);
    EXPECT_EQ(model.upperBound(PhaseType::vapor), fluid ? 4.0 : 1.0);
  }
  // Where the liquid branch never comes down to P (at 640 K its spinodal lies above 1 MPa),
  // the start lies just inside the branch; the stream's end check refuses a root off it.
  model.estimate(Value(1e6, "Pa"), Value(640, "K"), PhaseType::liquid);
  EXPECT_GT(model.slopeAt(model.delta_.toDouble(), 640), 0.0);
  EXPECT_GT(model.pressureAt(model.delta_.toDouble(), 640), 1e6);
  model.delta_ = Value(525.81 / rhoc);  // the unstable root at 600 K and 20 MPa
  EXPECT_NE(model.offBranch(Value(600, "K"), x_, One, PhaseType::liquid).find("unstable"),
            std::string::npos);
  model.delta_ = Value(1.2);
  EXPECT_NE(model.offBranch(Value(600, "K"), x_, One, PhaseType::vapor).find("no vapour"),
            std::string::npos);
  model.initializeNonPersistents(x_, Value(644, "kg/m3"), Value(M, "kg/kmol"));
  EXPECT_DOUBLE_EQ(model.delta_.toDouble(), 2.0);
  model.delta_ = Value(1.0);
  EXPECT_TRUE(relNear(model.calculate_rho_(One, One, x_).toDouble(), 17.873728, 1e-7));
  EXPECT_EQ(model.calculate_rho_(One, One, x_).getUnit(), Value(1.0, "kmol/m3").getUnit());
  EXPECT_EQ(&model.deltavm(), &model.deltalm());
  EXPECT_EQ(model.deltavm(), 1.0);
}

// A stable density cut off from a phase's branch by unstable ones lies on one of the
// formulation's loops inside the two-phase region: no phase. At 606.44 K the loop rises
// through 62 kPa at 341.56 kg/m3, which is no liquid; the liquid branch ends at its
// spinodal between that and the saturated liquid (about 640 kg/m3), and the liquid start
// for 62 kPa lies just inside that end, above P. The enthalpy and entropy in plain doubles
// are the model's own.
TEST_F(IapwsWater, NoPhaseOnTheFormulationsLoops) {
  Phase::Iapws model;
  const double T = 606.44;
  const double loop = 341.56 / rhoc;
  EXPECT_GT(model.slopeAt(loop, T), 0.0);
  EXPECT_NE(model.offBranchAt(loop, T, PhaseType::liquid).find("no liquid"), std::string::npos);
  const double end = model.spinodalDensity(T, PhaseType::liquid);
  EXPECT_GT(end * rhoc, 400.0);
  EXPECT_LT(end * rhoc, 640.0);
  EXPECT_LT(model.slopeAt(end * (1.0 - 1e-6), T), 0.0);
  EXPECT_TRUE(model.offBranchAt(end * (1.0 + 1e-6), T, PhaseType::liquid).empty());
  const double start = model.branchDensity(62e3, T, PhaseType::liquid);
  EXPECT_GT(start, end);
  EXPECT_GT(model.pressureAt(start, T), 62e3);
  const double vapourEnd = model.spinodalDensity(T, PhaseType::vapor);
  EXPECT_LT(vapourEnd, 1.0);
  EXPECT_TRUE(model.offBranchAt(vapourEnd * (1.0 - 1e-6), T, PhaseType::vapor).empty());
  EXPECT_FALSE(model.offBranchAt(vapourEnd * 1.01, T, PhaseType::vapor).empty());
  auto a = at(500, 838.025);
  const Value Tv(500, "K"), P(1e7, "Pa");
  a->calculate_P_(One, Tv, x_, One);
  const double d = 838.025 / rhoc;
  EXPECT_TRUE(relNear(model.enthalpyAt(d, 500), a->calculate_H_(P, Tv, x_).toDouble(), 1e-12));
  EXPECT_TRUE(relNear(model.entropyAt(d, 500), a->calculate_S_(P, Tv, x_).toDouble(), 1e-12));
}

// A branch's end moves smoothly with T: over temperatures 1e-13 apart (a Newton step near
// its end) the spinodal densities and the densities held inside them change by what their
// slope in T gives, to 1e-13 of themselves. A slope dP/ddelta from a difference quotient
// puts them 1e-11 off at random, more than a held density's residual is allowed: a steam
// cycle's Newton solve would stall on its make-up water's absent vapour.
TEST_F(IapwsWater, BranchEndsMoveSmoothlyWithTemperature) {
  Phase::Iapws model;
  struct Case {
    double P, T;
    PhaseType type;
  } cases[] = {{1e5, 300.0, PhaseType::vapor},         {1e5, 315.011916356, PhaseType::vapor},
               {1e6, 314.822018831, PhaseType::vapor}, {1e6, 500.0, PhaseType::vapor},
               {1e3, 400.0, PhaseType::liquid},        {1e5, 600.0, PhaseType::liquid}};
  int rough = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.P) + " Pa, " + std::to_string(c.T) + " K");
    const double dT = 1e-13 * c.T;
    const double s0 = model.spinodalDensity(c.T, c.type);
    const double b0 = model.branchDensity(c.P, c.T, c.type);
    // The slopes in T over a step a million times wider, where rounding is negligible.
    const double sSlope = (model.spinodalDensity(c.T + 1e6 * dT, c.type) -
                           model.spinodalDensity(c.T - 1e6 * dT, c.type)) /
                          (2e6 * dT);
    const double bSlope = (model.branchDensity(c.P, c.T + 1e6 * dT, c.type) -
                           model.branchDensity(c.P, c.T - 1e6 * dT, c.type)) /
                          (2e6 * dT);
    for (int k = -5; k <= 5; ++k) {
      const double t = c.T + k * dT;
      const double s = model.spinodalDensity(t, c.type), b = model.branchDensity(c.P, t, c.type);
      const bool smooth = std::fabs(s - s0 - sSlope * k * dT) <= 1e-13 * s0 &&
                          std::fabs(b - b0 - bSlope * k * dT) <= 1e-13 * b0;
      EXPECT_TRUE(smooth) << "step " << k << ": spinodal " << s / s0 - 1 << ", held " << b / b0 - 1;
      if (!smooth) ++rough;
    }
    // The slope vanishes at the spinodal: positive on the branch's side, negative beyond.
    const double in = c.type == PhaseType::vapor ? 1.0 - 1e-9 : 1.0 + 1e-9;
    EXPECT_GT(model.slopeAt(s0 * in, c.T), 0.0);
    EXPECT_LT(model.slopeAt(s0 / in, c.T), 0.0);
  }
  EXPECT_EQ(rough, 0);
}

// dP/ddelta against a central difference of P at the published states, where P is far
// from its rounding.
TEST_F(IapwsWater, SlopeFollowsThePressure) {
  Phase::Iapws model;
  for (auto [T, rho] :
       {std::pair{300.0, 996.556}, {500.0, 838.025}, {647.0, 358.0}, {900.0, 0.241}}) {
    SCOPED_TRACE(std::to_string(T));
    const double d = rho / rhoc, h = 1e-5 * d;
    const double central = (model.pressureAt(d + h, T) - model.pressureAt(d - h, T)) / (2 * h);
    EXPECT_TRUE(relNear(model.slopeAt(d, T), central, 1e-7));
  }
}

// The composition plays no part.
TEST_F(IapwsWater, CompositionChangesNothing) {
  std::vector<Value> other{Value(0.9), Value(0.1)};
  const Vector y(other);
  const Value T(500, "K"), P(1e7, "Pa");
  auto a = at(500, 838.025), b = at(500, 838.025);
  b->calculate_P_(One, T, y, One);
  EXPECT_EQ(a->calculate_H_(P, T, x_).toDouble(), b->calculate_H_(P, T, y).toDouble());
  EXPECT_EQ(a->calculate_Cp_(P, T, x_).toDouble(), b->calculate_Cp_(P, T, y).toDouble());
}

// Refusals: no water in the list, a state without positive density or temperature, a
// fugacity at a non-positive compressibility factor. Nothing is left half-written.
TEST_F(IapwsWater, Refusals) {
  const Value T(300, "K");
  Phase::Iapws model;
  for (double delta : {0.0, -1.0, std::nan("")}) {
    model.delta_ = Value(delta);
    EXPECT_THROW(model.calculate_P_(One, T, x_, One), Error) << delta;
  }
  model.delta_ = Value(3.0);
  EXPECT_THROW(model.calculate_P_(One, Value(0.0, "K"), x_, One), Error);
  EXPECT_THROW(model.prepare(Value(-1.0, "K"), x_), Error);
  // Liquid density at 400 K stretched into the two-phase region: negative pressure.
  model.delta_ = Value(2.5);
  const double p = model.calculate_P_(One, Value(400, "K"), x_, One).toDouble();
  ASSERT_LT(p, 0);
  EXPECT_THROW(model.preparefugacity(Value(1e5, "Pa"), Value(400, "K"), x_, One), Error);

  orvantesting::ScopedComponents noWater{new purecomps::CO2("CO2", true)};
  EXPECT_THROW(Phase::Iapws(), Error);
}

TEST(DerivativeRecords, DirectionCountsPerFamily) {
  const int gerg = Phase::ad_grad_size, iapws = Phase::ad_grad_size_iapws;
  Phase::ad_AD_Init(-1);
  EXPECT_EQ(Phase::ad_grad_size, 20);
  Phase::ad_AD_Init(7);
  EXPECT_EQ(Phase::ad_grad_size, 7);
  EXPECT_EQ(ad_AD_IncrShadowVar(), 0);
  EXPECT_EQ(ad_AD_IncrShadowVar(), 1);
  EXPECT_EQ(ad_AD_IncrShadowVar(), 2);
  ad_AD_CommitShadowVar();
  EXPECT_EQ(Phase::ad_grad_size, 3);
  ad_AD_ResetShadowVar();
  EXPECT_EQ(Phase::ad_grad_size_shadow, 0);
  // One family's count leaves the other's alone, and neither outgrows its record.
  Phase::ad_AD_Init(20);
  Phase::ad_AD_Init(2, Phase::DerivFamily::Iapws);
  EXPECT_EQ(Phase::ad_grad_size, 20);
  Phase::ad_AD_Init(99, Phase::DerivFamily::Iapws);
  EXPECT_EQ(Phase::ad_grad_size_iapws, 2);
  Phase::ad_AD_Final();
  EXPECT_EQ(Phase::ad_grad_size, 0);
  EXPECT_EQ(Phase::ad_grad_size_iapws, 2);
  Phase::ad_grad_size = gerg;
  Phase::ad_grad_size_iapws = iapws;

  GenericActive<double> dx(5.0), dy(6.0), d(7.0);
  adintr_pow(1, 0, 0, &dx, &dy);
  adintr_fabs(1, 0, 0, &d);
  EXPECT_EQ(dx.val(), 0.0);
  EXPECT_EQ(dy.val(), 0.0);
  EXPECT_EQ(d.val(), 0.0);
}

}  // namespace

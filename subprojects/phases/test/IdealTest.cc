// The ideal model on its own, over two fluids of the components' test bank (ethanol and
// water): the ideal-gas density, ideal mixing of the pure routes, the transport mixing
// rules and the fugacity logarithms; over the kernel's five catalogue members: the liquid's
// K-values and heats from 200 to 1000 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "TestComponents.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Ideal.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;

// Ethanol (0) and water (1) in the global list for the duration of a test.
class IdealModel : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_{new testfluids::ethanol("ethanol"),
                                         testfluids::water("water").release()};

  static std::vector<Value> fractions(std::initializer_list<double> x) {
    std::vector<Value> v;
    for (double xi : x) v.emplace_back(xi);
    return v;
  }

  const Value T{298.15, "K"};
  const Value P{101325, "Pa"};
};

TEST_F(IdealModel, StartsWithoutPhaseTypeAndWithZeroPressure) {
  Phase::Ideal m;
  EXPECT_EQ(m.phaseType(), static_cast<PhaseType>(0));
  const std::vector<Value> x = fractions({0.5, 0.5});
  // A defined (zero) viscosity cache: an unset type answers 1e10 without touching it.
  EXPECT_DOUBLE_EQ(m.mu_(T, P, Vector(x)).toDouble(), 1e10);
}

// The ideal-gas density does not look at the composition, not even at its sum.
TEST_F(IdealModel, IdealGasDensityWhateverTheComposition) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::vapor);
  for (auto x : {fractions({1, 0}), fractions({0.3, 0.7}), fractions({2, 2}), fractions({0, 0})}) {
    const Value& rho = m.calculate_rho_(P, T, Vector(x));
    EXPECT_NEAR(rho.toDouble(), 0.040874352357837575, 1e-17);
    EXPECT_EQ(rho.unit(), Value(1, "kmol/m3").unit());
  }
  // Its neighbours: twice the pressure, twice the density; the pressure from that density
  // comes back scaled by the sum of the fractions.
  const std::vector<Value> x = fractions({0.25, 0.5});
  EXPECT_NEAR(m.calculate_rho_(Value(202650, "Pa"), T, Vector(x)).toDouble(),
              2 * 0.040874352357837575, 1e-16);
  const Value rho(0.040874352357837575, "kmol/m3");
  EXPECT_NEAR(m.calculate_P_(rho, T, Vector(x), Value(0.75)).toDouble(), 0.75 * 101325, 1e-8);
}

// A pure liquid is the component's saturated liquid at every pressure: its heats are the
// routes' (none moves with P) and its fugacity coefficient is psat/P.
TEST_F(IdealModel, PureLiquidHasThePureComponentsProperties) {
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::vector<Value> x = k == 0 ? fractions({1, 0}) : fractions({0, 1});
    Phase::Ideal m;
    m.setPhaseType(PhaseType::liquid);
    const ComponentGeneric& c = *components[k];
    const Value t(330, "K");
    EXPECT_NEAR(m.calculate_rho_(P, t, Vector(x)).toDouble(), c.rhol(t, P, nullptr).toDouble(),
                1e-12);
    EXPECT_NEAR(m.mu_(t, P, Vector(x)).toDouble(), c.mul(t).toDouble(), 1e-15);
    EXPECT_NEAR(m.kappa_(t, P, Vector(x)).toDouble(), c.kl(t).toDouble(), 1e-13);
    EXPECT_NEAR(m.sigma_(t, P, Vector(x)).toDouble(), c.sigma(t).toDouble(), 1e-15);
    const double psat = c.psat(t, nullptr, nullptr).toDouble();
    for (double p : {1e3, 101325.0, 1e7}) {
      SCOPED_TRACE(p);
      const Value Pp(p, "Pa");
      EXPECT_EQ(m.calculate_H_(Pp, t, Vector(x)).toDouble(), c.hl(t, P).toDouble());
      EXPECT_EQ(m.calculate_Cp_(Pp, t, Vector(x)).toDouble(), c.cpl(t, P).toDouble());
      EXPECT_EQ(m.calculate_S_(Pp, t, Vector(x)).toDouble(), c.sl(t, P).toDouble());
      m.preparefugacity(Pp, t, Vector(x), Value(1.0));
      EXPECT_NEAR(m.fugacity(k).toDouble(), std::log(psat / p), 1e-12);
    }
  }
}

TEST_F(IdealModel, PureVapourViscosityAndConductivityAreThePureComponents) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::vapor);
  const Value t(400, "K");
  const std::vector<Value> x = fractions({0, 1});
  EXPECT_NEAR(m.mu_(t, P, Vector(x)).toDouble(), components[1]->muv(t, P).toDouble(), 1e-18);
  EXPECT_NEAR(m.kappa_(t, P, Vector(x)).toDouble(), components[1]->kv(t, P).toDouble(), 1e-15);
  EXPECT_EQ(m.mu_(t, P, Vector(x)).unit(), Value(1, "Pa*s").unit());
  EXPECT_EQ(m.kappa_(t, P, Vector(x)).unit(), Value(1, "W/(m*K)").unit());
}

// Ideal mixing: molar volumes, enthalpies and heat capacities add with the fractions; the
// entropy gains -R sum x ln x; components with zero fraction take no part.
TEST_F(IdealModel, IdealMixingOfThePureComponents) {
  const Value t(330, "K");
  const double x0 = 0.3, x1 = 0.7;
  const std::vector<Value> x = fractions({x0, x1});
  const ComponentGeneric& e = *components[0];
  const ComponentGeneric& w = *components[1];
  Phase::Ideal liquid;
  liquid.setPhaseType(PhaseType::liquid);
  const double v = x0 / e.rhol(t, P, nullptr).toDouble() + x1 / w.rhol(t, P, nullptr).toDouble();
  EXPECT_NEAR(liquid.calculate_rho_(P, t, Vector(x)).toDouble(), 1 / v, 1e-12);
  // The pure liquids as the ideal model takes them at (t, P).
  auto pureLiquid = [&](const std::vector<Value>& xi, auto property) {
    Phase::Ideal m;
    m.setPhaseType(PhaseType::liquid);
    return property(m, Vector(xi)).toDouble();
  };
  const auto h = [&](Phase::Ideal& m, const Vector& xi) { return m.calculate_H_(P, t, xi); };
  const auto cp = [&](Phase::Ideal& m, const Vector& xi) { return m.calculate_Cp_(P, t, xi); };
  const auto s = [&](Phase::Ideal& m, const Vector& xi) { return m.calculate_S_(P, t, xi); };
  const std::vector<Value> first = fractions({1, 0}), second = fractions({0, 1});
  EXPECT_NEAR(liquid.calculate_H_(P, t, Vector(x)).toDouble(),
              x0 * pureLiquid(first, h) + x1 * pureLiquid(second, h), 1e-3);
  EXPECT_NEAR(liquid.calculate_Cp_(P, t, Vector(x)).toDouble(),
              x0 * pureLiquid(first, cp) + x1 * pureLiquid(second, cp), 1e-6);
  const double mixing = -r * (x0 * std::log(x0) + x1 * std::log(x1));
  EXPECT_NEAR(liquid.calculate_S_(P, t, Vector(x)).toDouble(),
              x0 * pureLiquid(first, s) + x1 * pureLiquid(second, s) + mixing, 1e-6);

  Phase::Ideal vapour;
  vapour.setPhaseType(PhaseType::vapor);
  const std::vector<Value> half = fractions({0.5, 0.5});
  const double pure = 0.5 * e.sv(t, P).toDouble() + 0.5 * w.sv(t, P).toDouble();
  EXPECT_NEAR(vapour.calculate_S_(P, t, Vector(half)).toDouble() - pure, r * std::log(2.0), 1e-7);
  // A component that is absent adds no -R ln 0 term and nothing else.
  const std::vector<Value> only = fractions({0, 1});
  EXPECT_NEAR(vapour.calculate_S_(P, t, Vector(only)).toDouble(), w.sv(t, P).toDouble(), 1e-7);
  EXPECT_TRUE(std::isfinite(vapour.calculate_H_(P, t, Vector(only)).toDouble()));
}

TEST_F(IdealModel, SolidAndVapourTransportLimits) {
  const std::vector<Value> x = fractions({0.5, 0.5});
  Phase::Ideal solid;
  solid.setPhaseType(PhaseType::solid);
  EXPECT_DOUBLE_EQ(solid.mu_(T, P, Vector(x)).toDouble(), 1e10);
  EXPECT_DOUBLE_EQ(solid.kappa_(T, P, Vector(x)).toDouble(), 1e10);
  EXPECT_DOUBLE_EQ(solid.sigma_(T, P, Vector(x)).toDouble(), 0.0);
  EXPECT_EQ(solid.sigma_(T, P, Vector(x)).unit(), Value(1, "N/m").unit());
  Phase::Ideal vapour;
  vapour.setPhaseType(PhaseType::vapor);
  EXPECT_DOUBLE_EQ(vapour.sigma_(T, P, Vector(x)).toDouble(), 0.0);
}

// Wilke's rule: the same gas under two names is still that gas.
TEST_F(IdealModel, GasMixedWithItselfKeepsItsViscosity) {
  scoped_.install({new testfluids::ethanol("A"), new testfluids::ethanol("B")});
  Phase::Ideal m;
  m.setPhaseType(PhaseType::vapor);
  const Value t(450, "K");
  const std::vector<Value> x = fractions({0.4, 0.6});
  const double pure = components[0]->muv(t, P).toDouble();
  EXPECT_NEAR(m.mu_(t, P, Vector(x)).toDouble(), pure, 1e-12 * pure);
  const double k = components[0]->kv(t, P).toDouble();
  EXPECT_NEAR(m.kappa_(t, P, Vector(x)).toDouble(), k, 1e-12 * k);
}

// Binary vapour viscosity and conductivity against the mixing rules written out by hand.
TEST_F(IdealModel, BinaryVapourTransport) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::vapor);
  const Value t(450, "K");
  const double x[2] = {0.3, 0.7};
  const std::vector<Value> xv = fractions({x[0], x[1]});
  double mu[2], mw[2], k[2];
  for (int i = 0; i < 2; ++i) {
    mu[i] = components[i]->muv(t, P).toDouble();
    mw[i] = components[i]->MW().toDouble();
    k[i] = components[i]->kv(t, P).toDouble();
  }
  auto phi = [&](int a, int b) {
    const double n = 1 + std::sqrt(mu[a] / mu[b]) * std::pow(mw[b] / mw[a], 0.25);
    return n * n / std::sqrt(8 * (1 + mw[a] / mw[b]));
  };
  const double wilke =
      x[0] * mu[0] / (x[0] + x[1] * phi(0, 1)) + x[1] * mu[1] / (x[1] + x[0] * phi(1, 0));
  EXPECT_NEAR(m.mu_(t, P, Vector(xv)).toDouble(), wilke, 1e-12 * wilke);
  auto a = [&](int i, int j) {
    const double n = 1 + std::sqrt(mu[i] / mu[j]) * std::pow(mw[j] / mw[i], 0.25);
    return n * n / std::sqrt(8 * (1 + mw[j] / mw[i]));
  };
  const double kmix = x[0] * k[0] / (x[0] + x[1] * a(0, 1)) + x[1] * k[1] / (x[1] + x[0] * a(1, 0));
  EXPECT_NEAR(m.kappa_(t, P, Vector(xv)).toDouble(), kmix, 1e-12 * kmix);
}

TEST_F(IdealModel, BinaryLiquidTransport) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::liquid);
  const Value t(320, "K");
  const double x[2] = {0.4, 0.6};
  const std::vector<Value> xv = fractions({x[0], x[1]});
  double mul[2], kl[2], rho[2], sig[2];
  for (int i = 0; i < 2; ++i) {
    mul[i] = components[i]->mul(t).toDouble();
    kl[i] = components[i]->kl(t).toDouble();
    rho[i] = components[i]->rhol(t, P, nullptr).toDouble();
    sig[i] = components[i]->sigma(t).toDouble();
  }
  const double mu = std::exp(x[0] * std::log(mul[0]) + x[1] * std::log(mul[1]));
  EXPECT_NEAR(m.mu_(t, P, Vector(xv)).toDouble(), mu, 1e-12 * mu);
  const double k = std::pow(x[0] / std::pow(kl[0], 3.4) + x[1] / std::pow(kl[1], 3.4), -1 / 3.4);
  EXPECT_NEAR(m.kappa_(t, P, Vector(xv)).toDouble(), k, 1e-12 * k);
  const double e0 = x[0] / rho[0], e1 = x[1] / rho[1];
  const double s =
      std::pow((e0 * std::pow(sig[0], 0.25) + e1 * std::pow(sig[1], 0.25)) / (e0 + e1), 4);
  EXPECT_NEAR(m.sigma_(t, P, Vector(xv)).toDouble(), s, 1e-12 * s);
}

// Vapour entries are 0; liquid entries are ln(psat/P), the ideal K-value, also for a
// component that is absent.
TEST_F(IdealModel, FugacityLogarithms) {
  const Value t(340, "K");
  const std::vector<Value> x = fractions({0, 1});
  Phase::Ideal vapour;
  vapour.setPhaseType(PhaseType::vapor);
  vapour.preparefugacity(P, t, Vector(x), Value(1.0));
  Phase::Ideal liquid;
  liquid.setPhaseType(PhaseType::liquid);
  liquid.preparefugacity(P, t, Vector(x), Value(1.0));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(vapour.fugacity(i).toDouble(), 0.0);
    const double psat = components[i]->psat(t, nullptr, nullptr).toDouble();
    EXPECT_NEAR(liquid.fugacity(i).toDouble(), std::log(psat / P.toDouble()), 1e-12);
    // The stream's K-value: liquid entry minus vapour entry.
    EXPECT_NEAR(std::exp(liquid.fugacity(i).toDouble() - vapour.fugacity(i).toDouble()),
                components[i]->kvli(t, P).toDouble(), 1e-12);
  }
}

// A condensed phase in which nothing has both a fraction and a density has no density:
// an error, not an infinite number.
TEST_F(IdealModel, CondensedDensityWithoutAnyContributionIsAnError) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::liquid);
  const std::vector<Value> x = fractions({0, 0});
  try {
    m.calculate_rho_(P, T, Vector(x));
    FAIL() << "no error";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("no component with a positive fraction"), std::string::npos);
    EXPECT_NE(e.message().find("Phase::Ideal::calculate_rho_"), std::string::npos);
  }
  Phase::Ideal none;  // no phase type: no route gives a density
  EXPECT_THROW(none.calculate_rho_(P, T, Vector(fractions({0.5, 0.5}))), Error);
}

// The caches were sized for two components: a third added afterwards is refused instead of
// being written past their end.
TEST_F(IdealModel, ComponentListGrownAfterConstructionIsRefused) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::liquid);
  components.addcomp(new testfluids::ethanol("third"));
  const std::vector<Value> x = fractions({0.2, 0.3, 0.5});
  EXPECT_THROW(m.preparefugacity(P, T, Vector(x), Value(1.0)), Error);
  m.setPhaseType(PhaseType::vapor);
  EXPECT_THROW(m.mu_(T, P, Vector(x)), Error);
}

// Route errors reach the caller with the model's operation in the call trail.
TEST_F(IdealModel, ErrorsNameTheOperation) {
  Phase::Ideal m;
  m.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x = fractions({0.5, 0.5});
  try {
    m.calculate_H_(P, Value(-5, "K"), Vector(x));
    FAIL() << "no error";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("Called from function: Phase::Ideal::calculate_H_"),
              std::string::npos)
        << e.message();
  }
}

// Above its critical temperature a component's vapour pressure is an extrapolation that
// keeps rising, and so does the liquid's K-value: a mixture finds no second, spurious
// bubble point at high temperature.
TEST(IdealLiquid, KValuesRiseWithTemperatureAboveTheCriticalPoint) {
  orvantesting::ScopedComponents scoped{new purecomps::propane("C3H8"),
                                        new purecomps::butane("NC4H10")};
  const Value P(101325, "Pa");
  const std::vector<Value> x{Value(0.5), Value(0.5)};
  Phase::Ideal liquid;
  liquid.setPhaseType(PhaseType::liquid);
  double previous[2] = {-1e300, -1e300};
  for (double t = 200; t <= 1700; t += 10) {
    liquid.preparefugacity(P, Value(t, "K"), Vector(x), Value(1.0));
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(liquid.fugacity(i).toDouble(), previous[i]) << t;
      previous[i] = liquid.fugacity(i).toDouble();
    }
  }
}

// The kernel's five members as its start-up builds them (CO2, N2 and O2 dissolved by
// Henry's law), in the global list for the duration of a test.
class KernelMembers : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_{
      new purecomps::CO2("CO2", true), new purecomps::methane("CH4"), new purecomps::water("H2O"),
      new purecomps::N2("N2", true), new purecomps::O2("O2", true)};
};

// The liquid's fugacity coefficient is the component's K-value, vapour pressure or Henry's
// constant over P, and nothing else: the two-phase streams' K-values and the activity models
// start from it. A liquid volume term would move methane's K-value at 333.15 K and 6.5 bar
// by a factor 0.527 and CO2's and N2's at 50 bar by some 15 %.
TEST_F(KernelMembers, LiquidFugacityIsTheKValue) {
  const std::vector<Value> x{Value(0.3), Value(0.3), Value(0.2), Value(0.1), Value(0.1)};
  for (auto [t, p] : {std::pair{333.15, 6.5e5},
                      {333.15, 5e6},
                      {300.0, 1e5},
                      {250.0, 1e7},
                      {450.0, 3e6},
                      {800.0, 1e6}}) {
    SCOPED_TRACE(std::to_string(t) + " K, " + std::to_string(p) + " Pa");
    const Value T(t, "K"), P(p, "Pa");
    Phase::Ideal liquid;
    liquid.setPhaseType(PhaseType::liquid);
    liquid.preparefugacity(P, T, Vector(x), Value(1.0));
    for (int i = 0; i < NCOMPONENTS; ++i) {
      SCOPED_TRACE(components[i]->name());
      const double K = components[i]->kvli(T, P).toDouble();
      EXPECT_NEAR(std::exp(liquid.fugacity(i).toDouble()) / K, 1.0, 1e-12);
    }
  }
}

// The liquid's heat capacity is positive and its enthalpy rises with temperature, for each
// member and for mixtures of them, from 200 to 1000 K and 1e4 Pa to 10 MPa: also through
// the critical temperatures (the dissolved gases are far above theirs). The named points
// are where a liquid built on its own volume above the critical point gives cp = -1.28e6
// (1 % CO2 in water, 304.20 K), a falling h of CO2 (304.22 to 304.30 K), cp = -1.19e5 (CO2,
// 298.15 K and 3 MPa) and cp = -3.04e5 (water, 1000 K and 10 MPa).
TEST_F(KernelMembers, LiquidHeatCapacityPositiveAndEnthalpyRising) {
  std::vector<double> temperatures;
  for (double t = 200; t <= 1000; t += 2) temperatures.push_back(t);
  for (double t : {298.15, 304.20, 304.22, 304.25, 304.30}) temperatures.push_back(t);
  for (int i = 0; i < NCOMPONENTS; ++i)
    for (double dt : {-0.05, -0.01, 0.01, 0.04, 0.09}) {
      const double t = components[i]->Tc().toDouble() + dt;
      if (t >= 200 && t <= 1000) temperatures.push_back(t);
    }
  std::sort(temperatures.begin(), temperatures.end());
  temperatures.erase(std::unique(temperatures.begin(), temperatures.end(),
                                 [](double a, double b) { return b - a < 1e-6; }),
                     temperatures.end());
  struct Mixture {
    const char* name;
    std::vector<double> x;  // CO2 CH4 H2O N2 O2
  } mixtures[] = {{"CO2", {1, 0, 0, 0, 0}},
                  {"CH4", {0, 1, 0, 0, 0}},
                  {"H2O", {0, 0, 1, 0, 0}},
                  {"N2", {0, 0, 0, 1, 0}},
                  {"O2", {0, 0, 0, 0, 1}},
                  {"1 % CO2 in water", {0.01, 0, 0.99, 0, 0}},
                  {"the kernel's feed", {0.34, 0.6, 0.058, 0.001, 0.001}},
                  {"air and CO2 in water", {0.01, 0.002, 0.97, 0.01, 0.008}}};
  for (const Mixture& m : mixtures) {
    SCOPED_TRACE(m.name);
    std::vector<Value> x;
    for (double xi : m.x) x.emplace_back(xi);
    for (double p : {1e4, 1e5, 6.5e5, 3e6, 1e7}) {
      SCOPED_TRACE(p);
      const Value P(p, "Pa");
      Phase::Ideal liquid;
      liquid.setPhaseType(PhaseType::liquid);
      double previous = -1e300;
      int failures = 0;
      for (double t : temperatures) {
        const Value T(t, "K");
        const double h = liquid.calculate_H_(P, T, Vector(x)).toDouble();
        const double cp = liquid.calculate_Cp_(P, T, Vector(x)).toDouble();
        if (failures < 3) {
          EXPECT_GT(cp, 0.0) << "cp at " << t << " K";
          EXPECT_GT(h, previous) << "h at " << t << " K";
        }
        if (!(cp > 0.0) || !(h > previous)) ++failures;
        previous = h;
      }
    }
  }
}

// Wilke's rule against a published mixture: CO2, O2 and N2 (x 0.133, 0.039, 0.828) at 293 K
// and 1 atm with the pure viscosities 1.462e-5, 2.031e-5 and 1.754e-5 Pa s of Bird, Stewart
// and Lightfoot, Transport Phenomena (2nd ed., Example 1.4-2), where the rule gives
// 1.714e-5 Pa s and the measured mixture 1.793e-5. The form with an unsquared numerator and
// the viscosity ratio outside the root gives 2.12e-5, above every pure gas.
TEST(IdealVapour, WilkeViscosityOfAPublishedMixture) {
  class GivenViscosity : public testphases::MassOnlyComponent {
  public:
    GivenViscosity(std::string name, double mw, double mu)
        : MassOnlyComponent(std::move(name), mw), mu_(mu) {}
    Value muv(const Value&, const Value&) const override { return Value(mu_, "Pa*s"); }

  private:
    double mu_;
  };
  orvantesting::ScopedComponents scoped{new GivenViscosity("CO2", 44.010, 1.462e-5),
                                        new GivenViscosity("O2", 32.000, 2.031e-5),
                                        new GivenViscosity("N2", 28.016, 1.754e-5)};
  Phase::Ideal vapour;
  vapour.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x{Value(0.133), Value(0.039), Value(0.828)};
  const double mu = vapour.mu_(Value(293, "K"), Value(101325, "Pa"), Vector(x)).toDouble();
  EXPECT_NEAR(mu, 1.714e-5, 0.0005e-5);        // the example's four figures
  EXPECT_NEAR(mu, 1.793e-5, 0.05 * 1.793e-5);  // the measurement, within 5 %
}

// The same rule over the catalogue: a 50/50 mixture of CO2 (1.50e-5 Pa s at 300 K) and
// methane (1.12e-5) lies between the two gases, where the other form gives 1.80e-5.
TEST_F(KernelMembers, VapourViscosityOfCO2AndMethaneLiesBetweenThePureGases) {
  const Value T(300, "K"), P(1e5, "Pa");
  const double co2 = components[0]->muv(T, P).toDouble(), ch4 = components[1]->muv(T, P).toDouble();
  Phase::Ideal vapour;
  vapour.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x{Value(0.5), Value(0.5), Value(0.0), Value(0.0), Value(0.0)};
  const double mu = vapour.mu_(T, P, Vector(x)).toDouble();
  EXPECT_GT(mu, ch4);
  EXPECT_LT(mu, co2);
}

}  // namespace

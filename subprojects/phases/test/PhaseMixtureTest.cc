// Ideal phases over the kernel's five catalogue components (CO2, CH4, H2O, N2, O2): the
// properties at a few states, their automatic derivatives with respect to temperature,
// pressure and every molar fraction against central finite differences, and the stored
// properties that the property phase derives from them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/value/BaseActive.h"

namespace {

using Orvan::Utility::PhaseType;
using IdealPhase = PhaseGeneric<Phase::Ideal>;

// Checks ideal vapour and liquid phases in three ways over one set of five components. The
// derivative test evaluates a property with active inputs, reads value and slopes, then
// re-evaluates the same phase with plain inputs to form central differences. The stored-property
// test sets fractions and flow, calls calculateX and then calculateProperties, and compares the
// phase's members with direct model results. The last test prepares a vapour and a liquid phase
// and compares their fugacity entries with the components' K-values. All of them rely on the
// global component list that the fixture fills.
class Mixture : public testing::Test {
protected:
  // The order here fixes the component index used by the tests, so x[2] is the water fraction.
  orvantesting::ScopedComponents scoped_{
      new purecomps::CO2("CO2", false), new purecomps::methane("CH4"), new purecomps::water("H2O"),
      new purecomps::N2("N2", false), new purecomps::O2("O2", false)};
};

// One test point, with T in K and P in Pa.
struct State {
  const char* typeP;
  double T, P;
  // Needs one entry per component in the fixture's order, because the tests index it up to
  // NCOMPONENTS. The entries of a state add up to 1, as in 0.12 + 0 + 0.08 + 0.75 + 0.05.
  std::vector<double> x;
};

// Flue-gas-like and biogas-like vapours, and a water-rich liquid.
const std::vector<State> states = {
    {"vapor", 313.15, 1.01325e5, {0.12, 0.0, 0.08, 0.75, 0.05}},
    {"vapor", 450.0, 2.0e6, {0.35, 0.55, 0.04, 0.05, 0.01}},
    {"vapor", 280.0, 5.0e5, {0.2, 0.2, 0.2, 0.2, 0.2}},
    {"liquid", 298.15, 1.01325e5, {0.01, 0.005, 0.97, 0.01, 0.005}},
};

using Property = std::function<const Value&(const IdealPhase&, const Value&, const Value&)>;

struct Named {
  const char* name;
  // Returns a reference, so the lambdas spell out const Value& as their return type. A deduced
  // type would return a copy, and the reference would then refer to a destroyed temporary.
  Property f;
  bool temperatureSlope;  // false where the routes carry no temperature derivative
};

// The error shrinks with h squared. For f = x * x at x = 3 with h = 0.1 this gives (9.61 - 8.41) /
// 0.2 = 6.
double central(const std::function<double(double)>& f, double x, double h) {
  return (f(x + h) - f(x - h)) / (2 * h);
}

TEST_F(Mixture, DerivativesAgreeWithFiniteDifferences) {
  const std::vector<Named> properties = {
      {"rho",
       [](const IdealPhase& p, const Value& P, const Value& T) -> const Value& {
         return p.calculate_rho(P, T);
       },
       true},
      {"H",
       [](const IdealPhase& p, const Value& P, const Value& T) -> const Value& {
         return p.calculate_H(P, T);
       },
       true},
      {"S",
       [](const IdealPhase& p, const Value& P, const Value& T) -> const Value& {
         return p.calculate_S(P, T);
       },
       true},
      {"Cp",
       [](const IdealPhase& p, const Value& P, const Value& T) -> const Value& {
         return p.calculate_Cp(P, T);
       },
       false},
  };
  const int n = NCOMPONENTS;
  for (const State& s : states) {
    // The phase type comes from the options, so a new phase is built per state and then shared by
    // the four properties.
    IdealPhase phase(Orvan::Persistency::Defaults("X")("typeP", s.typeP), 0, nullptr, nullptr,
                     nullptr);
    for (const Named& property : properties) {
      SCOPED_TRACE(std::string(s.typeP) + " T=" + std::to_string(s.T) + " " + property.name);
      // Automatic derivatives: T in direction 0, P in 1, x_i in 2 + i.
      std::vector<double> ad(static_cast<std::size_t>(n + 2));
      // Declared outside the block because the comparisons need it after the derivative context is
      // closed.
      double value;
      {
        // Five components need seven directions, 0 to 6. The context is opened before any input is
        // made active.
        BaseActive::rollContext(n + 2);
        Value T(s.T, "K"), P(s.P, "Pa");
        T.value_rw().setActive(0);
        P.value_rw().setActive(1);
        for (int i = 0; i < n; ++i) {
          // The plain fraction is assigned first and then activated, so that the direction is set
          // on the value the phase itself holds.
          phase.x[static_cast<std::size_t>(i)] = Value(s.x[static_cast<std::size_t>(i)]);
          phase.x[static_cast<std::size_t>(i)].value_rw().setActive(2 + i);
        }
        const Value& y = property.f(phase, P, T);
        value = y.toDouble();
        // The derivatives are copied into plain doubles while the context is still open; y is only
        // a reference and is not used after this block.
        for (int k = 0; k < n + 2; ++k) ad[static_cast<std::size_t>(k)] = y.value().der(k);
        // Inputs are deactivated with the same direction numbers they were activated with, before
        // the context is unrolled.
        for (int i = 0; i < n; ++i)
          phase.x[static_cast<std::size_t>(i)].value_rw().setInactive(2 + i);
        T.value_rw().setInactive(0);
        P.value_rw().setInactive(1);
        BaseActive::unRollContext();
      }
      // An ASSERT rather than an EXPECT, since the tolerances below are scaled by this value and
      // mean nothing if it is not finite.
      ASSERT_TRUE(std::isfinite(value));
      // Evaluates the property with plain inputs. It rewrites all fractions on each call, so a
      // perturbed fraction from one call cannot leak into the next.
      auto at = [&](double t, double p, std::vector<double> x) {
        for (int i = 0; i < n; ++i)
          phase.x[static_cast<std::size_t>(i)] = Value(x[static_cast<std::size_t>(i)]);
        return property.f(phase, Value(p, "Pa"), Value(t, "K")).toDouble();
      };
      // Carrying derivatives must not change the value itself.
      EXPECT_DOUBLE_EQ(at(s.T, s.P, s.x), value);
      const double scale = std::fabs(value) + 1e-12;
      if (property.temperatureSlope) {
        const double fd = central([&](double t) { return at(t, s.P, s.x); }, s.T, 1e-4);
        // The second term is a floor for slopes at or near zero, where a purely relative tolerance
        // would shrink to nothing.
        EXPECT_NEAR(ad[0], fd, 1e-6 * std::fabs(fd) + 1e-9 * scale / s.T) << "d/dT";
      }
      // The step is relative because the pressures differ widely: about 101 Pa at 1.01325e5 Pa,
      // but 2000 Pa at 2.0e6 Pa.
      const double fdP = central([&](double p) { return at(s.T, p, s.x); }, s.P, 1e-3 * s.P);
      EXPECT_NEAR(ad[1], fdP, 1e-6 * std::fabs(fdP) + 1e-9 * scale / s.P) << "d/dP";
      for (int i = 0; i < n; ++i) {
        // Absent components stay absent: their term (x ln x in S) has no slope at 0.
        if (s.x[static_cast<std::size_t>(i)] <= 0) continue;
        // Only x_i moves and the others are not renormalised, which matches the independent
        // direction each fraction has above. The smallest fraction present, 0.005, is far larger
        // than the step of 1e-6, so both points stay positive.
        const double fd = central(
            [&](double xi) {
              std::vector<double> x = s.x;
              x[static_cast<std::size_t>(i)] = xi;
              return at(s.T, s.P, x);
            },
            s.x[static_cast<std::size_t>(i)], 1e-6);
        // Fractions start at direction 2, so water with i = 2 is read from ad[4].
        EXPECT_NEAR(ad[static_cast<std::size_t>(2 + i)], fd, 1e-5 * std::fabs(fd) + 1e-8 * scale)
            << "d/dx" << i;
      }
    }
  }
}

// The ideal-gas density whatever the mixture, and the stored properties the property
// phase derives from the model at (P, T).
TEST_F(Mixture, StoredPropertiesFollowTheModel) {
  for (const State& s : states) {
    SCOPED_TRACE(std::string(s.typeP) + " T=" + std::to_string(s.T));
    IdealPhase phase(Orvan::Persistency::Defaults("X")("typeP", s.typeP), 0, nullptr, nullptr,
                     nullptr);
    for (int i = 0; i < NCOMPONENTS; ++i)
      phase.x[static_cast<std::size_t>(i)] = Value(s.x[static_cast<std::size_t>(i)]);
    phase.ndot = Value(100, "kmol/h");
    // AMW is checked right after this call, before calculateProperties, so it has to be set here.
    phase.calculateX(Orvan::Utility::MassBalanceMode::Nx);
    const Value T(s.T, "K"), P(s.P, "Pa");
    double amw = 0;
    // Molar mass of the mixture as the fraction-weighted sum, about 29.3 for the first state.
    for (int i = 0; i < NCOMPONENTS; ++i)
      amw += s.x[static_cast<std::size_t>(i)] * components[i]->MW().toDouble();
    EXPECT_NEAR(phase.AMW.toDouble(), amw, 1e-12 * amw);
    phase.calculateProperties(P, T, true);
    const double rhoMolar = phase.calculate_rho(P, T).toDouble();
    if (std::string(s.typeP) == "vapor") {
      // Ideal gas law in molar form. The first state gives roughly 0.0389 kmol/m3.
      EXPECT_NEAR(rhoMolar, s.P / r / s.T, 1e-12 * rhoMolar);
    }
    // The stored rho is per mass, whereas calculate_rho is molar, hence the factor amw. The stored
    // v stays molar.
    EXPECT_NEAR(phase.rho.toDouble(), rhoMolar * amw, 1e-9 * rhoMolar * amw);
    EXPECT_NEAR(phase.v.toDouble(), 1 / rhoMolar, 1e-9 / rhoMolar);
    const double H = phase.calculate_H(P, T).toDouble();
    const double S = phase.calculate_S(P, T).toDouble();
    EXPECT_DOUBLE_EQ(phase.H.toDouble(), H);
    EXPECT_DOUBLE_EQ(phase.S.toDouble(), S);
    EXPECT_DOUBLE_EQ(phase.Cp.toDouble(), phase.calculate_Cp(P, T).toDouble());
    // Lower-case h and g are per mass and upper-case H and S are molar. The absolute term keeps
    // the tolerance above zero when H is close to zero.
    EXPECT_NEAR(phase.h.toDouble(), H / amw, 1e-9 * std::fabs(H / amw) + 1e-9);
    // The tolerance is wider than for h because g is a difference of two terms, H and T * S, whose
    // rounding errors do not cancel.
    EXPECT_NEAR(phase.g.toDouble(), (H - s.T * S) / amw, 1e-6 * std::fabs(H / amw) + 1e-6);
    // Transport properties exist and are positive.
    EXPECT_GT(phase.mu(P, T).toDouble(), 0);
    EXPECT_GT(phase.kappa(P, T).toDouble(), 0);
    EXPECT_TRUE(std::isfinite(phase.prandtl(P, T).toDouble()));
  }
}

// For the ideal pair the liquid entry minus the vapour entry is the logarithm of the
// ideal K-value of every component, present or not.
TEST_F(Mixture, IdealKValuesFromTheTwoModels) {
  IdealPhase vapour(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                    nullptr);
  IdealPhase liquid(Orvan::Persistency::Defaults("L")("typeP", "liquid"), 0, nullptr, nullptr,
                    nullptr);
  const Value T(330, "K"), P(3e5, "Pa");
  // Both phases are prepared at the same T and P before any fugacity entry is read.
  vapour.preparefugacity(P, T);
  liquid.preparefugacity(P, T);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    SCOPED_TRACE(components[i]->name());
    // The vapour entry is exactly zero, so the liquid entry alone carries ln K. With K = 2 it
    // would be about 0.693.
    EXPECT_EQ(vapour.fugacity(i).toDouble(), 0.0);
    // kvli takes T before P, the reverse of the phase methods.
    const double k = components[i]->kvli(T, P).toDouble();
    EXPECT_NEAR(std::exp(liquid.fugacity(i).toDouble() - vapour.fugacity(i).toDouble()), k,
                1e-12 * k);
  }
}

}  // namespace

// Thermodynamic consistency of the phase models: one suite of identities that every model
// passes, computed through the automatic derivatives at the states of
// data/ConsistencyStates.txt, over the kernel's five catalogue components (GERG-2004: its
// 18 components).
//   cp = (dh/dT)_P             g = h - T s = sum x_i mu_i
//   (dg/dT)_P = -s             (dg/dP)_T = v (0 for a liquid of no volume in g)
//   sum_i x_i (d ln phi_i/dn_k)_T,P = 0 (Gibbs-Duhem)
//   RT ln phi_i = dG/dn_i - g_i^ig(T, P) - RT ln x_i, with G = n g
// The ideal-gas reference g_i^ig is the ideal model's pure vapour at (T, P). Molar
// amounts n_i are the independent variables of the composition derivatives, x_i = n_i / n.
// A model whose density is a flash unknown (densityUnknown) has it put on the root of its
// phase type at (T, P) first, with the slopes of the implicit function, as a converged
// flash leaves it.
// A model joins with one INSTANTIATE_TYPED_TEST_SUITE_P line below and its states in the
// data file, listed under its registered phase name (PhaseGeneric<Model>::typeName).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseGerg2004.h"
#include "orvan/phases/PhaseIapws.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhasePcsaft.h"
#include "orvan/phases/PhaseUnifac.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/phases/testing/KernelPcsaft.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

struct State {
  std::string phaseType;
  double T;  // K
  double P;  // Pa
  std::vector<double> x;
};

// The states listed for one registered phase name.
std::vector<State> statesOf(std::string_view phase) {
  std::ifstream in(ORVAN_TEST_DATA_DIR "/ConsistencyStates.txt");
  std::vector<State> states;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string name;
    State s;
    row >> name >> s.phaseType >> s.T >> s.P;
    for (double xi; row >> xi;) s.x.push_back(xi);
    if (name == phase) states.push_back(std::move(s));
  }
  return states;
}

// What one model answers at one state, with derivatives along T (direction 0), P (1) and
// the molar amounts n_k (2 + k).
struct Answers {
  Value h, s, cp, v;
  Value g;  // h - T s
  std::vector<Value> x, lnphi;
};

constexpr int dT = 0, dP = 1, dn0 = 2;

// Newton on plain numbers from the model's start value, the step kept inside the bounds,
// then one step taken with the derivatives of P(u; T, n) and of the given P: the unknown u
// gets du = -(dP(u) - dP)/(dP/du), the slopes of the root.
void solveDensityUnknown(Phase::GenericInterface& model, Phase::DensityUnknown& d, const Value& P,
                         const Value& T, const Vector& x, const Value& sumx) {
  const Orvan::Utility::PhaseType type = model.phaseType();
  d.estimateUnknown(P, T, x, type);
  Value& u = d.unknown();
  const double lo = d.lowerBound(type), hi = d.upperBound(type), target = P.toDouble();
  auto pressure = [&](double value) {
    u = Value(value);
    return model.calculate_P_(One, T, x, sumx).toDouble();
  };
  // Five points: the slope to about 1e-12, so that the root's slopes pass the identities.
  auto slope = [&](double value) {
    const double h = 1e-4 * value;
    return (8 * (pressure(value + h) - pressure(value - h)) -
            (pressure(value + 2 * h) - pressure(value - 2 * h))) /
           (12 * h);
  };
  double value = u.toDouble();
  for (int k = 0; k < 200; ++k) {
    const double p = pressure(value);
    if (std::fabs(p - target) < 1e-13 * target) break;
    double next = value - (p - target) / slope(value);
    if (!(next > lo)) next = 0.5 * (value + lo);
    if (!(next < hi)) next = 0.5 * (value + hi);
    value = next;
  }
  const Value dPdu(slope(value), "Pa");
  u = Value(value);
  u = u - (model.calculate_P_(One, T, x, sumx) - P) / dPdu;
  // As the flash does at every iteration: the pressure at the unknown (which a liquid's
  // fugacity compares with P), then the model's update.
  model.calculate_P_(One, T, x, sumx);
  d.updateAtUnknown(P, T, sumx);
}

template <class Model>
Answers evaluate(const State& state) {
  const int n = static_cast<int>(state.x.size());
  PhaseGeneric<Model> phase(Orvan::Persistency::Defaults("X")("typeP", state.phaseType), 0, nullptr,
                            nullptr, nullptr);
  Phase::GenericInterface& model = phase.model();
  Value T(state.T, "K"), P(state.P, "Pa");
  std::vector<Value> amounts(static_cast<std::size_t>(n));
  T.value_rw().setActive(dT);
  P.value_rw().setActive(dP);
  Value total(0.0);
  for (int k = 0; k < n; ++k) {
    amounts[static_cast<std::size_t>(k)] = Value(state.x[static_cast<std::size_t>(k)]);
    amounts[static_cast<std::size_t>(k)].value_rw().setActive(dn0 + k);
    total += amounts[static_cast<std::size_t>(k)];
  }
  Answers a;
  for (const Value& nk : amounts) a.x.push_back(nk / total);
  const Vector x(a.x);
  Value sumx(0.0);
  for (const Value& xi : a.x) sumx += xi;
  model.prepare(T, x);
  if (Phase::DensityUnknown* unknown = Phase::densityUnknown(model))
    solveDensityUnknown(model, *unknown, P, T, x, sumx);
  // The density first: an equation of state forms its residual properties with it.
  a.v = Value(1.0) / model.calculate_rho_(P, T, x);
  a.h = model.calculate_H_(P, T, x);
  a.s = model.calculate_S_(P, T, x);
  a.cp = model.calculate_Cp_(P, T, x);
  model.preparefugacity(P, T, x, sumx);
  for (int i = 0; i < n; ++i) a.lnphi.push_back(model.fugacity(i));
  a.g = a.h - T * a.s;
  for (int k = 0; k < n; ++k) amounts[static_cast<std::size_t>(k)].value_rw().setInactive(dn0 + k);
  T.value_rw().setInactive(dT);
  P.value_rw().setInactive(dP);
  return a;
}

// g_i of the pure ideal gas at (T, P), in J/kmol.
double idealGasGibbs(int i, double T, double P, int n) {
  std::vector<double> pure(static_cast<std::size_t>(n), 0.0);
  pure[static_cast<std::size_t>(i)] = 1.0;
  PhaseGeneric<Phase::Ideal> phase(Orvan::Persistency::Defaults("X")("typeP", "vapor"), 0, nullptr,
                                   nullptr, nullptr);
  std::vector<Value> x;
  for (double xi : pure) x.emplace_back(xi);
  const Value t(T, "K"), p(P, "Pa");
  phase.model().prepare(t, Vector(x));
  const double h = phase.model().calculate_H_(p, t, Vector(x)).toDouble();
  const double s = phase.model().calculate_S_(p, t, Vector(x)).toDouble();
  return h - T * s;
}

// |a - b| within rel of the larger magnitude, or of `scale` where both are small.
::testing::AssertionResult near(const char* what, double a, double b, double rel,
                                double scale = 0) {
  const double bound = rel * std::max({std::fabs(a), std::fabs(b), scale});
  if (std::fabs(a - b) <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": " << a << " against " << b << " (difference "
                                       << a - b << ", bound " << bound << ")";
}

// The identities of a model's states as the header lists them. zeroVolume: g does not
// move with P whatever density the phase reports; slopeDeparture: (dg/dT)_P + s by the
// model's construction; fugacityFromG(i): component i's fugacity derives from g.
struct FullIdentities {
  static bool zeroVolume(const State&) { return false; }
  static double slopeDeparture(const State&, const Answers&) { return 0.0; }
  static bool fugacityFromG(const State&, int) { return true; }
};

// What a model leaves out of the identities by its construction, with the reason; the
// defaults hold for every model that does not say otherwise. Store: what the model needs
// beside the components for the test's duration.
template <class Model>
struct Limits : FullIdentities {
  static constexpr double cpTolerance = 1e-7;
  static constexpr bool mixtureFugacities = true;
  static constexpr bool gibbsSlopes = true;
  struct Store {};
};

// The ideal liquid is every component's saturated liquid whatever P: its g_i is the ideal
// gas's at psat_i(T), h_i = hv - dhvl and s_i = sv(T, psat) - dhvl/T, so g does not move
// with P. The heat of vaporisation is Clapeyron's with the saturated liquid's volume (held
// at the critical point above it), where a liquid of no volume would have Clausius-
// Clapeyron's R T^2 dln psat/dT; g's temperature slope departs from -s by the difference:
//   (dg/dT)_P + s = sum_i x_i (R T^2 dln psat_i/dT - dhvl_i) / T.
// A dissolved gas takes its K-value from Henry's constant but its heats from its vapour
// pressure, so its fugacity does not derive from g.
struct IdealLiquidLimits {
  static bool zeroVolume(const State& s) { return s.phaseType == "liquid"; }
  static double slopeDeparture(const State& s, const Answers& a) {
    if (!zeroVolume(s)) return 0.0;
    const Value T(s.T, "K");
    double sum = 0;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      double slope = 0;
      const double psat = components[i]->psat(T, &slope, nullptr).toDouble();
      const double clausius = R.toDouble() * s.T * s.T * slope / psat;
      sum += a.x[static_cast<std::size_t>(i)].toDouble() *
             (clausius - components[i]->dhvl(T, nullptr).toDouble()) / s.T;
    }
    return sum;
  }
  static bool fugacityFromG(const State& s, int i) {
    return !zeroVolume(s) || !components[i]->isGas();
  }
};
template <>
struct Limits<Phase::Ideal> : IdealLiquidLimits {
  static constexpr double cpTolerance = 1e-7;
  static constexpr bool mixtureFugacities = true;
  static constexpr bool gibbsSlopes = true;
  struct Store {};
};
// IAPWS-95: cp by forward differences of relative step 1e-6; pure water at the formulation's
// own reference state, so neither the other components' entries nor the catalogue's ideal
// gas apply (its water fugacity against its own Gibbs energy is in IapwsTest.cc).
template <>
struct Limits<Phase::Iapws> : FullIdentities {
  static constexpr double cpTolerance = 1e-5;
  static constexpr bool mixtureFugacities = false;
  static constexpr bool gibbsSlopes = true;
  struct Store {};
};
// UNIFAC: the ideal liquid with activity coefficients. Its enthalpy and entropy are the
// ideal liquid's plus the excess terms: the slopes of g hold as they do for the ideal
// liquid, as do cp = dh/dT and Gibbs-Duhem. Its states hold fractions of zero (ln x of the
// fugacity identity) and its coefficients are not the composition slopes of that g, so the
// fugacities against G are left out. The dissolved gases (CO2, N2, O2) have gamma 1 by
// construction: the states hold none of them, which keeps Gibbs-Duhem exact. Their groups
// are there only to make the store complete.
template <>
struct Limits<Phase::Activity::Unifac> : IdealLiquidLimits {
  static constexpr double cpTolerance = 1e-7;
  static constexpr bool mixtureFugacities = false;
  static constexpr bool gibbsSlopes = true;
  struct Store {
    Store() {
      using Phase::Activity::ComponentUnifac;
      using Phase::Activity::ParametersUnifac;
      ParametersUnifac::clearComponents();
      const ComponentUnifac gas{{{1, 1}}};
      ParametersUnifac::addComponent(gas);                                // CO2
      ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}}});  // CH4 as ethane
      ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});         // H2O
      ParametersUnifac::addComponent(gas);                                // N2
      ParametersUnifac::addComponent(gas);                                // O2
    }
    ~Store() { Phase::Activity::ParametersUnifac::clearComponents(); }
  };
};

// PC-SAFT: pressure, density and fugacities from the equation of state, enthalpy and
// entropy the ideal gas's with no residual part, so h and s derive from no one Gibbs
// energy with the fugacities; cp = dh/dT and Gibbs-Duhem do hold. The store holds
// published non-associating parameters (water's only as a test fluid).
template <>
struct Limits<Phase::Pcsaft> : FullIdentities {
  static constexpr double cpTolerance = 1e-7;
  static constexpr bool mixtureFugacities = false;
  static constexpr bool gibbsSlopes = false;
  struct Store {
    Store() {
      using Phase::PcsaftParameters;
      PcsaftParameters::resize(5);
      orvantesting::setKernelPcsaftParameters();
      PcsaftParameters::setkij(0, 1, 0.05);
      PcsaftParameters::setkij(1, 0, 0.05);
    }
    ~Store() { Phase::PcsaftParameters::resize(0); }
  };
};

// The components of a model's states: the kernel's five, or the model's own list.
template <class Model>
struct ComponentsOf {
  static std::vector<ComponentGeneric*> make() {
    return {new purecomps::CO2("CO2", true), new purecomps::methane("CH4"),
            new purecomps::water("H2O"), new purecomps::N2("N2", true),
            new purecomps::O2("O2", true)};
  }
};
// GERG-2004 reads its 18 components by position.
template <>
struct ComponentsOf<Phase::Gerg2004> {
  static std::vector<ComponentGeneric*> make() { return testmodels::gergComponents(); }
};

template <class Model>
class Consistency : public testing::Test {
protected:
  Consistency() { orvantesting::ScopedComponents::install(ComponentsOf<Model>::make()); }
  typename Limits<Model>::Store store_;
  orvantesting::ScopedComponents scoped_;

  // Runs check(state, answers) at every state of the model, in a derivative context.
  template <class Check>
  void forEachState(Check check) {
    const std::vector<State> states = statesOf(PhaseGeneric<Model>::typeName);
    ASSERT_FALSE(states.empty()) << "no states for " << PhaseGeneric<Model>::typeName;
    for (const State& s : states) {
      ASSERT_EQ(s.x.size(), static_cast<std::size_t>(NCOMPONENTS));
      SCOPED_TRACE(s.phaseType + " T=" + std::to_string(s.T) + " P=" + std::to_string(s.P));
      BaseActive::rollContext(dn0 + NCOMPONENTS);
      Answers a = evaluate<Model>(s);
      check(s, a);
      BaseActive::unRollContext();
    }
  }
};

TYPED_TEST_SUITE_P(Consistency);

// The model's own cp against the slope of its enthalpy.
TYPED_TEST_P(Consistency, HeatCapacityIsTheTemperatureSlopeOfEnthalpy) {
  this->forEachState([](const State&, const Answers& a) {
    EXPECT_TRUE(near("cp", a.cp.toDouble(), a.h.value().der(dT), Limits<TypeParam>::cpTolerance));
  });
}

// g = h - T s: its slopes give the entropy and the molar volume.
TYPED_TEST_P(Consistency, GibbsEnergySlopesAreEntropyAndVolume) {
  using L = Limits<TypeParam>;
  if (!L::gibbsSlopes) GTEST_SKIP() << "h and s from no one Gibbs energy";
  this->forEachState([](const State& s, const Answers& a) {
    const Value& g = a.g;
    EXPECT_TRUE(near("(dg/dT)_P", g.value().der(dT), -a.s.toDouble() + L::slopeDeparture(s, a),
                     1e-7, a.cp.toDouble()));
    if (L::zeroVolume(s))
      EXPECT_TRUE(near("(dg/dP)_T", g.value().der(dP), 0.0, 1e-7, a.v.toDouble()));
    else
      EXPECT_TRUE(near("(dg/dP)_T", g.value().der(dP), a.v.toDouble(), 1e-7));
  });
}

// At constant T and P the fractions' weighted changes of ln phi cancel, along every n_k.
TYPED_TEST_P(Consistency, GibbsDuhem) {
  this->forEachState([](const State&, const Answers& a) {
    for (int k = 0; k < NCOMPONENTS; ++k) {
      double sum = 0, scale = 0;
      for (int i = 0; i < NCOMPONENTS; ++i) {
        const double term = a.x[static_cast<std::size_t>(i)].toDouble() *
                            a.lnphi[static_cast<std::size_t>(i)].value().der(dn0 + k);
        sum += term;
        scale += std::fabs(term);
      }
      EXPECT_NEAR(sum, 0.0, 1e-9 * scale + 1e-12) << "along n_" << k;
    }
  });
}

// ln phi_i from the composition slope of G = n g (n = 1 here), and g as the sum of the
// chemical potentials (those of components whose fugacity the model takes elsewhere from
// G's slopes).
TYPED_TEST_P(Consistency, FugacityCoefficientsFollowFromTheGibbsEnergy) {
  using L = Limits<TypeParam>;
  if (!L::mixtureFugacities) GTEST_SKIP() << "a pure-fluid model";
  this->forEachState([](const State& s, const Answers& a) {
    const double RT = R.toDouble() * s.T;
    const Value& g = a.g;
    double sum = 0;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const double xi = a.x[static_cast<std::size_t>(i)].toDouble();
      // dG/dn_i = g + sum_k (delta_ik - x_k) dg/dn_k: n = 1, and g's slopes are those of G
      // less g itself along the total amount.
      double mu = g.toDouble();
      for (int k = 0; k < NCOMPONENTS; ++k) {
        const double slope = g.value().der(dn0 + k);
        mu += (k == i ? 1.0 : 0.0) * slope - a.x[static_cast<std::size_t>(k)].toDouble() * slope;
      }
      if (!L::fugacityFromG(s, i)) {
        sum += xi * mu;
        continue;
      }
      const double g0 = idealGasGibbs(i, s.T, s.P, NCOMPONENTS);
      const double lnphi = a.lnphi[static_cast<std::size_t>(i)].toDouble();
      EXPECT_TRUE(near(("ln phi_" + std::to_string(i)).c_str(), (mu - g0) / RT - std::log(xi),
                       lnphi, 1e-7, 1.0));
      sum += xi * (g0 + RT * (std::log(xi) + lnphi));
    }
    EXPECT_TRUE(near("g = sum x_i mu_i", g.toDouble(), sum, 1e-9, RT));
  });
}

REGISTER_TYPED_TEST_SUITE_P(Consistency, HeatCapacityIsTheTemperatureSlopeOfEnthalpy,
                            GibbsEnergySlopesAreEntropyAndVolume, GibbsDuhem,
                            FugacityCoefficientsFollowFromTheGibbsEnergy);

// One line per phase model.
INSTANTIATE_TYPED_TEST_SUITE_P(Ideal, Consistency, Phase::Ideal);
INSTANTIATE_TYPED_TEST_SUITE_P(Iapws, Consistency, Phase::Iapws);
INSTANTIATE_TYPED_TEST_SUITE_P(VanDerWaals, Consistency, Phase::Eos<Phase::EosCubic::VanDerWaals>);
INSTANTIATE_TYPED_TEST_SUITE_P(KwongRedlichSoave, Consistency,
                               Phase::Eos<Phase::EosCubic::KwongRedlichSoave>);
INSTANTIATE_TYPED_TEST_SUITE_P(PengRobinson, Consistency,
                               Phase::Eos<Phase::EosCubic::PengRobinson>);
INSTANTIATE_TYPED_TEST_SUITE_P(Unifac, Consistency, Phase::Activity::Unifac);
INSTANTIATE_TYPED_TEST_SUITE_P(Pcsaft, Consistency, Phase::Pcsaft);
INSTANTIATE_TYPED_TEST_SUITE_P(Gerg2004, Consistency, Phase::Gerg2004);

}  // namespace

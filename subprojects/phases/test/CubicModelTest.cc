// The cubic-equation-of-state models Phase::Eos<E> at worked states: CO2 and a methane-
// ethane mixture as gas and as liquid. The test solves the cubic in Z itself (plain
// doubles, CubicReference.h), sets beta = B/Z and checks the model's pressure, density and
// fugacity coefficients against the closed forms; then the identities that tie the
// fugacity coefficients and the residual properties to the residual Helmholtz energy F and
// the pressure, with F and P differenced numerically.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CubicReference.h"
#include "CubicSolve.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using namespace Phase::EosCubic;

constexpr double Rgas = cubicref::Rgas;

std::vector<Value> values(const std::vector<double>& x) {
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

class CubicModel : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", false));
    components.addcomp(new purecomps::methane("methane"));
    components.addcomp(new purecomps::ethane("ethane"));
  }
  void TearDown() override { components.clear(); }

  static std::vector<cubicref::Pure> pures() {
    std::vector<cubicref::Pure> p;
    for (int i = 0; i < NCOMPONENTS; ++i)
      p.push_back({components[i]->Tc().toDouble(), components[i]->Pc().toDouble(),
                   components[i]->omega().toDouble()});
    return p;
  }
};

// One model of each form, reached through its two sides.
struct Model {
  virtual ~Model() = default;
  virtual Phase::GenericInterface& model() = 0;
  virtual Phase::EosCubic::Interface& eos() = 0;
  virtual cubicref::Form form() const = 0;
  virtual const char* name() const = 0;
};

template <class E>
struct ModelOf : Model {
  Phase::Eos<E> m;
  cubicref::Form f;
  const char* n;
  ModelOf(cubicref::Form form, const char* name) : f(form), n(name) {}
  Phase::GenericInterface& model() override { return m; }
  Phase::EosCubic::Interface& eos() override { return m; }
  cubicref::Form form() const override { return f; }
  const char* name() const override { return n; }
};

std::vector<std::unique_ptr<Model>> allForms() {
  std::vector<std::unique_ptr<Model>> v;
  v.push_back(std::make_unique<ModelOf<PengRobinson>>(cubicref::pengRobinson(), "PR"));
  v.push_back(std::make_unique<ModelOf<KwongRedlichSoave>>(cubicref::soaveRedlichKwong(), "SRK"));
  v.push_back(std::make_unique<ModelOf<VanDerWaals>>(cubicref::vanDerWaals(), "VdW"));
  return v;
}

struct State {
  const char* what;
  std::vector<double> x;
  double T, P;
  PhaseType type;
};

// Gas takes the largest root of the cubic, liquid the smallest.
const State states[] = {
    {"CO2 gas", {1, 0, 0}, 320.0, 5e6, PhaseType::vapor},
    {"CO2 liquid", {1, 0, 0}, 260.0, 5e6, PhaseType::liquid},
    {"methane-ethane gas", {0, 0.7, 0.3}, 250.0, 3e6, PhaseType::vapor},
    {"methane-ethane liquid", {0, 0.3, 0.7}, 170.0, 2e6, PhaseType::liquid},
    {"three components gas", {0.2, 0.5, 0.3}, 300.0, 1e6, PhaseType::vapor},
};

// The model prepared at the state's T and x, with beta = B/Z of the reference root.
struct AtState {
  double Z;
  double beta;
  cubicref::Mixture mix;
  std::vector<Value> x;
};

AtState setUp(Model& m, const State& s, const std::vector<cubicref::Pure>& pures) {
  const cubicref::Form f = m.form();
  AtState a{0, 0, cubicref::mix(f, pures, s.x, s.T), values(s.x)};
  const double A = a.mix.am * s.P / (Rgas * s.T * Rgas * s.T);
  const double B = a.mix.bm * s.P / (Rgas * s.T);
  const std::vector<double> z = cubicref::roots(f, A, B);
  a.Z = s.type == PhaseType::vapor ? z.back() : z.front();
  a.beta = B / a.Z;
  m.model().setPhaseType(s.type);
  m.model().prepare(Value(s.T, "K"), Vector(a.x));
  m.eos().beta_ = Value(a.beta);
  return a;
}

// At the root the test found: the model's pressure is the state's, the density P/(Z R T),
// ln(phi) the closed form, and sum x_i ln(phi_i) = F + Z - 1 - ln Z.
TEST_F(CubicModel, WorkedStatesAgainstTheClosedForms) {
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const AtState a = setUp(*m, s, pures());
      ASSERT_GT(a.Z, a.mix.bm * s.P / (Rgas * s.T));
      const Value T(s.T, "K"), P(s.P, "Pa");
      EXPECT_NEAR(m->model().calculate_P_(One, T, Vector(a.x), One).toDouble(), s.P, 1e-8 * s.P);
      // Where the phase is what it says, the pressure is the raw one.
      EXPECT_NEAR(m->eos().Pcalc_.toDouble(), s.P, 1e-8 * s.P);
      const double rho = s.P / (a.Z * Rgas * s.T);
      EXPECT_NEAR(m->model().calculate_rho_(P, T, Vector(a.x)).toDouble(), rho, 1e-10 * rho);
      m->model().preparefugacity(P, T, Vector(a.x), One);
      const std::vector<double> lnphi = cubicref::lnphi(m->form(), a.mix, a.Z, s.P, s.T);
      double sum = 0;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m->model().fugacity(i).toDouble(), lnphi[static_cast<std::size_t>(i)], 1e-9)
            << i;
        sum += s.x[static_cast<std::size_t>(i)] * m->model().fugacity(i).toDouble();
      }
      const double F = m->eos().helmholtz(One, T, Value(a.beta)).toDouble();
      EXPECT_NEAR(sum, F + a.Z - 1 - std::log(a.Z), 1e-10);
    }
  }
}

// A worked number for the record: Peng-Robinson CO2 at 320 K and 50 bar.
TEST_F(CubicModel, PengRobinsonCarbonDioxide) {
  Phase::Eos<PengRobinson> pr;
  pr.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x = values({1, 0, 0});
  const double Tc = 304.21, Pc = 7383000, w = 0.223621, T = 320, P = 5e6;
  const double m = 0.37464 + 1.54226 * w - 0.26992 * w * w;
  const double alpha = std::pow(1 + m * (1 - std::sqrt(T / Tc)), 2);
  const double a = 0.4572355289 * Rgas * Rgas * Tc * Tc / Pc * alpha;
  const double b = 0.0777960739 * Rgas * Tc / Pc;
  const double A = a * P / (Rgas * T * Rgas * T), B = b * P / (Rgas * T);
  const double Z = cubicref::roots(cubicref::pengRobinson(), A, B).back();
  // Z and phi found once more by bisection of the cubic, apart from this code.
  EXPECT_NEAR(Z, 0.7540546288624592, 1e-12);
  const double r2 = std::sqrt(2.0);
  const double lnphi = Z - 1 - std::log(Z - B) -
                       A / (2 * r2 * B) * std::log((Z + (1 + r2) * B) / (Z + (1 - r2) * B));
  pr.prepare(Value(T, "K"), Vector(x));
  pr.beta_ = Value(B / Z);
  EXPECT_NEAR(pr.calculate_P_(One, Value(T, "K"), Vector(x), One).toDouble(), P, 1e-8 * P);
  pr.preparefugacity(Value(P, "Pa"), Value(T, "K"), Vector(x), One);
  EXPECT_NEAR(pr.fugacity(0).toDouble(), lnphi, 1e-10);
  EXPECT_NEAR(std::exp(pr.fugacity(0).toDouble()), 0.7934794519865113, 1e-12);
}

// ln(phi_i) = d(nF)/dn_i at constant T and V minus ln Z, with nF differenced numerically.
TEST_F(CubicModel, FugacityIsTheDerivativeOfTheHelmholtzEnergy) {
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const AtState a = setUp(*m, s, pures());
      const Value T(s.T, "K");
      const double V = m->eos().B_.toDouble() / a.beta;
      m->model().calculate_P_(One, T, Vector(a.x), One);
      m->model().preparefugacity(Value(s.P, "Pa"), T, Vector(a.x), One);
      std::vector<double> lnphi;
      for (int i = 0; i < 3; ++i) lnphi.push_back(m->model().fugacity(i).toDouble());
      auto nF = [&](const std::vector<double>& n) {
        const std::vector<Value> nv = values(n);
        m->eos().precompute(T, Vector(nv));
        const double beta = m->eos().B_.toDouble() / V;
        return m->eos().helmholtz(Value(n[0] + n[1] + n[2]), T, Value(beta)).toDouble();
      };
      const double h = 1e-6;
      for (std::size_t i = 0; i < 3; ++i) {
        std::vector<double> up = s.x, down = s.x;
        up[i] += h;
        down[i] -= h;
        const double dF = (nF(up) - nF(down)) / (2 * h);
        EXPECT_NEAR(lnphi[i], dF - std::log(a.Z), 1e-7) << i;
      }
    }
  }
}

// The residual entropy, enthalpy and heat capacity against differences of F and P at
// constant volume: s = R ln Z - R F - R T F_T, h = P V - R T^2 F_T - R T,
// cp = -R T (T F_TT + 2 F_T) - T P_T^2 / P_V - R.
TEST_F(CubicModel, ResidualPropertiesFromTheHelmholtzEnergyAndThePressure) {
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const AtState a = setUp(*m, s, pures());
      const Value T(s.T, "K"), P(s.P, "Pa");
      m->model().calculate_rho_(P, T, Vector(a.x));
      const double sr = m->eos().sResidual_.toDouble();
      const double hr = m->eos().hResidual_.toDouble();
      const double cpr = m->eos().cpResidual_.toDouble();

      const double V = m->eos().B_.toDouble() / a.beta;
      auto at = [&](double t, double vol, double& F, double& p) {
        m->eos().precompute(Value(t, "K"), Vector(a.x));
        const Value beta(m->eos().B_.toDouble() / vol);
        F = m->eos().helmholtz(One, Value(t, "K"), beta).toDouble();
        p = m->eos().eos(Value(t, "K"), beta, One).toDouble();
      };
      const double dt = 1e-2, dv = 1e-6 * V;
      double F0, P0, Fp, Pp, Fm, Pm, Fvp, Pvp, Fvm, Pvm;
      at(s.T, V, F0, P0);
      at(s.T + dt, V, Fp, Pp);
      at(s.T - dt, V, Fm, Pm);
      at(s.T, V + dv, Fvp, Pvp);
      at(s.T, V - dv, Fvm, Pvm);
      const double FT = (Fp - Fm) / (2 * dt), FTT = (Fp - 2 * F0 + Fm) / (dt * dt);
      const double PT = (Pp - Pm) / (2 * dt), PV = (Pvp - Pvm) / (2 * dv);
      const double R = Rgas, t = s.T;
      EXPECT_NEAR(sr, R * std::log(a.Z) - R * F0 - R * t * FT, 1e-6 * R);
      EXPECT_NEAR(hr, s.P * V - R * t * t * FT - R * t, 1e-6 * R * t);
      EXPECT_NEAR(cpr, -R * t * (t * FTT + 2 * FT) - t * PT * PT / PV - R, 1e-4 * R);
    }
  }
}

// The caloric properties: the ideal gas at (T, P) plus the residual, for a liquid too;
// repeated calls give the same numbers.
TEST_F(CubicModel, CaloricPropertiesAreTheIdealGasPlusTheResidual) {
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    Phase::Eos<PengRobinson> pr;
    ModelOf<PengRobinson> holder(cubicref::pengRobinson(), "PR");
    const AtState a = setUp(holder, s, pures());
    const Value T(s.T, "K"), P(s.P, "Pa");
    Phase::GenericInterface& model = holder.model();
    model.calculate_rho_(P, T, Vector(a.x));
    double h = 0, sIdeal = 0, cp = 0;
    for (int i = 0; i < 3; ++i) {
      const double xi = s.x[static_cast<std::size_t>(i)];
      if (xi <= 0) continue;
      h += xi * components[i]->hv(T, P).toDouble();
      sIdeal += xi * (components[i]->sv(T, P).toDouble() - Rgas * std::log(xi));
      cp += xi * components[i]->cpv(T, P).toDouble();
    }
    const double H = model.calculate_H_(P, T, Vector(a.x)).toDouble();
    EXPECT_NEAR(H, h + holder.eos().hResidual_.toDouble(), 1e-6);
    EXPECT_DOUBLE_EQ(model.calculate_H_(P, T, Vector(a.x)).toDouble(), H);
    EXPECT_NEAR(model.calculate_S_(P, T, Vector(a.x)).toDouble(),
                sIdeal + holder.eos().sResidual_.toDouble(), 1e-8);
    EXPECT_NEAR(model.calculate_Cp_(P, T, Vector(a.x)).toDouble(),
                cp + holder.eos().cpResidual_.toDouble(), 1e-8);
    if (s.type == PhaseType::liquid) {
      // The residual holds the condensation: well below the ideal gas.
      EXPECT_LT(holder.eos().hResidual_.toDouble(), -5e6);
    }
  }
}

// At constant pressure, with beta solved for the pressure at each temperature:
// cp = dh/dT and cp/T = ds/dT, for gas and liquid, each form.
TEST_F(CubicModel, HeatCapacityIsTheSlopeOfEnthalpyAndEntropy) {
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const AtState a = setUp(*m, s, pures());
      const Value P(s.P, "Pa");
      // Newton on the pressure from the root at s.T.
      auto at = [&](double t, double& H, double& S, double& Cp) {
        const Value T(t, "K");
        m->model().prepare(T, Vector(a.x));
        for (int k = 0; k < 50; ++k) {
          const double p = m->model().calculate_P_(One, T, Vector(a.x), One).toDouble();
          const double slope = m->eos().deosdbeta(T, m->eos().beta_, One).toDouble();
          m->eos().beta_ = Value(m->eos().beta_.toDouble() - (p - s.P) / slope);
          if (std::fabs(p - s.P) < 1e-9 * s.P) break;
        }
        m->model().prepare(T, Vector(a.x));
        m->model().calculate_rho_(P, T, Vector(a.x));
        H = m->model().calculate_H_(P, T, Vector(a.x)).toDouble();
        S = m->model().calculate_S_(P, T, Vector(a.x)).toDouble();
        Cp = m->model().calculate_Cp_(P, T, Vector(a.x)).toDouble();
      };
      const double dt = 1e-3;
      double H0, S0, Cp0, Hp, Sp, Cpp, Hm, Sm, Cpm;
      at(s.T, H0, S0, Cp0);
      at(s.T + dt, Hp, Sp, Cpp);
      at(s.T - dt, Hm, Sm, Cpm);
      EXPECT_NEAR(Cp0, (Hp - Hm) / (2 * dt), 1e-5 * std::fabs(Cp0));
      EXPECT_NEAR(Cp0 / s.T, (Sp - Sm) / (2 * dt), 1e-5 * std::fabs(Cp0 / s.T));
    }
  }
}

// Through the automatic derivatives, with beta on its root and its implicit derivatives:
// cp = (dh/dT)_P, (dg/dT)_P = -s, (dg/dP)_T = v with g = h - T s, and Gibbs-Duhem
// sum_i x_i d(ln phi_i)/dn_k = 0, the fractions formed from molar amounts n.
TEST_F(CubicModel, IdentitiesThroughTheAutomaticDerivatives) {
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      m->model().setPhaseType(s.type);
      BaseActive::rollContext(5);
      {
        Value T(s.T, "K"), P(s.P, "Pa");
        T.value_rw().setActive(0);
        P.value_rw().setActive(1);
        std::vector<Value> n = values(s.x);
        for (int k = 0; k < 3; ++k) n[static_cast<std::size_t>(k)].value_rw().setActive(2 + k);
        const Value total = n[0] + n[1] + n[2];
        std::vector<Value> x;
        for (const Value& nk : n) x.push_back(nk / total);
        const Vector xv(x);
        const Value sumx = x[0] + x[1] + x[2];
        m->model().prepare(T, xv);
        cubictest::solveBeta(m->model(), m->eos(), P, T, xv, sumx);
        EXPECT_NEAR(m->model().calculate_P_(One, T, xv, sumx).toDouble(), s.P, 1e-9 * s.P);
        const Value v = One / m->model().calculate_rho_(P, T, xv);
        const Value h = m->model().calculate_H_(P, T, xv);
        const Value S = m->model().calculate_S_(P, T, xv);
        const Value cp = m->model().calculate_Cp_(P, T, xv);
        const Value g = h - T * S;
        EXPECT_NEAR(cp.toDouble(), h.value().der(0), 1e-7 * std::fabs(cp.toDouble()));
        EXPECT_NEAR(g.value().der(0), -S.toDouble(), 1e-7 * std::fabs(cp.toDouble()));
        EXPECT_NEAR(g.value().der(1), v.toDouble(), 1e-7 * v.toDouble());
        m->model().preparefugacity(P, T, xv, sumx);
        for (int k = 0; k < 3; ++k) {
          double sum = 0, scale = 0;
          for (int i = 0; i < 3; ++i) {
            const double term = x[static_cast<std::size_t>(i)].toDouble() *
                                m->model().fugacity(i).value().der(2 + k);
            sum += term;
            scale += std::fabs(term);
          }
          EXPECT_NEAR(sum, 0.0, 1e-9 * scale + 1e-12) << "along n_" << k;
        }
        for (int k = 0; k < 3; ++k) n[static_cast<std::size_t>(k)].value_rw().setInactive(2 + k);
        T.value_rw().setInactive(0);
        P.value_rw().setInactive(1);
        m->eos().beta_ = m->eos().beta_.inactivated();
      }
      BaseActive::unRollContext();
    }
  }
}

// What the streams see of a cubic model: beta_ as the density unknown, bounded by betavm
// for a vapour and betalm for a liquid, started by estimate, and the residual properties
// brought up to date after the pressure residual.
TEST_F(CubicModel, DensityUnknownForTheStreams) {
  for (auto& m : allForms()) {
    SCOPED_TRACE(m->name());
    Phase::DensityUnknown* d = Phase::densityUnknown(m->model());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(&d->unknown(), &m->eos().beta_);
    const double betac = m->eos().betac(One).toDouble();
    EXPECT_DOUBLE_EQ(d->upperBound(PhaseType::vapor), 1.2 * betac);
    EXPECT_EQ(d->lowerBound(PhaseType::vapor), 0.0);
    EXPECT_DOUBLE_EQ(d->lowerBound(PhaseType::liquid), 0.8 * betac);
    EXPECT_EQ(d->upperBound(PhaseType::liquid), 1.0);
    const State& s = states[2];
    const AtState a = setUp(*m, s, pures());
    d->estimateUnknown(Value(s.P, "Pa"), Value(s.T, "K"), Vector(a.x), PhaseType::vapor);
    EXPECT_NEAR(m->eos().beta_.toDouble(), m->eos().B_.toDouble() * s.P / (Rgas * s.T), 1e-15);
    m->eos().beta_ = Value(a.beta);
    m->model().prepare(Value(s.T, "K"), Vector(a.x));
    d->updateAtUnknown(Value(s.P, "Pa"), Value(s.T, "K"), One);
    const double sr = m->eos().sResidual_.toDouble();
    m->model().calculate_rho_(Value(s.P, "Pa"), Value(s.T, "K"), Vector(a.x));
    EXPECT_EQ(m->eos().sResidual_.toDouble(), sr);
  }
}

// The density follows beta_, B_ and sumx of the last prepare, whatever is passed; the
// pressure ignores its density argument.
TEST_F(CubicModel, DensityFromBeta) {
  Phase::Eos<PengRobinson> pr;
  pr.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x = values({1, 0, 0});
  const Value T(300.0, "K"), P(1e6, "Pa");
  pr.prepare(T, Vector(x));
  pr.beta_ = Value(0.01);
  const double P1 = pr.calculate_P_(Value(1.0, "kmol/m3"), T, Vector(x), One).toDouble();
  EXPECT_EQ(pr.calculate_P_(Value(7.0, "kmol/m3"), T, Vector(x), One).toDouble(), P1);
  pr.B_ = Value(0.05, "m3/kmol");
  pr.beta_ = Value(0.1);
  const std::vector<Value> other = values({0, 0.5, 0.5});
  EXPECT_NEAR(pr.calculate_rho_(P, T, Vector(other)).toDouble(), 2.0, 1e-14);
}

// A restored phase starts from its stored density: beta = B*rho/Mw/sumx, clipped to exactly
// 0.99 or 1e-6 (without derivatives), a density that gives no number starting low; B comes
// from the stored composition even before any temperature is known.
TEST_F(CubicModel, StartFromTheStoredDensity) {
  const std::vector<Value> x = values({0, 0.6, 0.4});
  const Value Mw(0.6 * 16.043 + 0.4 * 30.07, "kg/kmol");
  struct Case {
    double rho;       // kg/m3
    double expected;  // negative: B*rho/Mw
  };
  const Case cases[] = {{50.0, -1}, {1e6, 0.99}, {1e-9, 1e-6}, {0.0, 1e-6}, {NAN, 1e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rho);
    Phase::Eos<KwongRedlichSoave> srk;
    BaseActive::rollContext(1);
    Value rho(c.rho, "kg/m3");
    rho.value_rw().setActive(0);
    srk.initializeNonPersistents(Vector(x), rho, Mw);
    const double beta = srk.beta_.toDouble(), slope = srk.beta_.value().der(0);
    rho.value_rw().setInactive(0);
    BaseActive::unRollContext();
    const double B = 0.6 * srk.b(1).toDouble() + 0.4 * srk.b(2).toDouble();
    if (c.expected < 0) {
      EXPECT_NEAR(beta, B * c.rho / Mw.toDouble(), 1e-15);
      EXPECT_NEAR(slope, B / Mw.toDouble(), 1e-15);
    } else {
      EXPECT_EQ(beta, c.expected);
      EXPECT_EQ(slope, 0.0);
    }
    EXPECT_DOUBLE_EQ(srk.sumx().toDouble(), 1.0);
  }
  // No composition: nothing to start from but the low bound.
  Phase::Eos<PengRobinson> pr;
  const std::vector<Value> none = values({0, 0, 0});
  pr.initializeNonPersistents(Vector(none), Value(500.0, "kg/m3"), Value(0.0, "kg/kmol"));
  EXPECT_EQ(pr.beta_.toDouble(), 1e-6);
}

// Where pressure, density or ln(phi) would not be finite the model raises an Error that
// names the operation, and leaves the fugacity entries as they were.
TEST_F(CubicModel, NoInfinities) {
  Phase::Eos<PengRobinson> pr;
  pr.setPhaseType(PhaseType::vapor);
  const Value T(300.0, "K"), P(1e6, "Pa");
  const std::vector<Value> none = values({0, 0, 0});
  pr.prepare(T, Vector(none));
  pr.beta_ = Value(0.1);
  std::string text = errorOf([&] { pr.calculate_P_(One, T, Vector(none), One); });
  EXPECT_NE(text.find("not finite"), std::string::npos) << text;
  EXPECT_NE(text.find("calculate_P_"), std::string::npos) << text;
  text = errorOf([&] { pr.calculate_rho_(P, T, Vector(none)); });
  EXPECT_NE(text.find("the molar density"), std::string::npos) << text;

  const std::vector<Value> x = values({1, 0, 0});
  pr.prepare(T, Vector(x));
  pr.beta_ = Value(0.01);
  pr.calculate_P_(One, T, Vector(x), One);
  pr.preparefugacity(P, T, Vector(x), One);
  const double before = pr.fugacity(0).toDouble();
  pr.beta_ = Value(1.0);  // v = b
  text = errorOf([&] { pr.calculate_P_(One, T, Vector(x), One); });
  EXPECT_NE(text.find("the pressure"), std::string::npos) << text;
  text = errorOf([&] { pr.preparefugacity(P, T, Vector(x), One); });
  EXPECT_NE(text.find("ln(fugacity coefficient) of CO2"), std::string::npos) << text;
  EXPECT_EQ(pr.fugacity(0).toDouble(), before);
}

// The model's own lines: at level 3 one "Entered" each from prepare, calculate_P_,
// calculate_rho_, calculate_S_ and preparefugacity, named after the template; at 4 also
// the density and the entropy.
TEST_F(CubicModel, LogLines) {
  Phase::Eos<PengRobinson> pr;
  pr.setPhaseType(PhaseType::vapor);
  const std::vector<Value> x = values({1, 0, 0});
  const Value T(320.0, "K"), P(5e6, "Pa");
  auto lines = [&](int verbosity) {
    pr.setVerbosity(verbosity - verbosityGlobal);
    testing::internal::CaptureStdout();
    pr.prepare(T, Vector(x));
    pr.beta_ = Value(0.1);
    pr.calculate_P_(One, T, Vector(x), One);
    pr.calculate_rho_(P, T, Vector(x));
    pr.calculate_H_(P, T, Vector(x));
    pr.calculate_S_(P, T, Vector(x));
    pr.calculate_Cp_(P, T, Vector(x));
    pr.preparefugacity(P, T, Vector(x), One);
    pr.setVerbosity(0);
    return testing::internal::GetCapturedStdout();
  };
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  const std::string three = lines(3);
  for (const char* op :
       {"prepare", "calculate_P_", "calculate_rho_", "calculate_S_", "preparefugacity"})
    EXPECT_EQ(count(three, std::string("Phase::Eos<E>::") + op + " *** Entered\n"), 1) << op;
  EXPECT_EQ(count(three, "Phase::Eos<E>::calculate_H_"), 0);
  EXPECT_EQ(count(three, "Phase::Eos<E>::calculate_Cp_"), 0);
  EXPECT_EQ(count(three, "Phase::EosInterface::calculatePressureEos_ *** Entered for phase vapor"),
            1);
  EXPECT_EQ(count(three, "rho = "), 0);
  const std::string four = lines(4);
  EXPECT_EQ(count(four, "Phase::Eos<E>::calculate_rho_ **** rho = "), 1);
  EXPECT_EQ(count(four, "Phase::Eos<E>::calculate_S_ **** smol_ = "), 1);
  EXPECT_EQ(lines(2), "");
}

// The automatic derivatives of the pressure and of ln(phi) in T, beta and the fractions
// agree with central differences: they are what the flash's Jacobian is made of.
TEST_F(CubicModel, DerivativesAgreeWithDifferences) {
  for (auto& m : allForms()) {
    const State& s = states[4];
    SCOPED_TRACE(m->name());
    m->model().setPhaseType(s.type);
    // x: T, beta, x0, x1, x2
    auto evaluate = [&](const std::vector<double>& u, std::vector<std::vector<double>>* d) {
      std::vector<double> out;
      if (d) BaseActive::rollContext(5);
      Value T(u[0], "K");
      std::vector<Value> x = values({u[2], u[3], u[4]});
      if (d) {
        T.value_rw().setActive(0);
        for (int i = 0; i < 3; ++i) x[static_cast<std::size_t>(i)].value_rw().setActive(2 + i);
      }
      Value sumx = x[0] + x[1] + x[2];
      m->model().prepare(T, Vector(x));
      m->eos().beta_ = Value(u[1]);
      if (d) m->eos().beta_.value_rw().setActive(1);
      std::vector<Value> results;
      results.push_back(m->model().calculate_P_(One, T, Vector(x), sumx));
      m->model().preparefugacity(Value(s.P, "Pa"), T, Vector(x), sumx);
      for (int i = 0; i < 3; ++i) results.push_back(m->model().fugacity(i));
      for (const Value& r : results) {
        out.push_back(r.toDouble());
        if (d) {
          std::vector<double> row;
          for (int k = 0; k < 5; ++k) row.push_back(r.value().der(k));
          d->push_back(row);
        }
      }
      if (d) {
        m->eos().beta_.value_rw().setInactive(1);
        for (int i = 0; i < 3; ++i) x[static_cast<std::size_t>(i)].value_rw().setInactive(2 + i);
        T.value_rw().setInactive(0);
        BaseActive::unRollContext();
      }
      return out;
    };
    const std::vector<double> u0 = {s.T, 0.01, 0.2, 0.5, 0.3};
    std::vector<std::vector<double>> ad;
    evaluate(u0, &ad);
    const double steps[] = {1e-3, 1e-7, 1e-6, 1e-6, 1e-6};
    for (std::size_t k = 0; k < 5; ++k) {
      std::vector<double> up = u0, down = u0;
      up[k] += steps[k];
      down[k] -= steps[k];
      const std::vector<double> fu = evaluate(up, nullptr), fd = evaluate(down, nullptr);
      for (std::size_t r = 0; r < fu.size(); ++r) {
        const double fdiff = (fu[r] - fd[r]) / (2 * steps[k]);
        EXPECT_NEAR(ad[r][k], fdiff, 1e-6 * (std::fabs(fdiff) + 1.0))
            << "result " << r << " direction " << k;
      }
    }
  }
}

}  // namespace

namespace {

// Cold liquids lie close to b/v = 1 (ethane at 60 K and CO2 at 70 K above 0.95 in
// the Soave and Peng-Robinson forms): the stable roots of the split's scan are the largest
// and smallest roots of the cubic, B/Z of the reference, the liquid's included.
// The root scans' pressure on plain numbers is eos(T, beta, One) bit for bit in every form,
// over the scan's range of beta and at every state, the cold liquids' included; NaN where
// the pressure cannot be formed (beta = 1). The branch end's plain slope is deosdbeta's.
TEST_F(CubicModel, ScanPressureIsTheEquationsPressureBitForBit) {
  int points = 0, slopes = 0, differ = 0;
  for (auto& m : allForms()) {
    for (const State& s : states) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const Value T(s.T, "K");
      m->eos().precompute(T, Vector(values(s.x)));
      for (int k = 1; k < 300; ++k) {
        const double beta = k < 150 ? 1e-10 * std::pow(5e9, k / 150.0)
                                    : 0.5 + 0.5 * (1.0 - std::pow(1e-6, (k - 150) / 149.0));
        ++points;
        if (m->eos().rawPressure(T, beta) != m->eos().eos(T, Value(beta), One).toDouble())
          ++differ;
        // The branch end's slope, for one kmol and for a phase's amount off it.
        for (const Value& n : {One, Value(0.7)}) {
          double slope = std::numeric_limits<double>::quiet_NaN();
          try {
            m->eos().eos(T, Value(beta), n);
            slope = m->eos().deosdbeta(T, Value(beta), n).toDouble();
          } catch (Error&) {
          }
          const double raw = m->eos().rawSlope(T, beta, n);
          ++slopes;
          if (!(raw == slope || (std::isnan(raw) && std::isnan(slope)))) ++differ;
        }
      }
      EXPECT_TRUE(std::isnan(m->eos().rawPressure(T, 1.0)));
    }
  }
  EXPECT_EQ(points, 3 * 5 * 299);
  EXPECT_EQ(slopes, 2 * points);
  EXPECT_EQ(differ, 0);
}

TEST_F(CubicModel, StableRootsReachColdLiquids) {
  const State cold[] = {
      {"ethane", {0, 0, 1}, 60.0, 1e5, PhaseType::liquid},
      {"ethane, 92 K", {0, 0, 1}, 92.0, 1e5, PhaseType::liquid},
      {"CO2", {1, 0, 0}, 70.0, 1e5, PhaseType::liquid},
      {"methane-ethane", {0, 0.2, 0.8}, 60.0, 1e3, PhaseType::liquid},
      {"ethane, 1000 bar", {0, 0, 1}, 60.0, 1e8, PhaseType::liquid},
  };
  int beyond = 0;
  for (auto& m : allForms()) {
    for (const State& s : cold) {
      SCOPED_TRACE(std::string(m->name()) + " " + s.what);
      const cubicref::Mixture mix = cubicref::mix(m->form(), pures(), s.x, s.T);
      const double A = mix.am * s.P / (Rgas * s.T * Rgas * s.T);
      const double B = mix.bm * s.P / (Rgas * s.T);
      const std::vector<double> z = cubicref::roots(m->form(), A, B);
      const std::vector<double> found = m->eos().stableRoots(s.P, s.T, Vector(values(s.x)));
      ASSERT_FALSE(found.empty());
      const double liquid = B / z.front();
      if (liquid > 0.95) ++beyond;
      EXPECT_NEAR(found.back(), liquid, 1e-9 * liquid);
      if (z.size() > 1) {
        ASSERT_EQ(found.size(), 2u);
        EXPECT_NEAR(found.front(), B / z.back(), 1e-9 * B / z.back());
      }
    }
  }
  EXPECT_EQ(beyond, 9);
}

}  // namespace

// The probes of the equations of state (stableRoots, ownBranch, lnphiAt, and a caller's own
// scan under EosInterface::Untouched) at another state than the model's leave the model as
// they found it: every observable read after a probe (pressure, density, residual and
// caloric properties, fugacities, with their automatic derivatives, and the members the
// streams read) equals bit for bit that of a twin model evaluated without the probe, for
// the cubic forms and PC-SAFT.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Eos.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/Pcsaft.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using Phase::PcsaftParameters;

std::vector<Value> values(const std::vector<double>& x) {
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

class ProbeState : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("methane"));
    components.addcomp(new purecomps::propane("propane"));
    components.addcomp(new purecomps::butane("butane"));
    // Gross and Sadowski's m, sigma (Angstrom), epsilon/k (K).
    PcsaftParameters::resize(3);
    PcsaftParameters::setparameters(0, 1.0, 3.7039, 150.03);
    PcsaftParameters::setparameters(1, 2.002, 3.6184, 208.11);
    PcsaftParameters::setparameters(2, 2.3316, 3.7086, 222.88);
    PcsaftParameters::setkij(0, 2, 0.05);
    PcsaftParameters::setkij(2, 0, 0.05);
  }
  void TearDown() override {
    components.clear();
    PcsaftParameters::resize(0);
  }
};

// A model of one family, as the phase and as the equation of state.
struct Family {
  const char* name;
  std::function<std::unique_ptr<Phase::GenericInterface>()> make;
};

template <class M>
std::unique_ptr<Phase::GenericInterface> made() {
  return std::make_unique<M>();
}

const Family families[] = {
    {"PR", made<Phase::Eos<Phase::EosCubic::PengRobinson>>},
    {"SRK", made<Phase::Eos<Phase::EosCubic::KwongRedlichSoave>>},
    {"VdW", made<Phase::Eos<Phase::EosCubic::VanDerWaals>>},
    {"PC-SAFT", made<Phase::Pcsaft>},
};

struct State {
  const char* what;
  std::vector<double> x;
  double T, P, beta;
  PhaseType type;
};

// The model's own states (beta near each family's root is not needed: every observable is
// defined off the root too) and the states the probes look at.
const State own[] = {
    {"gas", {0.7, 0.2, 0.1}, 280.0, 3e6, 0.02, PhaseType::vapor},
    {"liquid", {0.1, 0.3, 0.6}, 250.0, 2e6, 0.3, PhaseType::liquid},
};
const State probed[] = {
    {"butane liquid", {0.0, 0.0, 1.0}, 220.0, 1e5, 0.35, PhaseType::liquid},
    {"methane-rich gas", {0.9, 0.1, 0.0}, 310.0, 5e6, 0.01, PhaseType::vapor},
};

// Values and the five derivatives (T, beta, x0, x1, x2) of every observable, in order.
std::vector<double> observe(Phase::GenericInterface& model, Phase::EosInterface& eos,
                            const State& s, const State* probe) {
  std::vector<double> out;
  BaseActive::rollContext(5);
  Value T(s.T, "K");
  const Value P(s.P, "Pa");
  std::vector<Value> x = values(s.x);
  T.value_rw().setActive(0);
  for (std::size_t i = 0; i < 3; ++i) x[i].value_rw().setActive(static_cast<int>(2 + i));
  const Value sumx = x[0] + x[1] + x[2];
  const Vector X(x);
  model.setPhaseType(s.type);
  model.prepare(T, X);
  eos.beta_ = Value(s.beta);
  eos.beta_.value_rw().setActive(1);
  auto keep = [&](const Value& v) {
    out.push_back(v.toDouble());
    for (int k = 0; k < 5; ++k) out.push_back(v.value().der(k));
  };
  keep(model.calculate_P_(One, T, X, sumx));
  if (probe) {
    const std::vector<Value> px = values(probe->x);
    const Vector PX(px);
    std::vector<double> lnphi(3);
    eos.stableRoots(probe->P, probe->T, PX);
    eos.ownBranch(probe->P, probe->T, PX, probe->type == PhaseType::liquid, 0.2);
    eos.lnphiAt(probe->P, probe->T, PX, probe->beta, lnphi, probe->type);
    // A caller's own scan at another state, kept by the same guard.
    const Phase::EosInterface::Untouched untouched(eos);
    const Value Tprobe(probe->T, "K");
    eos.precompute(Tprobe, PX);
    eos.rawPressure(Tprobe, probe->beta);
    eos.beta_ = Value(probe->beta);
    eos.eos(Tprobe, eos.beta_, One);
  }
  keep(model.calculate_rho_(P, T, X));
  keep(model.calculate_H_(P, T, X));
  keep(model.calculate_S_(P, T, X));
  keep(model.calculate_Cp_(P, T, X));
  model.preparefugacity(P, T, X, sumx);
  for (int i = 0; i < 3; ++i) keep(model.fugacity(i));
  keep(eos.beta_);
  keep(eos.Pcalc_);
  out.push_back(eos.pcalcBeta_);
  keep(eos.betac(One));
  out.push_back(eos.rawPressure(T, 0.1));
  keep(model.calculate_P_(One, T, X, sumx));
  keep(eos.dpdbeta_);
  eos.beta_.value_rw().setInactive(1);
  for (std::size_t i = 0; i < 3; ++i) x[i].value_rw().setInactive(static_cast<int>(2 + i));
  T.value_rw().setInactive(0);
  BaseActive::unRollContext();
  return out;
}

TEST_F(ProbeState, ProbesLeaveEveryObservableBitForBit) {
  int cases = 0, differ = 0;
  for (const Family& f : families) {
    for (const State& s : own) {
      for (const State& p : probed) {
        SCOPED_TRACE(std::string(f.name) + " " + s.what + ", probe " + p.what);
        const auto alone = f.make(), probedModel = f.make();
        auto& eosAlone = dynamic_cast<Phase::EosInterface&>(*alone);
        auto& eosProbed = dynamic_cast<Phase::EosInterface&>(*probedModel);
        const std::vector<double> a = observe(*alone, eosAlone, s, nullptr);
        const std::vector<double> b = observe(*probedModel, eosProbed, s, &p);
        ++cases;
        ASSERT_EQ(a.size(), b.size());
        int here = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
          if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) ++here;
        EXPECT_EQ(here, 0);
        if (here > 0) ++differ;
      }
    }
  }
  EXPECT_EQ(cases, 4 * 2 * 2);
  EXPECT_EQ(differ, 0);
}

// The flash moves beta_ between evaluations, and a density specification reads the density
// before the pressure at the new beta_ is formed. Every evaluation after beta_ moves (with or
// without the next iteration's prepare in between) equals bit for bit that of a fresh model
// at the new beta_: none reads what the pressure at the old beta_ left.
TEST_F(ProbeState, EvaluationsAfterTheDensityMovesAreTheFreshModels) {
  struct Move {
    const char* what;
    double from, to;
    bool prepareAgain;
  };
  const Move moves[] = {
      {"gas, a Newton step", 0.02, 0.021, false},
      {"gas, the next iteration", 0.02, 0.021, true},
      {"liquid, a Newton step", 0.3, 0.29, false},
      {"liquid, the next iteration", 0.3, 0.29, true},
  };
  auto evaluate = [](Phase::GenericInterface& model, Phase::EosInterface& eos, const State& s,
                     const Move* move, double beta) {
    std::vector<double> out;
    BaseActive::rollContext(2);
    Value T(s.T, "K");
    const Value P(s.P, "Pa");
    T.value_rw().setActive(0);
    const std::vector<Value> x = values(s.x);
    const Vector X(x);
    const Value sumx = x[0] + x[1] + x[2];
    model.setPhaseType(s.type);
    model.prepare(T, X);
    if (move) {
      eos.beta_ = Value(move->from);
      eos.beta_.value_rw().setActive(1);
      model.calculate_P_(One, T, X, sumx);
      if (move->prepareAgain) model.prepare(T, X);
    }
    eos.beta_ = Value(beta);
    eos.beta_.value_rw().setActive(1);
    auto keep = [&](const Value& v) {
      out.push_back(v.toDouble());
      for (int k = 0; k < 2; ++k) out.push_back(v.value().der(k));
    };
    keep(model.calculate_rho_(P, T, X));
    keep(model.calculate_H_(P, T, X));
    keep(model.calculate_S_(P, T, X));
    model.preparefugacity(P, T, X, sumx);
    for (int i = 0; i < 3; ++i) keep(model.fugacity(i));
    keep(model.calculate_P_(One, T, X, sumx));
    eos.beta_.value_rw().setInactive(1);
    T.value_rw().setInactive(0);
    BaseActive::unRollContext();
    return out;
  };
  int cases = 0, differ = 0;
  for (const Family& f : families) {
    for (const Move& m : moves) {
      const State& s = own[m.from < 0.1 ? 0 : 1];
      SCOPED_TRACE(std::string(f.name) + " " + m.what);
      const auto fresh = f.make(), moved = f.make();
      const std::vector<double> a =
          evaluate(*fresh, dynamic_cast<Phase::EosInterface&>(*fresh), s, nullptr, m.to);
      const std::vector<double> b =
          evaluate(*moved, dynamic_cast<Phase::EosInterface&>(*moved), s, &m, m.to);
      ++cases;
      ASSERT_EQ(a.size(), b.size());
      int here = 0;
      for (std::size_t k = 0; k < a.size(); ++k)
        if (!(a[k] == b[k])) ++here;
      EXPECT_EQ(here, 0);
      if (here > 0) ++differ;
    }
  }
  EXPECT_EQ(cases, 4 * 4);
  EXPECT_EQ(differ, 0);
}

}  // namespace

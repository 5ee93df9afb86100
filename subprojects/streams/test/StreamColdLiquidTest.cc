// Cold liquids of the equation-of-state streams: a gas with a little of a heavy component
// well below its bubble point condenses a liquid whose reduced density lies close to the
// top of the physical range (n-hexane at 120 K: b/v = 0.958 in Peng-Robinson). A PT flash
// that reports success ends on a split that holds the material balance and equal
// fugacities, and finds that liquid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "KernelGas.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/pentane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;

using teststreams::recordedErrors;

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pcsaft = "StreamPcsaftLiquidVapor";

Phase::MassMolarProperties& props(Phase::Mass* p) {
  return dynamic_cast<Phase::MassMolarProperties&>(*p);
}

std::vector<double> fractions(const Phase::MassMolarProperties& p) {
  std::vector<double> x;
  for (int i = 0; i < NCOMPONENTS; ++i) x.push_back(p.x[static_cast<std::size_t>(i)].toDouble());
  return x;
}

// ln phi_i of the phase at its own density, from its model.
std::vector<double> lnphi(Phase::MassMolarProperties& phase, double P, double T, PhaseType type) {
  auto& eos = dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(phase).model());
  const std::vector<double> x = fractions(phase);
  std::vector<Value> xv;
  double sum = 0.0;
  for (double v : x) sum += v;
  for (double v : x) xv.push_back(Value(v / sum));
  std::vector<double> out(x.size());
  eos.lnphiAt(P, T, Vector(xv), eos.beta_.toDouble(), out, type);
  return out;
}

struct Verdict {
  bool ok = true;
  double balance = 0.0, fugacity = 0.0;
};

// A two-phase end holds z = a y + (1 - a) x and ln(x_i phiL_i) = ln(y_i phiV_i) for every
// present component; a one-phase end carries the feed in its phase.
Verdict judge(StreamVlTx& s, const std::vector<double>& z) {
  Verdict v;
  const double P = s.P.toDouble(), T = s.T.toDouble();
  const double a = s.Vphase->fraction.toDouble();
  const std::vector<double> y = fractions(props(s.Vphase)), x = fractions(props(s.Lphase));
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double zi = a * (a > 0.0 ? y[i] : 0.0) + (1.0 - a) * (a < 1.0 ? x[i] : 0.0);
    v.balance = std::max(v.balance, std::fabs(zi - z[i]));
  }
  if (a > 0.0 && a < 1.0) {
    const std::vector<double> fv = lnphi(props(s.Vphase), P, T, PhaseType::vapor);
    const std::vector<double> fl = lnphi(props(s.Lphase), P, T, PhaseType::liquid);
    for (std::size_t i = 0; i < z.size(); ++i)
      if (z[i] > 0.0)
        v.fugacity = std::max(v.fugacity,
                              std::fabs(std::log(x[i]) + fl[i] - std::log(y[i]) - fv[i]));
  }
  v.ok = v.balance < 1e-9 && v.fugacity < 1e-7;
  return v;
}

std::unique_ptr<StreamVlTx> flash(const char* type, double P, double T,
                                  const std::vector<double>& z) {
  auto s = teststreams::createStream<StreamVlTx>(type, Defaults("S", "cold"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  s->go(Calculatable::sequential, 0);
  return s;
}

class ColdLiquid : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_;
};

// Methane with 1 % n-hexane at 120 K, 1 bar: nearly all gas (0.98), and a hexane-rich liquid
// (the equations' own split, found by substitution from the liquid's trial root), each
// judged by the material balance and equal fugacities.
TEST_F(ColdLiquid, MethaneWithHexaneCondenses) {
  orvantesting::ScopedComponents::install(
      {new purecomps::methane("CH4"), new purecomps::nhexane("C6")});
  const std::vector<double> z = {0.99, 0.01};
  for (const char* type : {pr, srk}) {
    SCOPED_TRACE(type);
    auto s = flash(type, 1e5, 120.0, z);
    ASSERT_EQ(recordedErrors(*s), "");
    EXPECT_GT(s->Vphase->fraction.toDouble(), 0.98);
    EXPECT_LT(s->Vphase->fraction.toDouble(), 0.99);
    EXPECT_GT(props(s->Lphase).x[1].toDouble(), 0.5);
    const Verdict v = judge(*s, z);
    EXPECT_TRUE(v.ok) << "balance " << v.balance << " ln f " << v.fugacity;
  }
}

// A light-gas mixture with butane to hexane at 122.9 K and 3.8 kPa, and methane with traces
// of water and oxygen at 149.5 K: both split.
TEST_F(ColdLiquid, LightGasMixturesSplit) {
  orvantesting::ScopedComponents::install(
      {new purecomps::N2("N2", true), new purecomps::butane("nC4"), new purecomps::nhexane("nC6"),
       new purecomps::CO2("CO2", true), new purecomps::pentane("nC5"),
       new purecomps::methane("CH4"), new purecomps::water("H2O"), new purecomps::O2("O2", true)});
  struct Case {
    std::vector<double> z;
    double P, T, alfa;
  } cases[] = {
      {{0.659, 0.147, 0.099, 0.056, 0.039, 0, 0, 0}, 3.8e3, 122.9, 0.669},
      {{0, 0, 0, 0, 0, 0.99, 0.0031, 0.0069}, 1e5, 149.5, 0.9969},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    auto s = flash(pr, c.P, c.T, c.z);
    ASSERT_EQ(recordedErrors(*s), "");
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), c.alfa, 1e-3);
    const Verdict v = judge(*s, c.z);
    EXPECT_TRUE(v.ok) << "balance " << v.balance << " ln f " << v.fugacity;
  }
}

}  // namespace

namespace {

// ln phi on the lowest-Gibbs stable root of a composition, and that root's g / RT; false
// where there is none.
bool lowest(Phase::EosInterface& eos, double P, double T, const std::vector<double>& w,
            std::vector<double>& lnphi, double& g) {
  std::vector<Value> wv;
  for (double v : w) wv.push_back(Value(v));
  const Vector W(wv);
  bool found = false;
  std::vector<double> f(w.size());
  for (double beta : eos.stableRoots(P, T, W)) {
    eos.lnphiAt(P, T, W, beta, f);
    double gb = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i)
      if (w[i] > 0.0) gb += w[i] * (std::log(w[i]) + f[i]);
    if (!found || gb < g) {
      g = gb;
      lnphi = f;
      found = true;
    }
  }
  return found;
}

// A one-phase end is stable against a trial phase of nearly each pure component of the
// feed: the tangent-plane distance of none of them is negative.
bool onePhaseStable(StreamVlTx& s, const std::vector<double>& z) {
  auto& eos = dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(*s.Vphase).model());
  const double P = s.P.toDouble(), T = s.T.toDouble();
  std::vector<double> d, lnphiZ;
  double g = 0.0;
  if (!lowest(eos, P, T, z, lnphiZ, g)) return false;
  for (std::size_t i = 0; i < z.size(); ++i)
    d.push_back(z[i] > 0.0 ? std::log(z[i]) + lnphiZ[i] : 0.0);
  for (std::size_t k = 0; k < z.size(); ++k) {
    if (!(z[k] > 0.0)) continue;
    std::vector<double> w(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) w[i] = z[i] > 0.0 ? (i == k ? 1.0 : 1e-6) : 0.0;
    double sum = 0.0;
    for (double v : w) sum += v;
    for (double& v : w) v /= sum;
    std::vector<double> lnphiW;
    double gw = 0.0;
    if (!lowest(eos, P, T, w, lnphiW, gw)) continue;
    double tpd = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i)
      if (w[i] > 0.0) tpd += w[i] * (std::log(w[i]) + lnphiW[i] - d[i]);
    if (tpd < -1e-6) return false;
  }
  return true;
}

// Random light gases (CH4, N2, CO2) with 0.1-10 % of butane, pentane and hexane, from 100 K
// to 190 K and 0.04 to 5 bar, in both cubic forms. Every success is a right split: two
// phases in material balance with equal fugacities, or one phase no pure-component trial
// phase lowers. Every failure records an error.
TEST_F(ColdLiquid, RandomLightGasesWithHeavyTraces) {
  orvantesting::ScopedComponents::install(
      {new purecomps::methane("CH4"), new purecomps::N2("N2", true),
       new purecomps::CO2("CO2", true), new purecomps::butane("nC4"),
       new purecomps::pentane("nC5"), new purecomps::nhexane("nC6")});
  std::mt19937 random(90);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int run = 0, failed = 0, wrong = 0;
  for (int n = 0; n < 40; ++n) {
    std::vector<double> z(6, 0.0);
    z[static_cast<std::size_t>(n % 2)] = 1.0;
    if (n % 3 == 0) z[2] = 0.02 * unit(random);
    const double heavy = std::pow(10.0, -3.0 + 2.0 * unit(random));
    z[3 + static_cast<std::size_t>(n % 3)] = heavy;
    if (n % 4 == 0) z[5] = 0.5 * heavy;
    double sum = 0.0;
    for (double v : z) sum += v;
    for (double& v : z) v /= sum;
    const double T = 100.0 + 90.0 * unit(random);
    const double P = std::pow(10.0, 3.6 + 2.1 * unit(random));
    for (const char* type : {pr, srk}) {
      auto s = flash(type, P, T, z);
      ++run;
      if (!s->errors.value.empty()) {
        ++failed;
        continue;
      }
      const Verdict v = judge(*s, z);
      const double a = s->Vphase->fraction.toDouble();
      const bool onePhase = a == 0.0 || a == 1.0;
      if (!v.ok || (onePhase && !onePhaseStable(*s, z))) {
        ++wrong;
        std::printf("%s %g K %g Pa z %g %g %g %g %g %g: alfa %g balance %g ln f %g\n", type, T, P,
                    z[0], z[1], z[2], z[3], z[4], z[5], a, v.balance, v.fugacity);
      }
    }
  }
  EXPECT_EQ(run, 80);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

}  // namespace

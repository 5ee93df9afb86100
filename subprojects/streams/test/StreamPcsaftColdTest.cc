// Nearly pure nitrogen with traces of CO2, CH4, water and O2 in the PC-SAFT two-phase
// stream, cold: around N2's own saturation pressure the feed splits into an N2-rich vapour
// and an N2-rich liquid in any ratio, and the water trace may form a third phase of its
// own. A PT flash that reports success ends on the model's equilibrium: its phases hold the
// feed, their fugacities agree, and no trial phase lowers the Gibbs energy of either (each
// checked here with roots and a stability test of its own); where three phases form, the
// flash is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using Phase::PcsaftParameters;

namespace {

constexpr int kN2 = 3;

Phase::MassMolarProperties& props(Phase::Mass* p) {
  return dynamic_cast<Phase::MassMolarProperties&>(*p);
}

std::vector<double> fractions(const Phase::MassMolarProperties& p) {
  std::vector<double> x;
  for (int i = 0; i < NCOMPONENTS; ++i) x.push_back(p.x[static_cast<std::size_t>(i)].toDouble());
  return x;
}

std::vector<double> normalised(std::vector<double> w) {
  double s = 0.0;
  for (double v : w) s += v;
  for (double& v : w) v /= s;
  return w;
}

using Judge = teststreams::EosSplitChecker;

Phase::EosInterface& eosOf(Phase::Mass* phase) {
  return dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(*phase).model());
}

// PC-SAFT over the kernel's components with non-associating parameters (water's only as a
// test fluid).
class PcsaftCold : public teststreams::WithPcsaftKernel {
public:
  using Flashed = std::unique_ptr<StreamVlTx>;
  static Flashed flash(double P, double T, const std::vector<double>& z) {
    auto s =
        teststreams::createStream<StreamVlTx>("StreamPcsaftLiquidVapor", Defaults("S", "cold"));
    teststreams::setFeed(*s, P, T, 0.001, z);
    s->go(Calculatable::sequential, 0);
    return s;
  }
  // Pure N2's saturation pressure at T: equal fugacities on its two roots, by bisection.
  static double saturation(Judge& judge, double T) {
    std::vector<double> pure(5, 0.0);
    pure[kN2] = 1.0;
    double lo = 1e3, hi = 3.3e6;
    for (int n = 0; n < 80; ++n) {
      const double P = std::sqrt(lo * hi);
      const std::vector<Judge::Root> rs = judge.roots(P, T, pure);
      if (rs.size() < 2) {
        (rs.front().beta < 0.05 ? lo : hi) = P;
        continue;
      }
      (rs.back().g < rs.front().g ? hi : lo) = P;
    }
    return std::sqrt(lo * hi);
  }
};

// What a PT flash of the stream answered, judged by the roots and stability tests above.
struct Outcome {
  enum Kind { onePhase, atTheBound, twoPhase, threePhase, otherError, wrong } kind = wrong;
  double alfa = 0.0;
  std::string why;
  // Of an error: whether the feed has a stable two-phase split.
  bool split = false;
};

Outcome judged(PcsaftCold::Flashed& f, Judge& judge, double P, double T,
               const std::vector<double>& z) {
  Outcome o;
  StreamVlTx& s = *f;
  o.alfa = s.Vphase->fraction.toDouble();
  if (!s.errors.value.empty()) {
    o.why = s.errors.value.front();
    o.kind =
        teststreams::refusedAs(s, "holds three phases") ? Outcome::threePhase : Outcome::otherError;
    // A refusal names three phases rightly only where no two-phase split of the feed is
    // stable: one from each trial phase that lowers the feed's tangent plane.
    for (const std::vector<double>& trial : judge.lowering(P, T, z)) {
      double a = 0.0;
      if (judge.stableSplitFrom(P, T, z, trial, a)) {
        o.split = true;
        if (o.kind == Outcome::threePhase) {
          o.kind = Outcome::wrong;
          o.why = "refused where the split at vapour fraction " + teststreams::number(a) + " holds";
        }
        break;
      }
    }
    return o;
  }
  const double a = o.alfa;
  const std::vector<double> y = fractions(props(s.Vphase)), x = fractions(props(s.Lphase));
  double balance = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i)
    balance = std::max(
        balance, std::fabs((a > 0.0 ? a * y[i] : 0.0) + (a < 1.0 ? (1.0 - a) * x[i] : 0.0) - z[i]));
  if (!(balance < 1e-9)) {
    o.why = "material balance off by " + teststreams::number(balance);
    return o;
  }
  if (a == 0.0 || a == 1.0) {
    const double tpd = judge.leastDistance(P, T, z);
    if (tpd > -1e-7) {
      o.kind = Outcome::onePhase;
      return o;
    }
    // The feed splits: one phase is the answer only where the split's fraction lies within
    // the flash's tolerance on a fraction (1e-5) of the bound (a CO2-rich liquid of 2e-6 of
    // the feed beside the gas).
    for (const std::vector<double>& trial : judge.lowering(P, T, z)) {
      double alfa = 0.0;
      if (judge.stableSplitFrom(P, T, z, trial, alfa) && std::fabs(alfa - a) <= 1e-5) {
        o.kind = Outcome::atTheBound;
        return o;
      }
    }
    o.why = "one phase where a trial phase lowers the feed's plane by " + teststreams::number(tpd);
    return o;
  }
  Judge::Root rl, rv;
  if (!judge.lowest(P, T, normalised(x), rl) || !judge.lowest(P, T, normalised(y), rv)) {
    o.why = "a phase without a root";
    return o;
  }
  const std::vector<double> xn = normalised(x), yn = normalised(y);
  double fugacity = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] > 0.0)
      fugacity = std::max(fugacity,
                          std::fabs(std::log(xn[i]) + rl.lnphi[i] - std::log(yn[i]) - rv.lnphi[i]));
  const double tpdL = judge.leastDistance(P, T, xn), tpdV = judge.leastDistance(P, T, yn);
  if (!(fugacity < 1e-7) || !(tpdL > -1e-7) || !(tpdV > -1e-7)) {
    o.why = "two phases, ln f apart by " + teststreams::number(fugacity) +
            ", a trial phase lowers their plane by " + teststreams::number(std::min(tpdL, tpdV));
    return o;
  }
  o.kind = Outcome::twoPhase;
  return o;
}

// N2's saturation pressure of the equation at 112 K, from equal fugacities of its two roots.
TEST_F(PcsaftCold, NitrogenSaturatesAt112K) {
  Judge judge(eosOf(holder_->Tphase));
  EXPECT_NEAR(saturation(judge, 112.0), 1.64559e6, 10.0);
}

// Just below N2's saturation pressure the gas with 1e-4 of CO2 condenses a liquid of its
// own kind holding the CO2: Wilson's liquid-like trial runs to a CO2-rich phase that does
// not form, and the trial from the feed's own dense root finds the liquid. With a water
// trace besides, water condenses first and the N2-rich gas beside it condenses N2 too:
// three phases, refused by name, where the water liquid and the gas alone passed.
TEST_F(PcsaftCold, NearlyPureNitrogenCondensesItsOwnLiquid) {
  Judge judge(eosOf(holder_->Tphase));
  const std::vector<double> co2 = {1e-4, 0, 0, 0.9999, 0};
  const std::vector<double> all = {2.5e-5, 2.5e-5, 2.5e-5, 0.9999, 2.5e-5};
  struct Case {
    std::vector<double> z;
    double P;
    Outcome::Kind kind;
    double alfa;  // of a two-phase answer, to 1e-5
  } cases[] = {
      {co2, 1.629e6, Outcome::twoPhase, 0.994810},
      {co2, 1.6439e6, Outcome::twoPhase, 0.854462},
      {all, 1.6439e6, Outcome::threePhase, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    auto s = flash(c.P, 112.0, c.z);
    const Outcome o = judged(s, judge, c.P, 112.0, c.z);
    EXPECT_EQ(o.kind, c.kind) << o.why;
    if (c.kind == Outcome::twoPhase) {
      EXPECT_NEAR(o.alfa, c.alfa, 1e-5);
      // The same split found by the substitution here, from the trial phase that lowers the
      // feed's tangent plane.
      double alfa = -1.0;
      for (const std::vector<double>& trial : judge.lowering(c.P, 112.0, c.z))
        if (judge.stableSplitFrom(c.P, 112.0, c.z, trial, alfa)) break;
      EXPECT_NEAR(o.alfa, alfa, 1e-6);
    }
  }
}

struct Tally {
  int onePhase = 0, atTheBound = 0, twoPhase = 0, threePhase = 0, otherErrors = 0, wrong = 0;
  int errorsWithASplit = 0;
  std::string first;
};

// N2 0.9999 with traces of the other four (all, without water, and one at a time) at each T,
// at pressures a factor from N2's saturation pressure there.
Tally sweep(Judge& judge, const std::vector<double>& temperatures,
            const std::vector<double>& factors) {
  const double t = 2.5e-5, u = 1e-4 / 3;
  const std::vector<std::vector<double>> traces = {
      {t, t, t, 0.9999, t},    {u, u, 0, 0.9999, u},    {1e-4, 0, 0, 0.9999, 0},
      {0, 1e-4, 0, 0.9999, 0}, {0, 0, 1e-4, 0.9999, 0}, {0, 0, 0, 0.9999, 1e-4}};
  Tally tally;
  for (double T : temperatures) {
    const double ps = PcsaftCold::saturation(judge, T);
    for (const std::vector<double>& z : traces)
      for (double f : factors) {
        auto s = PcsaftCold::flash(f * ps, T, z);
        const Outcome o = judged(s, judge, f * ps, T, z);
        switch (o.kind) {
          case Outcome::onePhase: ++tally.onePhase; break;
          case Outcome::atTheBound: ++tally.atTheBound; break;
          case Outcome::twoPhase: ++tally.twoPhase; break;
          case Outcome::threePhase: ++tally.threePhase; break;
          case Outcome::otherError:
            ++tally.otherErrors;
            if (o.split) {
              ++tally.errorsWithASplit;
              std::printf("error where the feed splits: %g K, %.7g Pa, z %g %g %g %g %g: %s\n", T,
                          f * ps, z[0], z[1], z[2], z[3], z[4], o.why.c_str());
            }
            break;
          case Outcome::wrong:
            ++tally.wrong;
            std::printf("wrong: %g K, %.7g Pa, z %g %g %g %g %g: vapour fraction %.8g, %s\n", T,
                        f * ps, z[0], z[1], z[2], z[3], z[4], o.alfa, o.why.c_str());
            break;
        }
      }
  }
  std::printf(
      "one phase %d, at the bound of a split %d, two %d, three refused %d, other "
      "errors %d (the feed splitting in two %d), wrong %d\n",
      tally.onePhase, tally.atTheBound, tally.twoPhase, tally.threePhase, tally.otherErrors,
      tally.errorsWithASplit, tally.wrong);
  return tally;
}

// 105, 112 and 120 K, from 1 % below N2's saturation pressure to 0.1 % above it: no success
// is wrong. The errors besides the three-phase refusals are water in liquid N2 above the
// saturation pressure, where water forms a second liquid: the pair is two liquids, the
// N2-rich one denser than the equation's critical packing fraction, which the stream's
// vapour may not be (refused naming that dense fluid).
TEST_F(PcsaftCold, AroundNitrogensSaturationNoSuccessIsWrong) {
  Judge judge(eosOf(holder_->Tphase));
  const Tally t = sweep(judge, {105.0, 112.0, 120.0}, {0.99, 0.999, 0.9999, 1.001});
  EXPECT_EQ(t.wrong, 0);
  EXPECT_EQ(t.onePhase, 43);
  EXPECT_EQ(t.atTheBound, 0);
  EXPECT_EQ(t.twoPhase, 21);
  EXPECT_EQ(t.threePhase, 4);
  EXPECT_EQ(t.otherErrors, 4);
  EXPECT_EQ(t.errorsWithASplit, 4);
}

// The same from 105 to 120 K in five steps and from 10 % below to 1 % above (20 s). N2 with
// CO2, CH4 and O2 at 105 K, 975 kPa, whose CO2-rich liquid is 2e-6 of the feed, ends on that
// split, not all gas beside it.
TEST_F(PcsaftCold, DISABLED_AroundNitrogensSaturationFine) {
  Judge judge(eosOf(holder_->Tphase));
  const Tally t = sweep(judge, {105.0, 108.0, 112.0, 116.0, 120.0},
                        {0.9, 0.99, 0.995, 0.999, 0.9995, 0.9999, 1.0001, 1.01});
  EXPECT_EQ(t.wrong, 0);
  EXPECT_EQ(t.onePhase, 133);
  EXPECT_EQ(t.atTheBound, 0);
  EXPECT_EQ(t.twoPhase, 83);
  EXPECT_EQ(t.threePhase, 13);
  EXPECT_EQ(t.otherErrors, 11);
  EXPECT_EQ(t.errorsWithASplit, 11);
}

}  // namespace

// CO2/CH4 with little CO2 in the PC-SAFT two-phase stream at 31.4 kPa, just above CH4's
// boiling point there (99.09 K; CO2's, as a liquid, is 164.53 K): the equation holds a
// CH4-rich and a CO2-rich liquid apart, and both meet the gas at 99.901 K. Below that the feed
// of 5 % CO2 splits into the gas and the CH4-rich liquid, above it into the gas and the
// CO2-rich liquid; the CH4-rich liquid's split found above it lowers its own Gibbs energy by
// forming the CO2-rich liquid (a tangent-plane distance of -0.053 at 100 K). Each answer is
// checked here with roots and a stability test of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "KernelGas.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;

namespace {

using Checker = teststreams::EosSplitChecker;

// The grid's pressure next above 30 kPa.
const double P0 = 1e4 * std::pow(3000.0, 1.0 / 7.0);

std::vector<double> fractions(Phase::Mass* phase) {
  const auto& p = dynamic_cast<const Phase::MassMolarProperties&>(*phase);
  std::vector<double> x;
  for (int i = 0; i < NCOMPONENTS; ++i) x.push_back(p.x[static_cast<std::size_t>(i)].toDouble());
  return teststreams::normalisedFractions(x);
}

struct Flashed {
  enum Kind { right, refused, wrong } kind = wrong;
  double alfa = 0.0;
  std::vector<double> x, y;  // the liquid, the vapour
};

class PcsaftTwoLiquids : public teststreams::WithPcsaftKernel {
protected:
  // A PT flash of CO2/CH4 with co2 of CO2, judged: right where it ends on phases whose
  // fugacities agree and none of which a trial phase lowers the plane of.
  Flashed flash(double P, double T, double co2) {
    const std::vector<double> z{co2, 1.0 - co2, 0.0, 0.0, 0.0};
    auto s = teststreams::createStream<StreamVlTx>("StreamPcsaftLiquidVapor", Defaults("S", "cold"));
    teststreams::setFeed(*s, P, T, 0.001, z);
    s->go(Calculatable::sequential, 0);
    Flashed f;
    if (!s->errors.value.empty()) {
      f.kind = Flashed::refused;
      return f;
    }
    f.alfa = s->Vphase->fraction.toDouble();
    f.x = fractions(s->Lphase);
    f.y = fractions(s->Vphase);
    Checker checker(eos(*s));
    if (f.alfa == 0.0 || f.alfa == 1.0) {
      if (checker.leastDistance(P, T, z) > -1e-7) f.kind = Flashed::right;
      return f;
    }
    Checker::Root rl, rv;
    if (!checker.lowest(P, T, f.x, rl) || !checker.lowest(P, T, f.y, rv)) return f;
    double apart = 0.0;
    for (std::size_t i = 0; i < 2; ++i)
      apart = std::max(apart, std::fabs(std::log(f.x[i]) + rl.lnphi[i] - std::log(f.y[i]) -
                                        rv.lnphi[i]));
    if (apart < 1e-7 && checker.leastDistance(P, T, f.x) > -1e-7 &&
        checker.leastDistance(P, T, f.y) > -1e-7)
      f.kind = Flashed::right;
    return f;
  }

  static Phase::EosInterface& eos(StreamVlTx& s) {
    return dynamic_cast<Phase::EosInterface&>(s.VphaseGeneric->model());
  }
};

// 5 % CO2 on each side of 99.901 K: at 99.8 K the gas beside the CH4-rich liquid, at 100 K
// beside the CO2-rich one (the CH4-rich liquid's split there, at 0.660181, is no equilibrium).
TEST_F(PcsaftTwoLiquids, TheGasPairsWithTheLiquidOfLeastGibbsEnergy) {
  struct Case {
    double T, alfa, xCo2, yCo2;  // each to 1e-6
  } cases[] = {{99.8, 0.491478188, 0.098197984, 0.000130593},
               {100.0, 0.941462311, 0.851758911, 0.000148706}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    const Flashed f = flash(P0, c.T, 0.05);
    EXPECT_EQ(f.kind, Flashed::right);
    EXPECT_NEAR(f.alfa, c.alfa, 1e-6);
    EXPECT_NEAR(f.x[0], c.xCo2, 1e-6);
    EXPECT_NEAR(f.y[0], c.yCo2, 1e-6);
  }
}

// The band around the three-phase temperature: 99 to 103 K by 0.25 K, three pressures about
// 31 kPa, 2 to 10 % CO2.
TEST_F(PcsaftTwoLiquids, DISABLED_AroundTheThreePhaseTemperatureNoAnswerIsWrong) {
  int counts[3] = {};
  for (int k = 0; k <= 16; ++k)
    for (const double P : {0.95 * P0, P0, 1.05 * P0})
      for (const double co2 : {0.02, 0.04, 0.06, 0.08, 0.10}) {
        const double T = 99.0 + 0.25 * k;
        const Flashed f = flash(P, T, co2);
        ++counts[f.kind];
        if (f.kind == Flashed::wrong)
          std::printf("wrong: %g K, %.7g Pa, %g CO2: vapour fraction %.9g\n", T, P, co2, f.alfa);
      }
  EXPECT_EQ(counts[Flashed::right], 255);
  EXPECT_EQ(counts[Flashed::refused], 0);
  EXPECT_EQ(counts[Flashed::wrong], 0);
}

}  // namespace

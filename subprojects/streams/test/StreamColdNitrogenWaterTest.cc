// Nitrogen with a trace of oxygen beside water at 73.4 K through the SRK streams with a
// vapour and a liquid phase. Above nitrogen's vapour pressure the equation's state of such a
// feed is two liquids: a nitrogen-rich phase on its dense root and water. The nitrogen-rich
// composition also has a light root at 3.06 bar, but its Gibbs energy lies 1.5 RT above the
// dense root's: a vapour-liquid end with that phase as vapour is no state, and the streams,
// whose vapour phase holds no fluid denser than its critical density, end in an error there.
// Below nitrogen's vapour pressure (0.3 bar) the same feeds split into a vapour and water;
// from 1.5 bar up they are two liquids. Every success ends with each fluid phase present on
// the lowest-Gibbs root of its own composition and stable against the checker's trial phases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/streams/StreamTwoSolid.h"

namespace {

const char* const twoFluid = "StreamKwongRedlichSoaveLiquidVapor";
const char* const withSolid = "StreamKwongRedlichSoaveLiquidSolidVapor";

// The state of the random sweep of the stream with a solid (its state 1, flashed PT; CO2,
// CH4, H2O, N2, O2).
const std::vector<double> feed = {0, 0, 0.20180031346424757, 0.78743843939408853,
                                  0.010761247141664034};
constexpr double T0 = 73.397498251052681, P0 = 306409.46083625354;

// The water-free part of the feed, which is the nitrogen-rich phase of its split.
std::vector<double> nitrogenRich() {
  return teststreams::normalisedFractions({0, 0, 0, feed[3], feed[4]});
}

// A feed of the given water fraction, the rest nitrogen and oxygen as in the sweep's state.
std::vector<double> withWater(double water) {
  std::vector<double> z = nitrogenRich();
  for (double& v : z) v *= 1.0 - water;
  z[2] = water;
  return z;
}

std::vector<double> plain(const Phase::Generic& phase) {
  std::vector<double> x;
  for (const Value& v : phase.x) x.push_back(v.toDouble());
  return teststreams::normalisedFractions(x);
}

class ColdNitrogenWater : public teststreams::WithKernelComponents {
protected:
  // The SRK model of a stream of its own, so that the checker disturbs no stream it judges.
  teststreams::EosSplitChecker checker() {
    model_ = teststreams::pt(twoFluid, P0, T0, feed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return teststreams::EosSplitChecker(
        dynamic_cast<Phase::EosInterface&>(two.LphaseGeneric->model()));
  }
  std::unique_ptr<Stream> model_;
};

TEST_F(ColdNitrogenWater, TheNitrogenRichPhaseIsALiquidAndTheFeedSplitsIntoTwoLiquids) {
  auto check = checker();
  // The nitrogen-rich composition has a light and a dense root; the dense one has the lower
  // Gibbs energy (in RT per kmol) by 1.5.
  const auto roots = check.roots(P0, T0, nitrogenRich());
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(roots[0].beta, 0.0158, 1e-4);
  EXPECT_NEAR(roots[1].beta, 0.7918, 1e-4);
  EXPECT_NEAR(roots[1].g - roots[0].g, -1.509, 1e-3);
  // The feed is unstable as one phase; its stable split is the nitrogen-rich phase at the
  // feed's water-free fraction and water, each on its dense root.
  EXPECT_LT(check.leastDistance(P0, T0, feed), -1.0);
  double alfa = -1.0;
  ASSERT_TRUE(teststreams::stableTwoPhaseSplit(check, P0, T0, feed, alfa));
  EXPECT_NEAR(alfa, 1.0 - feed[2], 1e-7);
  teststreams::EosSplitChecker::Root water;
  ASSERT_TRUE(check.lowest(P0, T0, {0, 0, 1, 0, 0}, water));
  EXPECT_GT(water.beta, 0.9);
}

// Each fluid phase present of a finished stream: on the lowest-Gibbs root of its composition
// (1e-6 in beta) and stable (tangent-plane distance of every trial at least -1e-7).
template <class S>
std::string wrongPhases(S& s, teststreams::EosSplitChecker& check) {
  std::string why;
  const double P = s.P.toDouble(), T = s.T.toDouble();
  for (auto [mass, generic] : {std::pair{s.Vphase, s.VphaseGeneric}, {s.Lphase, s.LphaseGeneric}}) {
    if (!(mass->fraction.toDouble() > 0.0)) continue;
    const std::vector<double> x = plain(*generic);
    const double beta = dynamic_cast<Phase::EosInterface&>(generic->model()).beta_.toDouble();
    teststreams::EosSplitChecker::Root least;
    if (!check.lowest(P, T, x, least) || !(std::fabs(least.beta - beta) <= 1e-6 * least.beta))
      why += mass->fullTag() + " at beta " + teststreams::number(beta) + " off its lowest root " +
             teststreams::number(least.beta) + "; ";
    const double d = check.leastDistance(P, T, x);
    if (!(d >= -1e-7)) why += mass->fullTag() + " unstable (" + teststreams::number(d) + "); ";
  }
  return why;
}

TEST_F(ColdNitrogenWater, AroundTheStateEverySuccessIsOnTheLowestRoots) {
  auto check = checker();
  int flashes = 0, successes = 0, errors = 0, wrong = 0;
  for (const char* type : {twoFluid, withSolid})
    for (double water : {0.1, feed[2], 0.4})
      for (double T : {71.0, T0, 76.0})
        for (double P : {0.3e5, 1.5e5, P0, 5e5}) {
          SCOPED_TRACE(std::string(type) + " water " + std::to_string(water) + " at " +
                       std::to_string(T) + " K, " + std::to_string(P) + " Pa");
          ++flashes;
          auto s = teststreams::pt(type, P, T, withWater(water));
          // Below nitrogen's vapour pressure a vapour beside water; above it two liquids.
          EXPECT_EQ(s->errors.value.empty(), P < 1e5) << teststreams::messages(*s);
          if (!s->errors.value.empty()) {
            ++errors;
            continue;
          }
          ++successes;
          std::string why = teststreams::largestResidual(*s) < teststreams::flashTolerance(*s)
                                ? std::string()
                                : std::string("residual; ");
          if (auto* two = dynamic_cast<StreamVlTx*>(s.get()))
            why += wrongPhases(*two, check);
          else
            why += wrongPhases(dynamic_cast<StreamTwoSolid<FlashVlTx>&>(*s), check);
          if (!why.empty()) {
            ++wrong;
            ADD_FAILURE() << why << teststreams::messages(*s);
          }
        }
  EXPECT_EQ(flashes, 72);
  EXPECT_EQ(successes, 18);
  EXPECT_EQ(errors, 54);
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// The end of the two-phase equation-of-state flashes is judged by the residuals evaluated at
// the state returned: a success meets the flash's tolerance in every residual, an absent
// phase's among them, and a failure is an error on a stream that does not count as
// calculated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using teststreams::pt;

using teststreams::largestResidual;
using teststreams::messages;

using Orvan::Persistency::Defaults;
using teststreams::setFeed;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

class EosJudge : public teststreams::WithKernelComponents {};

// Compressed CO2/CH4 70/30 liquids at 215-225 K and 70-100 bar: a verdict that hangs on the
// absent vapour's density (its pressure row set to 0) calls the one at 220 K "mechanically
// unstable" with residuals of 3e-14. Each is a liquid within the flash's tolerance, the
// absent vapour held at its branch's end by its own row, with no error or warning.
TEST_F(EosJudge, CompressedLiquidMeetsTheToleranceInEveryResidual) {
  for (double P : {70e5, 80e5, 100e5})
    for (double T : {215.0, 220.0, 225.0}) {
      SCOPED_TRACE("P " + std::to_string(P) + " T " + std::to_string(T));
      auto s = pt(pr, P, T, {0.7, 0.3, 0, 0, 0});
      EXPECT_EQ(messages(*s), "");
      EXPECT_EQ(s->nCalculations.value, 1);
      EXPECT_EQ(dynamic_cast<StreamVlTx&>(*s).Vphase->fraction.toDouble(), 0.0);
      EXPECT_LT(largestResidual(*s), 1e-8);
    }
}

// Biogas with a little water at 200 K and 50 bar splits into a water-rich liquid and a
// CO2/CH4 fluid on a dense root the vapour phase's model does not hold (its pressure row
// misses by 3.06 there), which no polish may report as a success. A success meets the
// tolerance; anything else is an error on a stream
// that does not count as calculated, here one that names the dense fluid (vapour fraction
// 0.98004) the vapour phase cannot hold.
TEST_F(EosJudge, RefusedSplitIsAnError) {
  int refused = 0;
  for (const char* type : {srk, pr}) {
    SCOPED_TRACE(type);
    auto s = pt(type, 50e5, 200.0, {0.38, 0.60, 0.02, 0, 0});
    if (s->errors.value.empty()) {
      EXPECT_LT(largestResidual(*s), 1e-8);
      EXPECT_EQ(s->nCalculations.value, 1);
    } else {
      ++refused;
      EXPECT_TRUE(teststreams::recordedError(*s, "splits into a dense fluid of 0.3877"))
          << messages(*s);
      EXPECT_TRUE(teststreams::recordedError(*s, "vapour fraction 0.9800")) << messages(*s);
      EXPECT_EQ(s->nCalculations.value, 0);
    }
  }
  EXPECT_EQ(refused, 2);
}

}  // namespace

namespace {

// The cubic two-phase streams over a coarse grid of the kernel's mixtures, water-bearing
// and cold ones among them, PT and then PH from 10 % above: each success is a state within
// the flash's tolerance with no warning and counted, each failure an error on a stream not
// counted.
TEST_F(EosJudge, GridSuccessIsAStateFailureIsAnError) {
  const std::vector<std::vector<double>> mixtures = {{1, 0, 0, 0, 0},
                                                     {0.7, 0.3, 0, 0, 0},
                                                     {0.38, 0.60, 0.02, 0, 0},
                                                     {0.14, 0, 0.08, 0.74, 0.04},
                                                     {0.1, 0.05, 0.8, 0.04, 0.01}};
  int run = 0, succeeded = 0, failed = 0, wrong = 0, threePhase = 0, dense = 0, denseWithSplit = 0;
  // Whether the feed has a stable two-phase split, by the independent checker.
  auto stableSplit = [](Stream& s) {
    auto& eos =
        dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(s.at("Vphase")).model());
    teststreams::EosSplitChecker checker(eos);
    std::vector<double> z;
    for (const Value& v : teststreams::total(s).x) z.push_back(v.toDouble());
    double alfa = 0.0;
    return teststreams::stableTwoPhaseSplit(checker, s.P.toDouble(), s.T.toDouble(), z, alfa);
  };
  auto judge = [&](Stream& s) {
    ++run;
    if (s.errors.value.empty()) {
      ++succeeded;
      const double r = largestResidual(s);
      const bool right = r < 1e-8 && s.warnings.value.empty() && s.nCalculations.value == 1;
      if (!right) ++wrong;
      EXPECT_TRUE(right) << "largest residual " << r << "; " << messages(s);
      return true;
    }
    ++failed;
    if (teststreams::refusedAs(s, "holds three phases")) {
      ++threePhase;
      EXPECT_FALSE(stableSplit(s)) << messages(s);
    }
    if (teststreams::refusedAs(s, "splits into a dense fluid")) {
      ++dense;
      if (stableSplit(s)) ++denseWithSplit;
    }
    EXPECT_EQ(s.nCalculations.value, 0) << messages(s);
    return false;
  };
  for (const char* type : {srk, pr})
    for (const std::vector<double>& z : mixtures)
      for (double T : {200.0, 260.0, 320.0, 450.0})
        for (double P : {1e5, 30e5, 100e5}) {
          SCOPED_TRACE(std::string(type) + " z0 " + std::to_string(z[0]) + " z2 " +
                       std::to_string(z[2]) + " T " + std::to_string(T) + " P " +
                       std::to_string(P));
          auto s = pt(type, P, T, z);
          if (!judge(*s)) continue;
          auto f = teststreams::createStream<Stream>(type, Defaults("S", "judge"));
          setFeed(*f, P, 1.1 * T, 0.001, z);
          teststreams::total(*f).H = teststreams::total(*s).H;
          f->flashoption = std::string("PH");
          f->go(Calculatable::sequential, 0);
          if (judge(*f)) {
            EXPECT_NEAR(f->T.toDouble(), T, 1e-4);
          }
        }
  EXPECT_EQ(wrong, 0);
  // The water-bearing mixtures at 200 K: biogas with 2 % water at 30 and 100 bar, the
  // water-rich one at 100 bar split into water and a dense CO2/CH4 fluid the vapour phase
  // cannot hold (its model puts a vapour denser than the critical density on the critical
  // point's pressure): both forms, PT, 6 errors, 4 of which say so (2 of these splits
  // confirmed stable by the independent checker); in the other 2 the trials of the pure
  // minor components find a third phase, and the checker no stable two-phase split. The flue
  // gas at 200 K and 30 or 100 bar, and the water-rich mixture at 30 bar, hold three phases
  // (the gas beside the water splits off a CO2-rich liquid): both forms, PT, 6 errors that
  // say so, each with no stable two-phase split by the checker.
  EXPECT_EQ(failed, 12) << "of " << run;
  EXPECT_EQ(threePhase, 8);
  EXPECT_EQ(dense, 4);
  EXPECT_EQ(denseWithSplit, 2);
}

}  // namespace

namespace {

// An enthalpy 1e7 J/kmol above the gas's at 1500 K, the stream's upper bound: no state
// within the bounds has it. The flash fails, and the judge's search for a restart, which
// finds none, leaves no trial of its own behind: the stream's temperature stays within its
// bounds (a search that brackets up to 2000 K must not leave its last trial there).
TEST_F(EosJudge, NoRestartLeavesNoTrialState) {
  for (const char* type : {srk, pr}) {
    SCOPED_TRACE(type);
    auto hot = pt(type, 10e5, 1500.0, teststreams::kernelFeed);
    ASSERT_EQ(messages(*hot), "");
    auto s = teststreams::createStream<Stream>(type, Defaults("S", "judge"));
    setFeed(*s, 10e5, 1000.0, 0.001, teststreams::kernelFeed);
    teststreams::total(*s).H = teststreams::total(*hot).H + Value(1e7, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    EXPECT_FALSE(s->errors.value.empty());
    EXPECT_EQ(s->nCalculations.value, 0);
    EXPECT_LE(s->T.toDouble(), 1500.0);
    EXPECT_GE(s->T.toDouble(), Tmin.toDouble());
  }
}

}  // namespace

namespace {

// Gases a hair below their dew point, where the liquid that forms holds a fraction of the
// feed between 1e-7 and 1e-5 (mostly water, at most a few tenths of a mole per mole of
// the feed): the PT state holds that trace liquid. An enthalpy or entropy taken from it
// and flashed again from 100 K away must come back to the same state; a vapour at a
// temperature a few mK colder than the state meets the specification too, but it lies
// below its dew point and is no stable state (a PH all vapour, 2.3 mK colder, is wrong).
// Each round trip ends on the PT state: T within 1e-4 K, the vapour fraction within 2e-7.
struct NearDew {
  const char* type;
  const char* mode;
  std::vector<double> z;
  double T, P, T0;
};

TEST_F(EosJudge, RoundTripNearTheDewPointKeepsItsTraceLiquid) {
  const std::vector<NearDew> cases = {
      {srk,
       "PS",
       {0.99961061880644453, 9.4628737215190901e-05, 8.0978918621482575e-05, 0.00012482790914977593,
        8.8945628568992831e-05},
       239.03331650113159,
       243193.38394435291,
       139.03331650113159},
      {pr,
       "PH",
       {0.45389784101864283, 0, 0.00086853821914172416, 0.54523189779805592,
        1.7229641595166759e-06},
       274.90038503699344,
       697677.69626581459,
       174.90038503699344},
      {pr,
       "PS",
       {0, 0, 2.7750752610895019e-05, 0.66336599373053817, 0.33660625551685092},
       244.66235367746589,
       2080551.5157508079,
       144.66235367746589},
      {pr,
       "PH",
       {0, 0.0002904364833230446, 9.8755910625402689e-06, 1.3462414700970262e-05,
        0.99968622551091346},
       201.93074635873606,
       1314260.7603207824,
       301.93074635873609},
      {pr,
       "PS",
       {0, 0.0002904364833230446, 9.8755910625402689e-06, 1.3462414700970262e-05,
        0.99968622551091346},
       201.93074635873606,
       1314260.7603207824,
       301.93074635873609},
      {pr,
       "PH",
       {0.00091290906604053117, 0.00024897095509193018, 6.4854502895172529e-06,
        1.0532438434186534e-05, 0.99882110209014385},
       202.90765512953732,
       1208823.9107273121,
       302.90765512953732},
      {pr,
       "PS",
       {0.00091290906604053117, 0.00024897095509193018, 6.4854502895172529e-06,
        1.0532438434186534e-05, 0.99882110209014385},
       202.90765512953732,
       1208823.9107273121,
       302.90765512953732},
      {pr,
       "PH",
       {7.6696309973589831e-05, 0.99985365587889852, 5.5978468793048317e-05, 1.3495570965900848e-06,
        1.2319785238300674e-05},
       237.11685040259357,
       377372.33205856476,
       137.11685040259357},
      {pr,
       "PS",
       {7.6696309973589831e-05, 0.99985365587889852, 5.5978468793048317e-05, 1.3495570965900848e-06,
        1.2319785238300674e-05},
       237.11685040259357,
       377372.33205856476,
       137.11685040259357},
      {pr,
       "PS",
       {0.32498471929206302, 0.33251995488114738, 0.016030135657447746, 0.32646519016934189, 0},
       294.9579360149491,
       138327.73954147607,
       194.9579360149491},
      {pr,
       "PH",
       {4.2751527359669454e-07, 1.2705579858970078e-06, 5.6768973964881325e-06,
        6.4233703261283021e-06, 0.99998620165901786},
       211.10745068246439,
       1100878.245782414,
       311.10745068246439},
      {pr,
       "PS",
       {4.2751527359669454e-07, 1.2705579858970078e-06, 5.6768973964881325e-06,
        6.4233703261283021e-06, 0.99998620165901786},
       211.10745068246439,
       1100878.245782414,
       311.10745068246439},
  };
  for (const NearDew& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " T " + std::to_string(c.T));
    auto state = pt(c.type, c.P, c.T, c.z);
    ASSERT_EQ(messages(*state), "");
    const double fraction = dynamic_cast<StreamVlTx&>(*state).Vphase->fraction.toDouble();
    auto back = teststreams::from(c.type, c.mode, *state, c.P, c.T0, c.z);
    ASSERT_EQ(messages(*back), "");
    EXPECT_NEAR(back->T.toDouble(), c.T, 1e-4);
    EXPECT_NEAR(dynamic_cast<StreamVlTx&>(*back).Vphase->fraction.toDouble(), fraction, 2e-7);
    EXPECT_LT(largestResidual(*back), 1e-8);
  }
}

}  // namespace

namespace {

// Around three of those states, with both cubics, the gas a few mK to a few tens of mK on
// either side of the state (its dew point lies within that range for each equation), PT
// then PH and PS from 100 K away: each success comes back to the PT state (T within 1e-4 K,
// the vapour fraction within 2e-7, the residuals below 1e-8), each failure is an error.
TEST_F(EosJudge, SweepAroundTheDewPointRoundTripsComeBack) {
  struct Around {
    std::vector<double> z;
    double T, P, T0;
  };
  const std::vector<Around> states = {
      {{0.45389784101864283, 0, 0.00086853821914172416, 0.54523189779805592,
        1.7229641595166759e-06},
       274.90038503699344,
       697677.69626581459,
       174.90038503699344},
      {{0, 0.0002904364833230446, 9.8755910625402689e-06, 1.3462414700970262e-05,
        0.99968622551091346},
       201.93074635873606,
       1314260.7603207824,
       301.93074635873609},
      {{0.99961061880644453, 9.4628737215190901e-05, 8.0978918621482575e-05, 0.00012482790914977593,
        8.8945628568992831e-05},
       239.03331650113159,
       243193.38394435291,
       139.03331650113159},
  };
  int run = 0, back = 0, failed = 0, wrong = 0, traceLiquid = 0;
  for (const char* type : {srk, pr})
    for (const Around& at : states)
      for (double dT : {-0.03, -0.01, -0.003, 0.0, 0.003, 0.01, 0.03}) {
        const double T = at.T + dT;
        auto state = pt(type, at.P, T, at.z);
        if (!state->errors.value.empty()) continue;
        const double fraction = dynamic_cast<StreamVlTx&>(*state).Vphase->fraction.toDouble();
        if (fraction > 0.0 && fraction < 1.0) ++traceLiquid;
        for (const char* mode : {"PH", "PS"}) {
          SCOPED_TRACE(std::string(type) + " " + mode + " T " + std::to_string(T));
          ++run;
          auto f = teststreams::from(type, mode, *state, at.P, at.T0, at.z);
          if (!f->errors.value.empty()) {
            ++failed;
            EXPECT_EQ(f->nCalculations.value, 0);
            continue;
          }
          const bool right = std::fabs(f->T.toDouble() - T) <= 1e-4 &&
                             std::fabs(dynamic_cast<StreamVlTx&>(*f).Vphase->fraction.toDouble() -
                                       fraction) <= 2e-7 &&
                             largestResidual(*f) < 1e-8 && f->warnings.value.empty();
          (right ? back : wrong) += 1;
          EXPECT_TRUE(right) << "came back at " << f->T.toDouble() << " K, vapour fraction "
                             << dynamic_cast<StreamVlTx&>(*f).Vphase->fraction.toDouble()
                             << " against " << fraction;
        }
      }
  // 42 PT states, 34 of them with a trace liquid; 84 round trips, all back. A one-phase end
  // below the dew point is no state: taken as a success it is all vapour, a few mK colder
  // than the state.
  EXPECT_EQ(traceLiquid, 34);
  EXPECT_EQ(run, 84);
  EXPECT_EQ(back, 84);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace

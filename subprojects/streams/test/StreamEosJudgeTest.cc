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

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"
#include "StreamChecks.h"

using teststreams::pt;

using teststreams::messages;
using teststreams::largestResidual;

using Orvan::Persistency::Defaults;
using teststreams::setFeed;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

class EosJudge : public teststreams::WithKernelComponents {};

// Compressed CO2/CH4 70/30 liquids at 215-225 K and 70-100 bar converged only where the
// absent vapour's pressure row, set to 0, did not count, and failed at 220 K ("mechanically
// unstable") with residuals of 3e-14: the verdict hung on the absent phase's density. Each
// is a liquid within the flash's tolerance, the absent vapour held at its branch's end by
// its own row, with no error or warning.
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
// misses by 3.06 there): the judge's polish returned 0 from that state and the flash
// reported success. A success meets the tolerance; anything else is an error on a stream
// that does not count as calculated.
TEST_F(EosJudge, RefusedSplitIsAnError) {
  for (const char* type : {srk, pr}) {
    SCOPED_TRACE(type);
    auto s = pt(type, 50e5, 200.0, {0.38, 0.60, 0.02, 0, 0});
    if (s->errors.value.empty()) {
      EXPECT_LT(largestResidual(*s), 1e-8);
      EXPECT_EQ(s->nCalculations.value, 1);
    } else {
      EXPECT_TRUE(teststreams::recordedError(*s, "is no solution of the stream's equations"))
          << messages(*s);
      EXPECT_EQ(s->nCalculations.value, 0);
    }
  }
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
  int run = 0, succeeded = 0, failed = 0, wrong = 0, threePhase = 0;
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
    if (teststreams::recordedError(s, "holds three phases")) ++threePhase;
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
  // The water-bearing mixtures (biogas with 2 % water, the water-rich one) at 200 K and 30
  // or 100 bar: the lighter phase of their split is a dense CO2/CH4 fluid on a root the
  // vapour phase's model refuses (its pressure row misses by 1.9 to 4.6 there), which the
  // liquid-vapour stream cannot hold. Both forms, PT: 8 errors. The flue gas at 200 K and 30
  // or 100 bar holds three phases (its N2-rich gas beside the water splits off a CO2-rich
  // liquid): both forms, PT, 4 errors that say so.
  EXPECT_EQ(failed, 12) << "of " << run;
  EXPECT_EQ(threePhase, 4);
}

}  // namespace

namespace {

// An enthalpy 1e7 J/kmol above the gas's at 1500 K, the stream's upper bound: no state
// within the bounds has it. The flash fails, and the judge's search for a restart, which
// finds none, leaves no trial of its own behind: the stream's temperature stays within its
// bounds (the search once bracketed up to 2000 K and left its last trial there).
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

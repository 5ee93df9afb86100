// The two-phase equation-of-state streams ("StreamKwongRedlichSoaveLiquidVapor",
// "StreamPengRobinsonLiquidVapor") over the kernel's five components: a flash that reports
// success ends on the phase split of its P and T. One phase has the vapour fraction exactly 0
// or 1 (a fraction of 2.9e-10 with a second phase out of equilibrium is no state), and a pure
// component off its saturation line is one phase on its lowest-Gibbs root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using teststreams::from;
using teststreams::pt;

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

using teststreams::recordedErrors;

using teststreams::vapourFraction;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> water = {0, 0, 1, 0, 0};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};
const std::vector<double> biogas = {0.38, 0.6, 0.02, 0, 0};
const std::vector<double> flueGas = {0.14, 0, 0.08, 0.74, 0.04};
const std::vector<double> waterRich = {0.1, 0.05, 0.8, 0.04, 0.01};

// A calculated split is a state: one phase exactly, or two phases both present.
void expectNoNearBoundSplit(Stream& s) {
  const double a = vapourFraction(s);
  if (a != 0.0 && a != 1.0) {
    EXPECT_GT(std::min(a, 1.0 - a), 1e-6) << "vapour fraction " << a;
  }
}

class EosSplit : public teststreams::WithKernelComponents {};

// States where a flash can end on a wrong split as a success: each ends on the right one.
TEST_F(EosSplit, NoWrongSplitReportedAsSuccess) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T;
    double alfa;  // expected vapour fraction, or -1 for a true split
  } cases[] = {
      // Pure water at 1 atm is liquid below 373 K (not a split at 318.024 K, 0.0948).
      {pr, &water, 101325.0, 351.4, 0.0},
      {srk, &water, 101325.0, 351.4, 0.0},
      // Liquid CO2 (a vapour at 6.6e-4 with a Gibbs energy 62 kJ/kmol above the liquid's).
      {srk, &co2, 49.2e5, 284.2, 0.0},
      {pr, &co2, 49.2e5, 284.2, 0.0},
      // Near CO2 saturation (PH/PS 3.5 mK and 6.6 mK low would be wrong successes).
      {srk, &co2, 50e5, 288.15, 1.0},
      {pr, &co2, 50e5, 288.15, 1.0},
      // CO2 near its critical point (not 8.94 K off).
      {srk, &co2, 73.773e5, 305.0, 1.0},
      {pr, &co2, 73.773e5, 305.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " P " + std::to_string(c.P) + " T " + std::to_string(c.T));
    auto s = pt(c.type, c.P, c.T, *c.z);
    ASSERT_EQ(recordedErrors(*s), "");
    EXPECT_EQ(vapourFraction(*s), c.alfa);
    for (const char* mode : {"PH", "PS", "RT"}) {
      for (double away : {0.905, 1.1}) {
        SCOPED_TRACE(std::string(mode) + " from x" + std::to_string(away));
        const bool rt = std::string(mode) == "RT";
        auto f = from(c.type, mode, *s, rt ? away * c.P : c.P, rt ? c.T : away * c.T, *c.z);
        EXPECT_EQ(recordedErrors(*f), "");
        EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4);
        EXPECT_NEAR(f->P.toDouble() / c.P, 1.0, 1e-6);
        EXPECT_EQ(vapourFraction(*f), c.alfa);
      }
    }
  }
}

// 70/30 CO2-CH4 at 260 K and 7 MPa: a split within 1e-6 of its bound is one phase, not a
// vapour fraction of 2.9e-10 with a nominal second phase out of equilibrium.
TEST_F(EosSplit, SplitAtABoundIsOnePhase) {
  for (const char* type : {srk, pr}) {
    SCOPED_TRACE(type);
    auto s = pt(type, 7e6, 260.0, co2Methane);
    ASSERT_EQ(recordedErrors(*s), "");
    expectNoNearBoundSplit(*s);
  }
}

// Gas states a drum, pipe or divider meets ("Flash convergence failure", "unknown error code
// 9" once).
TEST_F(EosSplit, PlainGasStatesFlash) {
  struct Case {
    const std::vector<double>* z;
    double P, T;
  } cases[] = {{&teststreams::kernelFeed, 27.6e5, 504.5}, {&waterRich, 314.9e3, 439.08}};
  for (const Case& c : cases)
    for (const char* type : {srk, pr}) {
      SCOPED_TRACE(std::string(type) + " T " + std::to_string(c.T));
      auto s = pt(type, c.P, c.T, *c.z);
      EXPECT_EQ(recordedErrors(*s), "");
      expectNoNearBoundSplit(*s);
    }
}

// The coarse grid of the region: every PT converges without a near-bound split, and PH, PS
// and RT from 10 % off come back within 1e-4 K.
TEST_F(EosSplit, GridOfTheKernelsMixtures) {
  const std::vector<double>* mixtures[] = {&co2, &co2Methane, &biogas, &flueGas, &waterRich};
  int threePhase = 0;
  for (const char* type : {srk, pr})
    for (const std::vector<double>* z : mixtures)
      for (double T : {250.0, 320.0, 450.0, 600.0})
        for (double P : {1e5, 20e5, 70e5}) {
          SCOPED_TRACE(std::string(type) + " z0 " + std::to_string((*z)[0]) + " T " +
                       std::to_string(T) + " P " + std::to_string(P));
          auto s = pt(type, P, T, *z);
          // At 250 K and 70 bar the flue gas (both forms) and Soave-Redlich-Kwong's biogas
          // hold three phases (a gas, a CO2-rich liquid and water): refused by name.
          if (teststreams::refusedAs(*s, "holds three phases")) {
            ++threePhase;
            continue;
          }
          ASSERT_EQ(recordedErrors(*s), "");
          expectNoNearBoundSplit(*s);
          for (const char* mode : {"PH", "PS", "RT"}) {
            const bool rt = std::string(mode) == "RT";
            auto f = from(type, mode, *s, rt ? 1.1 * P : P, rt ? T : 1.1 * T, *z);
            EXPECT_EQ(recordedErrors(*f), "") << mode;
            EXPECT_NEAR(f->T.toDouble(), T, 1e-4) << mode;
            EXPECT_NEAR(f->P.toDouble() / P, 1.0, 1e-6) << mode;
          }
        }
  EXPECT_EQ(threePhase, 3);
}

// A single-phase stream whose phase has no root of its type at (T, P) ends on the
// specified substitute pressure: it keeps that density and says so in a warning naming the
// phase, that it does not exist there, the raw pressure and the state. A phase on its root
// records no warning.
TEST_F(EosSplit, SubstituteDensityIsNeverSilent) {
  struct Case {
    const char* type;
    std::vector<double> z;
    double P, T;
    bool substitute;
  } cases[] = {
      {"StreamPengRobinsonLiquid", {0.9, 0.025, 0.025, 0.025, 0.025}, 5e6, 300.0, true},
      {"StreamPengRobinsonVapor", {0.0375, 0.0375, 0.85, 0.0375, 0.0375}, 4.7025e6, 390.05, true},
      {"StreamKwongRedlichSoaveVapor", water, 2.272e6, 284.21, true},
      {"StreamKwongRedlichSoaveVapor", teststreams::kernelFeed, 6.5e5, 333.15, false},
      {"StreamPengRobinsonLiquid", water, 1e6, 300.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto s = pt(c.type, c.P, c.T, c.z);
    EXPECT_EQ(recordedErrors(*s), "");
    std::string warnings;
    for (const std::string& w : s->warnings.value) warnings += w;
    if (c.substitute) {
      EXPECT_NE(warnings.find("phase does not exist at T = "), std::string::npos) << warnings;
      EXPECT_NE(warnings.find("own pressure at the density found is"), std::string::npos);
      const bool liquid = std::string(c.type).find("Liquid") != std::string::npos;
      EXPECT_NE(warnings.find(liquid ? "the liquid phase" : "the vapor phase"), std::string::npos);
    } else {
      EXPECT_EQ(warnings, "");
    }
  }
}

// CO2 near its critical point in the single-phase vapour presets (GERG-2004's flashes as
// Soave-Redlich-Kwong): PH from a fresh start must not report success 8.94 K off, at
// 296.057 K, where no vapour exists at 73.773 bar. A success comes back to 305 K with no
// warning; a failure is an error on a stream not counted. Soave-Redlich-Kwong comes back
// from both sides, Peng-Robinson from below, and from above it ends as a failure ("dubious
// convergence").
TEST_F(EosSplit, NearCriticalVapourIsFoundOrAnError) {
  int found = 0, failed = 0;
  for (const char* type : {"StreamKwongRedlichSoaveVapor", "StreamPengRobinsonVapor"}) {
    SCOPED_TRACE(type);
    auto s = pt(type, 73.773e5, 305.0, co2);
    ASSERT_EQ(recordedErrors(*s), "");
    for (double away : {0.97, 1.03}) {
      SCOPED_TRACE(away);
      auto f = from(type, "PH", *s, 73.773e5, away * 305.0, co2);
      if (f->errors.value.empty()) {
        ++found;
        EXPECT_TRUE(f->warnings.value.empty()) << f->warnings.value.front();
        EXPECT_NEAR(f->T.toDouble(), 305.0, 1e-4);
        EXPECT_EQ(f->nCalculations.value, 1);
      } else {
        ++failed;
        EXPECT_EQ(f->nCalculations.value, 0);
      }
    }
  }
  EXPECT_EQ(found, 3);
  EXPECT_EQ(failed, 1);
}

struct SweepCounts {
  int ptRun = 0, ptFailed = 0, nearBound = 0, tripsRun = 0, tripsFailed = 0, tripsOff = 0;
};

// Flashes PT over the grid, then PH, PS and RT from each start factor, prints every
// failure and every state a round trip misses (1e-4 K, 1e-6 in P, 1e-6 in the vapour
// fraction), and returns the counts.
SweepCounts sweep(const std::vector<const char*>& types,
                  const std::vector<const std::vector<double>*>& mixtures,
                  const std::vector<double>& temperatures, const std::vector<double>& pressures,
                  const std::vector<double>& aways) {
  SweepCounts c;
  int& ptRun = c.ptRun;
  int& ptFailed = c.ptFailed;
  int& nearBound = c.nearBound;
  int& tripsRun = c.tripsRun;
  int& tripsFailed = c.tripsFailed;
  int& tripsOff = c.tripsOff;
  for (const char* type : types)
    for (const std::vector<double>* z : mixtures)
      for (double T : temperatures)
        for (double P : pressures) {
          auto s = pt(type, P, T, *z);
          ++ptRun;
          if (!s->errors.value.empty()) {
            ++ptFailed;
            std::printf("PT failed %s z0 %g T %g P %g: %s", type, (*z)[0], T, P,
                        recordedErrors(*s).c_str());
            continue;
          }
          const double a = vapourFraction(*s);
          if (a != 0.0 && a != 1.0 && std::min(a, 1.0 - a) <= 1e-6) ++nearBound;
          for (const char* mode : {"PH", "PS", "RT"})
            for (double away : aways) {
              const bool rt = std::string(mode) == "RT";
              auto f = from(type, mode, *s, rt ? away * P : P, rt ? T : away * T, *z);
              ++tripsRun;
              if (!f->errors.value.empty()) {
                ++tripsFailed;
                std::printf("%s failed %s z0 %g T %g P %g x%g: %s", mode, type, (*z)[0], T, P, away,
                            recordedErrors(*f).c_str());
              } else if (std::fabs(f->T.toDouble() - T) > 1e-4 ||
                         std::fabs(f->P.toDouble() / P - 1.0) > 1e-6 ||
                         std::fabs(vapourFraction(*f) - a) > 1e-6) {
                ++tripsOff;
                std::printf("%s off %s z0 %g T %g P %g x%g: T %.6f P %.1f alfa %g vs %g\n", mode,
                            type, (*z)[0], T, P, away, f->T.toDouble(), f->P.toDouble(),
                            vapourFraction(*f), a);
              }
            }
        }
  std::printf("PT %d run, %d failed, %d near-bound splits; round trips %d run, %d failed, %d off\n",
              ptRun, ptFailed, nearBound, tripsRun, tripsFailed, tripsOff);
  return c;
}

// The sweep of the region, run by hand (--gtest_also_run_disabled_tests, about 200 s):
// 250-600 K by 25 K, 1-70 bar, the five mixtures and both forms, each round trip from 10 %
// below and above. Every state is found, every round trip comes back.
TEST_F(EosSplit, DISABLED_SweepCounts) {
  std::vector<double> temperatures;
  for (double T = 250.0; T <= 600.0; T += 25.0) temperatures.push_back(T);
  const SweepCounts c =
      sweep({srk, pr}, {&co2, &co2Methane, &biogas, &flueGas, &waterRich}, temperatures,
            {1e5, 2e5, 5e5, 10e5, 20e5, 30e5, 40e5, 50e5, 60e5, 70e5}, {0.9, 1.1});
  EXPECT_EQ(c.ptRun, 1500);
  // The three-phase states at 250 K, refused by name: the flue gas at 50-70 bar (both
  // forms), the biogas at 60 bar (both) and 70 bar (Soave-Redlich-Kwong).
  EXPECT_EQ(c.ptFailed, 9);
  EXPECT_EQ(c.nearBound, 0);
  EXPECT_EQ(c.tripsRun, 9000 - 6 * 9);
  EXPECT_EQ(c.tripsFailed, 0);
  EXPECT_EQ(c.tripsOff, 0);
}

// A corner of the sweep that runs in seconds: the coldest and densest states of the
// mixtures, where the compressed liquids and their absent vapours lie.
TEST_F(EosSplit, SweepOfTheColdCornerCounts) {
  const SweepCounts c =
      sweep({srk, pr}, {&co2, &co2Methane, &biogas}, {250.0}, {50e5, 70e5}, {1.1});
  EXPECT_EQ(c.ptRun, 12);
  // Soave-Redlich-Kwong's biogas at 70 bar holds three phases: refused by name.
  EXPECT_EQ(c.ptFailed, 1);
  EXPECT_EQ(c.nearBound, 0);
  EXPECT_EQ(c.tripsFailed, 0);
  EXPECT_EQ(c.tripsOff, 0);
}

}  // namespace

namespace {

// PC-SAFT over the kernel's components with Gross and Sadowski's non-associating
// parameters (water's without its association sites, which the model does not carry).
class PcsaftSplit : public teststreams::WithPcsaftKernel {};

// The raw pressure rises with density at the stream's packing fraction.
bool mechanicallyStable(Stream& s, double T, const std::vector<double>& z) {
  auto& eos = dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(*s.Tphase).model());
  std::vector<Value> x;
  for (double v : z) x.push_back(Value(v));
  const Vector X(x);
  eos.precompute(Value(T, "K"), X);
  const double eta = eos.beta_.toDouble();
  return eos.eos(Value(T, "K"), Value(eta * 1.0001), One).toDouble() >
         eos.eos(Value(T, "K"), Value(eta), One).toDouble();
}

// Liquid CO2 at 284.2 K and 2.24 bar does not exist: a PH success with a molar volume 165
// times the liquid's is none. CO2 at 305 K and 73.773 bar in the vapour stream can end where
// dP/drho < 0. A success is mechanically stable (and the liquid a liquid); every other end
// is an error on a stream not counted. The liquid's PT, PH and RT succeed (the RT starts
// where its density row holds), and three end as errors: the vapour's PT, PH and RT (its
// density mechanically unstable).
TEST_F(PcsaftSplit, SinglePhaseStreamsEndOnTheirOwnBranch) {
  struct Case {
    const char* type;
    double P, T;
  } cases[] = {{"StreamPcsaftLiquid", 2.24e5, 284.2}, {"StreamPcsaftVapor", 73.773e5, 305.0}};
  int succeeded = 0, failed = 0;
  auto judge = [&](Stream& f, double T) {
    if (!f.errors.value.empty()) {
      ++failed;
      EXPECT_EQ(f.nCalculations.value, 0);
      return false;
    }
    ++succeeded;
    EXPECT_TRUE(mechanicallyStable(f, T, co2));
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto s = pt(c.type, c.P, c.T, co2);
    for (const char* mode : {"PH", "RT"}) {
      SCOPED_TRACE(mode);
      const bool rt = std::string(mode) == "RT";
      auto f = from(c.type, mode, *s, rt ? 0.9 * c.P : c.P, rt ? c.T : 0.95 * c.T, co2);
      if (judge(*f, f->T.toDouble()) && std::string(c.type) == "StreamPcsaftLiquid") {
        // A liquid's molar volume, not a gas's (8.1 m3/kmol at 2.24 bar).
        EXPECT_LT(total(*f).v.toDouble(), 0.2);
      }
    }
    judge(*s, c.T);
  }
  EXPECT_EQ(succeeded, 3);
  EXPECT_EQ(failed, 3);
}

// The PC-SAFT pair flashes with the cubics' start and end: PT with no near-bound split, PH,
// PS and RT from fresh starts back to the PT state.
TEST_F(PcsaftSplit, TwoPhaseStreamComesBackToItsState) {
  const char* type = "StreamPcsaftLiquidVapor";
  struct Case {
    const std::vector<double>* z;
    double P, T;
  } cases[] = {{&co2, 10e5, 250.0}, {&co2Methane, 30e5, 230.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("z0 " + std::to_string((*c.z)[0]) + " P " + std::to_string(c.P) + " T " +
                 std::to_string(c.T));
    auto s = pt(type, c.P, c.T, *c.z);
    ASSERT_EQ(recordedErrors(*s), "");
    expectNoNearBoundSplit(*s);
    for (const char* mode : {"PH", "PS", "RT"}) {
      SCOPED_TRACE(mode);
      const bool rt = std::string(mode) == "RT";
      auto f = from(type, mode, *s, rt ? 1.1 * c.P : c.P, rt ? c.T : 1.1 * c.T, *c.z);
      EXPECT_EQ(recordedErrors(*f), "");
      EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4);
      EXPECT_NEAR(f->P.toDouble() / c.P, 1.0, 1e-6);
      EXPECT_NEAR(vapourFraction(*f), vapourFraction(*s), 1e-6);
    }
  }
}

}  // namespace

namespace {

// The PC-SAFT pair's sweep, run by hand like the cubics' (about 100 s): every PT state is
// found and every round trip, the RT of the liquids of pure CO2, CO2/CH4 and the biogas at
// 230-290 K and 10-70 bar from 1.1 P among them, comes back.
TEST_F(PcsaftSplit, DISABLED_SweepCounts) {
  std::vector<double> temperatures;
  for (double T = 230.0; T <= 410.0; T += 30.0) temperatures.push_back(T);
  const SweepCounts c = sweep({"StreamPcsaftLiquidVapor"}, {&co2, &co2Methane, &biogas},
                              temperatures, {1e5, 5e5, 10e5, 20e5, 40e5, 70e5}, {1.1});
  EXPECT_EQ(c.ptRun, 126);
  EXPECT_EQ(c.ptFailed, 0);
  EXPECT_EQ(c.nearBound, 0);
  EXPECT_EQ(c.tripsRun, 378);
  EXPECT_EQ(c.tripsFailed, 0);
  EXPECT_EQ(c.tripsOff, 0);
}

}  // namespace

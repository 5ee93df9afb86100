// The density-specified flashes (RT, RH) of PC-SAFT streams over the kernel's components,
// with the published non-associating parameters:
//  - the automatic Jacobian of the two-phase RT and RH systems equals central differences of
//    the residuals at a split state and around it (the density row formed at the density
//    unknowns themselves, with its derivatives in T, the unknowns and the compositions);
//  - the plain Newton solve of the one-phase streams and of a one-phase gas in the two-phase
//    stream ends on the state whose volume (and enthalpy) it was given, started away from it;
//  - the judged RT flash of CO2/CH4 70/30 ends on its state in and beside the split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "JacobianChecks.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/testing/CentralDifferences.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using teststreams::total;

namespace {

const std::vector<double> co2 = {1, 0, 0, 0, 0}, methane = {0, 1, 0, 0, 0},
                          co2Methane = {0.7, 0.3, 0, 0, 0};

class PcsaftDensityFlash : public teststreams::WithPcsaftKernel {};

double vapourFraction(const Stream& s) { return s.Fraction(PhaseIndex::vapor, true).toDouble(); }

// The stream's specification as plain numbers: the volume and enthalpy of a PT state.
void specify(Stream& s, const Stream& state, FlashMode mode) {
  const auto& t = dynamic_cast<const Phase::MassMolarProperties&>(*state.Tphase);
  total(s).v = Value(t.v.toDouble(), "m3/kmol");
  total(s).H = Value(t.H.toDouble(), "J/kmol");
  s.setFlash(mode);
}

}  // namespace

// The split of CO2/CH4 70/30 at 10 bar and 200 K (a third vapour), its RT and RH systems at
// the state and with each of the pressure, the two densities, the vapour fraction and the
// K-values moved off it (both phases at positive pressures, the vapour fraction inside its
// window): no element of the Jacobian differs from the residuals' slopes. The density row
// read at the previous evaluation's packing fraction fails here.
TEST_F(PcsaftDensityFlash, TwoPhaseJacobianIsTheResidualsSlope) {
  auto state = teststreams::pt("StreamPcsaftLiquidVapor", 10e5, 200.0, co2Methane);
  ASSERT_EQ(teststreams::messages(*state), "");
  ASSERT_NEAR(vapourFraction(*state), 0.332, 1e-3);
  struct Move {
    const char* what;
    unsigned first, last;  // the unknowns moved (scaled), by step
    double step;
  };
  // Unknowns: T, P, the vapour's and the liquid's packing fractions, alfa, five K-values.
  const Move moves[] = {{"none", 0, 0, 0.0},           {"P", 1, 1, 0.3},
                        {"vapour density", 2, 2, 2.0}, {"liquid density", 3, 3, 0.01},
                        {"alfa", 4, 4, -0.3},          {"K-values", 5, 9, 0.2}};
  int wrong = 0, points = 0;
  for (FlashMode mode : {FlashMode::RT, FlashMode::RH}) {
    specify(*state, *state, mode);
    ObjectiveNleAd& f = *state->objectiveFunction();
    ASSERT_EQ(f.size(), 10u);
    std::vector<double> X0(f.size());
    f.init(X0.data());
    f.scalex(X0.data());
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(Orvan::Utility::to_string(mode)) + ", moved: " + m.what);
      std::vector<double> X = X0;
      for (unsigned k = m.first; k <= m.last && m.step != 0.0; ++k) X[k] += m.step;
      std::string where;
      wrong += teststreams::jacobianMismatches(f, X, where);
      EXPECT_EQ(where, "");
      ++points;
    }
    std::vector<double> y(f.size());
    f(X0.data(), y.data(), nullptr);
  }
  EXPECT_EQ(points, 12);
  EXPECT_EQ(wrong, 0);
}

// The plain Newton solve, as the stream starts it (its estimate and the ideal pre-solve),
// of RT from 0.8 and 1.25 times the state's pressure and of RH from there and 5 K warmer:
// every end is the state to 1e-6 (T to 1e-4 K), with the vapour fraction of its PT flash.
TEST_F(PcsaftDensityFlash, PlainNewtonOfOnePhaseEndsOnTheState) {
  struct State {
    const char* type;
    const std::vector<double>* z;
    double P, T;
  };
  const State states[] = {{"StreamPcsaftVapor", &co2Methane, 10e5, 300.0},
                          {"StreamPcsaftVapor", &methane, 10e5, 200.0},
                          {"StreamPcsaftLiquid", &co2Methane, 60e5, 200.0},
                          {"StreamPcsaftLiquid", &co2, 60e5, 260.0},
                          {"StreamPcsaftLiquidVapor", &co2, 10e5, 300.0}};
  int ends = 0, onState = 0;
  for (const State& c : states) {
    auto state = teststreams::pt(c.type, c.P, c.T, *c.z);
    ASSERT_EQ(teststreams::messages(*state), "") << c.type;
    const double alfa = vapourFraction(*state);
    for (FlashMode mode : {FlashMode::RT, FlashMode::RH})
      for (double away : {0.8, 1.25}) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.P) + " Pa " +
                     std::to_string(c.T) + " K, " + Orvan::Utility::to_string(mode) + " from " +
                     std::to_string(away) + " P");
        auto s =
            teststreams::createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "plain"));
        teststreams::setFeed(*s, away * c.P, mode == FlashMode::RH ? c.T + 5.0 : c.T, 0.001, *c.z);
        specify(*s, *state, mode);
        s->estimate(s->P, s->T);
        s->precompute_isIdeal();
        int code = 0;
        if (auto* vl = dynamic_cast<FlashVlTx*>(s.get()))
          code = vl->FlashVlTx::solveFlash(false, false);
        else
          code = dynamic_cast<Flash&>(*s).Flash::solveFlash(false, false);
        ++ends;
        EXPECT_EQ(code, 0);
        const bool same = code == 0 && std::fabs(s->Pressure().toDouble() / c.P - 1.0) <= 1e-6 &&
                          std::fabs(s->Temperature().toDouble() - c.T) <= 1e-4 &&
                          std::fabs(vapourFraction(*s) - alfa) <= 1e-6;
        EXPECT_TRUE(same) << s->Pressure().toDouble() << " Pa " << s->Temperature().toDouble()
                          << " K " << vapourFraction(*s);
        onState += same ? 1 : 0;
      }
  }
  EXPECT_EQ(ends, 20);
  EXPECT_EQ(onState, 20);
}

// The judged RT flash of CO2/CH4 70/30 from 0.8 and 1.25 times the pressure, in the split
// (vapour fractions from three percent to a third), as a compressed liquid and as a gas: it
// ends on the state of the PT flash to 1e-6.
TEST_F(PcsaftDensityFlash, JudgedRtEndsOnTheMixturesState) {
  struct State {
    double P, T;
  };
  const State states[] = {{10e5, 200.0}, {20e5, 220.0}, {40e5, 230.0},
                          {30e5, 215.0}, {60e5, 200.0}, {5e5, 300.0}};
  int onState = 0, ends = 0;
  for (const State& c : states) {
    auto state = teststreams::pt("StreamPcsaftLiquidVapor", c.P, c.T, co2Methane);
    ASSERT_EQ(teststreams::messages(*state), "");
    const double alfa = vapourFraction(*state);
    for (double away : {0.8, 1.25}) {
      SCOPED_TRACE(std::to_string(c.P) + " Pa " + std::to_string(c.T) + " K from " +
                   std::to_string(away) + " P");
      auto s = teststreams::createStream<Stream>("StreamPcsaftLiquidVapor",
                                                 Orvan::Persistency::Defaults("S", "judged"));
      teststreams::setFeed(*s, away * c.P, c.T, 0.001, co2Methane);
      specify(*s, *state, FlashMode::RT);
      s->estimate(s->P, s->T);
      s->precompute_isIdeal();
      const int code = s->solveFlash(false, false);
      ++ends;
      const bool same = code == 0 && std::fabs(s->Pressure().toDouble() / c.P - 1.0) <= 1e-6 &&
                        std::fabs(s->Temperature().toDouble() - c.T) <= 1e-4 &&
                        std::fabs(vapourFraction(*s) - alfa) <= 1e-6;
      EXPECT_TRUE(same) << code << ": " << s->Pressure().toDouble() << " Pa " << vapourFraction(*s)
                        << " against " << alfa;
      onState += same ? 1 : 0;
    }
  }
  EXPECT_EQ(ends, 12);
  EXPECT_EQ(onState, 12);
}

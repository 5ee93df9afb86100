// Flashes end where their residuals meet their tolerance. Round trips of the kernel feed
// through the streams the kernel's flowsheets use: a PT flash gives the state's H, S and v; a
// fresh stream flashed PH, PS or RT on them, started away from the state, comes back to its T
// within 1e-4 K and to its P within 1e-4 K / T relative, with neither an error nor a warning.
// The Newton solves end on their last, short steps: a solve that goes back from such a step
// ends with a warning, T up to 2.3e-4 K off (PH of 800 K started at 298.15 K) or P 1.5e-6 off
// (RT at 10 MPa and 800 K started at 1 MPa).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"

using teststreams::largestResidual;
using teststreams::messages;

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

std::unique_ptr<Stream> create(const std::string& type) {
  return teststreams::createStream<Stream>(type, Defaults("S", "round trip"));
}

// A fresh stream of the type flashed in mode (PH or PS) on the H and S given, from T0.
std::unique_ptr<Stream> flashed(const std::string& type, const char* mode, double P, double T0,
                                const Value& H, const Value& S) {
  std::unique_ptr<Stream> s = create(type);
  setFeed(*s, P, T0, 0.001);
  total(*s).H = H;
  total(*s).S = S;
  s->flashoption = std::string(mode);
  s->go(Calculatable::sequential, 0);
  return s;
}

class FlashRoundTrip : public teststreams::WithKernelComponents {};

// The ideal liquid has no pressure of its own to find (RT). Up to 800 K its heats rise
// smoothly with T, so a flash of the liquid or of the all-vapour two-phase stream there
// comes back to its state (heats that swing above the critical temperatures would bring the
// two-phase stream back 1.5e-4 K off and leave the liquid's PH/PS without a state).
TEST_F(FlashRoundTrip, KernelFeedComesBackToItsState) {
  struct Stream_ {
    const char* type;
    double Tmax;
    bool rt;
  } streams[] = {{"StreamVapor", 800.0, true},
                 {"StreamLiquid", 800.0, false},
                 {"StreamIdealLiquidVapor", 800.0, true}};
  const char* modes[] = {"PH", "PS", "RT"};
  for (const Stream_& st : streams)
    for (double T : {250.0, 400.0, 600.0, 800.0})
      for (double P : {1e4, 1e5, 1e6, 1e7})
        for (const char* mode : modes)
          for (int start = 0; start < 2; ++start) {
            const bool rt = std::string(mode) == "RT";
            // PH and PS start at 0.7 T or 1.3 T, RT at 0.1 P or 1.3 P.
            const double away = start == 1 ? 1.3 : rt ? 0.1 : 0.7;
            if (T > st.Tmax || (rt && !st.rt)) continue;
            SCOPED_TRACE(std::string(st.type) + " " + mode + " T " + std::to_string(T) + " P " +
                         std::to_string(P) + " start x" + std::to_string(away));
            std::unique_ptr<Stream> pt = create(st.type);
            ASSERT_NE(pt, nullptr);
            setFeed(*pt, P, T, 0.001);
            pt->go(Calculatable::sequential, 0);
            ASSERT_TRUE(pt->errors.value.empty()) << messages(*pt);

            std::unique_ptr<Stream> s = create(st.type);
            setFeed(*s, rt ? away * P : P, rt ? T : away * T, 0.001);
            total(*s).H = total(*pt).H;
            total(*s).S = total(*pt).S;
            total(*s).v = total(*pt).v;
            s->flashoption = std::string(mode);
            s->go(Calculatable::sequential, 0);
            EXPECT_EQ(messages(*s), "");
            EXPECT_EQ(s->nCalculations.value, 1);
            EXPECT_NEAR(s->T.toDouble(), T, 1e-4);
            EXPECT_NEAR(s->P.toDouble() / P, 1.0, 1e-4 / T);
          }
}

// The ideal two-phase stream around the kernel feed's dew point (water condenses below some
// 280 K at 0.1 bar): PH and PS started on the other side of it, colder or hotter, come back to
// the state. Started at 325 K for the state at 250 K and 0.1 bar, the Newton solve crosses
// into the vapour, where a split inside (0, 1) makes f = 0.5 F.F a false minimum that a line
// search keeping no point worse than its start cannot leave (at 280 K). FLASH_DEW_SWEEP=n
// runs n temperatures per pressure instead of the coarse grid.
TEST_F(FlashRoundTrip, IdealTwoPhaseComesBackAcrossItsDewPoint) {
  const char* count = std::getenv("FLASH_DEW_SWEEP");
  const int steps = count ? std::atoi(count) : 8;
  int failed = 0, trips = 0;
  for (const double P : {1e4, 1e5, 1e6})
    for (int k = 0; k < steps; ++k) {
      const double T = 220.0 + 140.0 * k / std::max(1, steps - 1);
      std::unique_ptr<Stream> pt = create("StreamIdealLiquidVapor");
      setFeed(*pt, P, T, 0.001);
      pt->go(Calculatable::sequential, 0);
      ASSERT_TRUE(pt->errors.value.empty()) << messages(*pt);
      for (const char* mode : {"PH", "PS"})
        for (const double away : {0.7, 0.9, 1.1, 1.3}) {
          SCOPED_TRACE(std::string(mode) + " T " + std::to_string(T) + " P " + std::to_string(P) +
                       " start x" + std::to_string(away));
          std::unique_ptr<Stream> s =
              flashed("StreamIdealLiquidVapor", mode, P, away * T, total(*pt).H, total(*pt).S);
          ++trips;
          const bool ok = messages(*s).empty() && std::fabs(s->T.toDouble() - T) < 1e-4;
          if (!ok) ++failed;
          EXPECT_EQ(messages(*s), "");
          EXPECT_NEAR(s->T.toDouble(), T, 1e-4);
        }
    }
  std::cout << "ideal two-phase round trips across the dew point: " << failed << " of " << trips
            << " failed\n";
}

// The residuals evaluated again at the state a PT or PA flash returns, the density root's
// pressure residual and the equilibrium's ln(fL/fV) among them, meet the flashes' TOLF of
// 1e-8. A solve that goes back from its last, short Newton step ends with a pressure
// residual of 3.4e-5 for the IAPWS-95 liquid at 450 K and 10 MPa, and with ln(fL/fV) of
// 6.4e-8 for methane saturated at 1 MPa in the Soave-Redlich-Kwong pair.
TEST_F(FlashRoundTrip, ResidualsMeetTheToleranceWhereTheFlashEnds) {
  struct Case {
    const char* type;
    bool water;  // else methane
    const char* mode;
    double P, T;  // T: the start of a PA flash
    double alfa;  // the vapour fraction of a PA flash
  } cases[] = {{"StreamIapwsLiquid", true, "PT", 1e5, 300.0, 0.0},
               {"StreamIapwsLiquid", true, "PT", 1e7, 300.0, 0.0},
               {"StreamIapwsLiquid", true, "PT", 1e5, 450.0, 0.0},
               {"StreamIapwsLiquid", true, "PT", 1e7, 450.0, 0.0},
               {"StreamKwongRedlichSoaveLiquidVapor", false, "PA", 1e5, 150.0, 0.5},
               {"StreamKwongRedlichSoaveLiquidVapor", false, "PA", 1e6, 120.0, 0.0},
               {"StreamKwongRedlichSoaveLiquidVapor", false, "PT", 1e6, 200.0, 0.5},
               {"StreamPengRobinsonLiquidVapor", false, "PA", 1e6, 150.0, 0.5},
               {"StreamPengRobinsonLiquidVapor", false, "PT", 1e6, 200.0, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " P " + std::to_string(c.P) + " T " +
                 std::to_string(c.T));
    if (c.water)
      orvantesting::ScopedComponents::install({new purecomps::water("H2O")});
    else
      orvantesting::ScopedComponents::install({new purecomps::methane("CH4")});
    std::unique_ptr<Stream> s = create(c.type);
    ASSERT_NE(s, nullptr);
    setFeed(*s, c.P, c.T, 0.01, {1.0});
    if (auto* two = dynamic_cast<StreamVlTx*>(s.get())) two->Vphase->fraction = Value(c.alfa);
    s->flashoption = std::string(c.mode);
    s->go(Calculatable::sequential, 0);
    EXPECT_EQ(messages(*s), "");
    EXPECT_LT(largestResidual(*s), 1e-8);
  }
}

// The solver may end beyond 1500 K, where the temperature is clipped: the bound is the
// flash's state only where the residuals there meet the tolerance; elsewhere the flash
// records an error and the stream does not count as calculated. Specifications 1e7 J/kmol
// or 1e4 J/(kmol K) above the state at 1500 K lie 130 K to 210 K beyond it.
TEST_F(FlashRoundTrip, StateBeyondTheTemperatureBoundIsAnError) {
  struct Case {
    const char* type;
    const char* mode;
    double P;
    double beyond;  // H (PH) or S (PS) above the state at 1500 K, in SI; 0: the state itself
  } cases[] = {{"StreamVapor", "PH", 1e5, 1e7},  {"StreamVapor", "PS", 1e5, 1e4},
               {"StreamLiquid", "PH", 1e5, 1e7}, {"StreamLiquid", "PS", 1e7, 1e4},
               {"StreamVapor", "PH", 1e5, 0.0},  {"StreamLiquid", "PS", 1e7, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " P " + std::to_string(c.P) + " beyond " +
                 std::to_string(c.beyond));
    std::unique_ptr<Stream> pt = create(c.type);
    ASSERT_NE(pt, nullptr);
    setFeed(*pt, c.P, 1500.0, 0.001);
    pt->go(Calculatable::sequential, 0);
    ASSERT_EQ(messages(*pt), "");
    const bool ph = std::string(c.mode) == "PH";
    const Value H = total(*pt).H + Value(ph ? c.beyond : 0.0, "J/kmol");
    const Value S = total(*pt).S + Value(ph ? 0.0 : c.beyond, "J/(kmol*K)");
    std::unique_ptr<Stream> s = flashed(c.type, c.mode, c.P, 1000.0, H, S);
    if (c.beyond == 0.0) {
      // The state itself: found to the flash's tolerance, from either side of the bound.
      EXPECT_NEAR(s->T.toDouble(), 1500.0, 1e-6);
      EXPECT_EQ(messages(*s), "");
      EXPECT_EQ(s->nCalculations.value, 1);
    } else {
      EXPECT_DOUBLE_EQ(s->T.toDouble(), 1500.0);
      EXPECT_TRUE(teststreams::refusedAs(*s, "clipped to its bound 1500 K")) << messages(*s);
      EXPECT_EQ(s->nCalculations.value, 0);
      EXPECT_FALSE(dynamic_cast<Flash&>(*s).converged());
    }
  }
}

// The ideal liquid of the kernel feed at 800 K, flashed PH or PS from 0.7 and 1.3 times that
// temperature at 1 and 100 bar: the solver's steps can pass beyond the 1500 K bound, where
// the temperature is clipped, and a success counts only where the residuals meet the
// tolerance. Each of the eight comes back to 800 K (1e-4 K).
TEST_F(FlashRoundTrip, IdealLiquidAt800KReportsNoSuccessItDidNotReach) {
  int back = 0, refused = 0;
  for (const char* mode : {"PH", "PS"})
    for (double P : {1e5, 1e7})
      for (double away : {0.7, 1.3}) {
        SCOPED_TRACE(std::string(mode) + " P " + std::to_string(P) + " start x" +
                     std::to_string(away));
        std::unique_ptr<Stream> pt = create("StreamLiquid");
        ASSERT_NE(pt, nullptr);
        setFeed(*pt, P, 800.0, 0.001);
        pt->go(Calculatable::sequential, 0);
        ASSERT_EQ(messages(*pt), "");
        std::unique_ptr<Stream> s =
            flashed("StreamLiquid", mode, P, away * 800.0, total(*pt).H, total(*pt).S);
        if (s->errors.value.empty()) {
          ++back;
          EXPECT_EQ(s->nCalculations.value, 1);
          EXPECT_LT(largestResidual(*s), 1e-8) << "T " << s->T.toDouble();
          EXPECT_NEAR(s->T.toDouble(), 800.0, 1e-4);
        } else {
          ++refused;
          EXPECT_EQ(s->nCalculations.value, 0) << messages(*s);
        }
      }
  // The state exists: every flash comes back to it.
  EXPECT_EQ(back, 8);
  EXPECT_EQ(refused, 0);
}

}  // namespace

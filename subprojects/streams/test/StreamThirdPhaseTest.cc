// A CH4/CO2 gas with water at 200 K and 20 bar holds three phases: a CH4-rich gas, a
// CO2-rich liquid and water. The two-phase equation-of-state streams meet their equations
// there with either pair of them (the gas beside a CO2/water liquid, or beside water), at a
// Gibbs energy above the feed's equilibrium, and which pair a flash ends on hangs on its
// start (PT one pair, round trips from other starts the other, 4 K or 0.8 bar away). A
// two-phase state whose phases split again is refused as an error; every success is a
// state the round trips come back to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::largestResidual;
using teststreams::messages;
using teststreams::pt;
using teststreams::total;

namespace {

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const gerg = "StreamGerg2004LiquidVapor";

// CO2, CH4, H2O, N2, O2 of the kernel's feed and of a drier gas; GERG-2004 takes them in its
// own order (CH4 0, N2 1, CO2 2, O2 13, H2O 15).
const std::vector<double> drier = {0.34, 0.653, 0.005, 0.001, 0.001};
std::vector<double> inGergOrder(const std::vector<double>& z) {
  std::vector<double> x(18, 0.0);
  x[2] = z[0], x[0] = z[1], x[15] = z[2], x[1] = z[3], x[13] = z[4];
  return x;
}

void install(const char* type) {
  if (std::string(type) == gerg)
    orvantesting::ScopedComponents::install(testmodels::gergComponents());
  else
    teststreams::setKernelComponents();
}

std::vector<double> feed(const char* type, const std::vector<double>& z) {
  return std::string(type) == gerg ? inGergOrder(z) : z;
}

// Why a successful flash misses the state it started from (empty where it is right): its
// residuals within the flash's tolerance, T within 1e-4 K, P within 1e-6, H, S, v within
// 1e-5 relative.
std::string missed(Stream& s, Stream& state) {
  constexpr double R = 8314.462618;
  const double T = state.T.toDouble();
  auto off = [](double a, double b, double scale) {
    return !(std::fabs(a - b) <= 1e-5 * std::max(std::fabs(b), scale));
  };
  std::string why;
  if (!(largestResidual(s) < 1e-8)) why += "residual; ";
  if (!(std::fabs(s.T.toDouble() - T) <= 1e-4)) why += "T " + std::to_string(s.T.toDouble()) + "; ";
  if (!(std::fabs(s.P.toDouble() / state.P.toDouble() - 1.0) <= 1e-6))
    why += "P " + std::to_string(s.P.toDouble()) + "; ";
  if (off(total(s).H.toDouble(), total(state).H.toDouble(), R * T)) why += "H; ";
  if (off(total(s).S.toDouble(), total(state).S.toDouble(), R)) why += "S; ";
  if (off(total(s).v.toDouble(), total(state).v.toDouble(), 0.0)) why += "v; ";
  return why;
}

struct Counts {
  int states = 0, threePhase = 0, otherErrors = 0, trips = 0, back = 0, tripErrors = 0, wrong = 0,
      dense = 0, denseWithSplit = 0, otherWithSplit = 0;
  std::string first;
};

// Whether the feed has a stable two-phase split at (P, T), by the independent checker on the
// stream's vapour model.
bool stableSplitExists(Stream& s, double P, double T, const std::vector<double>& z, double& alfa) {
  auto& eos =
      dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(s.at("Vphase")).model());
  teststreams::EosSplitChecker checker(eos);
  return teststreams::stableTwoPhaseSplit(checker, P, T, z, alfa);
}

// PT at (P, T), then PH and PS from 100 K below and above and RT from half and twice P, each
// from a fresh stream.
void roundTrips(const char* type, double P, double T, const std::vector<double>& z, Counts& c) {
  auto s = pt(type, P, T, z);
  ++c.states;
  if (!s->errors.value.empty()) {
    // Refused as three-phase, or as a split whose lighter phase is a dense CO2/CH4 fluid
    // that the stream's vapour phase cannot hold, or another error.
    const bool three = teststreams::refusedAs(*s, "holds three phases");
    const bool dense = teststreams::refusedAs(*s, "splits into a dense fluid");
    ++(three ? c.threePhase : dense ? c.dense : c.otherErrors);
    // A refusal as three-phase is right only where no two-phase split of the feed is stable;
    // one as a dense split only where that split is.
    double alfa = 0.0;
    const bool split = stableSplitExists(*s, P, T, z, alfa);
    if (split && three) {
      ++c.wrong;
      if (c.first.empty())
        c.first = std::string(type) + " PT at " + teststreams::number(T) + " K, " +
                  teststreams::number(P) + " Pa refused as three-phase where a split at " +
                  teststreams::number(alfa) + " is stable";
    }
    if (split && dense) ++c.denseWithSplit;
    if (split && !three && !dense) ++c.otherWithSplit;
    return;
  }
  if (!(largestResidual(*s) < 1e-8)) {
    ++c.wrong;
    return;
  }
  for (const char* mode : {"PH", "PS", "RT"}) {
    const bool rt = std::string(mode) == "RT";
    for (int side : {0, 1}) {
      const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
      const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
      auto f = from(type, mode, *s, P0, T0, z);
      ++c.trips;
      if (!f->errors.value.empty()) {
        ++c.tripErrors;
        continue;
      }
      const std::string why = missed(*f, *s);
      if (why.empty()) {
        ++c.back;
        continue;
      }
      ++c.wrong;
      if (c.first.empty())
        c.first = std::string(type) + " " + mode + " at " + std::to_string(T) + " K, " +
                  std::to_string(P) + " Pa from " + std::to_string(rt ? P0 : T0) + ": " + why +
                  messages(*f);
    }
  }
}

class ThirdPhase : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override { install(GetParam()); }
  orvantesting::ScopedComponents scoped_;
};

// The kernel's feed at 200 K and 20 bar: the PT flash is an error that names the third
// phase, and no two-phase state holds its H, S and v as the fluid's equilibrium: the round
// trips on them from every start record an error too (a success here would name a pair of
// the three phases as the state, at 204.10 K, 204.11 K or 20.80/20.86 bar).
TEST_P(ThirdPhase, TheKernelFeedAt200KAnd20BarIsRefused) {
  const char* type = GetParam();
  const std::vector<double> z = feed(type, teststreams::kernelFeed);
  auto s = pt(type, 20e5, 200.0, z);
  EXPECT_TRUE(teststreams::refusedAs(*s, "holds three phases")) << messages(*s);
  EXPECT_EQ(s->nCalculations.value, 0);
  // Flashed on that state's H, S and v from other starts, each is an error.
  struct Start {
    const char* mode;
    double P0, T0;
  };
  for (const Start& at :
       {Start{"PH", 20e5, 100.0}, Start{"PH", 20e5, 300.0}, Start{"PS", 20e5, 100.0},
        Start{"PS", 20e5, 300.0}, Start{"RT", 10e5, 200.0}, Start{"RT", 40e5, 200.0}}) {
    SCOPED_TRACE(std::string(at.mode) + " from " + std::to_string(at.P0) + " Pa, " +
                 std::to_string(at.T0) + " K");
    auto f = from(type, at.mode, *s, at.P0, at.T0, z);
    EXPECT_FALSE(f->errors.value.empty())
        << "ended at " << f->T.toDouble() << " K, " << f->P.toDouble() << " Pa";
    EXPECT_EQ(f->nCalculations.value, 0);
  }
}

// T 190-230 K and P 10-40 bar, the kernel's feed and a drier gas (water 0.005): every PT
// success is met by its round trips or their errors, never by a success elsewhere; the
// three-phase states are refused by name, each where the independent checker finds no
// stable two-phase split (GERG-2004's streams split on Soave-Redlich-Kwong's equilibrium).
// The cold dense states split into a CO2/CH4 fluid denser
// than the vapour phase can hold beside water: refused as such, most of them (denseWithSplit)
// confirmed stable by the checker, the rest left unconfirmed by its substitution.
void sweepAroundTheState(const char* type, int threePhase, int otherErrors, int dense = 0,
                         int denseWithSplit = 0) {
  Counts c;
  for (const auto& z : {teststreams::kernelFeed, drier})
    for (double T : {190.0, 200.0, 210.0, 220.0, 230.0})
      for (double P : {10e5, 15e5, 20e5, 30e5, 40e5}) roundTrips(type, P, T, feed(type, z), c);
  std::printf(
      "%s: %d states, %d three-phase, %d dense (%d with a stable split), %d other errors "
      "(%d with a stable split); %d trips, %d back, %d errors, %d wrong\n",
      type, c.states, c.threePhase, c.dense, c.denseWithSplit, c.otherErrors, c.otherWithSplit,
      c.trips, c.back, c.tripErrors, c.wrong);
  EXPECT_EQ(c.wrong, 0) << c.first;
  EXPECT_EQ(c.states, 50);
  EXPECT_EQ(c.threePhase, threePhase);
  EXPECT_EQ(c.otherErrors, otherErrors);
  EXPECT_EQ(c.dense, dense);
  EXPECT_EQ(c.denseWithSplit, denseWithSplit);
  EXPECT_EQ(c.otherWithSplit, 0);
  EXPECT_EQ(c.trips, 72);
  EXPECT_EQ(c.back, 72);
}

INSTANTIATE_TEST_SUITE_P(TwoPhaseEos, ThirdPhase, testing::Values(pr, srk, gerg),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(6);
                         });

class ThirdPhaseSweep : public ThirdPhase {};

// PR 31 three-phase (none with a stable split), 7 dense (5 confirmed); SRK the same counts,
// 4 confirmed. The dense states' errors name their cause, not "no solution of the stream's
// equations", and no state whose two-phase split is stable (SRK at 200 K, 40 bar) is
// refused as three-phase.
TEST_P(ThirdPhaseSweep, AroundTheStateNoSuccessIsWrong) {
  const bool pengRobinson = std::string(GetParam()) == pr;
  sweepAroundTheState(GetParam(), 31, 0, 7, pengRobinson ? 5 : 4);
}

INSTANTIATE_TEST_SUITE_P(Cubic, ThirdPhaseSweep, testing::Values(pr, srk),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(6);
                         });

// The vapour that a wet flue gas (CO2 0.14, H2O 0.08, N2 0.74, O2 0.04) leaves beside its
// water at 200 K and 30 bar is refused as splitting again into a CO2-rich liquid: the same
// gas without its water trace splits so on its own in the stream's equation.
TEST(ThirdPhaseOfAFlueGas, TheVapourBesideTheWaterSplitsOnItsOwn) {
  orvantesting::ScopedComponents scoped;
  teststreams::setKernelComponents();
  auto wet = pt(pr, 30e5, 200.0, {0.14, 0, 0.08, 0.74, 0.04});
  EXPECT_TRUE(teststreams::refusedAs(*wet, "holds three phases")) << messages(*wet);
  const std::vector<double> gas = {0.152167, 0, 0, 0.804355, 0.0434786};
  auto dry = pt(pr, 30e5, 200.0, gas);
  ASSERT_EQ(messages(*dry), "");
  auto& vapour = dynamic_cast<Phase::MassMolarProperties&>(dry->at("Vphase"));
  auto& liquid = dynamic_cast<Phase::MassMolarProperties&>(dry->at("Lphase"));
  // The split the independent checker finds stable: a CO2-rich liquid (0.955 CO2) of about
  // 4 % of the gas.
  double alfa = 0.0;
  ASSERT_TRUE(stableSplitExists(*dry, 30e5, 200.0, gas, alfa));
  EXPECT_NEAR(vapour.fraction.toDouble(), alfa, 1e-5);
  EXPECT_GT(liquid.x[0].toDouble(), 0.9);
}

// GERG-2004's flashes take half a minute over the same states.
class ThirdPhaseGerg : public testing::Test {
protected:
  void SetUp() override { install(gerg); }
  orvantesting::ScopedComponents scoped_;
};

TEST_F(ThirdPhaseGerg, DISABLED_AroundTheStateNoSuccessIsWrong) {
  // 31 three-phase, 7 dense (4 confirmed).
  sweepAroundTheState(gerg, 31, 0, 7, 4);
}

}  // namespace

namespace {

// The kernel's feed with Soave-Redlich-Kwong at 200 K and 40 bar has a stable two-phase
// split: a dense CO2/CH4 fluid (vapour fraction 0.94203, reduced density 0.595) beside
// water. A Newton flash ends on another pair that meets its equations (a CO2-rich liquid
// holding water beside a CH4-rich gas, whose liquid splits off water again), which is no
// reason to call the fluid three-phase. The split that stands is no state of the stream
// either: its vapour phase holds nothing denser than the critical density below the
// mechanical-critical temperature. The error says so.
TEST(ThirdPhaseRefusal, TheKernelFeedAt200KAnd40BarSplitsInTwoPhasesTheStreamCannotHold) {
  orvantesting::ScopedComponents scoped;
  teststreams::setKernelComponents();
  auto s = pt(srk, 40e5, 200.0, teststreams::kernelFeed);
  EXPECT_FALSE(teststreams::refusedAs(*s, "holds three phases")) << messages(*s);
  EXPECT_TRUE(teststreams::recordedError(*s, "splits into a dense fluid of 0.36092"))
      << messages(*s);
  EXPECT_TRUE(teststreams::recordedError(*s, "vapour fraction 0.942026")) << messages(*s);
  EXPECT_EQ(s->nCalculations.value, 0);
}

}  // namespace

namespace {

// At 70 bar the Newton flash of these gases ends on a pair of phases that meets its
// equations while its liquid splits again (the dried kernel gas at 245 K at vapour fraction
// 0.96744, a CO2-richer gas at 252.5 K at 0.70196). The feed's split of least Gibbs energy
// there passes the library's third-phase test, yet a trial phase still lowers its tangent
// plane (by 0.0075 and 0.072, by the independent checker): taking it would report a
// three-phase fluid as a two-phase success. Each is refused as three-phase, and the checker
// finds no stable two-phase split.
TEST(ThirdPhaseRefusal, NoSuccessOnASplitThatStillSplits) {
  orvantesting::ScopedComponents scoped;
  teststreams::setKernelComponents();
  struct Case {
    std::vector<double> z;
    double T;
  };
  for (const Case& c : {Case{drier, 245.0}, Case{{0.5, 0.3, 0.05, 0.1, 0.05}, 252.5}}) {
    SCOPED_TRACE("T " + std::to_string(c.T));
    auto s = pt(pr, 70e5, c.T, c.z);
    EXPECT_TRUE(teststreams::refusedAs(*s, "holds three phases")) << messages(*s);
    EXPECT_EQ(s->nCalculations.value, 0);
    double alfa = 0.0;
    EXPECT_FALSE(stableSplitExists(*s, 70e5, c.T, c.z, alfa)) << alfa;
  }
}

}  // namespace

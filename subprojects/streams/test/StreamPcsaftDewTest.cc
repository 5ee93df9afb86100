// PC-SAFT beside a mixture's dew point at high pressure: each phase takes its H and S from
// the ideal model of its kind, and past the dew point the split's dense vapour is a lone
// root named liquid, so H(T) and S(T) along the isobar jump down there. A value inside the
// jump is met by the split below the dew point and by the liquid above it: a PH or PS of it
// is refused naming both temperatures, from either side; elsewhere it comes back to its
// PT state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::total;

namespace {

using Kind = FlashOutcome::Kind;

const char* const pcsaft = "StreamPcsaftLiquidVapor";
// CH4, C2H6, n-hexane, CO2, n-heptane (a trace).
const std::vector<double> gas = {0.41942, 0.24205, 0.15333, 0.18520, 1e-8};

// The five components with Gross and Sadowski's parameters (no k_ij).
class PcsaftDew : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::methane("CH4"), new purecomps::ethane("C2H6"),
         new purecomps::nhexane("nC6"), new purecomps::CO2("CO2", true),
         new purecomps::nheptane("nC7")});
    holder_ = teststreams::createStream<Stream>("StreamPcsaftVapor",
                                                Orvan::Persistency::Defaults("H", "store"));
    Phase::PcsaftParameters::setparameters(0, 1.0, 3.7039, 150.03);
    Phase::PcsaftParameters::setparameters(1, 1.6069, 3.5206, 191.42);
    Phase::PcsaftParameters::setparameters(2, 3.0576, 3.7983, 236.77);
    Phase::PcsaftParameters::setparameters(3, 2.0729, 2.7852, 169.21);
    Phase::PcsaftParameters::setparameters(4, 3.4831, 3.8049, 238.40);
  }
  void TearDown() override {
    holder_.reset();
    Phase::PcsaftParameters::resize(0);
  }
  orvantesting::ScopedComponents scoped_;
  std::unique_ptr<Stream> holder_;
};

std::unique_ptr<Stream> fresh(double P, double T) {
  auto s = teststreams::createStream<Stream>(pcsaft, Orvan::Persistency::Defaults("S", "dew"));
  teststreams::setFeed(*s, P, T, 0.001, gas);
  return s;
}

// The PT states and their errors, then the round trips from the states: back on the state,
// refused naming it among the states met twice, another error, or a success elsewhere.
struct Trips {
  int states = 0, stateErrors = 0, flashes = 0, back = 0, metTwice = 0, errors = 0, wrong = 0;
  std::string wrongs;      // one line each
  std::string errorLines;  // one line each
};

// Whether the PT state at (P, T) holds the H (PH) or S (PS) of the state s to 1e-8: the
// independent check of a second state a refusal names.
bool meets(double P, double T, const char* mode, Stream& s) {
  auto other = fresh(P, T);
  std::string thrown;
  if (!teststreams::runFlash(*other, thrown) || !other->errors.value.empty()) return false;
  const bool h = std::string(mode) == "PH";
  const double value = (h ? total(*other).H : total(*other).S).toDouble();
  const double spec = (h ? total(s).H : total(s).S).toDouble();
  return std::fabs(value / spec - 1.0) <= 1e-8;
}

// PT at (P, T), then PH and PS of its H and S from fresh streams 5 K below and above; a
// refusal counts as met twice where it names the state and every other state it names holds
// the same value.
void roundTrips(double P, double T, Trips& t) {
  auto s = fresh(P, T);
  std::string thrown;
  ++t.states;
  if (!teststreams::runFlash(*s, thrown) || !s->errors.value.empty()) {
    ++t.stateErrors;
    return;
  }
  for (const char* mode : {"PH", "PS"})
    for (const double off : {-5.0, 5.0}) {
      ++t.flashes;
      auto f = fresh(P, T + off);
      total(*f).H = total(*s).H;
      total(*f).S = total(*s).S;
      f->flashoption = std::string(mode);
      const bool done = teststreams::runFlash(*f, thrown);
      const FlashOutcome& o = f->outcome();
      if (done && f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4) {
        ++t.back;
      } else if (done && o.kind == Kind::metSeveralTimes &&
                 std::any_of(o.states.begin(), o.states.end(),
                             [&](double v) { return std::fabs(v - T) <= 1e-4; }) &&
                 std::all_of(o.states.begin(), o.states.end(), [&](double v) {
                   return std::fabs(v - T) <= 1e-4 || meets(P, v, mode, *s);
                 })) {
        ++t.metTwice;
      } else if (done && !f->errors.value.empty()) {
        ++t.errors;
        char text[400];
        std::snprintf(text, sizeof text, "%s of %.8g Pa, %.8g K from %+g K: %s\n", mode, P, T, off,
                      o.message.c_str());
        t.errorLines += text;
      } else {
        ++t.wrong;
        char text[300];
        std::snprintf(text, sizeof text,
                      "%s of %.8g Pa, %.8g K from %+g K: T %.10g, vapour fraction %g\n", mode, P, T,
                      off, f->T.toDouble(), teststreams::vapourFraction(*f));
        t.wrongs += text;
      }
    }
}

}  // namespace

// At 14 MPa the split at 365.5 K has the vapour fraction 0.826; the dew point lies near
// 368.3 K, where H falls by about 1.1 MJ/kmol to the liquid's. The split's H is the liquid's
// at 370.542 K and its S at 375.313 K: the Newton flash alone ends on the liquid from 5 K
// either side. The PH and the PS are refused naming both states; a PT of the liquid
// named there gives the same H (S), the independent check of the second state.
TEST_F(PcsaftDew, SplitAndLiquidMeetOneValue) {
  const double P = 14e6, T = 365.5;
  auto s = fresh(P, T);
  std::string thrown;
  ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
  ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  EXPECT_NEAR(teststreams::vapourFraction(*s), 0.826272, 1e-6);
  // The independent checker on the stream's own equation finds the same split stable.
  auto& eos =
      dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(s->at("Vphase")).model());
  teststreams::EosSplitChecker checker(eos);
  double alfa = 0.0;
  ASSERT_TRUE(teststreams::stableTwoPhaseSplit(checker, P, T, gas, alfa));
  EXPECT_NEAR(teststreams::vapourFraction(*s), alfa, 1e-6);
  for (const char* mode : {"PH", "PS"}) {
    const bool h = std::string(mode) == "PH";
    // The PH from below, the PS from above: each reaches the liquid's state too.
    for (const double off : {h ? -5.0 : 5.0}) {
      SCOPED_TRACE(std::string(mode) + " from " + std::to_string(T + off) + " K");
      auto f = fresh(P, T + off);
      total(*f).H = total(*s).H;
      total(*f).S = total(*s).S;
      f->flashoption = std::string(mode);
      ASSERT_TRUE(teststreams::runFlash(*f, thrown)) << thrown;
      const FlashOutcome& o = f->outcome();
      EXPECT_FALSE(f->errors.value.empty());
      EXPECT_EQ(o.kind, Kind::metSeveralTimes);
      ASSERT_EQ(o.states.size(), 2u);
      EXPECT_NEAR(o.states[0], T, 1e-4);
      EXPECT_NEAR(o.states[1], h ? 370.5420804 : 375.3130164, 1e-4);
      // The liquid there, flashed PT on its own, holds the same value.
      auto liquid = fresh(P, o.states[1]);
      ASSERT_TRUE(teststreams::runFlash(*liquid, thrown)) << thrown;
      EXPECT_EQ(teststreams::vapourFraction(*liquid), 0.0);
      const double value = (h ? total(*liquid).H : total(*liquid).S).toDouble();
      const double spec = (h ? total(*s).H : total(*s).S).toDouble();
      EXPECT_NEAR(value / spec - 1.0, 0.0, 1e-8);
    }
  }
}

// The liquid above the dew point at 14 MPa (the jump lies between 368.0 and 368.5 K), whose
// H and S a split meets too; the split half a kelvin below the dew point, whose H and S the
// liquid meets at 373.654 K (the liquid end's search finds the split's side of the jump
// only between the points it looks at and the dew point's edge); and a split at 12 MPa (no
// jump: its vapour is light there): no PH or PS ends elsewhere as a success.
TEST_F(PcsaftDew, AroundTheDewPoint) {
  Trips t;
  for (const auto& [P, T] : {std::pair{14e6, 369.0}, {14e6, 367.5}, {12e6, 380.0}})
    roundTrips(P, T, t);
  std::printf("%d flashes: %d back, %d met twice, %d errors, %d wrong\n", t.flashes, t.back,
              t.metTwice, t.errors, t.wrong);
  EXPECT_EQ(t.flashes, 12);
  EXPECT_EQ(t.wrong, 0) << t.wrongs;
  EXPECT_EQ(t.errors, 0);
  EXPECT_EQ(t.back, 4);
  EXPECT_EQ(t.metTwice, 8);
}

// The same over 6 to 15 MPa and 330 to 400 K (minutes): 290 states, one of which records
// an error, and their 1156 round trips, at least 1075 back, the rest refused naming states
// that each hold the value, but at most three other errors, and none wrong. The errors: a PH
// at 13 MPa and 387.5 K whose split misses the stream's equations, and the two PH of 14 MPa
// and 387.5 K refused as met by the liquid and by a vapour at 401.669 K, whose PT flash
// does not hold that enthalpy.
TEST_F(PcsaftDew, DISABLED_SweepOfTheDewPointRegion) {
  Trips t;
  for (double P = 6e6; P <= 15e6; P += 1e6)
    for (double T = 330.0; T <= 400.0; T += 2.5) roundTrips(P, T, t);
  std::printf("%d states (%d errors), %d flashes: %d back, %d met twice, %d errors, %d wrong\n",
              t.states, t.stateErrors, t.flashes, t.back, t.metTwice, t.errors, t.wrong);
  EXPECT_EQ(t.states, 290);
  EXPECT_LE(t.stateErrors, 1);
  EXPECT_EQ(t.flashes, 4 * (t.states - t.stateErrors));
  EXPECT_GE(t.back, 1075);
  EXPECT_LE(t.errors, 3) << t.errorLines;
  EXPECT_EQ(t.wrong, 0) << t.wrongs;
}

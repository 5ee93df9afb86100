// The one verdict of a flash (FlashOutcome): what solveFlash returns and what outcome()
// says agree for every caller, a refusal is never code 0, and a specification met by
// several states names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using Orvan::Utility::FlashMode;
using teststreams::createStream;
using teststreams::setFeed;
using teststreams::total;

namespace {

class FlashVerdict : public teststreams::WithKernelComponents {};

// CO2, CH4, H2O, N2, O2: methane with a trace of nitrogen.
const std::vector<double> methaneWithNitrogen = {0.0, 0.99993179, 0.0, 6.821e-5, 0.0};
constexpr double P = 28575740.0;

// The ideal mixture past methane's critical temperature: the state at 293.398 K as a vapour
// has an enthalpy that a liquid at 268.999 K and a split at 279.059 K meet too. A PH of it
// from 384.2 K through solveFlash, as a unit calls it, and of the entropy and the density
// the same, is refused with a code other than 0 (not 0 with the refusal only in
// clipError()), the same verdict in outcome(), of the kind "met several times" with the
// states named.
TEST_F(FlashVerdict, MetSeveralTimesIsNoSuccessForAnyCaller) {
  const char* const type = "StreamIdealLiquidVapor";
  auto state = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "state"));
  setFeed(*state, P, 293.398, 0.001, methaneWithNitrogen);
  state->go(Calculatable::sequential, 0);
  ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
  ASSERT_TRUE(state->outcome().succeeded());
  struct Case {
    FlashMode mode;
    double T0, P0;
    double expected;  // one of the states named: T in K, or P in Pa for RT
  };
  const Case cases[] = {{FlashMode::PH, 384.2, P, 293.398},
                        {FlashMode::PS, 384.2, P, 293.398},
                        {FlashMode::RT, 293.398, 0.9 * P, P}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "flash"));
    setFeed(*s, c.P0, c.T0, 0.001, methaneWithNitrogen);
    total(*s).H = total(*state).H;
    total(*s).S = total(*state).S;
    total(*s).v = total(*state).v;
    s->setFlash(c.mode);
    s->estimate(s->P, s->T);
    const int code = s->solveFlash(false, false);
    const FlashOutcome& o = s->outcome();
    EXPECT_NE(code, 0);
    EXPECT_EQ(o.code, code);
    EXPECT_FALSE(o.succeeded());
    EXPECT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes);
    EXPECT_EQ(o.message, s->clipError());
    ASSERT_GE(o.states.size(), 2u);
    const double nearest = *std::min_element(
        o.states.begin(), o.states.end(),
        [&](double a, double b) { return std::fabs(a - c.expected) < std::fabs(b - c.expected); });
    EXPECT_NEAR(nearest, c.expected, 1e-3 * c.expected);
  }
}

// Every verdict of a sweep reads the same through the code, the outcome and the stream's
// record: code 0 only with a success, a success with no error recorded, a failure with one.
// Each PT state succeeds, and its PH and PS flashes from 40 K above all but two.
TEST_F(FlashVerdict, CodeOutcomeAndRecordAgree) {
  int states = 0, flashes = 0, successes = 0, disagree = 0;
  for (const char* type : {"StreamIdealLiquidVapor", "StreamPengRobinsonLiquidVapor",
                           "StreamKwongRedlichSoaveLiquidSolidVapor"})
    for (const double T : {150.0, 180.0, 200.0, 250.0, 300.0})
      for (const double p : {1e5, 30e5, 100e5, P}) {
        SCOPED_TRACE(std::string(type) + " " + std::to_string(T) + " K " + std::to_string(p));
        auto pt = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "state"));
        setFeed(*pt, p, T, 0.001, methaneWithNitrogen);
        pt->go(Calculatable::sequential, 0);
        ASSERT_EQ(pt->errors.value.empty(), pt->outcome().succeeded());
        if (!pt->outcome().succeeded()) continue;
        ++states;
        for (const char* mode : {"PH", "PS"}) {
          auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "flash"));
          setFeed(*s, p, T + 40.0, 0.001, methaneWithNitrogen);
          total(*s).H = total(*pt).H;
          total(*s).S = total(*pt).S;
          s->flashoption = std::string(mode);
          s->go(Calculatable::sequential, 0);
          ++flashes;
          const FlashOutcome& o = s->outcome();
          const bool recorded = !s->errors.value.empty();
          successes += o.succeeded();
          if (o.succeeded() == recorded || (o.code == 0 && !o.succeeded()) ||
              (!o.succeeded() && o.message.empty()))
            ++disagree;
        }
      }
  EXPECT_EQ(states, 60);
  EXPECT_EQ(flashes, 120);
  EXPECT_EQ(disagree, 0);
  // Of the 120, two end otherwise than as a success: the verdicts compared are mostly
  // successes, each of which must also come without an error recorded.
  EXPECT_GE(successes, 118);
}

// An RT flash of a liquid whose density does not follow the pressure ("StreamLiquid", water
// at 200 K and 1 kPa) is refused by the stream before its flash runs: its outcome is that
// refusal, on a fresh stream and on one whose last calculation succeeded.
TEST_F(FlashVerdict, RefusalBeforeTheFlashIsTheOutcome) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  auto state = teststreams::pt("StreamLiquid", 1e3, 200.0, water);
  ASSERT_TRUE(state->outcome().succeeded()) << teststreams::messages(*state);
  auto fresh = teststreams::from("StreamLiquid", "RT", *state, 1e3, 200.0, water);
  EXPECT_FALSE(fresh->errors.value.empty());
  EXPECT_EQ(fresh->outcome().kind, FlashOutcome::Kind::refused) << fresh->outcome().message;
  auto again = teststreams::pt("StreamLiquid", 1e3, 200.0, water);
  total(*again).v = total(*state).v;
  again->flashoption = std::string("RT");
  again->go(Calculatable::sequential, 0);
  EXPECT_FALSE(again->errors.value.empty());
  EXPECT_EQ(again->outcome().kind, FlashOutcome::Kind::refused) << again->outcome().message;
}

// Every way a stream's calculation refuses its flash, each the outcome (its kind and the
// message users see among the stream's errors, a code other than 0), and the same on a
// stream whose last calculation succeeded at a sound state as on a fresh one:
//  - RT of liquids whose density does not follow P, refused before the flash runs, and the
//    ideal two-phase stream's, refused after its solver failed on it (from 1 and 2 kPa);
//  - a flow of no component, refused before the flash in one message (each model would refuse
//    it in its own words, at numbers left from the last state);
//  - a preset liquid's PS met at two rising roots (N2 0.918 / H2O 0.082 at 4.88 bar: its
//    entropy at 397.29 K is met again at 1431.17 K), met several times with both named.
TEST_F(FlashVerdict, EveryRefusalIsTheOutcome) {
  using Kind = FlashOutcome::Kind;
  const std::vector<double> water = {0, 0, 1, 0, 0};
  const std::vector<double> none = {0, 0, 0, 0, 0};
  const std::vector<double> wetNitrogen = {0.0, 0.0, 0.081522682146695266, 0.91847731785330466,
                                           0.0};
  const char* const noPressure = "does not depend on the pressure";
  struct Case {
    const char* type;
    const char* mode;
    const std::vector<double>* z;  // the flash's composition
    double P, T;                   // the sound state whose H, S and v the flash is given
    double P0, T0;                 // the flash's start
    Kind kind;
    const char* why;             // in the outcome's message
    std::vector<double> states;  // named, T in K or P in Pa (rel. 1e-6)
  };
  const Case cases[] = {
      {"StreamLiquid", "RT", &water, 1e3, 200.0, 1e3, 200.0, Kind::refused, noPressure, {}},
      {"StreamIdealLiquidSolid",
       "RT",
       &water,
       1e3,
       200.0,
       2e3,
       200.0,
       Kind::refused,
       noPressure,
       {}},
      {"StreamIdealLiquidVapor",
       "RT",
       &water,
       1e3,
       200.0,
       1e3,
       200.0,
       Kind::refused,
       noPressure,
       {}},
      {"StreamIdealLiquidVapor",
       "RT",
       &water,
       1e3,
       200.0,
       2e3,
       200.0,
       Kind::refused,
       noPressure,
       {}},
      {"StreamLiquid",
       "PT",
       &none,
       1e5,
       300.0,
       1e5,
       300.0,
       Kind::refused,
       "no component has a positive fraction",
       {}},
      {"StreamIdealLiquidVapor",
       "PT",
       &none,
       1e5,
       300.0,
       1e5,
       300.0,
       Kind::refused,
       "no component has a positive fraction",
       {}},
      {"StreamLiquid",
       "PS",
       &wetNitrogen,
       488370.02019039949,
       397.29251923742322,
       488370.02019039949,
       497.29251923742322,
       Kind::metSeveralTimes,
       "names no single state",
       {397.29252, 1431.1741}},
  };
  for (const Case& c : cases) {
    const std::vector<double>& sound = c.z == &none ? water : *c.z;
    auto state = teststreams::pt(c.type, c.P, c.T, sound);
    ASSERT_TRUE(state->outcome().succeeded()) << teststreams::messages(*state);
    auto fresh = teststreams::from(c.type, c.mode, *state, c.P0, c.T0, *c.z);
    // The same object once more: a success at the sound state, then the case's inputs.
    auto again = teststreams::pt(c.type, c.P, c.T, sound);
    ASSERT_TRUE(again->outcome().succeeded()) << teststreams::messages(*again);
    const int calculated = again->nCalculations.value;
    setFeed(*again, c.P0, c.T0, 0.001, *c.z);
    total(*again).H = total(*state).H;
    total(*again).S = total(*state).S;
    total(*again).v = total(*state).v;
    again->flashoption = std::string(c.mode);
    again->go(Calculatable::sequential, 0);
    for (Stream* s : {fresh.get(), again.get()}) {
      SCOPED_TRACE(std::string(c.type) + " " + c.mode + " from " + std::to_string(c.P0) + " Pa" +
                   (s == again.get() ? ", calculated again" : ""));
      const FlashOutcome& o = s->outcome();
      EXPECT_EQ(o.kind, c.kind) << o.message;
      EXPECT_NE(o.code, 0);
      EXPECT_NE(o.message.find(c.why), std::string::npos) << o.message;
      const auto& errors = s->errors.value;
      EXPECT_NE(std::find(errors.begin(), errors.end(), o.message), errors.end())
          << teststreams::messages(*s);
      EXPECT_EQ(o.states.size(), c.states.size());
      for (std::size_t k = 0; k < std::min(o.states.size(), c.states.size()); ++k)
        EXPECT_NEAR(o.states[k], c.states[k], 1e-6 * c.states[k]);
      EXPECT_EQ(s->nCalculations.value, s == again.get() ? calculated : 0);
    }
    EXPECT_EQ(fresh->outcome().message, again->outcome().message);
    EXPECT_EQ(fresh->outcome().largestResidual, again->outcome().largestResidual);
  }
}

// The region around those refusals: RT flashes from half the pressure of PT states of
// liquids, splits and gases, and PT flashes of no component at all, on fresh streams and on
// streams whose last calculation succeeded. Every outcome agrees with the stream's record (a
// success with no error recorded, a failure with its message among the errors and a code
// other than 0), and the same object calculated again answers as the fresh one.
TEST_F(FlashVerdict, RefusalsAroundTheFlashAgreeWithTheRecord) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  const std::vector<double> none = {0, 0, 0, 0, 0};
  const std::vector<double> wetNitrogen = {0.0, 0.0, 0.081522682146695266, 0.91847731785330466,
                                           0.0};
  struct Tally {
    int noState = 0, flashes = 0, successes = 0, refusals = 0, otherFailures = 0;
    int disagree = 0, differ = 0;
  } n;
  std::string first;
  for (const char* type : {"StreamLiquid", "StreamIdealLiquidSolid", "StreamIdealLiquidVapor",
                           "StreamIdealLiquidSolidVapor", "StreamPengRobinsonLiquidVapor"})
    for (const std::vector<double>* z : {&water, &wetNitrogen, &methaneWithNitrogen, &none})
      for (const double T : {200.0, 300.0, 400.0})
        for (const double p : {1e3, 1e5, 1e7}) {
          const std::vector<double>& sound = z == &none ? water : *z;
          const char* mode = z == &none ? "PT" : "RT";
          auto state = teststreams::pt(type, p, T, sound);
          if (!state->outcome().succeeded()) {
            ++n.noState;
            continue;
          }
          auto fresh = teststreams::from(type, mode, *state, 0.5 * p, T, *z);
          auto again = teststreams::pt(type, p, T, sound);
          setFeed(*again, 0.5 * p, T, 0.001, *z);
          total(*again).v = total(*state).v;
          again->flashoption = std::string(mode);
          again->go(Calculatable::sequential, 0);
          for (Stream* s : {fresh.get(), again.get()}) {
            const FlashOutcome& o = s->outcome();
            const auto& errors = s->errors.value;
            ++n.flashes;
            n.successes += o.succeeded();
            n.refusals += o.kind == FlashOutcome::Kind::refused ||
                          o.kind == FlashOutcome::Kind::metSeveralTimes;
            n.otherFailures += o.kind == FlashOutcome::Kind::notConverged ||
                               o.kind == FlashOutcome::Kind::notANumber;
            const bool agrees = o.succeeded() ? errors.empty()
                                              : o.code != 0 && !o.message.empty() &&
                                                    std::find(errors.begin(), errors.end(),
                                                              o.message) != errors.end();
            if (!agrees) {
              ++n.disagree;
              if (first.empty())
                first = std::string(type) + " " + mode + " at " + std::to_string(T) + " K, " +
                        std::to_string(p) + " Pa: " + o.message + "\n" + teststreams::messages(*s);
            }
          }
          const FlashOutcome &a = fresh->outcome(), &b = again->outcome();
          if (a.kind != b.kind || a.message != b.message) {
            ++n.differ;
            if (first.empty())
              first = std::string(type) + " " + mode + " at " + std::to_string(T) + " K, " +
                      std::to_string(p) + " Pa: fresh " + a.message + ", again " + b.message;
          }
        }
  EXPECT_EQ(n.disagree, 0) << first;
  EXPECT_EQ(n.differ, 0) << first;
  // Every PT state is sound; of the RT flashes from half its pressure, the liquids' are
  // refused (their density does not follow P) and the gases' mostly come back; every flow
  // of no component is refused before its flash.
  EXPECT_EQ(n.noState, 0);
  EXPECT_EQ(n.flashes, 360);
  EXPECT_EQ(n.successes, 134);
  EXPECT_EQ(n.refusals, 222);
  EXPECT_EQ(n.otherFailures, 4);
}

// SA flashes of CO2/CH4 (0.5/0.5) in Peng-Robinson and SRK at 3 MPa that end short of a
// state, started 0.1 P and 3 K off the PA end whose fraction they are given, with 30,000
// J/(kmol*K) more than its entropy: each fails, and the total keeps the entropy as given,
// not the last iterate's. At the
// fraction 1 and the end's own entropy the same start meets the specification, its entropy
// within 1e-6 relative of the set one.
TEST_F(FlashVerdict, FailedSaKeepsItsEntropy) {
  const std::vector<double> co2Methane = {0.5, 0.5, 0.0, 0.0, 0.0};
  struct Case {
    const char* type;
    double alfa, side;
    bool succeeds;
    double shift = 0.0;  // J/(kmol*K) added to the PA end's entropy
  };
  const char* const pr = "StreamPengRobinsonLiquidVapor";
  const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
  const double off = 30000.0;
  const Case cases[] = {{pr, 0.0, 1.0, false, off},   {pr, 0.0, -1.0, false, off},
                        {pr, 0.3, 1.0, false, off},   {pr, 0.3, -1.0, false, off},
                        {pr, 1.0, 1.0, true},         {srk, 0.0, 1.0, false, off},
                        {srk, 0.3, -1.0, false, off}, {srk, 1.0, -1.0, true}};
  int failed = 0, kept = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " alfa " + std::to_string(c.alfa) + " from " +
                 std::to_string(c.side));
    auto a = createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "PA"));
    setFeed(*a, 3e6, 230.0, 0.001, co2Methane);
    dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(c.alfa);
    a->flashoption = std::string("PA");
    a->go(Calculatable::sequential, 0);
    ASSERT_TRUE(a->outcome().succeeded()) << teststreams::messages(*a);
    const double S = total(*a).S.toDouble() + c.shift;
    auto b = createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "SA"));
    setFeed(*b, 3e6 * (1.0 + 0.1 * c.side), a->T.toDouble() + 3.0 * c.side, 0.001, co2Methane);
    total(*b).S = Value(S, "J/(kmol*K)");
    dynamic_cast<Phase::Mass&>(b->at("Vphase")).fraction = Value(c.alfa);
    b->flashoption = std::string("SA");
    b->go(Calculatable::sequential, 0);
    const FlashOutcome& o = b->outcome();
    EXPECT_EQ(o.succeeded(), c.succeeds) << o.message;
    EXPECT_EQ(b->errors.value.empty(), c.succeeds) << teststreams::messages(*b);
    failed += !o.succeeded();
    if (o.succeeded()) {
      EXPECT_NEAR(total(*b).S.toDouble(), S, 1e-6 * (std::fabs(S) + 1.0));
    } else {
      EXPECT_NE(o.code, 0);
      EXPECT_EQ(total(*b).S.toDouble(), S);
      kept += total(*b).S.toDouble() == S;
    }
  }
  EXPECT_EQ(failed, 6);
  EXPECT_EQ(kept, 6);
}

}  // namespace

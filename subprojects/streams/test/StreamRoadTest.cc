#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using teststreams::largestResidual;

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using teststreams::OnePhaseStream;
using teststreams::setFeed;
using teststreams::total;

namespace {

class StreamRoad : public teststreams::WithKernelComponents {
protected:
};

constexpr double Pfeed = 6.5e5;
constexpr double Tfeed = 333.15;
constexpr double Rgas = 8314.4;

}  // namespace

// The worked feed, flashed PT: the state stays, the properties are those of an ideal gas.
TEST_F(StreamRoad, PtFlashOfTheKernelFeed) {
  OnePhaseStream s("FEED", "PhaseIdeal<vapor>");
  setFeed(s, Pfeed, Tfeed, 0.001);
  ASSERT_TRUE(s.isPristine());
  s.go(Calculatable::sequential, 0);
  EXPECT_TRUE(s.errors.value.empty()) << s.errors.value.front();
  EXPECT_EQ(s.nCalculations.value, 1);
  EXPECT_GE(s.NITER_NLEFlash.value, 0);
  EXPECT_DOUBLE_EQ(s.T.toDouble(), Tfeed);
  EXPECT_DOUBLE_EQ(s.P.toDouble(), Pfeed);
  const double M = teststreams::molarMass();
  const Phase::MassMolarProperties& t = total(s);
  EXPECT_NEAR(t.AMW.toDouble(), M, 1e-12 * M);
  EXPECT_NEAR(t.mdot.toDouble(), 0.001 * M, 1e-12 * M);
  EXPECT_NEAR(t.rho.toDouble(), M * Pfeed / (Rgas * Tfeed), 1e-9);
  EXPECT_NEAR(t.v.toDouble(), Rgas * Tfeed / Pfeed, 1e-12);
  const double H = teststreams::vaporEnthalpy(Pfeed, Tfeed);
  EXPECT_NEAR(t.H.toDouble(), H, 1e-9 * std::fabs(H));
  EXPECT_NEAR(t.h.toDouble(), H / M, 1e-9 * std::fabs(H / M));
  // The totals the flash sees agree with the phase.
  EXPECT_NEAR(s.calculateTotalH().toDouble(), H, 1e-9 * std::fabs(H));
  EXPECT_NEAR(s.calculateTotalRho().toDouble(), Pfeed / (Rgas * Tfeed), 1e-12);
}

// Every supported mode, specified with the state of the feed at 350 K and 6.5 bar and
// started from 300 K and 1 bar, finds that state again.
TEST_F(StreamRoad, EachSupportedModeFindsTheSpecifiedState) {
  OnePhaseStream reference("REF", "PhaseIdeal<vapor>");
  setFeed(reference, Pfeed, 350.0, 0.001);
  reference.go(Calculatable::sequential, 0);
  const Phase::MassMolarProperties& r = total(reference);
  ASSERT_NEAR(r.H.toDouble(), teststreams::vaporEnthalpy(Pfeed, 350.0), 1e-6);
  for (const char* mode : {"PT", "PH", "PS", "RH", "RT"}) {
    SCOPED_TRACE(mode);
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    const std::string m = mode;
    // The specified quantities; the others start away from the solution.
    setFeed(s, m[0] == 'P' ? Pfeed : 1e5, m[1] == 'T' ? 350.0 : 300.0, 0.001);
    Phase::MassMolarProperties& t = total(s);
    t.H = r.H;
    t.S = r.S;
    t.v = r.v;
    s.flashoption = m;
    s.go(Calculatable::sequential, 0);
    EXPECT_TRUE(s.errors.value.empty()) << s.errors.value.front();
    EXPECT_EQ(s.nCalculations.value, 1);
    EXPECT_EQ(s.flashoption.value, m);
    // The solver stops at residuals of 1e-8: relative errors of that order in H and rho.
    EXPECT_NEAR(s.T.toDouble(), 350.0, 1e-4);
    EXPECT_NEAR(s.P.toDouble(), Pfeed, 1e-6 * Pfeed);
    EXPECT_NEAR(t.H.toDouble(), r.H.toDouble(), 1e-8 * std::fabs(r.H.toDouble()));
    if (m != "PT") {
      EXPECT_GT(s.NITER_NLEFlash.value, 0);
    }
  }
}

TEST_F(StreamRoad, BadFlashOptionIsRefusedInItsOwnWords) {
  struct Case {
    const char* option;
    const char* named;
  } cases[] = {{"XY", "Unrecognized Flash mode: XY"},
               {"", "Unrecognized Flash mode: \n"},
               {"PA", "Unrecognized Flash mode: PA"},
               {"SA", "Unrecognized Flash mode: SA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    setFeed(s, Pfeed, Tfeed, 0.001);
    s.setFlash(FlashMode::PH);
    const double Pset = s.Pset().toDouble();
    s.flashoption = std::string(c.option);
    const std::string message = errorOf([&] { s.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(s.flashoption.value, c.option);  // not rewritten to "Null"
    EXPECT_EQ(s.flashMode(), FlashMode::PH);   // the flash keeps its specification
    EXPECT_DOUBLE_EQ(s.Pset().toDouble(), Pset);
    EXPECT_TRUE(s.isPristine());
  }
}

TEST_F(StreamRoad, SetFlashRefusesModesOfOtherStreamClasses) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  for (int mode : {0, 2, 7, 8, 9}) {
    SCOPED_TRACE(mode);
    s.setFlash(FlashMode::PT);
    if (mode == 0) s.flashoption = std::string("SA");
    const std::string message = errorOf([&] { s.setFlash(static_cast<FlashMode>(mode)); });
    EXPECT_NE(message.find("Unrecognized Flash mode: "), std::string::npos);
    EXPECT_NE(message.find("Called from function: Stream::setFlash"), std::string::npos) << message;
    EXPECT_EQ(s.flashoption.value, mode == 0 ? "SA" : "PT");
    EXPECT_EQ(s.flashMode(), FlashMode::PT);
  }
}

// The set-points come from the stream's variables and its total phase.
TEST_F(StreamRoad, SetFlashHandsTheSpecification) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, 3e5, 310.0, 0.001);
  Phase::MassMolarProperties& t = total(s);
  t.H = Value(-1.5e6, "J/kmol");
  t.S = Value(40.0, "J/kmol/K");
  t.v = Value(4.0, "m3/kmol");
  s.setFlash(FlashMode::RH);
  EXPECT_EQ(s.flashoption.value, "RH");
  EXPECT_DOUBLE_EQ(s.rhoset().toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(s.Hset().toDouble(), -1.5e6);
  s.setFlash(FlashMode::PS);
  EXPECT_DOUBLE_EQ(s.Pset().toDouble(), 3e5);
  EXPECT_DOUBLE_EQ(s.Sset().toDouble(), 40.0);
  s.flashoption = std::string("RT");
  s.setFlash(static_cast<FlashMode>(0));
  EXPECT_EQ(s.flashMode(), FlashMode::RT);
  EXPECT_DOUBLE_EQ(s.Tset().toDouble(), 310.0);
}

TEST_F(StreamRoad, UpdateFlashCopiesWhatTheModeSolves) {
  const Value p(1e5, "Pa"), t(300.0, "K"), h(1.0, "J/kmol"), e(1.0, "J/kmol/K"),
      rho(1.0, "kmol/m3"), a(0.5);
  struct Case {
    FlashMode mode;
    const Value& first;
    const Value& second;
    bool T, P;
  } cases[] = {{FlashMode::PT, p, t, false, false}, {FlashMode::PH, p, h, true, false},
               {FlashMode::PS, p, e, true, false},  {FlashMode::PA, p, a, true, false},
               {FlashMode::RH, rho, h, true, true}, {FlashMode::SA, e, a, true, true},
               {FlashMode::RT, rho, t, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    s.setFlash_(c.mode, c.first, c.second, false);
    s.flashT() = Value(400.0, "K");
    s.flashP() = Value(2e5, "Pa");
    s.updateFlash();
    EXPECT_DOUBLE_EQ(s.T.toDouble(), c.T ? 400.0 : 298.15);
    EXPECT_DOUBLE_EQ(s.P.toDouble(), c.P ? 2e5 : 101325.0);
  }
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  s.setFlash_(static_cast<FlashMode>(0), Value(1.0), Value(1.0), false);
  EXPECT_THROW(s.updateFlash(), Error);
}

TEST_F(StreamRoad, ZeroFlowIsFlashedWithZeroResiduals) {
  for (double flow : {0.0, 2.220446049250313e-14, -2.2e-14}) {
    SCOPED_TRACE(flow);
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    setFeed(s, Pfeed, Tfeed, flow);
    s.go(Calculatable::sequential, 0);
    EXPECT_TRUE(s.zeroResiduals());
    EXPECT_EQ(s.warnings.value, std::vector<std::string>{"zero material flow"});
    EXPECT_EQ(s.nCalculations.value, 1);
  }
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, Pfeed, Tfeed, 2.3e-14);
  s.go(Calculatable::sequential, 0);
  EXPECT_FALSE(s.zeroResiduals());
}

// A temperature that is not a number ends as the upper bound: recorded, never a success.
TEST_F(StreamRoad, NanTemperatureIsNotACalculatedStream) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, Pfeed, std::numeric_limits<double>::quiet_NaN(), 0.0);
  s.flashoption = std::string("PH");
  total(s).H = Value(0.0, "J/kmol");
  s.go(Calculatable::sequential, 0);
  EXPECT_DOUBLE_EQ(s.T.toDouble(), 1500.0);
  EXPECT_EQ(s.outcome().kind, FlashOutcome::Kind::notANumber);
  ASSERT_FALSE(s.errors.value.empty());
  // The message names which unknown was no number.
  EXPECT_NE(s.errors.value.front().find("temperature not a number"), std::string::npos);
  EXPECT_TRUE(s.isPristine());
}

TEST_F(StreamRoad, SimultaneousAndOnePassOnlyPrepare) {
  for (Calculatable::SolutionMode mode : {Calculatable::simultaneous, Calculatable::onePass}) {
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    setFeed(s, Pfeed, Tfeed, 0.001);
    s.flashoption = std::string("PH");
    total(s).H = Value(1e6, "J/kmol");
    s.go(mode, 0);
    EXPECT_TRUE(s.isPristine());
    EXPECT_EQ(s.NITER_NLEFlash.value, -1);
    EXPECT_TRUE(s.errors.value.empty());
    EXPECT_EQ(s.flashMode(), FlashMode::PH);
    EXPECT_FALSE(s.zeroResiduals());
    // Not estimated: the flash keeps its own temperature.
    EXPECT_DOUBLE_EQ(s.Temperature().toDouble(), 298.15);
  }
}

// The torn copy of a cut stream, calculated again, is flashed PH on its flows and keeps
// the enthalpy the cut carries.
TEST_F(StreamRoad, CutStreamKeepsItsEnthalpy) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, Pfeed, Tfeed, 0.001);
  s.cutsource = std::string("S0");
  s.go(Calculatable::sequential, 0);
  ASSERT_EQ(s.nCalculations.value, 1);
  const double H = teststreams::vaporEnthalpy(Pfeed, 340.0);
  total(s).H = Value(H, "J/kmol");
  s.go(Calculatable::sequential, 0);
  EXPECT_EQ(s.flashoption.value, "PH");
  EXPECT_NEAR(s.T.toDouble(), 340.0, 1e-4);
  EXPECT_DOUBLE_EQ(total(s).H.toDouble(), H);
  EXPECT_EQ(s.nCalculations.value, 2);
}

TEST_F(StreamRoad, InitializeNonPersistentsLoadsTheFlash) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, 2e5, 320.0, 0.001);
  s.initializeNonPersistents();
  EXPECT_DOUBLE_EQ(s.Temperature().toDouble(), 320.0);
  EXPECT_DOUBLE_EQ(s.Pressure().toDouble(), 2e5);
}

TEST_F(StreamRoad, CalculateIsASequentialPass) {
  OnePhaseStream s("S", "PhaseIdeal<vapor>");
  setFeed(s, Pfeed, Tfeed, 0.001);
  s.calculate(0);
  EXPECT_EQ(s.nCalculations.value, 1);
  s.calculate(0);
  EXPECT_EQ(s.nCalculations.value, 2);
}

// Bad numbers given to a PT flash: refused (the outcome's kind), recorded as an error naming
// what is bad, and the stream does not count as calculated; nothing of it is taken for a
// result. None of them throws.
TEST_F(StreamRoad, BadNumbersAreErrorsNotResults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double P, T, ndot, x0;
    const char* error;
  } cases[] = {
      {"NaN flow", Pfeed, Tfeed, nan, 0.34, "flow"},
      {"infinite flow", Pfeed, Tfeed, inf, 0.34, "flow"},
      {"negative flow", Pfeed, Tfeed, -0.001, 0.34, "flow"},
      {"NaN fraction", Pfeed, Tfeed, 0.001, nan, "not a valid number"},
      {"negative fraction", Pfeed, Tfeed, 0.001, -1.0, "fraction"},
      {"temperature below the lowest", Pfeed, 1e-300, 0.001, 0.34, "temperature"},
      {"pressure below the lowest", 5e-324, Tfeed, 0.001, 0.34, "pressure"},
  };
  int refused = 0, thrown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnePhaseStream s("S", "PhaseIdeal<vapor>");
    setFeed(s, c.P, c.T, c.ndot);
    total(s).x[0] = Value(c.x0);
    try {
      s.go(Calculatable::sequential, 0);
    } catch (const Error& e) {
      ++thrown;
      ADD_FAILURE() << e.message();
      continue;
    }
    EXPECT_EQ(s.outcome().kind, FlashOutcome::Kind::refused) << s.outcome().message;
    ASSERT_FALSE(s.errors.value.empty());
    EXPECT_NE(s.errors.value.back().find(c.error), std::string::npos) << s.errors.value.back();
    EXPECT_TRUE(s.isPristine());
    ++refused;
  }
  EXPECT_EQ(refused, 7);
  EXPECT_EQ(thrown, 0);
}

// A flash whose solver stops short (here allowed three iterations) is a failure or a state,
// never both: a failure's outcome is "not converged", the stream uncounted with its enthalpy,
// entropy or density as given; a success meets them. In three iterations the ideal
// two-phase stream's PH and PS from 1.3 T reach their states; RT from 0.7 P at 10 kPa and
// 300 K and at 1 MPa and 250 K, and RH from 0.7 P, stop short of theirs.
TEST_F(StreamRoad, StoppedSolverIsAFailureOrAState) {
  struct Case {
    const char* mode;
    double P, T, away;  // Pa, K, start at away * T (PH, PS) or away * P (RT, RH)
    bool state;         // whether the three iterations reach the state
  } cases[] = {{"PH", 1e6, 250, 1.3, true},  {"PH", 1e7, 250, 1.3, true},
               {"PS", 1e6, 250, 1.3, true},  {"RT", 1e4, 300, 0.7, false},
               {"RT", 1e6, 250, 0.7, false}, {"RH", 1e5, 250, 0.7, false}};
  int states = 0, failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.P << " Pa " << c.T << " K");
    const Orvan::Persistency::Defaults d("S", "s");
    auto pt = teststreams::createStream<Stream>("StreamIdealLiquidVapor", d);
    setFeed(*pt, c.P, c.T, 0.001);
    pt->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    const double H = total(*pt).H.toDouble(), S = total(*pt).S.toDouble();
    const double v = total(*pt).v.toDouble();
    const bool density = c.mode[0] == 'R';
    auto s = teststreams::createStream<Stream>("StreamIdealLiquidVapor", d);
    setFeed(*s, density ? c.away * c.P : c.P, density ? c.T : c.away * c.T, 0.001);
    total(*s).H = total(*pt).H;
    total(*s).S = total(*pt).S;
    total(*s).v = total(*pt).v;
    s->flashoption = std::string(c.mode);
    s->setMaximumIterations(3);
    s->go(Calculatable::sequential, 0);
    const std::string mode = c.mode;
    const FlashOutcome& o = s->outcome();
    EXPECT_EQ(o.succeeded(), c.state) << teststreams::messages(*s);
    EXPECT_EQ(s->errors.value.empty(), o.succeeded()) << teststreams::messages(*s);
    if (!o.succeeded()) {
      ++failures;
      EXPECT_EQ(o.kind, FlashOutcome::Kind::notConverged) << o.message;
      EXPECT_EQ(s->nCalculations.value, 0);
      if (mode == "PH" || mode == "RH") {
        EXPECT_EQ(total(*s).H.toDouble(), H);
      }
      if (mode == "PS") {
        EXPECT_EQ(total(*s).S.toDouble(), S);
      }
      if (density) {
        EXPECT_EQ(total(*s).v.toDouble(), v);
      }
      continue;
    }
    ++states;
    EXPECT_EQ(s->nCalculations.value, 1);
    EXPECT_NEAR(s->T.toDouble(), c.T, 1e-4);
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-6 * std::fabs(H));
    EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-6 * v);
  }
  EXPECT_EQ(states, 3);
  EXPECT_EQ(failures, 3);
}

// A PT split stopped by its iteration limit is a state only where its residuals meet the
// tolerance; otherwise its outcome is "not converged" and the stream is not counted as
// calculated again. From the vapour at 1 MPa and 500 K, one iteration reaches none of the
// splits at 250-290 K, three reach those at 250 and 270 K, five reach all four.
TEST_F(StreamRoad, StoppedPtSplitIsAFailureOrAState) {
  struct Case {
    int limit;
    double T;
    bool state;
  } cases[] = {{1, 250.0, false}, {1, 270.0, false}, {1, 280.0, false}, {1, 290.0, false},
               {3, 250.0, true},  {3, 270.0, true},  {3, 280.0, false}, {3, 290.0, false},
               {5, 250.0, true},  {5, 270.0, true},  {5, 280.0, true},  {5, 290.0, true}};
  int states = 0, failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.T << " K, " << c.limit << " iterations");
    const Orvan::Persistency::Defaults d("S", "s");
    auto s = teststreams::createStream<Stream>("StreamIdealLiquidVapor", d);
    setFeed(*s, 1e6, 500.0, 0.001);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const int before = s->nCalculations.value;
    s->T = Value(c.T, "K");
    s->setMaximumIterations(c.limit);
    s->go(Calculatable::sequential, 0);
    const FlashOutcome& o = s->outcome();
    EXPECT_EQ(o.succeeded(), c.state) << teststreams::messages(*s);
    EXPECT_EQ(s->errors.value.empty(), o.succeeded()) << teststreams::messages(*s);
    if (o.succeeded()) {
      ++states;
      // Counted, and a state: the split of T itself, as a flash solved to the end finds it.
      EXPECT_EQ(s->nCalculations.value, before + 1);
      EXPECT_LT(largestResidual(*s), 1e-8);
      auto full = teststreams::createStream<Stream>("StreamIdealLiquidVapor", d);
      setFeed(*full, 1e6, c.T, 0.001);
      full->go(Calculatable::sequential, 0);
      ASSERT_TRUE(full->errors.value.empty()) << full->errors.value.front();
      EXPECT_NEAR(total(*s).H.toDouble(), total(*full).H.toDouble(),
                  1e-7 * std::fabs(total(*full).H.toDouble()));
      EXPECT_NEAR(total(*s).v.toDouble(), total(*full).v.toDouble(),
                  1e-7 * total(*full).v.toDouble());
      continue;
    }
    ++failures;
    EXPECT_EQ(o.kind, FlashOutcome::Kind::notConverged) << o.message;
    EXPECT_EQ(s->nCalculations.value, before);
  }
  EXPECT_EQ(states, 6);
  EXPECT_EQ(failures, 6);
}

// One rule for every code a flash's solver stops with: the point returned is a state only
// where every residual meets the solver's own tolerance (1e-8), else "Flash convergence
// failure" on a stream not counted. Stopped after 1 to 12 iterations, the PH, PS and RT
// flashes of the kernel feed at 350 K and 10 bar, started 100 K or 50 % away, pass through
// residuals between 1e-8 and 1e-6 (PR vapour PS after 3: 5.7e-7; the ideal vapour PH after
// 3: 6.9e-8): no such point counts as a state. Of the 108 flashes at least 89 end within
// the tolerance (the later limits).
TEST_F(StreamRoad, StoppedFlashCountsOnlyWithinTheSolversTolerance) {
  const Orvan::Persistency::Defaults d("S", "s");
  int stopped = 0, counted = 0, loose = 0;
  for (const char* type : {"StreamPengRobinsonVapor", "StreamVapor", "StreamIdealLiquidVapor"}) {
    auto pt = teststreams::createStream<Stream>(type, d);
    setFeed(*pt, 1e6, 350.0, 0.001);
    pt->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    for (const char* mode : {"PH", "PS", "RT"})
      for (int limit = 1; limit <= 12; ++limit) {
        SCOPED_TRACE(std::string(type) + " " + mode + " limit " + std::to_string(limit));
        const bool density = mode[0] == 'R';
        auto s = teststreams::createStream<Stream>(type, d);
        setFeed(*s, density ? 1.5e6 : 1e6, density ? 350.0 : 450.0, 0.001);
        total(*s).H = total(*pt).H;
        total(*s).S = total(*pt).S;
        total(*s).v = total(*pt).v;
        s->flashoption = std::string(mode);
        s->setMaximumIterations(limit);
        s->go(Calculatable::sequential, 0);
        const bool warned = !s->warnings.value.empty();
        if (warned) ++stopped;
        if (!s->errors.value.empty()) {
          EXPECT_EQ(s->nCalculations.value, 0);
          continue;
        }
        ++counted;
        const double r = largestResidual(*s);
        if (!(r < 1e-8)) ++loose;
        EXPECT_LT(r, 1e-8);
      }
  }
  EXPECT_EQ(loose, 0) << "of " << counted << " counted, " << stopped << " with a warning";
  EXPECT_GE(counted, 89);
}

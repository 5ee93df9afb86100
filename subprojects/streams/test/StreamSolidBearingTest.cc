// Two fluids beside an inert solid at states where the split is delicate: pure methane at
// and around its critical point with the Soave-Redlich-Kwong phases, and pure water in RT
// at and above its liquid's density with the ideal phases. A success ends on densities
// that are roots of their own equation and, in RT, on the pressure whose density was given;
// a state the flash cannot meet is a recorded error, never a success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../phases/test/CubicReference.h"
#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamTwoSolid.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using teststreams::setFeed;
using teststreams::total;

namespace {

class SolidBearing : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::methane("CH4"), new purecomps::water("H2O")});
  }
  orvantesting::ScopedComponents scoped_;
};

std::unique_ptr<Stream> create(const std::string& type) {
  return teststreams::createStream<Stream>(type, Defaults("S", "solid-bearing"));
}

// The Soave-Redlich-Kwong pressure of a fluid of mole fractions x over the component list
// at molar volume v (m3/kmol) and T, worked out apart from the library.
double srkPressure(double T, double v, const std::vector<double>& x) {
  const cubicref::Form f = cubicref::soaveRedlichKwong();
  std::vector<cubicref::Pure> pure;
  for (int i = 0; i < NCOMPONENTS; ++i)
    pure.push_back({components[i]->Tc().toDouble(), components[i]->Pc().toDouble(),
                    components[i]->omega().toDouble()});
  const cubicref::Mixture m = cubicref::mix(f, pure, x, T);
  return cubicref::pressure(f, T, v, m.am, m.bm);
}

// The largest |P_eos(v, T) / P - 1| over the fluid phases the stream holds, each on its own
// molar volume and composition.
double rootMiss(Stream& s, double T, double P) {
  double miss = 0.0;
  for (PhaseIndex index : {PhaseIndex::vapor, PhaseIndex::liquid1}) {
    if (!(s.Fraction(index, false).toDouble() > 0.0)) continue;
    Phase::Mass* phase = index == PhaseIndex::vapor ? s.phases()[0] : s.phases()[1];
    auto& properties = dynamic_cast<Phase::MassMolarProperties&>(*phase);
    std::vector<double> x(static_cast<std::size_t>(NCOMPONENTS));
    double sum = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i)
      sum += x[static_cast<std::size_t>(i)] = properties.x[i].toDouble();
    for (double& xi : x) xi /= sum;
    miss = std::max(miss, std::fabs(srkPressure(T, properties.v.toDouble(), x) / P - 1.0));
  }
  return miss;
}

struct Outcome {
  bool success = false;
  bool error = false;
  double miss = 0.0;  // how far the success is from right, in its own measure
};

// PT of pure methane: the largest |P_eos(v, T) / P - 1| over the fluid phases present.
Outcome methanePt(double T, double P,
                  const char* type = "StreamKwongRedlichSoaveLiquidSolidVapor") {
  std::unique_ptr<Stream> s = create(type);
  EXPECT_NE(s, nullptr);
  if (s == nullptr) return {};
  setFeed(*s, P, T, 0.001, {1.0, 0.0});
  s->go(Calculatable::sequential, 0);
  Outcome o;
  o.error = !s->errors.value.empty();
  o.success = !o.error;
  o.miss = rootMiss(*s, T, P);
  return o;
}

// Pure water flashed PT at (Ppt, T), then RT from a fresh stream started at away * Ppt on
// the molar volume of that state over denser: a success comes back to Ppt (where denser
// is 1) with the volume asked for; above the liquid's own density no state exists.
Outcome waterRt(double T, double Ppt, double denser, double away) {
  const char* type = "StreamIdealLiquidSolidVapor";
  std::unique_ptr<Stream> pt = create(type);
  EXPECT_NE(pt, nullptr);
  if (pt == nullptr) return {};
  setFeed(*pt, Ppt, T, 0.001, {0.0, 1.0});
  pt->go(Calculatable::sequential, 0);
  EXPECT_TRUE(pt->errors.value.empty());
  const double v = total(*pt).v.toDouble() / denser;
  std::unique_ptr<Stream> s = create(type);
  setFeed(*s, away * Ppt, T, 0.001, {0.0, 1.0});
  total(*s).v = Value(v, "m3/kmol");
  s->flashoption = std::string("RT");
  s->go(Calculatable::sequential, 0);
  Outcome o;
  o.error = !s->errors.value.empty();
  o.success = !o.error;
  const double dv = std::fabs(total(*s).v.toDouble() / v - 1.0);
  o.miss = denser == 1.0 ? std::max(std::fabs(s->P.toDouble() / Ppt - 1.0), dv) : INFINITY;
  return o;
}

// At methane's critical point (190.56 K, 45.99 bar) the pressure rows also hold on the
// equation's substitute past the ends of its branches, at raw pressures 0.28 % below and
// above the stream's: no success there. Each state ends on roots (at least two of the
// three) or with an error.
TEST_F(SolidBearing, MethaneAtItsCriticalPointEndsOnRootsOrFails) {
  struct Case {
    double T, P;
  } const cases[] = {{190.56, 45.99e5}, {190.0, 45.99e5}, {191.0, 45.0e5}};
  int succeeded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " Pa");
    const Outcome o = methanePt(c.T, c.P);
    EXPECT_TRUE(o.success != o.error);
    if (o.success) {
      EXPECT_LT(o.miss, 1e-8);
      ++succeeded;
    }
  }
  EXPECT_GE(succeeded, 2);
}

// The ideal liquid's density does not follow P: given exactly the compressed liquid's,
// no pressure is fixed, and given more, none exists: a vapour of 1e-8 beside the liquid,
// whose volume fixes a pressure 0.37 % (and 11 %) above the state, is no answer.
TEST_F(SolidBearing, WaterRtAtItsLiquidDensityIsNoWrongState) {
  struct Case {
    double T, P, denser, away;
  } const cases[] = {{647.1, 220.64e5, 1.0, 0.7},
                     {647.1, 220.64e5, 1.01, 0.7},
                     {450.0, 9.31e5, 1.0, 1.3},
                     {450.0, 9.31e5, 1.0, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K x" + std::to_string(c.denser) + " from x" +
                 std::to_string(c.away));
    const Outcome o = waterRt(c.T, c.P, c.denser, c.away);
    EXPECT_TRUE(o.success != o.error);
    if (o.success) {
      EXPECT_LT(o.miss, 1e-6);
    }
  }
}

// A PT state of the feed z flashed by the solid-bearing stream and by the solid-free stream
// of the same equation. A success of the solid-bearing one is wrong where a phase it holds
// is off its root (P_eos / P - 1 beyond 1e-8), where its molar volume or vapour fraction is
// not the solid-free stream's (1e-8), or where the solid-free stream has no answer.
struct AgainstSolidFree {
  bool answered = false, answeredWithout = false;
  std::string wrong;     // why the success is wrong; empty where it is none
  std::string messages;  // the errors of each stream that records one
};

AgainstSolidFree againstSolidFree(double T, double P, const std::vector<double>& z) {
  auto s = teststreams::pt("StreamKwongRedlichSoaveLiquidSolidVapor", P, T, z);
  auto ref = teststreams::pt("StreamKwongRedlichSoaveLiquidVapor", P, T, z);
  AgainstSolidFree a;
  a.answered = s->errors.value.empty();
  a.answeredWithout = ref->errors.value.empty();
  if (!a.answered) a.messages += " with solid: " + teststreams::messages(*s);
  if (!a.answeredWithout) a.messages += " without: " + teststreams::messages(*ref);
  if (!a.answered) return a;
  std::ostringstream text;
  text.precision(12);
  if (const double miss = rootMiss(*s, T, P); !(miss < 1e-8)) text << " P_eos/P - 1 " << miss;
  if (!a.answeredWithout) {
    text << " answered where the solid-free stream records an error";
  } else {
    const double v = total(*s).v.toDouble(), vref = total(*ref).v.toDouble();
    if (!(std::fabs(v / vref - 1.0) < 1e-8)) text << " v " << v << " against " << vref;
    if (!(std::fabs(teststreams::vapourFraction(*s) - teststreams::vapourFraction(*ref)) < 1e-8))
      text << " vapour fraction " << teststreams::vapourFraction(*s) << " against "
           << teststreams::vapourFraction(*ref);
  }
  a.wrong = text.str();
  return a;
}

struct SweepCounts {
  int states = 0, answered = 0, answeredWithout = 0;
  // The wrong successes, each named with why, the states one stream answers and the
  // other does not, named, and the states a stream leaves unanswered, with its errors.
  std::vector<std::string> wrong, differing, unanswered;
};

// Every feed over the (T, P) grid, P in bar.
SweepCounts sweepAgainstSolidFree(const std::vector<std::vector<double>>& feeds,
                                  const std::vector<double>& Ts, const std::vector<double>& Ps) {
  SweepCounts c;
  for (std::size_t f = 0; f < feeds.size(); ++f)
    for (const double T : Ts)
      for (const double P : Ps) {
        const AgainstSolidFree a = againstSolidFree(T, P * 1e5, feeds[f]);
        std::ostringstream name;
        name << "feed " << f << " at " << T << " K, " << P << " bar";
        ++c.states;
        c.answered += a.answered;
        c.answeredWithout += a.answeredWithout;
        if (!a.wrong.empty()) c.wrong.push_back(name.str() + ":" + a.wrong);
        if (a.answered != a.answeredWithout) c.differing.push_back(name.str());
        if (!a.messages.empty()) c.unanswered.push_back(name.str() + ":" + a.messages);
      }
  return c;
}

std::vector<double> steps(double from, double to, double step) {
  std::vector<double> v;
  for (double x = from; x <= to + 1e-9 * step; x += step) v.push_back(x);
  return v;
}

// Around the critical point, across the saturation line and into the compressed liquid
// whose vapour has no root (and the dense fluid past the critical temperature whose
// density lies beyond the vapour's branch): every state the solid-free stream answers is
// answered on its roots with the same state, and no other.
TEST_F(SolidBearing, MethaneNearItsCriticalPointSweep) {
  const SweepCounts c =
      sweepAgainstSolidFree({{1.0, 0.0}}, steps(185.0, 195.0, 1.0), steps(40.0, 50.0, 1.0));
  EXPECT_EQ(c.states, 121);
  EXPECT_EQ(c.wrong, std::vector<std::string>{});
  EXPECT_EQ(c.answeredWithout, 121);
  EXPECT_EQ(c.answered, 121);
  EXPECT_EQ(c.differing, std::vector<std::string>{});
}

// PH and PS on the enthalpy and entropy of each state (T in K, P in bar) of the solid-free
// stream, from fresh streams 30 K below and above: the trips made, those that came back
// (to the state's temperature within 1e-4 K on its molar volume within 1e-8), and the
// wrong successes named.
struct RoundTrips {
  int trips = 0, back = 0;
  std::vector<std::string> wrong;
};

RoundTrips methaneRoundTrips(const std::vector<double>& Ts, const std::vector<double>& Ps) {
  RoundTrips c;
  for (const double T : Ts)
    for (const double P : Ps) {
      auto ref = teststreams::pt("StreamKwongRedlichSoaveLiquidVapor", P * 1e5, T, {1.0, 0.0});
      EXPECT_EQ(teststreams::messages(*ref), "") << T << " K " << P << " bar";
      for (const char* mode : {"PH", "PS"})
        for (const double T0 : {T - 30.0, T + 30.0}) {
          auto s = teststreams::from("StreamKwongRedlichSoaveLiquidSolidVapor", mode, *ref, P * 1e5,
                                     T0, {1.0, 0.0});
          ++c.trips;
          if (!s->errors.value.empty()) continue;
          const double v = total(*s).v.toDouble(), vref = total(*ref).v.toDouble();
          if (std::fabs(s->T.toDouble() - T) <= 1e-4 && std::fabs(v / vref - 1.0) < 1e-8) {
            ++c.back;
            continue;
          }
          std::ostringstream text;
          text.precision(10);
          text << mode << " at " << T << " K, " << P << " bar from " << T0
               << " K: " << s->T.toDouble() << " K, v " << v << " against " << vref;
          c.wrong.push_back(text.str());
        }
    }
  return c;
}

// Methane at 185-195 K and 44 and 48 bar, the compressed liquid and the dense fluid beside
// the critical point: every PH and PS round trip comes back to the PT state (a stall such as
// "plateau" is a failure, and so is a dense fluid at 192 K and 48 bar that ends a few tenths
// of a millikelvin high).
TEST_F(SolidBearing, MethaneNearItsCriticalPointRoundTrips) {
  const RoundTrips c = methaneRoundTrips(steps(185.0, 195.0, 1.0), {44.0, 48.0});
  EXPECT_EQ(c.trips, 11 * 2 * 4);
  EXPECT_EQ(c.back, c.trips);
  EXPECT_EQ(c.wrong, std::vector<std::string>{});
}

// The same at every bar from 40 to 50 (about 20 s).
TEST_F(SolidBearing, DISABLED_MethaneNearItsCriticalPointRoundTripsFine) {
  const RoundTrips c = methaneRoundTrips(steps(185.0, 195.0, 1.0), steps(40.0, 50.0, 1.0));
  EXPECT_EQ(c.trips, 11 * 11 * 4);
  EXPECT_EQ(c.back, c.trips);
  EXPECT_EQ(c.wrong, std::vector<std::string>{});
}

// One phase whose other phase has no root of its kind at the state: compressed liquid
// methane below its critical temperature beyond the vapour's spinodal, a light fluid just
// above it beyond the liquid's, and the dense fluid above it that the phase split names
// vapour, at a density beyond the vapour's branch (b/v 0.3135 at 192 K against the branch's
// 0.3119). Each is that one phase on its root with the fraction on its bound, its absent
// phase held at its branch's end rather than on the equation's substitute density, and
// its volume that of the stream without a solid at the same state.
TEST_F(SolidBearing, MethaneOnePhaseWhoseOtherPhaseHasNoRoot) {
  struct Case {
    double T, P, fraction;  // K, Pa, vapour fraction
  } const cases[] = {{185.0, 45e5, 0.0}, {188.0, 45e5, 0.0}, {191.0, 40e5, 1.0},
                     {191.0, 48e5, 1.0}, {191.0, 55e5, 1.0}, {192.0, 49e5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " Pa");
    auto s = teststreams::pt("StreamKwongRedlichSoaveLiquidSolidVapor", c.P, c.T, {1.0, 0.0});
    EXPECT_EQ(teststreams::messages(*s), "");
    auto without = teststreams::pt("StreamKwongRedlichSoaveLiquidVapor", c.P, c.T, {1.0, 0.0});
    ASSERT_EQ(teststreams::messages(*without), "");
    EXPECT_NEAR(total(*s).v.toDouble() / total(*without).v.toDouble(), 1.0, 1e-9);
    EXPECT_EQ(dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction.toDouble(), c.fraction);
    EXPECT_LT(rootMiss(*s, c.T, c.P), 1e-8);
  }
}

// RT of water at 1 to 1.5 times its compressed liquid's density from 300 to 640 K,
// started below and above: no success on a wrong pressure or none that exists.
TEST_F(SolidBearing, WaterRtDenseSweep) {
  int wrong = 0, total = 0, errors = 0;
  for (double T = 300.0; T <= 640.0; T += 20.0) {
    const double Psat = components[1]->kvli(Value(T, "K"), Value(1e5, "Pa")).toDouble() * 1e5;
    for (const double denser : {1.0, 1.01, 1.1, 1.5})
      for (const double away : {0.7, 1.3}) {
        const Outcome o = waterRt(T, 1.01 * Psat, denser, away);
        ++total;
        errors += o.error;
        if (o.success && !(o.miss < 1e-6)) {
          ++wrong;
          ADD_FAILURE() << T << " K x" << denser << " from x" << away << ": miss " << o.miss;
        }
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(total, 18 * 8);
  EXPECT_EQ(errors, total);
}

// The kernel's feed (CO2, CH4, H2O, N2, O2) with no solid: the stream is the liquid-vapour
// one of the same equation, and a flash of it ends on the same split, not on any end its
// residuals meet: at 400 K and 100 bar, where 1.8 % of the feed condenses (mostly water), an
// all-vapour end (H 6.4e5 J/kmol above the split's) meets them too, and so does a PH on the
// split's enthalpy at 406.695 K.
class SolidBearingKernelFeed : public teststreams::WithKernelComponents {};

TEST_F(SolidBearingKernelFeed, EndsOnTheSplitOfTheStreamWithoutSolid) {
  const char* const lsv = "StreamKwongRedlichSoaveLiquidSolidVapor";
  const char* const lv = "StreamKwongRedlichSoaveLiquidVapor";
  struct Case {
    double P, T;
  } const cases[] = {{100e5, 400.0}, {40e5, 320.0}, {10e5, 400.0}, {100e5, 550.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.P) + " Pa " + std::to_string(c.T) + " K");
    auto ref = teststreams::pt(lv, c.P, c.T, teststreams::kernelFeed);
    ASSERT_EQ(teststreams::messages(*ref), "");
    auto s = teststreams::pt(lsv, c.P, c.T, teststreams::kernelFeed);
    ASSERT_EQ(teststreams::messages(*s), "");
    EXPECT_NEAR(teststreams::vapourFraction(*s), teststreams::vapourFraction(*ref), 1e-8);
    EXPECT_NEAR(total(*s).H.toDouble() / total(*ref).H.toDouble(), 1.0, 1e-9);
    for (const double T0 : {c.T - 100.0, c.T + 100.0}) {
      auto f = teststreams::from(lsv, "PH", *ref, c.P, T0, teststreams::kernelFeed);
      EXPECT_EQ(teststreams::messages(*f), "") << "from " << T0;
      EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4) << "from " << T0;
    }
  }
}

}  // namespace

namespace {

// At a vapour fraction of 0 and 100 bar the kernel's feed has no bubble point near 230 K;
// equal fugacities also hold at 278.18 K with both phases the feed on one root (every
// K-value 1), which is no split: that flash fails. At a vapour fraction of 1 the flash finds
// the dew point, 413.0667 K, a split of two distinct phases.
TEST_F(SolidBearingKernelFeed, SpecifiedFractionIsNoSplitOfOnePhaseWithItself) {
  struct Case {
    double alfa;
    bool state;
    double T;  // K, of the state found
  } const cases[] = {{0.0, false, 0.0}, {1.0, true, 413.0667}};
  int splits = 0, failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("vapour fraction " + std::to_string(c.alfa));
    auto s = teststreams::createStream<StreamSolidVlTx>("StreamKwongRedlichSoaveLiquidSolidVapor",
                                                        Defaults("S", "solid-bearing"));
    setFeed(*s, 100e5, 230.0, 0.001, teststreams::kernelFeed);
    s->Vphase->fraction = Value(c.alfa);
    s->flashoption = std::string("PA");
    s->go(Calculatable::sequential, 0);
    EXPECT_EQ(s->outcome().succeeded(), c.state) << teststreams::messages(*s);
    EXPECT_EQ(s->errors.value.empty(), s->outcome().succeeded()) << teststreams::messages(*s);
    if (!s->outcome().succeeded()) {
      ++failures;
      continue;
    }
    double largest = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i)
      largest = std::max(largest, std::fabs(std::log(s->kvalues()[i].toDouble())));
    EXPECT_GT(largest, 1e-3);
    EXPECT_NEAR(s->T.toDouble(), c.T, 1e-3);
    EXPECT_EQ(s->Vphase->fraction.toDouble(), c.alfa);
    ++splits;
  }
  EXPECT_EQ(splits, 1);
  EXPECT_EQ(failures, 1);
}

}  // namespace

namespace {

// Methane, pure and with a little CO2 or N2, from 150 to 200 K and 20 to 60 bar: the cold
// liquid, the saturation line and the critical region of each feed. No solid is held, and
// the solid-bearing stream answers each state the solid-free stream answers, with its state.
const std::vector<double> methaneKernelOrder = {0.0, 1.0, 0.0, 0.0, 0.0};
const std::vector<double> methaneCo2 = {0.03, 0.97, 0.0, 0.0, 0.0};
const std::vector<double> methaneN2 = {0.0, 0.97, 0.0, 0.03, 0.0};

// Methane with N2 as a cold liquid, a vapour and, past the critical temperature, a fluid
// that both phases hold on one root with every K-value 1: each is one phase, exactly, with
// no trace of the other beside it. Its volume is the present phase's, and that of the
// one-phase stream of the same kind at the same state (a trace taken into the totals with
// its own volume moves v by 2.6e-8 to 7.2e-7).
TEST_F(SolidBearingKernelFeed, MethaneWithN2IsOnePhaseWithNoTraceBesideIt) {
  struct Case {
    double T, P, n2, fraction;  // K, Pa, N2 fraction, vapour fraction
  } const cases[] = {{150.0, 20e5, 0.03, 0.0}, {185.0, 40e5, 0.03, 1.0}, {191.0, 49e5, 0.01, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " Pa");
    const std::vector<double> z = {0.0, 1.0 - c.n2, 0.0, c.n2, 0.0};
    auto s = teststreams::pt("StreamKwongRedlichSoaveLiquidSolidVapor", c.P, c.T, z);
    EXPECT_EQ(teststreams::messages(*s), "");
    EXPECT_EQ(s->Fraction(PhaseIndex::vapor, false).toDouble(), c.fraction);
    EXPECT_LT(rootMiss(*s, c.T, c.P), 1e-8);
    const bool vapour = c.fraction == 1.0;
    const auto& present =
        dynamic_cast<Phase::MassMolarProperties&>(s->at(vapour ? "Vphase" : "Lphase"));
    EXPECT_NEAR(total(*s).v.toDouble() / present.v.toDouble(), 1.0, 1e-12);
    auto alone = teststreams::pt(
        vapour ? "StreamKwongRedlichSoaveVapor" : "StreamKwongRedlichSoaveLiquid", c.P, c.T, z);
    ASSERT_EQ(teststreams::messages(*alone), "");
    EXPECT_NEAR(total(*s).v.toDouble() / total(*alone).v.toDouble(), 1.0, 1e-9);
  }
}

TEST_F(SolidBearingKernelFeed, MethaneWithLittleCo2OrN2AcrossItsCriticalRegionSweep) {
  const SweepCounts c = sweepAgainstSolidFree({methaneKernelOrder, methaneCo2, methaneN2},
                                              steps(150.0, 200.0, 5.0), steps(20.0, 60.0, 5.0));
  EXPECT_EQ(c.states, 3 * 11 * 9);
  EXPECT_EQ(c.wrong, std::vector<std::string>{});
  EXPECT_EQ(c.unanswered, std::vector<std::string>{});
  EXPECT_EQ(c.answeredWithout, c.states);
  EXPECT_EQ(c.answered, c.states);
  EXPECT_EQ(c.differing, std::vector<std::string>{});
}

// The same at every kelvin and bar, with 1 % and 5 % of CO2 or N2 (about 2 minutes).
TEST_F(SolidBearingKernelFeed, DISABLED_MethaneWithCo2OrN2AcrossItsCriticalRegionFineSweep) {
  const SweepCounts c = sweepAgainstSolidFree({methaneKernelOrder,
                                               {0.01, 0.99, 0.0, 0.0, 0.0},
                                               {0.05, 0.95, 0.0, 0.0, 0.0},
                                               {0.0, 0.99, 0.0, 0.01, 0.0},
                                               {0.0, 0.95, 0.0, 0.05, 0.0}},
                                              steps(150.0, 200.0, 1.0), steps(20.0, 60.0, 1.0));
  EXPECT_EQ(c.states, 5 * 51 * 41);
  EXPECT_EQ(c.wrong, std::vector<std::string>{});
  EXPECT_EQ(c.unanswered, std::vector<std::string>{});
  EXPECT_EQ(c.answeredWithout, c.states);
  EXPECT_EQ(c.answered, c.answeredWithout);
  EXPECT_EQ(c.differing, std::vector<std::string>{});
}

}  // namespace

// A stream calculated again after an input change gives what a fresh stream calculated once
// with the same inputs gives (the fresh one started at the temperature the repeated one
// holds): T and the vapour fraction to the flash's tolerance, or an error where the fresh
// one has one.
// Nothing a flash decides (a phase held absent, a split held beyond its bound) outlives it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/Stream.h"

using Orvan::Utility::PhaseIndex;
using teststreams::createStream;
using teststreams::setFeed;
using teststreams::total;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
constexpr double P30 = 30e5;

// One input change: a mode and its value (T in K for PT, the vapour fraction for PA, the
// temperature of the PT state whose enthalpy or entropy a PH or PS asks for).
struct Step {
  const char* mode;
  double value;
};

double vapourFraction(Stream& s) {
  Phase::Mass* v = s.findPhase(PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

std::unique_ptr<Stream> make(const std::string& type, double T) {
  auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "repeat test"));
  setFeed(*s, P30, T, 0.001, naturalGas);
  return s;
}

// Sets the step's specification on s, which holds the start temperature.
void specify(Stream& s, const std::string& type, const Step& step) {
  const std::string mode = step.mode;
  s.P = Value(P30, "Pa");
  if (mode == "PT") {
    s.T = Value(step.value, "K");
  } else if (mode == "PA") {
    s.findPhase(PhaseIndex::vapor)->fraction = Value(step.value);
  } else {
    auto ref = make(type, step.value);
    ref->go(Calculatable::sequential, 0);
    total(s).H = total(*ref).H;
    total(s).S = total(*ref).S;
  }
  s.flashoption = mode;
}

bool failed(const Stream& s) { return !s.errors.value.empty(); }

// Two solves of one split from different starts end within the flash's own tolerance of
// each other: its residuals meet 1e-8, which leaves a two-phase split's fraction a few 1e-8
// apart (SRK at 180 K: 2.8e-8).
constexpr double fractionTolerance = 1e-7;
// A PH or PS meets its specification to a relative 1e-8, which leaves T within about that.
constexpr double temperatureTolerance = 1e-8;

// The repeated stream against a fresh one at every step; returns the steps that differ.
std::vector<std::string> differences(const std::string& type, const std::vector<Step>& steps) {
  std::vector<std::string> out;
  auto repeated = make(type, steps.front().value);
  for (const Step& step : steps) {
    auto fresh = make(type, repeated->T.toDouble());
    specify(*fresh, type, step);
    fresh->go(Calculatable::sequential, 0);
    specify(*repeated, type, step);
    // As a caller does before every calculation.
    repeated->resetErrors();
    repeated->go(Calculatable::sequential, 0);
    const bool same = failed(*fresh)
                          ? failed(*repeated)
                          : !failed(*repeated) &&
                                std::fabs(repeated->T.toDouble() - fresh->T.toDouble()) <=
                                    temperatureTolerance * fresh->T.toDouble() &&
                                std::fabs(vapourFraction(*repeated) - vapourFraction(*fresh)) <=
                                    fractionTolerance;
    if (!same) {
      std::ostringstream text;
      text.precision(10);
      text << type << " " << step.mode << " " << step.value << ": repeated "
           << repeated->T.toDouble() << " K, " << vapourFraction(*repeated)
           << (failed(*repeated) ? " (error)" : "") << "; fresh " << fresh->T.toDouble() << " K, "
           << vapourFraction(*fresh) << (failed(*fresh) ? " (error)" : "") << "\n"
           << teststreams::messages(*repeated);
      out.push_back(text.str());
    }
  }
  return out;
}

// PC-SAFT with Gross and Sadowski's non-associating parameters for the kernel's components.
class StreamRepeat : public teststreams::WithPcsaftKernel {};

// A natural gas at 30 bar: all vapour at 200 K, 0.100134 vapour at 175 K, its bubble point
// at 174.07 K. PT across the dew point, PA at the bounds after a two-phase PT, PH and PS
// from both sides: each repeated flash agrees with a fresh stream's.
TEST_F(StreamRepeat, AcrossPhaseBoundariesEqualsAFreshStream) {
  const std::vector<Step> steps = {{"PT", 200.0}, {"PT", 175.0}, {"PA", 0.0},   {"PT", 180.0},
                                   {"PA", 1.0},   {"PT", 170.0}, {"PH", 185.0}, {"PT", 200.0},
                                   {"PS", 176.0}, {"PA", 0.5},   {"PT", 195.0}, {"PH", 172.0}};
  const char* const types[] = {"StreamIdealLiquidVapor",
                               "StreamPengRobinsonLiquidVapor",
                               "StreamKwongRedlichSoaveLiquidVapor",
                               "StreamPcsaftLiquidVapor",
                               "StreamIdealLiquidSolidVapor",
                               "StreamKwongRedlichSoaveLiquidSolidVapor"};
  std::vector<std::string> all;
  for (const char* type : types) {
    SCOPED_TRACE(type);
    for (const std::string& d : differences(type, steps)) all.push_back(d);
  }
  std::string listed;
  for (const std::string& d : all) listed += d + "\n";
  EXPECT_EQ(all.size(), 0u) << listed;
}

// The lone stream's PA at a bound after a two-phase PT: the bubble point at 30 bar, 174.07 K,
// as a fresh stream finds it.
TEST_F(StreamRepeat, BubblePointAfterATwoPhaseState) {
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                           "StreamPcsaftLiquidVapor"}) {
    SCOPED_TRACE(type);
    auto s = make(type, 175.0);
    s->go(Calculatable::sequential, 0);
    ASSERT_FALSE(failed(*s)) << teststreams::messages(*s);
    ASSERT_GT(vapourFraction(*s), 0.0);
    ASSERT_LT(vapourFraction(*s), 1.0);
    auto fresh = make(type, 175.0);
    for (Stream* x : {s.get(), fresh.get()}) {
      x->findPhase(PhaseIndex::vapor)->fraction = Value(0.0);
      x->flashoption = std::string("PA");
      x->go(Calculatable::sequential, 0);
    }
    ASSERT_FALSE(failed(*fresh)) << teststreams::messages(*fresh);
    EXPECT_FALSE(failed(*s)) << teststreams::messages(*s);
    EXPECT_NEAR(s->T.toDouble(), fresh->T.toDouble(), 1e-9 * 174.0);
  }
}

}  // namespace

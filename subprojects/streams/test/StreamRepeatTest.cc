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
  // A PH or PS on the state of a PA flash at the vapour fraction value.
  bool fromFraction = false;
  // The pressure, Pa, where not the feed's.
  double P = 0.0;
};

double vapourFraction(Stream& s) {
  Phase::Mass* v = s.findPhase(PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

// A stream type on a component set: its feed, its pressure and a start temperature within
// its two-phase range (where a PH or PS step's reference is a PA state).
struct Feed {
  const std::vector<double>* z;
  double P, Tmid;
};

const Feed kernelGas{&naturalGas, P30, 178.0};

std::unique_ptr<Stream> make(const std::string& type, double T, const Feed& feed = kernelGas) {
  auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "repeat test"));
  setFeed(*s, feed.P, T, 0.001, *feed.z);
  return s;
}

// Sets the step's specification on s, which holds the start temperature.
void specify(Stream& s, const std::string& type, const Step& step, const Feed& feed = kernelGas) {
  const std::string mode = step.mode;
  const double P = step.P > 0.0 ? step.P : feed.P;
  s.P = Value(P, "Pa");
  if (mode == "PT") {
    s.T = Value(step.value, "K");
  } else if (mode == "PA") {
    s.findPhase(PhaseIndex::vapor)->fraction = Value(step.value);
  } else {
    // The reference state of a PH or PS: PT at the step's temperature, or PA at its vapour
    // fraction for a step marked so.
    auto ref = make(type, step.fromFraction ? feed.Tmid : step.value, feed);
    ref->P = Value(P, "Pa");
    if (step.fromFraction) {
      ref->findPhase(PhaseIndex::vapor)->fraction = Value(step.value);
      ref->flashoption = std::string("PA");
    }
    ref->go(Calculatable::sequential, 0);
    EXPECT_TRUE(ref->errors.value.empty()) << type << " reference of " << mode << " " << step.value
                                           << ": " << teststreams::messages(*ref);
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

// What a chain of steps found: the steps where the repeated stream differs from the fresh
// one, and where the fresh one ended: all vapour, split, all liquid or with an error.
struct Chain {
  std::vector<std::string> differ;
  int vapour = 0, split = 0, liquid = 0, failed = 0;
};

// The repeated stream against a fresh one at every step.
Chain differences(const std::string& type, const std::vector<Step>& steps,
                  const Feed& feed = kernelGas) {
  Chain out;
  auto repeated = make(type, steps.front().value, feed);
  for (const Step& step : steps) {
    auto fresh = make(type, repeated->T.toDouble(), feed);
    specify(*fresh, type, step, feed);
    fresh->go(Calculatable::sequential, 0);
    specify(*repeated, type, step, feed);
    // As a caller does before every calculation.
    repeated->resetErrors();
    repeated->go(Calculatable::sequential, 0);
    const double a = vapourFraction(*fresh);
    failed(*fresh) ? ++out.failed : a >= 1.0 ? ++out.vapour : a <= 0.0 ? ++out.liquid : ++out.split;
    const bool same = failed(*fresh)
                          ? failed(*repeated)
                          : !failed(*repeated) &&
                                std::fabs(repeated->T.toDouble() - fresh->T.toDouble()) <=
                                    temperatureTolerance * fresh->T.toDouble() &&
                                std::fabs(vapourFraction(*repeated) - a) <= fractionTolerance;
    if (!same) {
      std::ostringstream text;
      text.precision(10);
      text << type << " " << step.mode << " " << step.value << " at " << repeated->P.toDouble()
           << " Pa: repeated " << repeated->T.toDouble() << " K, " << vapourFraction(*repeated)
           << (failed(*repeated) ? " (error)" : "") << "; fresh " << fresh->T.toDouble() << " K, "
           << a << (failed(*fresh) ? " (error)" : "") << "\n"
           << teststreams::messages(*repeated);
      out.differ.push_back(text.str());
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
    for (const std::string& d : differences(type, steps).differ) all.push_back(d);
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

// The component sets of the stream types, one installed at a time, with PC-SAFT's
// parameters where the set needs them.
class StreamRepeatEveryType : public testing::Test {
protected:
  void use(teststreams::Set set) {
    teststreams::install(set);
    if (set == teststreams::Set::pcsaft) holder_ = teststreams::pcsaftParameters();
    set_ = set;
    installed_ = true;
  }
  void drop() {
    holder_.reset();
    if (installed_) teststreams::uninstall(set_);
    installed_ = false;
  }
  void TearDown() override { drop(); }
  orvantesting::ScopedComponents scoped_;
  std::unique_ptr<Stream> holder_;
  teststreams::Set set_ = teststreams::Set::kernel;
  bool installed_ = false;
};

// GERG-2004's order: CH4, N2, CO2 first.
std::vector<double> gergGas() {
  std::vector<double> x(18, 0.0);
  x[0] = 0.9, x[1] = 0.05, x[2] = 0.05;
  return x;
}
const std::vector<double> gasOfGerg = gergGas();
const std::vector<double> aqueous = {0.7, 0.2, 0.1};
const std::vector<double> pureWater = {1.0};

// The kernel's steps: the gas's dew point near 190 K, its bubble point near 174 K.
const std::vector<Step> gasSteps = {{"PT", 200.0}, {"PT", 175.0}, {"PA", 0.0},   {"PT", 180.0},
                                    {"PA", 1.0},   {"PT", 170.0}, {"PH", 185.0}, {"PT", 200.0},
                                    {"PS", 176.0}, {"PA", 0.5},   {"PT", 195.0}, {"PH", 172.0},
                                    {"PS", 168.0}, {"PT", 186.0}, {"PH", 205.0}};
// The aqueous mixture's: its dew point near 365 K, its bubble point near 353 K.
const std::vector<Step> aqueousSteps = {{"PT", 380.0}, {"PT", 358.0}, {"PA", 0.0},   {"PT", 362.0},
                                        {"PA", 1.0},   {"PT", 345.0}, {"PH", 363.0}, {"PT", 380.0},
                                        {"PS", 356.0}, {"PA", 0.5},   {"PT", 375.0}, {"PH", 350.0},
                                        {"PS", 340.0}, {"PT", 364.0}, {"PH", 385.0}};
// Pure water's: a split only at 372.756 K, reached by PA and by PH and PS on PA states.
const std::vector<Step> waterSteps = {
    {"PT", 390.0},      {"PT", 360.0}, {"PA", 0.5},        {"PT", 380.0},
    {"PA", 0.0},        {"PT", 350.0}, {"PH", 0.3, true},  {"PT", 390.0},
    {"PS", 0.7, true},  {"PA", 1.0},   {"PT", 365.0},      {"PH", 400.0},
    {"PS", 0.05, true}, {"PS", 355.0}, {"PH", 0.95, true}, {"PT", 372.0}};

// The same across the boundaries by the pressure as well.
const std::vector<Step> gasPressureSteps = {{"PT", 180.0, false, 10e5},
                                            {"PT", 180.0},
                                            {"PT", 180.0, false, 60e5},
                                            {"PH", 180.0, false, 10e5},
                                            {"PS", 175.0},
                                            {"PA", 0.5, false, 10e5},
                                            {"PA", 0.0, false, 20e5},
                                            {"PT", 200.0, false, 5e5},
                                            {"PA", 1.0, false, 40e5},
                                            {"PH", 172.0, false, 40e5},
                                            {"PT", 170.0},
                                            {"PS", 185.0, false, 5e5}};
const std::vector<Step> aqueousPressureSteps = {{"PT", 360.0, false, 0.5e5},
                                                {"PT", 360.0},
                                                {"PT", 360.0, false, 2e5},
                                                {"PH", 355.0, false, 0.5e5},
                                                {"PS", 360.0, false, 2e5},
                                                {"PA", 0.5, false, 0.5e5},
                                                {"PA", 0.0, false, 2e5},
                                                {"PT", 390.0, false, 0.2e5},
                                                {"PA", 1.0, false, 3e5},
                                                {"PH", 350.0},
                                                {"PT", 340.0},
                                                {"PS", 365.0, false, 0.3e5}};
const std::vector<Step> waterPressureSteps = {{"PT", 372.0, false, 0.9e5},
                                              {"PT", 372.0, false, 1.1e5},
                                              {"PA", 0.5, false, 2e5},
                                              {"PH", 0.3, true, 0.5e5},
                                              {"PT", 380.0},
                                              {"PS", 0.6, true, 5e5},
                                              {"PA", 0.0, false, 0.3e5},
                                              {"PT", 300.0},
                                              {"PA", 1.0, false, 10e5},
                                              {"PH", 400.0, false, 2e5},
                                              {"PS", 0.5, true}};

// Shorter chains of the same kinds for the test CI runs: each boundary crossed by PT, both
// ends and a split by PA, PH and PS on each side, and a change of pressure.
const std::vector<Step> gasShort = {{"PT", 200.0},
                                    {"PT", 175.0},
                                    {"PA", 0.0},
                                    {"PT", 170.0},
                                    {"PA", 1.0},
                                    {"PH", 180.0},
                                    {"PS", 168.0},
                                    {"PT", 180.0, false, 10e5},
                                    {"PA", 0.5, false, 10e5},
                                    {"PH", 205.0}};
const std::vector<Step> aqueousShort = {{"PT", 380.0},
                                        {"PT", 358.0},
                                        {"PA", 0.0},
                                        {"PT", 345.0},
                                        {"PA", 1.0},
                                        {"PH", 362.0},
                                        {"PS", 340.0},
                                        {"PT", 360.0, false, 0.5e5},
                                        {"PA", 0.5, false, 2e5},
                                        {"PH", 385.0}};
const std::vector<Step> waterShort = {{"PT", 390.0},
                                      {"PT", 360.0},
                                      {"PA", 0.5},
                                      {"PH", 0.3, true},
                                      {"PA", 0.0},
                                      {"PT", 372.0, false, 0.9e5},
                                      {"PS", 0.6, true, 5e5},
                                      {"PA", 1.0, false, 10e5},
                                      {"PH", 400.0, false, 2e5},
                                      {"PT", 350.0}};

struct Family {
  const char* type;
  teststreams::Set set;
  Feed feed;
  const std::vector<Step>* steps;
  const std::vector<Step>* byPressure;
  const std::vector<Step>* shortChain;
};

// What the chains of every type found.
struct TypeCounts {
  int steps = 0, differ = 0, failed = 0;
  std::string listed;
};

// Runs every type's full chains, or its short one.
class StreamRepeatEveryTypeChains : public StreamRepeatEveryType {
protected:
  TypeCounts run(bool full) {
    using teststreams::Set;
    const Feed gas{&naturalGas, P30, 178.0};
    const Feed gerg{&gasOfGerg, P30, 178.0};
    const Feed activity{&aqueous, 1e5, 359.0};
    const Feed water{&pureWater, 1e5, 372.0};
    const Family families[] = {
        {"StreamIdealLiquidVapor", Set::kernel, gas, &gasSteps, &gasPressureSteps, &gasShort},
        {"StreamNrtl1LiquidVapor", Set::activity, activity, &aqueousSteps, &aqueousPressureSteps,
         &aqueousShort},
        {"StreamNrtl2LiquidVapor", Set::activity, activity, &aqueousSteps, &aqueousPressureSteps,
         &aqueousShort},
        {"StreamUnifacLiquidVapor", Set::activity, activity, &aqueousSteps, &aqueousPressureSteps,
         &aqueousShort},
        {"StreamKwongRedlichSoaveLiquidVapor", Set::kernel, gas, &gasSteps, &gasPressureSteps,
         &gasShort},
        {"StreamPengRobinsonLiquidVapor", Set::kernel, gas, &gasSteps, &gasPressureSteps,
         &gasShort},
        {"StreamPcsaftLiquidVapor", Set::pcsaft, gas, &gasSteps, &gasPressureSteps, &gasShort},
        {"StreamGerg2004LiquidVapor", Set::gerg, gerg, &gasSteps, &gasPressureSteps, &gasShort},
        {"StreamIdealLiquidSolidVapor", Set::kernel, gas, &gasSteps, &gasPressureSteps, &gasShort},
        {"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, gas, &gasSteps, &gasPressureSteps,
         &gasShort},
        {"StreamNrtl1LiquidSolidVapor", Set::activity, activity, &aqueousSteps,
         &aqueousPressureSteps, &aqueousShort},
        {"StreamNrtl2LiquidSolidVapor", Set::activity, activity, &aqueousSteps,
         &aqueousPressureSteps, &aqueousShort},
        {"StreamIapwsLiquidVapor", Set::water, water, &waterSteps, &waterPressureSteps,
         &waterShort},
    };
    TypeCounts n;
    for (const Family& f : families) {
      SCOPED_TRACE(f.type);
      use(f.set);
      std::vector<const std::vector<Step>*> chains = {f.shortChain};
      if (full) chains = {f.steps, f.byPressure};
      int vapour = 0, split = 0, liquid = 0;
      for (const std::vector<Step>* chain : chains) {
        const Chain c = differences(f.type, *chain, f.feed);
        n.steps += static_cast<int>(chain->size());
        n.differ += static_cast<int>(c.differ.size());
        n.failed += c.failed;
        vapour += c.vapour, split += c.split, liquid += c.liquid;
        for (const std::string& d : c.differ) n.listed += d + "\n";
      }
      drop();
      EXPECT_GT(vapour, 0);
      EXPECT_GT(split, 0);
      EXPECT_GT(liquid, 0);
    }
    return n;
  }
};

// Each registered stream type with a vapour beside a liquid (and an inert solid in the
// twins) on a component set it is made for, taken across its dew and bubble points by PT,
// to its ends and between them by PA, and by PH and PS on states of both sides and of the
// split: the kernel's natural gas at 30 bar (GERG-2004 on its own components: bubble point
// 173.86 K, dew point 189.07 K), water with methanol and ethanol 0.7/0.2/0.1 at 1 bar on the
// activity models (NRTL 1: 353.38 K and 364.91 K) and pure water at 1 bar on IAPWS-95
// (372.756 K, where a PH or PS on a split names a PA state). Every repeated flash agrees
// with a fresh stream's, and every chain reaches all vapour, a split and all liquid.
TEST_F(StreamRepeatEveryTypeChains, AcrossPhaseBoundariesEqualsAFreshStream) {
  const TypeCounts n = run(false);
  EXPECT_EQ(n.steps, 130);
  EXPECT_EQ(n.differ, 0) << n.listed;
  EXPECT_EQ(n.failed, 0);
}

// The full chains, by the specification alone and with the pressure (half a minute).
TEST_F(StreamRepeatEveryTypeChains, DISABLED_AcrossPhaseBoundariesSweptEqualsAFreshStream) {
  const TypeCounts n = run(true);
  EXPECT_EQ(n.steps, 351);
  EXPECT_EQ(n.differ, 0) << n.listed;
  EXPECT_EQ(n.failed, 0);
}

// PA from a state of one phase: from water or steam at 1 bar and each of Ts, PA at each of
// the fractions and pressures, each pair once on one stream and once on a fresh stream.
struct PairCounts {
  int pairs = 0, differ = 0, wrongSuccesses = 0, failed = 0;
  std::string listed;
};

PairCounts saturationAfterOnePhase(const std::vector<double>& Ts, const std::vector<double>& as,
                                   const std::vector<double>& Ps) {
  const Feed water{&pureWater, 1e5, 372.0};
  PairCounts n;
  for (double T : Ts)
    for (double a : as)
      for (double P : Ps) {
        const Chain c =
            differences("StreamIapwsLiquidVapor", {{"PT", T}, {"PA", a, false, P}}, water);
        ++n.pairs;
        n.differ += static_cast<int>(c.differ.size());
        n.failed += c.failed;
        for (const std::string& d : c.differ) {
          // A repeat that recorded no error where it differs is a wrong success.
          if (d.find("(error)") == std::string::npos) ++n.wrongSuccesses;
          n.listed += d + "\n";
        }
      }
  return n;
}

// Water at 1 bar and 300 K, then PA at 10 bar: a fresh stream ends at the saturation,
// 453.028 K. From the liquid the stream holds, the PA solve ends at 502.575 K with the
// vapour on its unstable root; from steam at 700 K, PA 1 at 1 bar meets the split's
// equations at 700 K, both phases the one fluid, which is no saturation either. From water
// and steam at 300 K and 700 K, PA at each end at 1, 10 and 150 bar: 12 pairs, each the
// fresh stream's answer, none a wrong success.
TEST_F(StreamRepeatEveryType, IapwsSaturationAfterASingleState) {
  use(teststreams::Set::water);
  const PairCounts n = saturationAfterOnePhase({300.0, 700.0}, {0.0, 1.0}, {1e5, 10e5, 150e5});
  EXPECT_EQ(n.pairs, 12);
  EXPECT_EQ(n.differ, 0) << n.listed;
  EXPECT_EQ(n.wrongSuccesses, 0);
  EXPECT_EQ(n.failed, 0);
}

// The same from 300 K to 700 K, at each end and midway, from 0.05 bar to 210 bar: 108 pairs
// (ten seconds).
TEST_F(StreamRepeatEveryType, DISABLED_IapwsSaturationAfterASingleStateSwept) {
  use(teststreams::Set::water);
  const PairCounts n =
      saturationAfterOnePhase({300.0, 350.0, 372.0, 400.0, 500.0, 700.0}, {0.0, 0.5, 1.0},
                              {0.05e5, 1e5, 10e5, 50e5, 150e5, 210e5});
  EXPECT_EQ(n.pairs, 108);
  EXPECT_EQ(n.differ, 0) << n.listed;
  EXPECT_EQ(n.wrongSuccesses, 0);
  EXPECT_EQ(n.failed, 0);
}

}  // namespace

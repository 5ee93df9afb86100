// A compressor (an expander where its outlet pressure lies below the inlet's) and a pipe in
// a sheet, calculated again after an input change that takes the outlet across the dew
// point and back, give what a fresh sheet calculated once at the new input gives, in every
// mode of calculation: the outlet's temperature and pressure to 1e-9 relative, its vapour
// fraction to 1e-7 and the unit's power or pressure drop to 1e-7 relative, or an error where
// the fresh sheet has one. The looser two are the flash's tolerance: in sequential passes the
// compressor's isentropic and outlet flashes are the streams' own, which meet their residuals
// to 1e-8 from whatever start (a repeat's fraction lies up to 3e-9 from the fresh one, its
// power 2.3e-8 of itself: the difference of two enthalpy flows thirty times larger).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RepeatModes.h"
#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/KernelPcsaft.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/Pipe.h"

using namespace usersheets;
using testflowsheet::Mode;
using testflowsheet::modes;
using testflowsheet::WithSheet;

namespace {

// The kernel's components with their PC-SAFT parameters.
class PressureUnitsRepeat : public testflowsheet::WithPcsaftSheet {};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
constexpr double feedP = 30e5, feedT = 200.0;  // Pa, K
constexpr double feedFlow = 0.02;              // kmol/s

// The input a case changes: the feed's temperature or flow, the compressor's outlet pressure
// or the pipe's heat loss ("duty").
enum class Input { feedT, outletP, duty, feedFlow };

const char* const PR = "StreamPengRobinsonLiquidVapor";
const char* const SRK = "StreamKwongRedlichSoaveLiquidVapor";
const char* const PCSAFT = "StreamPcsaftLiquidVapor";
const char* const IDEAL = "StreamIdealLiquidVapor";

struct Case {
  const char* unit;  // "Compressor" or "Pipe"
  const char* stream;
  Input input;
  std::vector<double> chain;  // the input's values, the first calculated first
  // Differences are counted by the test, not reported one by one.
  bool admitsDifferences = false;
};

Compressor& compressor(FlowSheet& fs) { return dynamic_cast<Compressor&>(fs.at("U")); }
Pipe& pipe(FlowSheet& fs) { return dynamic_cast<Pipe&>(fs.at("U")); }
bool isCompressor(const Case& c) { return std::string(c.unit) == "Compressor"; }

// Sets the case's input to value; the feed takes its state again, as a caller sets it.
void apply(FlowSheet& fs, const Case& c, double value) {
  double T = feedT, flow = feedFlow;
  switch (c.input) {
    case Input::feedFlow: flow = value; break;
    case Input::feedT: T = value; break;
    case Input::outletP: compressor(fs).P = Value(value, "Pa"); break;
    case Input::duty: pipe(fs).duty = Value(value, "W"); break;
  }
  testrouting::setState(s(fs, "FEED"), feedP, T, flow, naturalGas);
}

// FEED (30 bar, 200 K unless the case sets its temperature) -> U -> OUT: the compressor to
// 10 bar unless the case sets that, the pipe 100 m long without heat loss unless the case
// sets one.
std::unique_ptr<TestSheet> sheet(const Case& c, double value) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit(c.unit, testflowsheet::unit("U"));
  fs->addStream(c.stream, testflowsheet::stream("FEED"), "source", "out", "U", "in");
  fs->addStream(c.stream, testflowsheet::stream("OUT"), "U", "out", "sink", "in");
  if (isCompressor(c)) {
    compressor(*fs).option = std::string("P");
    compressor(*fs).P = Value(10e5, "Pa");
  } else {
    pipe(*fs).L = Value(100.0, "m");
  }
  apply(*fs, c, value);
  return fs;
}

// What a calculation of the sheet gives: the errors recorded, the outlet and the unit's
// fluid power "Wf" or pressure drop "deltaP".
struct Result {
  std::string errors;
  double T, P, fraction, unit;
};

Result read(FlowSheet& fs, const Case& c) {
  Phase::Mass* v = s(fs, "OUT").findPhase(Orvan::Utility::PhaseIndex::vapor);
  return {recorded(fs), s(fs, "OUT").T.toDouble(), s(fs, "OUT").P.toDouble(),
          v ? v->fraction.toDouble() : 0.0,
          isCompressor(c) ? compressor(fs).Wf.toDouble() : pipe(fs).deltaP.toDouble()};
}

std::string text(const Result& r) {
  std::ostringstream o;
  o.precision(12);
  o << r.T << " K, " << r.P << " Pa, " << r.fraction << " vapour, " << r.unit
    << (r.errors.empty() ? "" : ", errors: " + r.errors);
  return o.str();
}

struct Counts {
  int repeats = 0, differ = 0, bothFail = 0;
};

double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1.0); }

// One sheet per mode calculated along the chain, against a fresh sheet at each value.
void sweep(const Case& c, Counts& n) {
  for (const Mode& m : modes) {
    auto fs = sheet(c, c.chain[0]);
    m.run(*fs);
    EXPECT_TRUE(recorded(*fs).empty()) << c.stream << " " << m.name << ": " << recorded(*fs);
    for (std::size_t k = 1; k < c.chain.size(); ++k) {
      SCOPED_TRACE(std::string(c.unit) + " " + c.stream + " " + m.name + " " +
                   std::to_string(c.chain[k - 1]) + " -> " + std::to_string(c.chain[k]));
      auto fresh = sheet(c, c.chain[k]);
      m.run(*fresh);
      apply(*fs, c, c.chain[k]);
      m.run(*fs);
      ++n.repeats;
      const Result r = read(*fs, c), f = read(*fresh, c);
      if (!r.errors.empty() || !f.errors.empty()) {
        const bool both = !r.errors.empty() && !f.errors.empty();
        if (!both && !c.admitsDifferences)
          ADD_FAILURE() << "repeat: " << text(r) << "; fresh: " << text(f);
        both ? ++n.bothFail : ++n.differ;
        continue;
      }
      // An outlet without flow is left unflashed, its temperature and pressure as they were:
      // no number of it to compare.
      const bool empty =
          total(*fresh, "OUT").ndot.toDouble() == 0.0 && total(*fs, "OUT").ndot.toDouble() == 0.0;
      const bool same =
          empty || (relative(r.T, f.T) <= 1e-9 && relative(r.P, f.P) <= 1e-9 &&
                    std::fabs(r.fraction - f.fraction) <= 1e-7 && relative(r.unit, f.unit) <= 1e-7);
      if (!same) ++n.differ;
      // A difference the case's counts admit is counted, not reported.
      if (!same && !c.admitsDifferences)
        ADD_FAILURE() << "repeat: " << text(r) << "; fresh: " << text(f);
    }
  }
}

Counts sweep(const std::vector<Case>& cases) {
  Counts n;
  for (const Case& c : cases) sweep(c, n);
  return n;
}

}  // namespace

// The natural gas at 30 bar and 200 K expanded to 10 bar on Peng-Robinson: 160.608233 K,
// 0.946278 vapour, a fluid power of -25266.20 W (a worked figure of a fresh sheet, to 1e-6).
// A sheet expanding to 25 bar (all vapour), then to 10 and 5 bar (two-phase) and back, and
// one fed at 230 K (all vapour out), then at 180 K and back, on the cubic and ideal streams:
// each repeat equals a fresh sheet in every mode.
TEST_F(PressureUnitsRepeat, CompressorAcrossTheDewPointEqualsAFreshSheet) {
  {
    const Case c{"Compressor", PR, Input::outletP, {10e5}};
    auto fresh = sheet(c, 10e5);
    fresh->calculate(0);
    ASSERT_TRUE(recorded(*fresh).empty()) << recorded(*fresh);
    const Result r = read(*fresh, c);
    EXPECT_NEAR(r.T, 160.608233, 1e-6 * 160.6);
    EXPECT_NEAR(r.fraction, 0.946278, 1e-6);
    EXPECT_NEAR(r.unit, -25266.20, 1e-6 * 25266.2);
  }
  const Counts n = sweep({
      {"Compressor", PR, Input::outletP, {25e5, 10e5, 5e5, 25e5}},
      {"Compressor", SRK, Input::feedT, {230.0, 180.0, 230.0}},
      {"Compressor", IDEAL, Input::outletP, {25e5, 10e5, 25e5}},
  });
  EXPECT_EQ(n.repeats, 21);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// The PC-SAFT expander at 30 bar and 200 K: a fresh sheet gives 163.937050 K and 0.969696
// vapour at 10 bar. A sheet calculated at 25 bar (all vapour), then at 10 and 5 bar
// (two-phase) and back: in calculate and go(simultaneous) the sheet's Newton solve can hold
// the isentropic stream the compressor owns all vapour at 151.685 K (the outlet then
// 164.445626 K, 0.971983 vapour, the power 3 % short), a state its own PS flash does not
// take; the end is confirmed on that stream's own flash as on the sheet's streams, and each
// repeat equals a fresh sheet in every mode.
TEST_F(PressureUnitsRepeat, PcsaftExpanderAcrossTheDewPoint) {
  const Case c{"Compressor", PCSAFT, Input::outletP, {25e5, 10e5, 5e5, 25e5, 15e5}};
  {
    auto fresh = sheet(c, 10e5);
    fresh->calculate(0);
    ASSERT_TRUE(recorded(*fresh).empty()) << recorded(*fresh);
    EXPECT_NEAR(read(*fresh, c).T, 163.937050, 1e-6 * 163.9);
    EXPECT_NEAR(read(*fresh, c).fraction, 0.969696, 1e-6);
    EXPECT_NEAR(read(*fresh, c).unit, -32902.3, 1e-5 * 32902.3);
  }
  Counts n;
  sweep(c, n);
  EXPECT_EQ(n.repeats, 12);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// A pipe of 100 m on the natural gas at 30 bar and 200 K losing up to 40 kW (the outlet
// 0.83 to 0.86 vapour at 40 kW) and back to none, and one fed below the dew point and back:
// each repeat equals a fresh sheet in every mode.
TEST_F(PressureUnitsRepeat, PipeAcrossTheDewPointEqualsAFreshSheet) {
  const Counts n = sweep({
      {"Pipe", SRK, Input::duty, {0.0, 1.5e4, 4e4, 0.0}},
      {"Pipe", PCSAFT, Input::duty, {0.0, 1e4, 0.0}},
      {"Pipe", PR, Input::feedT, {200.0, 180.0, 200.0}},
  });
  EXPECT_EQ(n.repeats, 21);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// Every case on the four streams (some 40 seconds).
TEST_F(PressureUnitsRepeat, DISABLED_SweptOverStreamTypesEqualsFreshSheets) {
  std::vector<Case> cases;
  for (const char* t : {PR, SRK, PCSAFT, IDEAL}) {
    cases.push_back({"Compressor", t, Input::outletP, {25e5, 10e5, 5e5, 25e5, 15e5}});
    cases.push_back({"Compressor", t, Input::feedT, {230.0, 190.0, 180.0, 230.0}});
    cases.push_back({"Pipe", t, Input::duty, {0.0, 5e3, 1e4, 2e4, 4e4, 0.0, 1.5e4}});
    cases.push_back({"Pipe", t, Input::feedT, {200.0, 185.0, 175.0, 160.0, 200.0}});
  }
  const Counts n = sweep(cases);
  EXPECT_EQ(n.repeats, 204);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// The compressor and the pipe with their feed flowing, then without flow, then flowing
// again, on Peng-Robinson and PC-SAFT. An outlet without flow is left unflashed (its T and P
// as they were): only the errors and the flows are compared there. Each repeat equals a
// fresh sheet in every mode.
TEST_F(PressureUnitsRepeat, EmptyFeedBetweenFlowingOnes) {
  Counts n;
  for (const char* t : {PR, PCSAFT}) {
    sweep({"Compressor", t, Input::feedFlow, {0.02, 0.0, 0.02, 0.0}}, n);
    sweep({"Pipe", t, Input::feedFlow, {0.02, 0.0, 0.02, 0.0}}, n);
  }
  EXPECT_EQ(n.repeats, 36);
  EXPECT_EQ(n.differ, 0);
  EXPECT_EQ(n.bothFail, 0);
}

// A fresh sheet whose feed holds no flow, the compressor's, the pipe's and a drum's (PT at
// 200 K and 10 bar), on the four streams in every mode: each calculates with the outlet
// empty and no error, the compressor with the warning "Empty inlet stream" and no power.
// The unit leaves its empty outlet unflashed at a fresh stream's defaults (equal K-values,
// densities of 1e-6), where the cubic streams' flash rows are not met (ln K rows 6.9, a
// density row -7.7e3) and no move of the sheet's unknowns meets them: a Newton solve that
// counts those rows ends on "objective function insensitive (plateau)" in calculate and
// go(simultaneous) on Peng-Robinson and SRK.
TEST_F(PressureUnitsRepeat, FreshSheetsWithAnEmptyFeed) {
  int calculated = 0, failed = 0;
  for (const char* t : {PR, SRK, PCSAFT, IDEAL}) {
    for (const char* unit : {"Compressor", "Pipe", "FlashDrum"}) {
      for (const Mode& m : modes) {
        SCOPED_TRACE(std::string(unit) + " " + t + " " + m.name);
        const bool drum = std::string(unit) == "FlashDrum";
        const Case c{drum ? "Pipe" : unit, t, Input::feedFlow, {0.0}};
        std::unique_ptr<TestSheet> fs;
        if (drum) {
          fs = testflowsheet::newSheet();
          addDrum(*fs, "U", "PT", 200.0, 0.0, 10e5);
          fs->addStream(t, testflowsheet::stream("FEED"), "source", "out", "U", "in");
          fs->addStream(t, testflowsheet::stream("OUT"), "U", "out", "sink", "in");
          apply(*fs, c, 0.0);
        } else {
          fs = sheet(c, 0.0);
        }
        m.run(*fs);
        ++calculated;
        const std::string errors = recorded(*fs);
        if (!errors.empty()) {
          ++failed;
          ADD_FAILURE() << errors;
          continue;
        }
        EXPECT_EQ(total(*fs, "OUT").ndot.toDouble(), 0.0);
        if (std::string(unit) == "Compressor") {
          const std::vector<std::string>& w = compressor(*fs).warnings.value;
          EXPECT_NE(std::find(w.begin(), w.end(), "Empty inlet stream"), w.end());
          EXPECT_EQ(compressor(*fs).Wf.toDouble(), 0.0);
        }
      }
    }
  }
  EXPECT_EQ(calculated, 36);
  EXPECT_EQ(failed, 0);
}

// Sheets a user edits and solves again: a compressor loop whose anti-surge recycle is closed
// and opened, a heater loop whose feed stops and restarts, a burner whose flame lies beyond
// the temperature bound of its streams, and a drum loop on the cubic, PC-SAFT and GERG-2004
// streams whose feed stops, whose drum switches its option and whose set point moves. Each
// edit is solved by calculate, by the sequential passes and by the Newton solve, and gives
// what a fresh sheet gives at the same inputs: the same numbers, or an error on both.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UserSheets.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/phases/testing/KernelPcsaft.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/testing/BadInputs.h"

using testflowsheet::separator;
using testflowsheet::stream;
using testflowsheet::unit;
using usersheets::addDrum;
using usersheets::divide;
using usersheets::drum;
using usersheets::s;
using usersheets::total;

namespace {

enum class Mode { calculate, sequential, simultaneous };
const Mode modes[] = {Mode::calculate, Mode::sequential, Mode::simultaneous};
const char* name(Mode m) {
  return m == Mode::calculate ? "calculate" : m == Mode::sequential ? "sequential" : "simultaneous";
}
void solve(FlowSheet& fs, Mode m) {
  if (m == Mode::calculate)
    fs.calculate(0);
  else
    fs.go(m == Mode::sequential ? Calculatable::sequential : Calculatable::simultaneous, 0);
}

// Errors of the sheet and of every unit and stream in it.
int errorCount(FlowSheet& fs) {
  int n = static_cast<int>(fs.errors.value.size());
  for (Node& child : fs.children())
    if (auto* model = dynamic_cast<Model*>(&child))
      n += static_cast<int>(model->errors.value.size());
  return n;
}
std::string firstError(FlowSheet& fs) {
  if (!fs.errors.value.empty()) return fs.errors.value.front();
  for (Node& child : fs.children())
    if (auto* model = dynamic_cast<Model*>(&child))
      if (!model->errors.value.empty()) return child.tag() + ": " + model->errors.value.front();
  return "";
}

// A number of a sheet, read by a test.
struct Reading {
  const char* name;
  std::function<double(FlowSheet&)> read;
  double absolute;  // tolerance where the number is zero
};

// Counts of one sweep: edits solved again that agree with the fresh sheet (both clean, every
// reading within 1e-7 relative), that fail on both, and that disagree.
struct Counts {
  int agreed = 0, failedBoth = 0, wrong = 0;
};

// Solves the edited sheet and a fresh one built at the same inputs in the same mode, and
// compares them. Given differing (a sweep that counts), a disagreement is counted and named
// there instead of failing the test.
void compare(FlowSheet& edited, FlowSheet& fresh, Mode m, const std::vector<Reading>& readings,
             Counts& counts, const std::string& what,
             std::vector<std::string>* differing = nullptr) {
  SCOPED_TRACE(what + " " + name(m));
  solve(edited, m);
  solve(fresh, m);
  const bool editedClean = errorCount(edited) == 0, freshClean = errorCount(fresh) == 0;
  if (editedClean && freshClean) {
    bool same = true;
    for (const Reading& r : readings) {
      const double a = r.read(edited), b = r.read(fresh);
      const bool close = std::fabs(a - b) <= 1e-7 * std::fabs(b) + r.absolute;
      if (differing == nullptr) {
        EXPECT_TRUE(close) << r.name << ": " << a << " edited against " << b << " fresh";
      }
      same = same && close;
    }
    ++(same ? counts.agreed : counts.wrong);
    if (!same && differing != nullptr) differing->push_back(what + " " + name(m));
  } else if (!editedClean && !freshClean) {
    ++counts.failedBoth;
  } else {
    if (differing == nullptr)
      ADD_FAILURE() << "edited: " << firstError(edited) << "; fresh: " << firstError(fresh);
    else
      differing->push_back(what + " " + name(m) + " (edited: " + firstError(edited) +
                           "; fresh: " + firstError(fresh) + ")");
    ++counts.wrong;
  }
}

// FEED -> M1 -> MIX -> K (compressor to 3 bar) -> KO -> DIV: the anti-surge fraction to BACK
// -> COOL (PT, 310 K, 3 bar) -> RECY -> M1 (torn), the rest to PROD. Nitrogen with 10 % CO2,
// 0.05 kmol/s at 300 K and 1 bar.
std::unique_ptr<TestSheet> antiSurge(double recycle) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Compressor", unit("K"));
  fs->addUnit("Divider", separator("DIV"));
  addDrum(*fs, "COOL", "PT", 310.0, 0.0, 3e5);
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "K", "in");
  fs->addStream("StreamVapor", stream("KO"), "K", "out", "DIV", "in");
  fs->addStream("StreamVapor", stream("BACK"), "DIV", "out1", "COOL", "in");
  fs->addStream("StreamVapor", stream("RECY"), "COOL", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("PROD"), "DIV", "out2", "sink", "in");
  dynamic_cast<Compressor&>(fs->at("K")).P = Value(3e5, "Pa");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.05, {0.1, 0.0, 0.0, 0.9, 0.0});
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  // The passes' own tolerance tight enough for them to agree with a fresh sheet to 1e-7.
  fs->seqTol = Value(1e-12);
  fs->sequentialOverride = 200;
  return fs;
}

class EditedSheets : public testflowsheet::WithSheet {};

}  // namespace

// The anti-surge recycle closed (fraction 0) and opened again: the cooler on the closed
// recycle takes no duty, its outlet and the torn copy carry no flow and the compressed gas
// at the cooler's 310 K (H -3.90e7 J/kmol; a fresh sheet's cooler kept a new stream's equal
// shares, -1.42e8, and one closed after flowing what flowed last), and every solve gives the
// fresh sheet's answer.
TEST_F(EditedSheets, AntiSurgeRecycleClosedAndOpened) {
  const std::vector<Reading> readings = {
      {"cooler duty", [](FlowSheet& fs) { return drum(fs, "COOL").duty.toDouble(); }, 1e-6},
      {"product T", [](FlowSheet& fs) { return s(fs, "PROD").T.toDouble(); }, 0.0},
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
      {"torn recycle flow", [](FlowSheet& fs) { return total(fs, "RECYbis").ndot.toDouble(); },
       1e-12},
      {"cooler outlet H", [](FlowSheet& fs) { return total(fs, "RECY").H.toDouble(); }, 1e-3},
      {"torn copy H", [](FlowSheet& fs) { return total(fs, "RECYbis").H.toDouble(); }, 1e-3},
      {"compressor power",
       [](FlowSheet& fs) { return dynamic_cast<Compressor&>(fs.at("K")).Wf.toDouble(); }, 1e-6},
  };
  Counts counts;
  for (Mode m : modes) {
    auto fs = antiSurge(0.3);
    solve(*fs, m);
    ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
    for (double r : {0.0, 0.3}) {
      divide(*fs, "DIV", r);
      auto fresh = antiSurge(r);
      compare(*fs, *fresh, m, readings, counts, "recycle " + std::to_string(r));
      if (r == 0.0) {
        // Closed: the cooler has nothing to cool, and the loop carries nothing.
        EXPECT_EQ(drum(*fs, "COOL").duty.toDouble(), 0.0);
        EXPECT_LE(std::fabs(total(*fs, "RECYbis").ndot.toDouble()), 1e-15);
        EXPECT_NEAR(total(*fs, "RECY").x[0].toDouble(), 0.1, 1e-12);
        EXPECT_NEAR(total(*fs, "RECY").H.toDouble(), -3.89958e7, 1e-5 * 3.89958e7);
      }
    }
  }
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.agreed, 6);
}

namespace {
// The heater loop (PH, -5e4 W) and the drum loop (PT, 290 K) of the user sheets, with the
// passes' tolerance tight enough for them to agree with a fresh sheet to 1e-7.
std::unique_ptr<TestSheet> tight(std::unique_ptr<TestSheet> fs) {
  fs->seqTol = Value(1e-12);
  fs->sequentialOverride = 200;
  return fs;
}
}  // namespace

// A loop whose feed stops and starts again, solved again after each edit and compared with
// a fresh sheet at the same feed. Stopped, a drum held at a temperature takes no duty; a
// heater given a duty has no answer (its duty cannot go into no material) and says so.
// Fed again, every mode gives the fresh sheet's answer.
TEST_F(EditedSheets, LoopFeedStoppedAndRestarted) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    const char* unit;
  };
  const Case cases[] = {
      {"drum loop", [] { return tight(usersheets::drumLoop(0.5)); }, "DRUM"},
      {"heater loop", [] { return tight(usersheets::heaterLoop(0.5)); }, "HEAT"},
  };
  const std::vector<Reading> readings = {
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
      {"product T", [](FlowSheet& fs) { return s(fs, "PROD").T.toDouble(); }, 0.0},
      {"product enthalpy", [](FlowSheet& fs) { return total(fs, "PROD").H.toDouble(); }, 1e-3},
  };
  const std::vector<Reading> stoppedReadings = {
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
  };
  Counts stopped, restarted;
  for (const Case& k : cases)
    for (Mode m : modes) {
      SCOPED_TRACE(std::string(k.name) + " " + name(m));
      auto fs = k.make();
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      auto stop = [](FlowSheet& sheet) {
        total(sheet, "FEED").ndot = Value(0.0, "kmol/s");
        s(sheet, "FEED").go(Calculatable::sequential, 0);
      };
      stop(*fs);
      auto freshStopped = k.make();
      stop(*freshStopped);
      compare(*fs, *freshStopped, m, stoppedReadings, stopped, "stopped");
      if (errorCount(*fs) == 0) {
        EXPECT_LE(std::fabs(drum(*fs, k.unit).duty.toDouble()), 1e-6);
      }
      if (std::string(k.unit) == "HEAT") {
        EXPECT_EQ(drum(*fs, k.unit).duty.toDouble(), -5e4);
      }
      testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.1);
      auto fresh = k.make();
      testrouting::setState(s(*fresh, "FEED"), 1e5, 300.0, 0.1);
      compare(*fs, *fresh, m, readings, restarted, "restarted");
    }
  // The drum loop whose feed stopped, solved from its loaded state by go(simultaneous): the
  // Newton solve from there ends "dubious convergence" (without material the loop's
  // temperatures and enthalpies are undetermined and its steps shrink the flows only
  // linearly), and the calculation goes on from the passes, as a fresh sheet's starts. The
  // heater loop has no answer in either.
  EXPECT_EQ(stopped.wrong, 0);
  EXPECT_EQ(stopped.agreed, 3);
  EXPECT_EQ(stopped.failedBoth, 3);
  // Fed again, the Newton solve from the state the stopped solve left ends "NaN
  // encountered"; from the passes it gives the fresh sheet's answer.
  EXPECT_EQ(restarted.wrong, 0);
  EXPECT_EQ(restarted.agreed, 6);
}

namespace {

// FEED -> M1 -> MIX -> BURN (PH, adiabatic, methane burnt) -> FLUE -> DIV: the recirculated
// fraction to RECY -> M1 (torn), the rest to STACK. 9.5 % methane in air, 0.01 kmol/s at
// 300 K and 1 bar.
std::unique_ptr<TestSheet> burner(double recirculated, double duty) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("FlashDrum", Orvan::Persistency::Defaults("BURN", "burner")("nReactions", 1)(
                               "embeddedTypeReactions[0]", "ReactionOxidationCH4"));
  auto& b = dynamic_cast<FlashDrum&>(fs->at("BURN"));
  b.option = std::string("PH");
  b.P = Value(1e5, "Pa");
  b.duty = Value(duty, "W");
  b.reactions_[0]->z = Value(1.0);
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "BURN", "in");
  fs->addStream("StreamVapor", stream("FLUE"), "BURN", "out", "DIV", "in");
  fs->addStream("StreamVapor", stream("RECY"), "DIV", "out1", "M1", "in");
  fs->addStream("StreamVapor", stream("STACK"), "DIV", "out2", "sink", "in");
  const double air = 1.0 - 0.095;
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.01,
                        {0.0, 0.095, 0.0, 0.79 * air, 0.21 * air});
  divide(*fs, "DIV", recirculated);
  fs->addCut("RECY");
  fs->seqTol = Value(1e-12);
  fs->sequentialOverride = 200;
  return fs;
}

}  // namespace

// A burner with flue-gas recirculation: adiabatic, its flame lies beyond the 1500 K bound
// of the streams and every mode refuses it by name (an answer near 1617 K would be past
// the bound without a word). With the heat of the flame taken out down to
// the bound's side the answer stands and every mode agrees.
TEST_F(EditedSheets, BurnerBeyondTheBoundIsRefusedInEveryMode) {
  for (Mode m : modes) {
    SCOPED_TRACE(name(m));
    auto fs = burner(0.3, 0.0);
    solve(*fs, m);
    EXPECT_GT(errorCount(*fs), 0) << "FLUE at " << s(*fs, "FLUE").T.toDouble() << " K";
    EXPECT_LE(s(*fs, "FLUE").T.toDouble(), 1500.0);
  }
  const std::vector<Reading> readings = {
      {"flue T", [](FlowSheet& fs) { return s(fs, "FLUE").T.toDouble(); }, 0.0},
      {"stack flow", [](FlowSheet& fs) { return total(fs, "STACK").ndot.toDouble(); }, 1e-12},
  };
  // The duty that takes the flame's heat out to about 1200 K; then the adiabatic burner
  // again and the duty back: refused, then the fresh sheet's answer.
  Counts counts;
  for (Mode m : modes) {
    auto fs = burner(0.3, 4.5e5);
    solve(*fs, m);
    ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
    drum(*fs, "BURN").duty = Value(0.0, "W");
    auto adiabatic = burner(0.3, 0.0);
    compare(*fs, *adiabatic, m, readings, counts, "adiabatic");
    drum(*fs, "BURN").duty = Value(4.5e5, "W");
    auto fresh = burner(0.3, 4.5e5);
    compare(*fs, *fresh, m, readings, counts, "cooled");
  }
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.failedBoth, 3);
  EXPECT_EQ(counts.agreed, 3);
}

namespace {
// Component flows below zero in every stream of a sheet.
int negativeFlows(FlowSheet& fs) {
  int n = 0;
  for (Node& child : fs.children())
    if (auto* stream = dynamic_cast<Stream*>(&child))
      for (int i = 0; i < NCOMPONENTS; ++i)
        if (stream->Tphase->flow(i).toDouble() < 0.0) ++n;
  return n;
}
}  // namespace

// Methane burnt in full leaves none in the recirculated flue gas: the rounding of the loop's
// Newton steps can leave the torn copy's methane flow at -2.4e-29 ... -3.7e-26 kmol/s, a
// composition no flash takes. No stream holds a flow below zero, solved fresh
// or after its recirculation is raised, in every mode, and the edited sheet ends as a fresh
// one at that recirculation.
TEST_F(EditedSheets, BurntMethaneLeavesNoFlowBelowZero) {
  const std::vector<Reading> readings = {
      {"flue T", [](FlowSheet& fs) { return s(fs, "FLUE").T.toDouble(); }, 0.0},
      {"stack flow", [](FlowSheet& fs) { return total(fs, "STACK").ndot.toDouble(); }, 1e-12},
  };
  Counts counts;
  int runs = 0, negative = 0;
  for (double r : {0.1, 0.3, 0.6})
    for (double duty : {4.5e5, 5e5})
      for (Mode m : modes) {
        SCOPED_TRACE(std::to_string(r) + " recirculated, " + std::to_string(duty) + " W, " +
                     name(m));
        auto fs = burner(r, duty);
        solve(*fs, m);
        ++runs;
        EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
        negative += negativeFlows(*fs);
        divide(*fs, "DIV", r + 0.05);
        auto fresh = burner(r + 0.05, duty);
        compare(*fs, *fresh, m, readings, counts, "raised");
        ++runs;
        negative += negativeFlows(*fs) + negativeFlows(*fresh);
      }
  EXPECT_EQ(runs, 36);
  EXPECT_EQ(negative, 0);
  EXPECT_EQ(counts.agreed, 18);
  EXPECT_EQ(counts.wrong, 0);
}

// An input with no answer, set on a sheet already solved, is named by the unit that reads it
// in every mode, as the passes name it; put right, the sheet gives the fresh sheet's answer.
TEST_F(EditedSheets, InputWithoutAnswerNamedInEveryMode) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    const char* unit;
    const char* input;
    std::function<void(FlowSheet&, double)> set;
    double bad, good;
    const char* reading;  // a stream whose temperature is compared
  };
  const Case cases[] = {
      {"drum T", [] { return tight(usersheets::drumLoop(0.5)); }, "DRUM", "T",
       [](FlowSheet& fs, double v) { drum(fs, "DRUM").T = Value(v, "K"); }, -10.0, 290.0, "PROD"},
      {"drum P", [] { return tight(usersheets::drumLoop(0.5)); }, "DRUM", "P",
       [](FlowSheet& fs, double v) { drum(fs, "DRUM").P = Value(v, "Pa"); }, -1.0, 1e5, "PROD"},
      {"compressor theta", [] { return antiSurge(0.3); }, "K", "theta",
       [](FlowSheet& fs, double v) { dynamic_cast<Compressor&>(fs.at("K")).theta = Value(v); }, 1.5,
       0.8, "PROD"},
  };
  int named = 0, unnamed = 0;
  Counts counts;
  for (const Case& k : cases)
    for (Mode m : modes) {
      SCOPED_TRACE(std::string(k.name) + " " + name(m));
      auto fs = k.make();
      k.set(*fs, k.good);
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      k.set(*fs, k.bad);
      solve(*fs, m);
      const auto& unit = dynamic_cast<Model&>(fs->at(k.unit));
      if (testbad::names(unit, k.input)) {
        ++named;
      } else {
        ++unnamed;
        ADD_FAILURE() << "not named: " << firstError(*fs);
      }
      k.set(*fs, k.good);
      auto fresh = k.make();
      k.set(*fresh, k.good);
      const std::string reading = k.reading;
      compare(*fs, *fresh, m,
              {{"T", [reading](FlowSheet& sheet) { return s(sheet, reading).T.toDouble(); }, 0.0}},
              counts, "put right");
    }
  EXPECT_EQ(unnamed, 0);
  EXPECT_EQ(named, 9);
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.agreed, 9);
}

// A set point moved and moved back, each solved again in every mode: the fresh sheet's
// answer at each, and the set point stays where the user put it.
TEST_F(EditedSheets, SetPointMovedAndBack) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    std::function<void(FlowSheet&, double)> set;
    std::function<double(FlowSheet&)> get;
    std::vector<double> values;  // the first is the sheet's own
  };
  const Case cases[] = {
      {"drum T",
       [] { return tight(usersheets::drumLoop(0.5)); },
       [](FlowSheet& fs, double v) { drum(fs, "DRUM").T = Value(v, "K"); },
       [](FlowSheet& fs) { return drum(fs, "DRUM").T.toDouble(); },
       {290.0, 280.0, 300.0, 290.0}},
      {"heater duty",
       [] { return tight(usersheets::heaterLoop(0.5)); },
       [](FlowSheet& fs, double v) { drum(fs, "HEAT").duty = Value(v, "W"); },
       [](FlowSheet& fs) { return drum(fs, "HEAT").duty.toDouble(); },
       {-5e4, -2e4, -8e4, -5e4}},
      {"anti-surge cooler T",
       [] { return antiSurge(0.3); },
       [](FlowSheet& fs, double v) { drum(fs, "COOL").T = Value(v, "K"); },
       [](FlowSheet& fs) { return drum(fs, "COOL").T.toDouble(); },
       {310.0, 330.0, 300.0, 310.0}},
  };
  const std::vector<Reading> readings = {
      {"product T", [](FlowSheet& fs) { return s(fs, "PROD").T.toDouble(); }, 0.0},
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
      {"product enthalpy", [](FlowSheet& fs) { return total(fs, "PROD").H.toDouble(); }, 1e-3},
  };
  Counts counts;
  for (const Case& k : cases)
    for (Mode m : modes) {
      SCOPED_TRACE(std::string(k.name) + " " + name(m));
      auto fs = k.make();
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      for (std::size_t i = 1; i < k.values.size(); ++i) {
        k.set(*fs, k.values[i]);
        auto fresh = k.make();
        k.set(*fresh, k.values[i]);
        compare(*fs, *fresh, m, readings, counts, std::to_string(k.values[i]));
        EXPECT_EQ(k.get(*fs), k.values[i]);
      }
    }
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.agreed, 27);
}

// A unit that refuses its input writes no residuals, and a Newton system without them looks
// solved. Fresh or already solved, each sheet with one input without an answer records a
// failed solve of its own in every mode, and the unit's error, gathered, names the input on
// the sheet's list; put right, the sheet gives the fresh sheet's answer.
TEST_F(EditedSheets, RefusedUnitFailsTheSheetInEveryMode) {
  static const auto inner = [](FlowSheet& fs) -> FlowSheet& {
    return dynamic_cast<FlowSheet&>(fs.at("INNER"));
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    const char* input;
    std::function<void(FlowSheet&, double)> set;
    double bad, good;
    const char* reading;  // a stream whose temperature is compared
  };
  const Case cases[] = {
      {"drum T", [] { return tight(usersheets::drumLoop(0.5)); }, "T",
       [](FlowSheet& fs, double v) { drum(fs, "DRUM").T = Value(v, "K"); }, -10.0, 290.0, "PROD"},
      {"drum P", [] { return tight(usersheets::drumLoop(0.5)); }, "P",
       [](FlowSheet& fs, double v) { drum(fs, "DRUM").P = Value(v, "Pa"); }, -1.0, 1e5, "PROD"},
      {"compressor theta", [] { return antiSurge(0.3); }, "theta",
       [](FlowSheet& fs, double v) { dynamic_cast<Compressor&>(fs.at("K")).theta = Value(v); }, 1.5,
       0.8, "PROD"},
      {"nested loops heater P", [] { return tight(usersheets::nest2(0.3, 0.4, 0.5)); }, "P",
       [](FlowSheet& fs, double v) { drum(fs, "HEAT").P = Value(v, "Pa"); }, -1.0, 1e5, "P2"},
      {"inner sheet's drum T, one block", [] { return tight(usersheets::nestedDrumLoop(0.5)); },
       "T", [](FlowSheet& fs, double v) { drum(inner(fs), "DRUM").T = Value(v, "K"); }, -10.0,
       290.0, "PROD"},
      {"inner sheet's drum T, equations included",
       [] { return tight(usersheets::nestedDrumLoop(0.5, false)); }, "T",
       [](FlowSheet& fs, double v) { drum(inner(fs), "DRUM").T = Value(v, "K"); }, -10.0, 290.0,
       "PROD"},
  };
  int failedOwn = 0, named = 0, silent = 0;
  Counts counts;
  for (const Case& k : cases)
    for (Mode m : modes)
      for (bool solvedBefore : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + " " + name(m) + (solvedBefore ? " edited" : " fresh"));
        auto fs = k.make();
        if (solvedBefore) {
          k.set(*fs, k.good);
          solve(*fs, m);
          ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
        }
        k.set(*fs, k.bad);
        solve(*fs, m);
        if (fs->errors.value.empty()) {
          ++silent;
          ADD_FAILURE() << "the sheet records no failure: " << usersheets::recorded(*fs);
          continue;
        }
        ++failedOwn;
        fs->reportMessages();
        bool namesInput = false;
        for (const std::string& e : fs->errors.value)
          namesInput = namesInput || e.find(std::string(k.input) + " = ") != std::string::npos;
        if (namesInput)
          ++named;
        else
          ADD_FAILURE() << "input not named: " << usersheets::recorded(*fs);
        k.set(*fs, k.good);
        auto fresh = k.make();
        k.set(*fresh, k.good);
        const std::string reading = k.reading;
        compare(*fs, *fresh, m,
                {{"T", [reading](FlowSheet& sheet) { return s(sheet, reading).T.toDouble(); },
                  0.0}},
                counts, "put right");
      }
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(failedOwn, 36);
  EXPECT_EQ(named, 36);
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.agreed, 36);
}

namespace {

// The drum loop of the user sheets at 10 bar on streams of one family, fed biogas (CO2 0.34,
// CH4 0.6, H2O 0.058, N2 and O2 0.001) at 370 K, 0.02 kmol/s; the drum at 300 K condenses
// most of its water. feed: the biogas's fractions in the family's component list.
std::unique_ptr<TestSheet> familyLoop(const std::string& type, const std::vector<double>& feed) {
  auto fs = tight(usersheets::drumLoop(0.5, 1.0, 300.0, 10e5, type));
  testrouting::setState(s(*fs, "FEED"), 10e5, 370.0, 0.02, feed);
  return fs;
}

// Edits a user makes to a family's drum loop, each solved again in every mode and compared
// with a fresh loop at the same inputs: the feed stopped and restarted, the drum's option
// switched from PT to PH at a duty (four fifths of the one it takes at PT) and back, the
// drum's temperature moved and back.
Counts editFamilyLoop(const std::string& type, const std::vector<double>& feed) {
  const std::vector<Reading> readings = {
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
      {"product T", [](FlowSheet& fs) { return s(fs, "PROD").T.toDouble(); }, 0.0},
      {"product enthalpy", [](FlowSheet& fs) { return total(fs, "PROD").H.toDouble(); }, 1e-3},
      {"liquid flow", [](FlowSheet& fs) { return total(fs, "LIQ").ndot.toDouble(); }, 1e-12},
  };
  struct Inputs {
    double flow = 0.02, T = 300.0, duty = 0.0;
    bool ph = false;
    void apply(FlowSheet& fs, const std::vector<double>& x) const {
      if (total(fs, "FEED").ndot.toDouble() != flow)
        testrouting::setState(s(fs, "FEED"), 10e5, 370.0, flow, x);
      FlashDrumBase& d = drum(fs, "DRUM");
      d.option = std::string(ph ? "PH" : "PT");
      d.T = Value(T, "K");
      d.duty = Value(ph ? duty : 0.0, "W");
    }
  };
  Counts counts;
  for (Mode m : modes) {
    SCOPED_TRACE(type + " " + name(m));
    auto fs = familyLoop(type, feed);
    solve(*fs, m);
    EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
    if (errorCount(*fs) != 0) {
      ++counts.wrong;
      continue;
    }
    const double duty = 0.8 * drum(*fs, "DRUM").duty.toDouble();
    std::vector<std::pair<std::string, Inputs>> edits;
    Inputs in;
    in.flow = 0.0;
    edits.push_back({"feed stopped", in});
    in.flow = 0.02;
    edits.push_back({"feed restarted", in});
    in.ph = true;
    in.duty = duty;
    edits.push_back({"PH at a duty", in});
    in.ph = false;
    edits.push_back({"PT again", in});
    in.T = 290.0;
    edits.push_back({"drum at 290 K", in});
    in.T = 300.0;
    edits.push_back({"drum back at 300 K", in});
    for (const auto& [what, inputs] : edits) {
      inputs.apply(*fs, feed);
      auto fresh = familyLoop(type, feed);
      inputs.apply(*fresh, feed);
      compare(*fs, *fresh, m, inputs.flow == 0.0 ? std::vector<Reading>{readings[0]} : readings,
              counts, what);
    }
  }
  return counts;
}

// The kernel's components on the cubic and PC-SAFT streams.
// The kernel's components with their PC-SAFT parameters.
class EditedFamilies : public testflowsheet::WithPcsaftSheet {};

class EditedGergFamily : public testflowsheet::WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    for (ComponentGeneric* c : testmodels::gergComponents()) components.addcomp(c);
  }
};

const std::vector<double> biogas = {0.34, 0.6, 0.058, 0.001, 0.001};

}  // namespace

// Every edit of the family's drum loop in every mode gives the fresh loop's answer: 18
// agreements a family (some 9 minutes, nearly all of them PC-SAFT's).
TEST_F(EditedFamilies, DISABLED_DrumLoopEditedInEveryMode) {
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                           "StreamPcsaftLiquidVapor"}) {
    SCOPED_TRACE(type);
    const Counts n = editFamilyLoop(type, biogas);
    EXPECT_EQ(n.agreed, 18);
    EXPECT_EQ(n.failedBoth, 0);
    EXPECT_EQ(n.wrong, 0);
  }
}

// A fresh GERG-2004 loop whose feed is stopped: its torn copy holds a new stream's equal
// shares of the 18 components, which its own flash refuses (three phases), and takes the
// stopped feed's fractions instead of the flows it brings (none). Every mode solves it to a
// loop without material; left at the equal shares, the passes end "non decreasing residues"
// and the Newton solve "singular" on the torn copy's argon flow.
TEST_F(EditedGergFamily, LoopWithItsFeedStoppedSolvesInEveryMode) {
  std::vector<double> gas(18, 0.0);
  gas[0] = biogas[1], gas[1] = biogas[3], gas[2] = biogas[0], gas[15] = biogas[2],
  gas[13] = biogas[4];
  int clean = 0;
  for (Mode m : modes) {
    SCOPED_TRACE(name(m));
    auto fs = familyLoop("StreamGerg2004LiquidVapor", gas);
    testrouting::setState(s(*fs, "FEED"), 10e5, 370.0, 0.0, gas);
    solve(*fs, m);
    EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
    if (errorCount(*fs) == 0) ++clean;
    EXPECT_LE(std::fabs(total(*fs, "PROD").ndot.toDouble()), 1e-12);
    EXPECT_LE(std::fabs(total(*fs, "RECYbis").ndot.toDouble()), 1e-12);
  }
  EXPECT_EQ(clean, 3);
}

// The same edits on GERG-2004 streams (some 50 s): 18 agreements, the stopped feed's
// included.
TEST_F(EditedGergFamily, DISABLED_DrumLoopEditedInEveryMode) {
  // CH4, N2, CO2 ... H2O (15), O2 (13) in the GERG-2004 order.
  std::vector<double> gas(18, 0.0);
  gas[0] = biogas[1], gas[1] = biogas[3], gas[2] = biogas[0], gas[15] = biogas[2],
  gas[13] = biogas[4];
  const Counts n = editFamilyLoop("StreamGerg2004LiquidVapor", gas);
  EXPECT_EQ(n.agreed, 18);
  EXPECT_EQ(n.failedBoth, 0);
  EXPECT_EQ(n.wrong, 0);
}

namespace {

// The family's drum loop (10 bar, biogas at 370 K, the drum at 300 K) with a cooler on its
// recycle: SPL's vapour V -> DIV: the recycle fraction to BACK -> COOL (PT, 290 K, 10 bar) ->
// RECY -> M1 (torn), the rest to PROD.
std::unique_ptr<TestSheet> cooledLoop(const std::string& type, const std::vector<double>& feed,
                                      double recycle) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  addDrum(*fs, "DRUM", "PT", 300.0, 0.0, 10e5);
  fs->addUnit("Splitter", separator("SPL"));
  fs->addUnit("Divider", separator("DIV"));
  addDrum(*fs, "COOL", "PT", 290.0, 0.0, 10e5);
  fs->addStream(type, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(type, stream("MIX"), "M1", "out", "DRUM", "in");
  fs->addStream(type, stream("D"), "DRUM", "out", "SPL", "in");
  fs->addStream(type, stream("V"), "SPL", "out1", "DIV", "in");
  fs->addStream(type, stream("LIQ"), "SPL", "out2", "sink", "in");
  fs->addStream(type, stream("BACK"), "DIV", "out1", "COOL", "in");
  fs->addStream(type, stream("RECY"), "COOL", "out", "M1", "in");
  fs->addStream(type, stream("PROD"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 10e5, 370.0, 0.02, feed);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return tight(std::move(fs));
}

// Recycles closed and opened again and feeds stopped and restarted, each solved again in
// every mode and compared with a fresh sheet at the same inputs. Readings: the products, and
// the cooler's outlet and the torn copy, which carry the loop's gas at the cooler's state
// also where nothing flows through them.
Counts editRecycleAndFeed(const std::string& type, const std::vector<double>& feed,
                          std::vector<std::string>& differing) {
  const Reading productFlow = {
      "product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12};
  // Without flow a two-phase stream's enthalpy is the sum of equal shares of its phases',
  // whose compositions are those its flash last held: compared are its mixture and state.
  const Reading recycleState[] = {
      {"cooler outlet CO2", [](FlowSheet& fs) { return total(fs, "RECY").x[0].toDouble(); },
       1e-12},
      {"cooler outlet T", [](FlowSheet& fs) { return s(fs, "RECY").T.toDouble(); }, 0.0},
      {"cooler outlet P", [](FlowSheet& fs) { return s(fs, "RECY").P.toDouble(); }, 0.0},
      {"torn copy flow", [](FlowSheet& fs) { return total(fs, "RECYbis").ndot.toDouble(); },
       1e-12},
  };
  const std::vector<Reading> flowing = {
      productFlow,
      {"product T", [](FlowSheet& fs) { return s(fs, "PROD").T.toDouble(); }, 0.0},
      {"product enthalpy", [](FlowSheet& fs) { return total(fs, "PROD").H.toDouble(); }, 1e-3},
      {"liquid flow", [](FlowSheet& fs) { return total(fs, "LIQ").ndot.toDouble(); }, 1e-12},
      recycleState[0], recycleState[1], recycleState[2], recycleState[3]};
  struct Edit {
    const char* name;
    double recycle, flow;
  };
  const Edit edits[] = {{"recycle closed", 0.0, 0.02}, {"recycle opened", 0.5, 0.02},
                        {"feed stopped", 0.5, 0.0},    {"feed restarted", 0.5, 0.02},
                        {"both stopped", 0.0, 0.0},    {"both restarted", 0.5, 0.02}};
  Counts counts;
  for (Mode m : modes) {
    SCOPED_TRACE(type + " " + name(m));
    auto fs = cooledLoop(type, feed, 0.5);
    solve(*fs, m);
    EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
    if (errorCount(*fs) != 0) {
      ++counts.wrong;
      continue;
    }
    for (const Edit& e : edits) {
      auto apply = [&](FlowSheet& sheet) {
        divide(sheet, "DIV", e.recycle);
        testrouting::setState(s(sheet, "FEED"), 10e5, 370.0, e.flow, feed);
      };
      apply(*fs);
      auto fresh = cooledLoop(type, feed, 0.5);
      apply(*fresh);
      const bool stopped = e.flow == 0.0;
      compare(*fs, *fresh, m, stopped ? std::vector<Reading>{productFlow} : flowing, counts,
              e.name, &differing);
    }
  }
  return counts;
}

}  // namespace

// A fresh cooled loop with its recycle closed from the start, in every mode on the ideal and
// Peng-Robinson streams: the cooler's outlet, fed nothing, holds the loop's gas at 290 K and 10 bar, and the Newton solve
// meets the rows of that stream without flow (left at its flash's own tolerance, 1.1e-10
// off its split, the solve ended "converged to a local minimum" in calculate and
// go(simultaneous) on the ideal and Peng-Robinson streams). Flashed to the rows' tolerance
// the outlet's molar enthalpy moves (by 2e-6 J/kmol on Peng-Robinson), and the torn copy,
// which holds nothing but that enthalpy, follows it: left behind, its enthalpy row started
// above the tolerance and the solve ended "converged to a local minimum" on Peng-Robinson.
TEST_F(EditedFamilies, FreshLoopWithItsRecycleClosedSolvesInEveryMode) {
  int clean = 0;
  for (const char* type : {"StreamIdealLiquidVapor", "StreamPengRobinsonLiquidVapor"})
    for (Mode m : modes) {
      SCOPED_TRACE(std::string(type) + " " + name(m));
      auto fs = cooledLoop(type, biogas, 0.0);
      solve(*fs, m);
      EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
      if (errorCount(*fs) == 0) ++clean;
      EXPECT_EQ(total(*fs, "RECYbis").ndot.toDouble(), 0.0);
      EXPECT_NEAR(total(*fs, "RECY").x[0].toDouble(), total(*fs, "V").x[0].toDouble(), 1e-12);
      EXPECT_EQ(s(*fs, "RECY").P.toDouble(), 10e5);
      const double h = total(*fs, "RECY").H.toDouble();
      EXPECT_NEAR(total(*fs, "RECYbis").H.toDouble(), h, 1e-12 * std::fabs(h));
    }
  EXPECT_EQ(clean, 6);
}

// The ideal cooled loop solved, its recycle closed and opened again, then its feed stopped,
// solved by Newton from the last state (calculate and go(simultaneous)), against a fresh
// loop with its feed stopped. The loop empties to 1e-13 kmol/s at the drum's water dew
// point; the Newton step towards none leaves a trace component's flow at exactly zero in the
// drum's outlet and the cooler's, whose ideal K-values then were filled from the phases of
// that trial: the component, present again at the start, took K = 1 there, the start's
// residuals came back 2e-3 instead of 5.7e-13 and the solve ended "convergence on deltax;
// dubious convergence" where the fresh loop converges.
TEST_F(EditedFamilies, IdealLoopFeedStoppedAfterItsRecycleReopenedSolvesByNewton) {
  int clean = 0;
  for (Mode m : {Mode::calculate, Mode::simultaneous}) {
    SCOPED_TRACE(name(m));
    auto fs = cooledLoop("StreamIdealLiquidVapor", biogas, 0.5);
    solve(*fs, m);
    ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
    struct Edit {
      double recycle, flow;
    };
    for (const Edit& e : {Edit{0.0, 0.02}, Edit{0.5, 0.02}, Edit{0.5, 0.0}}) {
      divide(*fs, "DIV", e.recycle);
      testrouting::setState(s(*fs, "FEED"), 10e5, 370.0, e.flow, biogas);
      solve(*fs, m);
    }
    auto fresh = cooledLoop("StreamIdealLiquidVapor", biogas, 0.5);
    testrouting::setState(s(*fresh, "FEED"), 10e5, 370.0, 0.0, biogas);
    solve(*fresh, m);
    ASSERT_EQ(errorCount(*fresh), 0) << firstError(*fresh);
    EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
    if (errorCount(*fs) == 0) ++clean;
    EXPECT_LE(std::fabs(total(*fs, "PROD").ndot.toDouble()), 1e-12);
  }
  EXPECT_EQ(clean, 2);
}

// The cubic cooled loop solved, its recycle closed and opened and its feed stopped and
// restarted, then both stopped: the same objects give the fresh loop's answer. The passes
// empty the loop to exact zeros; the Newton solve's start meets its tolerance but not the
// hundredth of it it ends on at a start, and its first trial steps the torn copy's flows to
// 1e-42 kmol/s of either sign. The mixer took those as flows: the drum's outlet without flow
// held their fractions (1.06 and -1.6 among them), its K-value rows went from 1e-14 to order
// one with a step of 1e-15, and the solve ended "dubious convergence" on Peng-Robinson and
// "plateau" on SRK where the fresh loop converges.
TEST_F(EditedFamilies, CubicLoopEmptiedAfterItsEditsSolvesAsAFreshOne) {
  struct Case {
    const char* type;
    Mode mode;
  };
  const Case cases[] = {{"StreamPengRobinsonLiquidVapor", Mode::calculate},
                        {"StreamKwongRedlichSoaveLiquidVapor", Mode::simultaneous}};
  struct Edit {
    double recycle, flow;
  };
  const Edit edits[] = {{0.0, 0.02}, {0.5, 0.02}, {0.5, 0.0}, {0.5, 0.02}, {0.0, 0.0}};
  int clean = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + name(c.mode));
    auto fs = cooledLoop(c.type, biogas, 0.5);
    solve(*fs, c.mode);
    ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
    for (const Edit& e : edits) {
      divide(*fs, "DIV", e.recycle);
      testrouting::setState(s(*fs, "FEED"), 10e5, 370.0, e.flow, biogas);
      solve(*fs, c.mode);
    }
    EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
    if (errorCount(*fs) == 0) ++clean;
    EXPECT_LE(std::fabs(total(*fs, "PROD").ndot.toDouble()), 1e-12);
    EXPECT_LE(std::fabs(total(*fs, "RECYbis").ndot.toDouble()), 1e-12);
  }
  EXPECT_EQ(clean, 2);
}

// Each family's cooled loop, its recycle closed and opened and its feed stopped and
// restarted, in every mode (about a minute): every family's 18 edits agree with a fresh loop.
TEST_F(EditedFamilies, DISABLED_RecycleClosedAndFeedStoppedInEveryMode) {
  struct Family {
    const char* type;
    int agreed;
    std::vector<std::string> differing;
  };
  const Family families[] = {{"StreamIdealLiquidVapor", 18, {}},
                              {"StreamPengRobinsonLiquidVapor", 18, {}},
                              {"StreamKwongRedlichSoaveLiquidVapor", 18, {}}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.type);
    std::vector<std::string> differing;
    const Counts n = editRecycleAndFeed(f.type, biogas, differing);
    EXPECT_EQ(n.agreed, f.agreed);
    EXPECT_EQ(n.failedBoth, 0);
    EXPECT_EQ(n.wrong, 18 - f.agreed);
    EXPECT_EQ(differing, f.differing);
  }
}

namespace {

// The burner loop held at 1200 K (PT) with its methane fed apart: FUEL (methane) and FEED
// (air) -> M1, 9.5 % methane in all, 0.01 kmol/s times scale at 300 K and 1 bar, the passes
// at their default tolerance of 1e-6. The recycle is estimated at the loop's scale before it
// is torn: a new stream's 0.154 kmol/s would stop the passes of the smaller loop on their
// non-decreasing errors.
std::unique_ptr<TestSheet> combustionLoop(double recirculated, double scale) {
  auto fs = burner(recirculated, 0.0);
  drum(*fs, "BURN").option = std::string("PT");
  drum(*fs, "BURN").T = Value(1200.0, "K");
  fs->removeCut("RECY");
  fs->addStream("StreamVapor", stream("FUEL"), "source", "out", "M1", "in");
  testrouting::setState(s(*fs, "FUEL"), 1e5, 300.0, 0.00095 * scale, {0.0, 1.0, 0.0, 0.0, 0.0});
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.00905 * scale, {0.0, 0.0, 0.0, 0.79, 0.21});
  testrouting::setState(s(*fs, "RECY"), 1e5, 1200.0, 0.01 * scale * recirculated,
                        {0.1, 0.0, 0.2, 0.65, 0.05});
  fs->addCut("RECY");
  fs->seqTol = Value(1e-6);
  return fs;
}

}  // namespace

// A combustion loop whose every feed is stopped, after a calculation with them flowing and
// fresh, by direct passes and by Wegstein's: the passes measure a flow absolutely below 1
// kmol/s, so they stop once a pass changes the loop by less than seqTol, and a loop of gain
// r keeps at most seqTol r / (1 - r) of flow. A loop of 3.5e-6 kmol/s at a recirculation of
// 0.78 meets that after its first pass, keeping 0.78 of what it carried; one of 0.035 kmol/s
// empties to within the bound. Nothing of the last calculation decides it: edited and fresh
// loops end within the same bound.
TEST_F(EditedSheets, StoppedCombustionLoopEmptiesToThePassesTolerance) {
  int solves = 0, beyond = 0;
  for (double r : {0.3, 0.78})
    for (double scale : {1e-4, 1.0})
      for (bool wegstein : {false, true})
        for (bool edited : {false, true}) {
          SCOPED_TRACE(testing::Message() << r << " " << scale << (wegstein ? " Wegstein" : "")
                                          << (edited ? " edited" : " fresh"));
          auto fs = combustionLoop(r, scale);
          if (wegstein) fs->useWegstein();
          double before = 0.0;
          if (edited) {
            fs->go(Calculatable::sequential, 0);
            ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
            before = total(*fs, "RECYbis").ndot.toDouble();
          }
          for (const char* feed : {"FUEL", "FEED"}) {
            total(*fs, feed).ndot = Value(0.0, "kmol/s");
            s(*fs, feed).go(Calculatable::sequential, 0);
          }
          fs->go(Calculatable::sequential, 0);
          ++solves;
          EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
          const double kept = total(*fs, "RECYbis").ndot.toDouble();
          if (!(kept <= 1e-6 * r / (1.0 - r))) ++beyond;
          if (edited && scale < 1.0 && r > 0.5) {
            EXPECT_EQ(fs->NITER.value, 0);
            EXPECT_NEAR(kept / before, 0.78, 1e-9);
          }
        }
  EXPECT_EQ(solves, 16);
  EXPECT_EQ(beyond, 0);
}

namespace {

// The anti-surge loop around a two-stage intercooled train to 9 bar (its intercoolers at
// 310 K), fed the kernel's wet gas (5.8 % water) at 0.05 kmol/s, 300 K and 1 bar: FEED -> M1
// -> MIX -> K: gas KO -> DIV: the recycle fraction to BACK -> RVC (PT, 310 K, 9 bar) -> RECY
// -> M1 (torn), the rest to PROD; the condensate LIQ out.
std::unique_ptr<TestSheet> trainLoop(double recycle, int stages = 2) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("MultiCompressorIntercooled" + std::to_string(stages), unit("K"));
  fs->addUnit("Divider", separator("DIV"));
  addDrum(*fs, "RVC", "PT", 310.0, 0.0, 9e5);
  fs->addStream("StreamIdealLiquidVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamIdealLiquidVapor", stream("MIX"), "M1", "out", "K", "in");
  fs->addStream("StreamIdealLiquidVapor", stream("KO"), "K", "gasout", "DIV", "in");
  fs->addStream("StreamLiquid", stream("LIQ"), "K", "liqout", "sink", "in");
  fs->addStream("StreamIdealLiquidVapor", stream("BACK"), "DIV", "out1", "RVC", "in");
  fs->addStream("StreamIdealLiquidVapor", stream("RECY"), "RVC", "out", "M1", "in");
  fs->addStream("StreamIdealLiquidVapor", stream("PROD"), "DIV", "out2", "sink", "in");
  auto& k = dynamic_cast<Model&>(fs->at("K"));
  k.Q("P") = Value(9e5, "Pa");
  k.Q("T") = Value(310.0, "K");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.05);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return tight(std::move(fs));
}

}  // namespace

// The train's anti-surge recycle at 0.3, solved, then closed and opened again, in every
// mode: closed, the cooler RVC's outlet carries no flow and the train's gas (CO2 0.3586 after
// its condensate leaves) at 310 K and 9 bar, H -1.8946e8 J/kmol, as in a fresh sheet closed
// from the start. Its outlet kept the mixing's 1 atm and a new stream's equal shares in the
// fresh sheet (-1.492e8) and the state that flowed last in the edited one.
TEST_F(EditedSheets, TrainRecycleClosedAndOpened) {
  const std::vector<Reading> readings = {
      {"RVC outlet H", [](FlowSheet& fs) { return total(fs, "RECY").H.toDouble(); }, 1e-3},
      {"RVC outlet CO2", [](FlowSheet& fs) { return total(fs, "RECY").x[0].toDouble(); }, 1e-12},
      {"RVC outlet T", [](FlowSheet& fs) { return s(fs, "RECY").T.toDouble(); }, 0.0},
      {"RVC outlet P", [](FlowSheet& fs) { return s(fs, "RECY").P.toDouble(); }, 0.0},
      {"product flow", [](FlowSheet& fs) { return total(fs, "PROD").ndot.toDouble(); }, 1e-12},
      {"product H", [](FlowSheet& fs) { return total(fs, "PROD").H.toDouble(); }, 1e-3},
  };
  Counts counts;
  for (Mode m : modes) {
    SCOPED_TRACE(name(m));
    auto fs = trainLoop(0.3);
    solve(*fs, m);
    ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
    for (double r : {0.0, 0.3}) {
      divide(*fs, "DIV", r);
      auto fresh = trainLoop(r);
      compare(*fs, *fresh, m, readings, counts, "recycle " + std::to_string(r));
      if (r == 0.0) {
        EXPECT_EQ(total(*fs, "RECY").ndot.toDouble(), 0.0);
        EXPECT_NEAR(total(*fs, "RECY").x[0].toDouble(), total(*fs, "KO").x[0].toDouble(), 1e-12);
        EXPECT_NEAR(total(*fs, "RECY").x[0].toDouble(), 0.35859, 1e-4);
        EXPECT_NEAR(total(*fs, "RECY").H.toDouble(), -1.8946e8, 1e-4 * 1.8946e8);
        EXPECT_EQ(s(*fs, "RECY").P.toDouble(), 9e5);
      }
    }
  }
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.agreed, 6);
}


namespace {

// Every number and string of a sheet and of everything in it, by full tag, less those that
// count work done (calculations, passes, Newton steps) and the balance residues at rounding.
struct Numbers {
  std::map<std::string, double> q;
  std::map<std::string, std::string> s;
};
bool counted(const std::string& tag) {
  for (const char* k : {"nCalculations", "NITER", "seqErr", "cduty", "cmdot", "mdotcomps", "deltas"})
    if (tag.rfind(k, 0) == 0) return true;
  return false;
}
void collect(Node& node, const std::string& path, Numbers& out) {
  if (auto* o = dynamic_cast<Object*>(&node)) {
    // An absent phase's properties are no part of any answer: only its absence is compared.
    if (o->existsQ("fraction") && o->Q("fraction").toDouble() == 0.0 &&
        node.tag() != "Tphase") {
      out.s[path + ".absent"] = "yes";
      return;
    }
    for (const auto& [tag, v] : o->elements<Quantity>())
      if (!counted(tag)) out.q[path + "." + tag] = v->toDouble();
    for (const auto& [tag, v] : o->elements<Integer>())
      if (!counted(tag)) out.s[path + "." + tag] = std::to_string(v->value);
    for (const auto& [tag, v] : o->elements<String>()) out.s[path + "." + tag] = v->value;
  }
  for (Node& child : node.children()) collect(child, path + ":" + child.tag(), out);
}

// The numbers of the edited sheet that differ from the fresh one's by more than 1e-9 of
// themselves (duties by more than 1e-6 W, other numbers at zero by more than 1e-15), and
// the strings that differ.
std::vector<std::string> differences(FlowSheet& edited, FlowSheet& fresh) {
  Numbers a, b;
  collect(edited, edited.tag(), a);
  collect(fresh, fresh.tag(), b);
  std::vector<std::string> out;
  for (const auto& [k, v] : a.q) {
    const auto it = b.q.find(k);
    if (it == b.q.end()) {
      out.push_back(k + " missing");
      continue;
    }
    const double w = it->second;
    const double floor = k.find("duty") != std::string::npos ? 1e-6 : 1e-15;
    if (std::isnan(v) && std::isnan(w)) continue;
    if (!(std::fabs(v - w) <= 1e-9 * std::max(std::fabs(v), std::fabs(w)) + floor))
      out.push_back(k + " " + testing::PrintToString(v) + " against " + testing::PrintToString(w));
  }
  for (const auto& [k, v] : a.s)
    if (const auto it = b.s.find(k); it == b.s.end() || it->second != v)
      out.push_back(k + " '" + v + "' against '" + (it == b.s.end() ? "" : it->second) + "'");
  return out;
}

}  // namespace

// The anti-surge loops solved at their design feed, then fed nothing, 1e-12 kmol/s, a fiftieth
// of it, all of it and twenty times it, one after the other, each solved again and held
// against a fresh loop fed the same: every number of every unit and stream, every string
// (the errors among them).
TEST_F(EditedSheets, DISABLED_AntiSurgeFeedsOneAfterAnother) {
  struct Loop {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    double design;
  };
  const Loop loops[] = {
      {"anti-surge", [] { return antiSurge(0.3); }, 0.05},
      {"train", [] { return trainLoop(0.3); }, 0.05},
  };
  int solves = 0;
  std::vector<std::string> differing, cases;
  for (const Loop& l : loops)
    for (Mode m : modes) {
      auto fs = l.make();
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      for (double scale : {0.0, 1e-12 / l.design, 0.02, 1.0, 20.0}) {
        const std::string what =
            std::string(l.name) + " " + name(m) + " feed x" + testing::PrintToString(scale);
        auto fresh = l.make();
        for (TestSheet* sheet : {fs.get(), fresh.get()}) {
          total(*sheet, "FEED").ndot = Value(scale * l.design, "kmol/s");
          s(*sheet, "FEED").go(Calculatable::sequential, 0);
        }
        solve(*fs, m);
        solve(*fresh, m);
        ++solves;
        const std::vector<std::string> d = differences(*fs, *fresh);
        if (!d.empty()) {
          differing.push_back(what + ": " + std::to_string(d.size()) + ", first " + d.front());
          cases.push_back(what);
        }
      }
    }
  std::string list;
  for (const std::string& d : differing) list += d + "\n";
  EXPECT_EQ(solves, 30);
  // What remains is each solve ending within its own tolerance from its own start, measured
  // case by case (the first numbers apart, and where the two calculations part):
  // - Sequential, fed nothing (anti-surge and train): the passes stop once a pass moves the
  //   flows by less than seqTol, with 7.5e-13 kmol/s (edited) and 4.8e-13 (fresh) in the
  //   anti-surge mixer, 7.1e-13 and 1.3e-12 in the train's, left of the gas each loop
  //   started from, the design's and the torn copy's guess (the train's -1.895e8 against
  //   -1.175e8 J/kmol). At seqTol 1e-14 both end empty and agree in every number
  //   (TrainPassedEmptyHoldsItsOutletsAsAFreshLoop).
  // - Anti-surge, sequential, fed 1e-12 kmol/s: the edited loop's first pass moves the flows
  //   it kept by 1.4e-13 and stops; its mixer mixes feed and recycle in other shares, 2.9 K
  //   apart, 0.12 K at seqTol 1e-14, 7e-4 K at 1e-16.
  // - Train, sequential, fed 1e-12 kmol/s: the fresh loop ends "non decreasing residues" at
  //   its 21st pass, where the edited converges. Its torn copy starts as a new stream, 0.154
  //   kmol/s of equal shares: while that gas decays by 0.3 a pass below the feed's trace
  //   (some 22 passes) the copy's enthalpy moves 1/0.3 times more each pass, and the passes'
  //   rule stops it after eleven such. Fed 1e-14 or 1e-11 kmol/s it converges.
  // - Anti-surge, sequential, fed a fiftieth and all of the design: the mixer's PH flash,
  //   started from the state its outlet holds, ends within its tolerance (rows at 7.5e-11
  //   and 6.5e-11): 1.9e-7 and 1.5e-7 K apart, entropies 5e-9 of themselves. With the
  //   streams' flash tolerance at 1e-12 the gap is 5e-9 and 2e-10 K, 1 and 0 numbers apart.
  // - Train, Newton, fed twenty times its design (calculate, simultaneous): the torn copy,
  //   its inputs the same to 1e-16, ends on the dew point of the gas dried at 310 K and 9 bar,
  //   9e-13 K (edited) and 4e-13 K (fresh) below 310 K, its vapour fraction 4.4e-16 below 1
  //   edited and exactly 1 fresh. A fresh PT flash of either state gives a liquid fraction of
  //   4.9e-15 and 4.7e-15, a PH flash 3.6e-11 at 2.6e-9 K below, within its tolerance: the
  //   edited copy holds the phases its own flash gives.
  EXPECT_EQ(differing.size(), 8u) << list;
  const std::vector<std::string> named = {
      "anti-surge sequential feed x0",    "anti-surge sequential feed x2e-11",
      "anti-surge sequential feed x0.02", "anti-surge sequential feed x1",
      "train calculate feed x20",         "train sequential feed x0",
      "train sequential feed x2e-11",     "train simultaneous feed x20",
  };
  EXPECT_EQ(cases, named) << list;
}

// The anti-surge loops solved by Newton at their design feed, then fed nothing and solved
// again: each loop ends empty, and every stream without flow holds what its unit decides from
// its inlets (the compressor's outlet the mixing's gas at the cooler's 310 K, not the last
// discharge at 409.85 K), as in a fresh loop fed nothing: every number to 1e-9. An empty loop
// has no mixture of its own and carries what its feed brings, its torn copy at its
// original's state: the anti-surge loop the feed's 10 % CO2 (not a new phase's equal shares
// with the copy at 1500 K), the train's recycle the feed as its knock-out drums without flow
// leave it at 310 K and 9 bar (0.358579 CO2, 0.006821 water), not the gas that flowed last
// (0.358549) nor a fresh torn copy's equal shares with their water knocked out (0.248326).
TEST_F(EditedSheets, NewtonStoppedFeedEmptiesAsAFreshLoop) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> make;
    double co2, water, within;  // the recycle's fractions without flow
  };
  const Case cases[] = {
      {"anti-surge", [] { return antiSurge(0.3); }, 0.1, 0.0, 1e-12},
      {"train", [] { return trainLoop(0.3); }, 0.358579, 0.006821, 1e-6},
  };
  for (const Case& k : cases)
    for (Mode m : {Mode::calculate, Mode::simultaneous}) {
      SCOPED_TRACE(std::string(k.name) + " " + name(m));
      auto fs = k.make();
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      auto fresh = k.make();
      for (TestSheet* sheet : {fs.get(), fresh.get()}) {
        total(*sheet, "FEED").ndot = Value(0.0, "kmol/s");
        s(*sheet, "FEED").go(Calculatable::sequential, 0);
      }
      solve(*fs, m);
      solve(*fresh, m);
      EXPECT_EQ(errorCount(*fs), 0) << firstError(*fs);
      for (const char* tag : {"RECY", "RECYbis"}) {
        EXPECT_EQ(total(*fs, tag).ndot.toDouble(), 0.0) << tag;
        EXPECT_NEAR(total(*fs, tag).x[0].toDouble(), k.co2, k.within) << tag;
        EXPECT_NEAR(total(*fs, tag).x[2].toDouble(), k.water, k.within) << tag;
      }
      EXPECT_NEAR(total(*fs, "RECYbis").H.toDouble(), total(*fs, "RECY").H.toDouble(),
                  1e-9 * std::fabs(total(*fs, "RECY").H.toDouble()));
      EXPECT_NEAR(s(*fs, "RECYbis").T.toDouble(), s(*fs, "RECY").T.toDouble(), 1e-9);
      const std::vector<std::string> d = differences(*fs, *fresh);
      std::string list;
      for (const std::string& line : d) list += line + "\n";
      EXPECT_TRUE(d.empty()) << d.size() << " numbers apart:\n" << list;
    }
}

// The train solved by the passes at its design feed, then fed nothing and passed again, to a
// tolerance the passes meet only where the loop holds no flow at all (1e-14): the train's gas
// outlet, its one-phase stream copied into the two-phase KO without flow, holds the copied
// state in its vapour (the total's H, -1.17469e8 J/kmol: the equal shares the empty mixer
// hands on, dried at 310 K and 9 bar), not the vapour that flowed last (the dried gas's
// -1.89460e8), and its liquid holds none of it (not half of nothing at no composition), in
// KO and in the divider's outlets after it; every number is a fresh loop's.
TEST_F(EditedSheets, TrainPassedEmptyHoldsItsOutletsAsAFreshLoop) {
  auto emptyPassed = [] {
    auto fs = trainLoop(0.3);
    fs->seqTol = Value(1e-14);
    return fs;
  };
  auto fs = emptyPassed();
  solve(*fs, Mode::sequential);
  ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
  auto fresh = emptyPassed();
  for (TestSheet* sheet : {fs.get(), fresh.get()}) {
    total(*sheet, "FEED").ndot = Value(0.0, "kmol/s");
    s(*sheet, "FEED").go(Calculatable::sequential, 0);
    solve(*sheet, Mode::sequential);
    EXPECT_EQ(errorCount(*sheet), 0) << firstError(*sheet);
    EXPECT_EQ(total(*sheet, "KO").ndot.toDouble(), 0.0);
  }
  for (const char* tag : {"KO", "BACK", "PROD"}) {
    const auto* vapour = dynamic_cast<const Phase::MassMolarProperties*>(
        s(*fs, tag).findPhase(Orvan::Utility::PhaseIndex::vapor));
    const Phase::Mass* liquid = s(*fs, tag).findPhase(Orvan::Utility::PhaseIndex::liquid1);
    ASSERT_NE(vapour, nullptr) << tag;
    ASSERT_NE(liquid, nullptr) << tag;
    EXPECT_EQ(vapour->fraction.toDouble(), 1.0) << tag;
    EXPECT_EQ(liquid->fraction.toDouble(), 0.0) << tag;
    EXPECT_NEAR(vapour->H.toDouble(), total(*fs, tag).H.toDouble(), 1e-3) << tag;
    EXPECT_NEAR(vapour->H.toDouble(), -1.17469e8, 1e-5 * 1.17469e8) << tag;
  }
  const std::vector<std::string> d = differences(*fs, *fresh);
  std::string list;
  for (const std::string& line : d) list += line + "\n";
  EXPECT_TRUE(d.empty()) << d.size() << " numbers apart:\n" << list;
}

// The trains of one, two and three stages in the anti-surge loop, solved at their design feed,
// then fed nothing and fed again, each solved again in every mode (the passes to 1e-14, where
// a loop fed nothing ends empty) and held against a fresh loop fed the same: every number of
// every unit and stream, every string. Fed nothing, the gas outlet a train copies into KO
// holds the copied state in its vapour, all of it.
TEST_F(EditedSheets, DISABLED_TrainsStoppedAndFedAgain) {
  int solves = 0, outlets = 0;
  std::vector<std::string> differing;
  for (int stages : {1, 2, 3})
    for (Mode m : modes) {
      auto make = [&] {
        auto fs = trainLoop(0.3, stages);
        fs->seqTol = Value(1e-14);
        return fs;
      };
      auto fs = make();
      solve(*fs, m);
      ASSERT_EQ(errorCount(*fs), 0) << firstError(*fs);
      for (double scale : {0.0, 1.0}) {
        const std::string what = std::to_string(stages) + " stages " + name(m) + " feed x" +
                                 testing::PrintToString(scale);
        auto fresh = make();
        for (TestSheet* sheet : {fs.get(), fresh.get()}) {
          total(*sheet, "FEED").ndot = Value(scale * 0.05, "kmol/s");
          s(*sheet, "FEED").go(Calculatable::sequential, 0);
          solve(*sheet, m);
        }
        ++solves;
        if (scale == 0.0) {
          const auto* vapour = dynamic_cast<const Phase::MassMolarProperties*>(
              s(*fs, "KO").findPhase(Orvan::Utility::PhaseIndex::vapor));
          ++outlets;
          if (vapour == nullptr || vapour->fraction.toDouble() != 1.0 ||
              !(std::fabs(vapour->H.toDouble() - total(*fs, "KO").H.toDouble()) <= 1e-3))
            differing.push_back(what + ": KO's vapour off its total");
        }
        const std::vector<std::string> d = differences(*fs, *fresh);
        if (!d.empty())
          differing.push_back(what + ": " + std::to_string(d.size()) + ", first " + d.front());
      }
    }
  std::string list;
  for (const std::string& d : differing) list += d + "\n";
  EXPECT_EQ(solves, 18);
  EXPECT_EQ(outlets, 9);
  // The three-stage train's passes fed again end apart where its first compressor's flash,
  // started from the state its outlet holds, ends within its tolerance: 5.4e-8 K, the
  // cooler's duty 1.4e-4 W of 105555 W.
  EXPECT_EQ(differing.size(), 1u) << list;
  if (!differing.empty()) {
    EXPECT_EQ(differing.front().rfind("3 stages sequential feed x1:", 0), 0u) << list;
  }
}

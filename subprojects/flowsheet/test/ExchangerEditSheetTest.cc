// Exchanger sheets edited and solved again as a user does: a side stopped and started, the
// option switched and back, a set point moved and back, an infeasible set point put right.
// After every edit the sheet gives the answer of a fresh sheet built in that state and
// solved the same way, or the same named error, in calculate(), go(sequential) and
// go(simultaneous).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/MultiExchanger.h"

using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

const std::vector<double> hotGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> coldGas = {0.05, 0.05, 0.0, 0.7, 0.2};

Stream& s(FlowSheet& fs, const std::string& tag) { return dynamic_cast<Stream&>(fs.at(tag)); }
Exchanger& x(FlowSheet& fs) { return dynamic_cast<Exchanger&>(fs.at("X")); }
const Phase::MassMolarProperties& total(FlowSheet& fs, const std::string& tag) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s(fs, tag).Tphase);
}

// What the user sets: the feeds' flows (kmol/s) and the exchanger's option with its set
// point (K).
struct Inputs {
  double hotFlow = 0.02;
  double coldFlow = 0.02;
  const char* option = "UA";
  double setPoint = 0.0;
};

void apply(FlowSheet& fs, const Inputs& in) {
  testrouting::setState(s(fs, "HOT"), 2e5, 400.0, in.hotFlow, hotGas);
  testrouting::setState(s(fs, "COLD"), 1e5, 300.0, in.coldFlow, coldGas);
  Exchanger& u = x(fs);
  u.option = std::string(in.option);
  // Under "Thot" and "Tcold" the area is a result: the user gives it again with "UA".
  if (std::string(in.option) == "UA") u.A = Value(10.0, "m2");
  if (std::string(in.option) == "Tcold") u.coldT = Value(in.setPoint, "K");
  if (std::string(in.option) == "Thot") u.hotT = Value(in.setPoint, "K");
}

// HOT -> M -> HOTIN -> X (hot side, UA: U 20 W/(m2 K), A 10 m2) -> HOTOUT -> D: half to
// PROD, half to RECY -> M (torn); COLD -> X (cold side) -> COLDOUT. A gas recycle through
// one exchanger: the hot inlet, and with it what the exchanger can reach, follows the loop.
// Without the loop HOT feeds X and D sends its second half to a sink (RECY ends there).
std::unique_ptr<TestSheet> sheet(const Inputs& in, bool loop) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Exchanger", unit("X"));
  fs->addUnit("Divider", unit("D"));
  if (loop) {
    fs->addUnit("Mixer", unit("M"));
    fs->addStream("StreamVapor", stream("HOT"), "source", "out", "M", "in");
    fs->addStream("StreamVapor", stream("HOTIN"), "M", "out", "X", "hotin");
  } else {
    fs->addStream("StreamVapor", stream("HOT"), "source", "out", "X", "hotin");
  }
  fs->addStream("StreamVapor", stream("COLD"), "source", "out", "X", "coldin");
  fs->addStream("StreamVapor", stream("HOTOUT"), "X", "hotout", "D", "in");
  fs->addStream("StreamVapor", stream("COLDOUT"), "X", "coldout", "sink", "in");
  fs->addStream("StreamVapor", stream("PROD"), "D", "out1", "sink", "in");
  if (loop)
    fs->addStream("StreamVapor", stream("RECY"), "D", "out2", "M", "in");
  else
    fs->addStream("StreamVapor", stream("RECY"), "D", "out2", "sink", "in");
  dynamic_cast<Model&>(fs->at("D")).Q("outSplit", 0) = Value(0.5);
  x(*fs).U = Value(20.0, "W/(m2*K)");
  if (loop) {
    fs->addCut("RECY");
    // The user's estimate of the torn stream, from which a simultaneous solve can start.
    testrouting::setState(s(*fs, "RECY"), 2e5, 380.0, 0.02, hotGas);
  }
  apply(*fs, in);
  return fs;
}

enum class Mode { calculate, sequential, simultaneous };
const char* name(Mode m) {
  return m == Mode::calculate ? "calculate" : m == Mode::sequential ? "sequential" : "simultaneous";
}

void solve(TestSheet& fs, Mode m) {
  if (m == Mode::calculate) {
    fs.calculate(0);
  } else if (m == Mode::sequential) {
    // Passes run to the rounding of the loop, so that two sheets agree to it.
    fs.setMinSequential(200);
    fs.seqTol = Value(1e-13);
    fs.go(Calculatable::sequential, 0);
  } else {
    fs.go(Calculatable::simultaneous, 0);
  }
}

// Every message recorded on the sheet and its units, by tag.
std::vector<std::string> recorded(FlowSheet& fs) {
  std::vector<std::string> out;
  for (const std::string& e : fs.errors.value) out.push_back(fs.tag() + ": " + e);
  for (Node& child : fs.children())
    if (const auto* model = dynamic_cast<const Model*>(&child))
      for (const std::string& e : model->errors.value) out.push_back(child.tag() + ": " + e);
  return out;
}

// Where the edited sheet and the fresh one differ: their errors, or the products' state
// and the duties beyond the tolerance of the mode.
std::string difference(TestSheet& edited, TestSheet& fresh, Mode m) {
  const std::vector<std::string> a = recorded(edited), b = recorded(fresh);
  if (a != b) {
    std::string out = "errors differ: edited {";
    for (const std::string& e : a) out += e + "; ";
    out += "} fresh {";
    for (const std::string& e : b) out += e + "; ";
    return out + "}";
  }
  if (!a.empty()) return {};
  // The exchanger's own solve meets its duty to 1e-8 from wherever it starts.
  const double tolerance = m == Mode::simultaneous ? 1e-9 : 1e-7;
  std::string out;
  auto compare = [&](const std::string& what, double u, double v, double scale) {
    if (!(std::fabs(u - v) <= tolerance * scale))
      out += (testing::Message() << what << " " << u << " against " << v << "; ").GetString();
  };
  for (const char* tag : {"HOTOUT", "COLDOUT", "PROD", "RECY"}) {
    const auto& e = total(edited, tag);
    const auto& f = total(fresh, tag);
    compare(std::string(tag) + " T", s(edited, tag).T.toDouble(), s(fresh, tag).T.toDouble(),
            400.0);
    compare(std::string(tag) + " ndot", e.ndot.toDouble(), f.ndot.toDouble(), 0.02);
    compare(std::string(tag) + " H flow", e.ndot.toDouble() * e.H.toDouble(),
            f.ndot.toDouble() * f.H.toDouble(),
            std::fabs(f.ndot.toDouble() * f.H.toDouble()) + 1.0);
  }
  const double Q = std::fabs(x(fresh).dutyhot.toDouble()) + 1.0;
  compare("dutyhot", x(edited).dutyhot.toDouble(), x(fresh).dutyhot.toDouble(), Q);
  compare("dutycold", x(edited).dutycold.toDouble(), x(fresh).dutycold.toDouble(), Q);
  return out;
}

struct Script {
  const char* name;
  std::vector<Inputs> steps;
  bool loop = true;
};

// The edit scripts: every step is solved on the same sheet and compared with a fresh one.
// The hot side stops without the loop, which would run empty.
const Script scripts[] = {
    {"hot side stopped and started", {{}, {0.0}, {}}, false},
    {"cold side stopped and started", {{}, {0.02, 0.0}, {}}},
    {"option switched and back",
     {{}, {0.02, 0.02, "Tcold", 330.0}, {0.02, 0.02, "Thot", 350.0}, {}}},
    {"set point moved and back",
     {{0.02, 0.02, "Tcold", 330.0}, {0.02, 0.02, "Tcold", 345.0}, {0.02, 0.02, "Tcold", 330.0}}},
    {"infeasible set point put right",
     {{}, {0.02, 0.02, "Tcold", 500.0}, {0.02, 0.02, "Tcold", 330.0}, {}}},
    {"cold side stopped under a set point",
     {{0.02, 0.02, "Thot", 350.0}, {0.02, 0.0, "Thot", 350.0}, {0.02, 0.02, "Thot", 350.0}}},
};

class ExchangerEditSheet : public WithSheet {};

}  // namespace

// Every script in every mode: 14 edits after the first solve, each against a fresh sheet.
TEST_F(ExchangerEditSheet, EditedSheetsGiveTheFreshSheetsAnswer) {
  int compared = 0, differ = 0;
  for (Mode m : {Mode::calculate, Mode::sequential, Mode::simultaneous})
    for (const Script& script : scripts) {
      SCOPED_TRACE(testing::Message() << name(m) << ", " << script.name);
      auto edited = sheet(script.steps.front(), script.loop);
      solve(*edited, m);
      for (std::size_t k = 1; k < script.steps.size(); ++k) {
        SCOPED_TRACE(k);
        apply(*edited, script.steps[k]);
        solve(*edited, m);
        auto fresh = sheet(script.steps[k], script.loop);
        solve(*fresh, m);
        ++compared;
        if (const std::string d = difference(*edited, *fresh, m); !d.empty()) {
          ++differ;
          ADD_FAILURE() << d;
        }
      }
    }
  EXPECT_EQ(compared, 3 * 14);
  EXPECT_EQ(differ, 0);
}

// The loop solved by calculate() in "UA" and switched to a cold outlet temperature: the
// next calculate() meets it without an error, the fresh sheet's answer. A residual of the
// switched specification that adds kelvin to the square metres the last solve wrote into it
// records "error when evaluating the residuals" at every later calculate() and leaves the
// passes' answer.
TEST_F(ExchangerEditSheet, ASwitchedOptionSolvesAgainSimultaneously) {
  auto fs = sheet({}, true);
  fs->calculate(0);
  ASSERT_EQ(recorded(*fs), std::vector<std::string>{});
  apply(*fs, {0.02, 0.02, "Tcold", 330.0});
  fs->calculate(0);
  EXPECT_EQ(recorded(*fs), std::vector<std::string>{});
  EXPECT_NEAR(s(*fs, "COLDOUT").T.toDouble(), 330.0, 1e-8);
  EXPECT_EQ(x(*fs).coldT.toDouble(), 330.0);
  // Simultaneous solves only: the switch back and an infeasible set point, named as the
  // passes name it.
  fs->simultaneous = true;
  apply(*fs, {});
  fs->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(recorded(*fs), std::vector<std::string>{});
  apply(*fs, {0.02, 0.02, "Tcold", 500.0});
  fs->go(Calculatable::simultaneous, 0);
  const std::vector<std::string>& errors = x(*fs).errors.value;
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e.rfind("Specified cold side outlet temperature is higher", 0) == 0;
  })) << testing::PrintToString(recorded(*fs));
  EXPECT_EQ(x(*fs).coldT.toDouble(), 500.0);
}

namespace {

// HOT (400 K, 2 bar) and COLD (300 K, 1 bar), 0.02 kmol/s each, through the two couples of
// a multi-stream exchanger (A 5 m2), from "UA" with no losses or at a solid held at TsSet.
std::unique_ptr<TestSheet> couples(const char* option, double TsSet) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("MultiExchanger", unit("M"));
  fs->addStream("StreamVapor", stream("HOT"), "source", "out", "M", "in1");
  fs->addStream("StreamVapor", stream("COLD"), "source", "out", "M", "in2");
  fs->addStream("StreamVapor", stream("HOTOUT"), "M", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("COLDOUT"), "M", "out2", "sink", "in");
  testrouting::setState(s(*fs, "HOT"), 2e5, 400.0, 0.02, hotGas);
  testrouting::setState(s(*fs, "COLD"), 1e5, 300.0, 0.02, coldGas);
  auto& m = dynamic_cast<MultiExchanger&>(fs->at("M"));
  m.A = Value(5.0, "m2");
  m.option = std::string(option);
  m.TsSet = Value(TsSet, "K");
  m.netDuty = Value(0.0, "W");
  return fs;
}

}  // namespace

// The multi-stream exchanger switched between its options and a couple stopped and started,
// "UA" -> "Ts" at 330 K -> "UA" -> "Ts" at 360 K -> the cold couple stopped -> started,
// each step solved in calculate(), go(sequential) and go(simultaneous): the fresh sheet's
// answer without an error. In "UA" the solid's set temperature is written as a result, in
// "Ts" the heat losses: after a switch each is an input, and the solid's residual changes
// its unit: a residual left in the option's old unit fails calculate() on incompatible
// units, or ends at the hot inlet's temperature with an energy unbalance.
TEST_F(ExchangerEditSheet, AnEditedMultiExchangerSolvesAgain) {
  struct Step {
    const char* option;
    double TsSet;
    double coldFlow;
  };
  const Step steps[] = {{"UA", 330.0, 0.02}, {"Ts", 330.0, 0.02}, {"UA", 330.0, 0.02},
                        {"Ts", 360.0, 0.02}, {"Ts", 360.0, 0.0},  {"Ts", 360.0, 0.02},
                        {"UA", 360.0, 0.0},  {"UA", 360.0, 0.02}};
  auto set = [](TestSheet& fs, const Step& step) {
    auto& m = dynamic_cast<MultiExchanger&>(fs.at("M"));
    m.option = std::string(step.option);
    m.TsSet = Value(step.TsSet, "K");
    m.netDuty = Value(0.0, "W");
    testrouting::setState(s(fs, "COLD"), 1e5, 300.0, step.coldFlow, coldGas);
  };
  int compared = 0, differ = 0;
  for (Mode mode : {Mode::calculate, Mode::sequential, Mode::simultaneous}) {
    SCOPED_TRACE(name(mode));
    auto edited = couples(steps[0].option, steps[0].TsSet);
    solve(*edited, mode);
    ASSERT_EQ(recorded(*edited), std::vector<std::string>{});
    for (std::size_t k = 1; k < std::size(steps); ++k) {
      SCOPED_TRACE(k);
      set(*edited, steps[k]);
      solve(*edited, mode);
      auto fresh = couples(steps[k].option, steps[k].TsSet);
      set(*fresh, steps[k]);
      solve(*fresh, mode);
      ASSERT_EQ(recorded(*fresh), std::vector<std::string>{});
      ++compared;
      bool same = recorded(*edited).empty();
      for (const char* tag : {"HOTOUT", "COLDOUT"})
        same = same &&
               std::fabs(s(*edited, tag).T.toDouble() - s(*fresh, tag).T.toDouble()) <= 1e-7 &&
               std::fabs(total(*edited, tag).H.toDouble() - total(*fresh, tag).H.toDouble()) <=
                   1e-9 * std::fabs(total(*fresh, tag).H.toDouble());
      if (!same) {
        ++differ;
        ADD_FAILURE() << testing::PrintToString(recorded(*edited)) << " HOTOUT "
                      << s(*edited, "HOTOUT").T.toDouble() << " against "
                      << s(*fresh, "HOTOUT").T.toDouble() << ", COLDOUT "
                      << s(*edited, "COLDOUT").T.toDouble() << " against "
                      << s(*fresh, "COLDOUT").T.toDouble();
      }
    }
  }
  EXPECT_EQ(compared, 21);
  EXPECT_EQ(differ, 0);
}

namespace {

// NG (CH4/CO2/N2 0.9/0.05/0.05, 30 bar, 200 K, 0.02 kmol/s) -> X (hot side, "Thot") -> NGOUT;
// N2 (1 bar, 150 K, 0.05 kmol/s) -> X (cold side) -> N2OUT, all Peng-Robinson streams: the
// gas cooled into its two-phase region.
std::unique_ptr<TestSheet> cooler(double Thot) {
  const char* type = "StreamPengRobinsonLiquidVapor";
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Exchanger", unit("X"));
  fs->addStream(type, stream("NG"), "source", "out", "X", "hotin");
  fs->addStream(type, stream("N2"), "source", "out", "X", "coldin");
  fs->addStream(type, stream("NGOUT"), "X", "hotout", "sink", "in");
  fs->addStream(type, stream("N2OUT"), "X", "coldout", "sink", "in");
  testrouting::setState(s(*fs, "NG"), 30e5, 200.0, 0.02, {0.05, 0.9, 0.0, 0.05, 0.0});
  testrouting::setState(s(*fs, "N2"), 1e5, 150.0, 0.05, {0.0, 0.0, 0.0, 1.0, 0.0});
  x(*fs).option = std::string("Thot");
  x(*fs).hotT = Value(Thot, "K");
  return fs;
}

double vapour(FlowSheet& fs, const std::string& tag) {
  return s(fs, tag).findPhase(Orvan::Utility::PhaseIndex::vapor)->fraction.toDouble();
}

}  // namespace

// The gas cooler's set point moved across the dew point and back, 195 -> 175 -> 199 -> 181
// K, each step solved in calculate(), go(sequential) and go(simultaneous): the fresh
// sheet's vapour fraction, enthalpy and duty, or the same errors. A unit solve that polishes
// the hot outlet from the phases its duty estimate's flash at the cold inlet's temperature
// leaves makes repeats differ along 195 -> 181 -> 175 -> 199 -> 181 K, 175 -> 199 K by
// go(sequential) all liquid against all vapour without an error.
TEST_F(ExchangerEditSheet, ACubicCoolerMovedAcrossItsDewPointGivesTheFreshAnswer) {
  const double steps[] = {195.0, 175.0, 199.0, 181.0};
  int compared = 0, differ = 0;
  for (Mode mode : {Mode::calculate, Mode::sequential, Mode::simultaneous}) {
    SCOPED_TRACE(name(mode));
    auto edited = cooler(steps[0]);
    solve(*edited, mode);
    for (std::size_t k = 1; k < std::size(steps); ++k) {
      SCOPED_TRACE(steps[k]);
      x(*edited).hotT = Value(steps[k], "K");
      solve(*edited, mode);
      auto fresh = cooler(steps[k]);
      solve(*fresh, mode);
      ++compared;
      const auto& e = total(*edited, "NGOUT");
      const auto& f = total(*fresh, "NGOUT");
      const bool same =
          recorded(*edited) == recorded(*fresh) &&
          (!recorded(*fresh).empty() ||
           (std::fabs(vapour(*edited, "NGOUT") - vapour(*fresh, "NGOUT")) <= 1e-9 &&
            std::fabs(e.H.toDouble() - f.H.toDouble()) <= 1e-9 * std::fabs(f.H.toDouble()) &&
            std::fabs(x(*edited).dutyhot.toDouble() - x(*fresh).dutyhot.toDouble()) <=
                1e-7 * std::fabs(x(*fresh).dutyhot.toDouble())));
      if (!same) {
        ++differ;
        ADD_FAILURE() << "vapour " << vapour(*edited, "NGOUT") << " against "
                      << vapour(*fresh, "NGOUT") << ", errors "
                      << testing::PrintToString(recorded(*edited)) << " against "
                      << testing::PrintToString(recorded(*fresh));
      }
    }
  }
  EXPECT_EQ(compared, 9);
  EXPECT_EQ(differ, 0);
}

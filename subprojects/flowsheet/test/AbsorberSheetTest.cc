// The packed absorber "HtuNtu" in sheets: an input that has no answer (a diameter, height or
// flooding fraction that is no positive number, a required split that is no number) is the
// unit's own error in every mode, nothing is thrown and no stream changes; put right, the
// sheet gives a fresh sheet's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/testing/CentralDifferences.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/utility/Error.h"

using testflowsheet::stream;
using testflowsheet::unit;
using usersheets::s;
using usersheets::total;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Nitrogen, water and CO2, CO2 (index 2) the dilute component.
class AbsorberSheet : public testflowsheet::WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::CO2("CO2", true));
  }
};

HtuNtu& column(FlowSheet& fs) { return dynamic_cast<HtuNtu&>(fs.at("C")); }

// GAS (0.01 kmol/s of 85 % N2 and 15 % CO2, 10 bar, 303.15 K) -> C in1, LIQ (0.2 kmol/s of
// water, 12 bar, 298.15 K) -> C in2; C out1 -> VAP, out2 -> BOT.
std::unique_ptr<TestSheet> absorber(double water = 0.0) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("HtuNtu", unit("C"));
  const char* type = "StreamIdealLiquidVapor";
  fs->addStream(type, stream("GAS"), "source", "out", "C", "in1");
  fs->addStream(type, stream("LIQ"), "source", "out", "C", "in2");
  fs->addStream(type, stream("VAP"), "C", "out1", "sink", "in");
  fs->addStream(type, stream("BOT"), "C", "out2", "sink", "in");
  column(*fs).startID = 2;
  testrouting::setState(s(*fs, "GAS"), 10e5, 303.15, 0.01, {0.85 - water, water, 0.15});
  testrouting::setState(s(*fs, "LIQ"), 12e5, 298.15, 0.2, {0.0, 1.0, 0.0});
  return fs;
}

// The absorber in a solvent loop: GAS -> C in1, the lean solvent LEAN -> C in2; C out1 ->
// VAP; the rich solvent BOT -> FL (PT, 360 K, 1 bar) -> F -> SPL: the gas it frees OFF, the
// liquid L -> COOL (PT, 298.15 K, 12 bar) -> LC -> DIV: the share r (by default half) back
// as RECY (torn) to MIX, which takes MAKEUP (0.004 kmol/s of water) and gives LEAN, the rest
// PURGE.
std::unique_ptr<TestSheet> solventLoop(double r = 0.5, double water = 0.0) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("HtuNtu", unit("C"));
  fs->addUnit("Mixer", unit("MIX"));
  usersheets::addDrum(*fs, "FL", "PT", 360.0, 0.0, 1e5);
  usersheets::addDrum(*fs, "COOL", "PT", 298.15, 0.0, 12e5);
  fs->addUnit("Splitter", testflowsheet::separator("SPL"));
  fs->addUnit("Divider", testflowsheet::separator("DIV"));
  const char* type = "StreamIdealLiquidVapor";
  fs->addStream(type, stream("GAS"), "source", "out", "C", "in1");
  fs->addStream(type, stream("MAKEUP"), "source", "out", "MIX", "in");
  fs->addStream(type, stream("LEAN"), "MIX", "out", "C", "in2");
  fs->addStream(type, stream("VAP"), "C", "out1", "sink", "in");
  fs->addStream(type, stream("BOT"), "C", "out2", "FL", "in");
  fs->addStream(type, stream("F"), "FL", "out", "SPL", "in");
  fs->addStream(type, stream("OFF"), "SPL", "out1", "sink", "in");
  fs->addStream(type, stream("L"), "SPL", "out2", "COOL", "in");
  fs->addStream(type, stream("LC"), "COOL", "out", "DIV", "in");
  fs->addStream(type, stream("RECY"), "DIV", "out1", "MIX", "in");
  fs->addStream(type, stream("PURGE"), "DIV", "out2", "sink", "in");
  column(*fs).startID = 2;
  testrouting::setState(s(*fs, "GAS"), 10e5, 303.15, 0.01, {0.85 - water, water, 0.15});
  testrouting::setState(s(*fs, "MAKEUP"), 12e5, 298.15, 0.004, {0.0, 1.0, 0.0});
  testrouting::setState(s(*fs, "RECY"), 12e5, 298.15, 0.196, {0.0, 1.0, 0.0});
  usersheets::divide(*fs, "DIV", r);
  fs->addCut("RECY");
  // The loop's passes converge in some 20, beyond the default limit; tight enough to agree
  // with another solve to 1e-7.
  fs->setMinSequential(200);
  fs->seqTol = Value(1e-12);
  return fs;
}

enum class Mode { calculate, sequential, simultaneous };
const char* name(Mode m) {
  return m == Mode::calculate ? "calculate" : m == Mode::sequential ? "sequential" : "simultaneous";
}
void solve(FlowSheet& fs, Mode m) {
  if (m == Mode::calculate)
    fs.calculate(0);
  else
    fs.go(m == Mode::sequential ? Calculatable::sequential : Calculatable::simultaneous, 0);
}

// The numbers of the products a test compares.
std::vector<double> products(FlowSheet& fs) {
  std::vector<double> v;
  for (const char* tag : {"VAP", "BOT"}) {
    const auto& t = total(fs, tag);
    v.push_back(s(fs, tag).T.toDouble());
    v.push_back(s(fs, tag).P.toDouble());
    v.push_back(t.H.toDouble());
    for (int i = 0; i < 3; ++i) v.push_back(t.ndotcomps[static_cast<std::size_t>(i)].toDouble());
  }
  return v;
}

bool same(const std::vector<double>& a, const std::vector<double>& b, double relative) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!(std::fabs(a[k] - b[k]) <= relative * std::fabs(b[k]) + 1e-15)) return false;
  return true;
}

// An input without an answer: how to set it, how to put it right, and what its error names.
struct BadInput {
  const char* what;
  std::function<void(HtuNtu&)> set;
  std::function<void(HtuNtu&)> putRight;
  const char* named;  // the input and its value as the error gives them
};

void rating(HtuNtu& c) {
  c.D = Value(1.0, "m");
  c.H = Value(10.0, "m");
}

std::vector<BadInput> badInputs() {
  auto design = [](HtuNtu& c) {
    c.hydraulics_calc = std::string("Design");
    c.masstransfer_calc = std::string("Design");
    c.fractfloodV = Value(0.7);
    c.outSplit[0][2] = Value(0.9);
  };
  auto rated = [](HtuNtu& c) {
    c.hydraulics_calc = std::string("Rating");
    c.masstransfer_calc = std::string("Rating");
    rating(c);
  };
  return {
      {"D nan", [](HtuNtu& c) { c.D = Value(nan, "m"); }, rated, "D nan"},
      {"D inf", [](HtuNtu& c) { c.D = Value(inf, "m"); }, rated, "D inf"},
      {"D 0", [](HtuNtu& c) { c.D = Value(0.0, "m"); }, rated, "D 0"},
      {"D -1", [](HtuNtu& c) { c.D = Value(-1.0, "m"); }, rated, "D -1"},
      {"H nan", [](HtuNtu& c) { c.H = Value(nan, "m"); }, rated, "H nan"},
      {"H -1", [](HtuNtu& c) { c.H = Value(-1.0, "m"); }, rated, "H -1"},
      {"fractfloodV nan",
       [design](HtuNtu& c) {
         design(c);
         c.fractfloodV = Value(nan);
       },
       design, "fractfloodV nan"},
      {"fractfloodV 0",
       [design](HtuNtu& c) {
         design(c);
         c.fractfloodV = Value(0.0);
       },
       design, "fractfloodV 0"},
      {"outSplit nan",
       [design](HtuNtu& c) {
         design(c);
         c.outSplit[0][2] = Value(nan);
       },
       design, "outSplit[0][2]"},
  };
}

bool contains(const std::vector<std::string>& list, const std::string& part) {
  for (const std::string& e : list)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

// Each input without an answer, set on a solved sheet and solved in each mode: nothing is
// thrown, the column records an error naming the input and its value, and the products keep
// the last answer. Put right, the sheet gives what a fresh sheet gives in that mode: its
// numbers, or an error on both. The column alone solves in every mode, and so does its
// solvent loop, its dry gas feed all vapour, where the column rates; the loop's design
// inputs put right (the flooding fraction and the required split) fail on both in every
// mode, its CO2 split of 0.9 beyond the reach of equilibrium in the loop. A refused diameter
// that throws out of the solve counts in `thrown`.
TEST_F(AbsorberSheet, AnInputWithoutAnswerIsTheColumnsErrorInEveryMode) {
  struct Sheet {
    const char* name;
    std::function<std::unique_ptr<TestSheet>()> build;
  };
  const Sheet sheets[] = {{"alone", [] { return absorber(); }}, {"solvent loop", [] { return solventLoop(); }}};
  int cases = 0, thrown = 0, unnamed = 0, changed = 0, agreed = 0, failedBoth = 0, wrong = 0;
  for (const Sheet& sheet : sheets)
    for (const BadInput& b : badInputs())
      for (Mode m : {Mode::calculate, Mode::sequential, Mode::simultaneous}) {
        SCOPED_TRACE(testing::Message() << sheet.name << ", " << b.what << ", " << name(m));
        ++cases;
        auto fs = sheet.build();
        b.putRight(column(*fs));
        solve(*fs, m);
        const std::vector<double> before = products(*fs);
        b.set(column(*fs));
        try {
          solve(*fs, m);
        } catch (Error& e) {
          ++thrown;
          ADD_FAILURE() << "thrown: " << e.message();
          continue;
        }
        if (!contains(column(*fs).errors.value, b.named)) {
          ++unnamed;
          ADD_FAILURE() << "errors: " << usersheets::recorded(*fs);
        }
        if (!same(products(*fs), before, 0.0)) {
          ++changed;
          ADD_FAILURE() << "the products changed";
        }
        b.putRight(column(*fs));
        solve(*fs, m);
        auto fresh = sheet.build();
        b.putRight(column(*fresh));
        solve(*fresh, m);
        const std::string edited = usersheets::recorded(*fs), first = usersheets::recorded(*fresh);
        if (edited.empty() && first.empty() && same(products(*fs), products(*fresh), 1e-7)) {
          ++agreed;
        } else if (!edited.empty() && !first.empty()) {
          ++failedBoth;
        } else {
          ++wrong;
          ADD_FAILURE() << "put right: " << edited << " against a fresh sheet's " << first;
        }
      }
  EXPECT_EQ(cases, 54);
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(unnamed, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(agreed, 45);
  EXPECT_EQ(failedBoth, 9);
}

// A design's required CO2 split is met in the products to the solver's tolerance, alone and
// in a solvent loop that returns 0.98 of its lean solvent, with a gas fed at 0.5 % water,
// just past its dew point: its condensate, whose CO2 bypasses the packing, is counted.
TEST_F(AbsorberSheet, DesignedSplitMetInEveryMode) {
  struct Row {
    const char* sheet;
    std::function<std::unique_ptr<TestSheet>()> build;
    Mode mode;
    const char* lean;  // the liquid feed
  };
  const Row rows[] = {
      {"alone", [] { return absorber(0.005); }, Mode::calculate, "LIQ"},
      {"alone", [] { return absorber(0.005); }, Mode::sequential, "LIQ"},
      {"alone", [] { return absorber(0.005); }, Mode::simultaneous, "LIQ"},
      {"solvent loop", [] { return solventLoop(0.98, 0.005); }, Mode::calculate, "LEAN"},
      {"solvent loop", [] { return solventLoop(0.98, 0.005); }, Mode::simultaneous, "LEAN"},
  };
  for (const Row& r : rows)
    for (double split : {0.9, 0.95}) {
      SCOPED_TRACE(testing::Message() << r.sheet << ", " << name(r.mode) << ", split " << split);
      auto fs = r.build();
      column(*fs).masstransfer_calc = std::string("Design");
      column(*fs).outSplit[0][2] = Value(split);
      solve(*fs, r.mode);
      EXPECT_EQ(usersheets::recorded(*fs), "");
      const double fed =
          total(*fs, "GAS").ndotcomps[2].toDouble() + total(*fs, r.lean).ndotcomps[2].toDouble();
      EXPECT_NEAR(total(*fs, "VAP").ndotcomps[2].toDouble() / fed, split, 1e-6 * split);
    }
}

// The solvent loop's Newton system at its solution, with the gas fed wet (0.5 % water, two
// phases): every element of its Jacobian agrees with the central differences of its
// residuals, or with a one-sided one where the unknown sits on a kink (the mixer's
// pressure is the lesser of two equal inlet pressures), to 1e-2 of its size. The column's
// own flashes solve to their tolerance at every evaluation, which leaves the differences
// noise of about 1e-3 at a relative step of 1e-4 (more at smaller steps). The vapour
// fractions of one-phase streams (0 or 1, on their bound) are left out, rows and columns:
// their flash equations keep a slope there that no difference sees, in the streams' flash,
// not in the column. The column's products carry the derivatives of its liquid feed's
// temperature and of the torn flows through its own flashes, the transfer solution and the
// diffusivities (taken apart from the sheet's unknowns, they give the torn enthalpy a slope
// of 5.1 in the torn N2 flow, against -18.5 by central differences).
TEST_F(AbsorberSheet, TheSolventLoopsJacobianAgainstCentralDifferences) {
  auto fs = solventLoop(0.5, 0.005);
  rating(column(*fs));
  fs->go(Calculatable::sequential, 0);
  ASSERT_EQ(usersheets::recorded(*fs), "");
  ObjectiveNleAd& o = *fs->objectiveFunction();
  const unsigned n = o.size();
  std::vector<double> x(n), y(n), up(n), down(n);
  o.init(x.data());
  std::vector<double> X = x;
  o.scalex(X.data());
  auto onBound = [&](unsigned k) {
    const std::string& tag = o.unknownTag(k);
    return tag.size() > 5 && tag.compare(tag.size() - 5, 5, "/alfa") == 0 &&
           (x[k] == 0.0 || x[k] == 1.0);
  };
  Jacobian J;
  J.resize(n);
  o(X.data(), y.data(), &J);
  std::vector<std::vector<double>> ad(n, std::vector<double>(n));
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < n; ++k)
      ad[i][k] = J.elem(static_cast<int>(i), static_cast<int>(k));
  int checked = 0, bounded = 0;
  std::vector<std::string> wrong;
  for (unsigned k = 0; k < n; ++k) {
    if (onBound(k)) {
      ++bounded;
      continue;
    }
    const double h = 1e-4 * std::fabs(X[k]) + 1e-12;
    coretesting::residualsBeside(o, X, k, h, up, down);
    for (unsigned i = 0; i < n; ++i) {
      if (onBound(i)) continue;
      ++checked;
      const double a = ad[i][k];
      const double forward = (up[i] - y[i]) / h, backward = (y[i] - down[i]) / h;
      auto near = [a](double d) {
        return std::fabs(d - a) <= 1e-2 * (std::fabs(d) + std::fabs(a)) + 1e-7;
      };
      if (!near(0.5 * (forward + backward)) && !near(forward) && !near(backward))
        wrong.push_back(o.unknownTag(i) + " in " + o.unknownTag(k) + ": " +
                        testing::PrintToString(a) + " / " +
                        testing::PrintToString(0.5 * (forward + backward)));
    }
  }
  o(X.data(), y.data(), nullptr);
  EXPECT_EQ(n, 23u);
  EXPECT_EQ(bounded, 4);  // the vapour fractions of LC, MAKEUP, LEAN and RECYbis
  EXPECT_EQ(checked, 19 * 19);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The solvent loop with the wet gas, solved, then edited and solved by Newton from its last
// state: a couple of Newton steps (a solve that failed would fall back on the passes and
// end with none) and the products of a fresh sheet's passes.
TEST_F(AbsorberSheet, TheSolventLoopSolvesByNewtonAfterAnEdit) {
  struct Edit {
    const char* what;
    std::function<void(FlowSheet&)> apply;
  };
  const Edit edits[] = {
      {"gas at 0.012 kmol/s",
       [](FlowSheet& fs) {
         testrouting::setState(s(fs, "GAS"), 10e5, 303.15, 0.012, {0.845, 0.005, 0.15});
       }},
      {"lean solvent cooled to 303.15 K",
       [](FlowSheet& fs) { fs.at("COOL").Q("T") = Value(303.15, "K"); }},
      {"0.6 of the solvent returned", [](FlowSheet& fs) { usersheets::divide(fs, "DIV", 0.6); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    auto fs = solventLoop(0.5, 0.005);
    rating(column(*fs));
    fs->calculate(0);
    ASSERT_EQ(usersheets::recorded(*fs), "");
    e.apply(*fs);
    fs->go(Calculatable::simultaneous, 0);
    EXPECT_EQ(usersheets::recorded(*fs), "");
    EXPECT_GE(fs->NITER.value, 1);
    EXPECT_LE(fs->NITER.value, 4);
    auto fresh = solventLoop(0.5, 0.005);
    rating(column(*fresh));
    e.apply(*fresh);
    fresh->go(Calculatable::sequential, 0);
    ASSERT_EQ(usersheets::recorded(*fresh), "");
    EXPECT_TRUE(same(products(*fs), products(*fresh), 1e-7));
  }
}

// The dry gas (CO2 0.15 beside nitrogen, no water) at 303.15 K, its loop solved by its passes
// and then by Newton from there, at 0.3 to 0.7 of the solvent returned and two gas flows:
// the Newton solve ends on the passes' products. The gas's own flash ends its vapour
// fraction within its tolerance of 1 (1 - 1.6e-11), where its phases are the bound's
// whatever the fraction; they kept the fraction's slope, the Newton step that puts it on 1
// asked the column's products to move with phases that stay where they are (the solvent
// loop moved 7.1e-9 off its rows where the Jacobian said 0), and each of the six ended
// "converged to a local minimum".
TEST_F(AbsorberSheet, DryGasLoopSolvesByNewtonFromItsPasses) {
  int solved = 0;
  for (double r : {0.3, 0.5, 0.7})
    for (double gas : {0.005, 0.02}) {
      SCOPED_TRACE(testing::Message() << "returned " << r << ", gas " << gas << " kmol/s");
      auto fs = solventLoop(r, 0.0);
      rating(column(*fs));
      testrouting::setState(s(*fs, "GAS"), 10e5, 303.15, gas, {0.85, 0.0, 0.15});
      fs->go(Calculatable::sequential, 0);
      ASSERT_EQ(usersheets::recorded(*fs), "");
      const std::vector<double> passes = products(*fs);
      fs->go(Calculatable::simultaneous, 0);
      EXPECT_EQ(usersheets::recorded(*fs), "");
      if (!usersheets::recorded(*fs).empty()) continue;
      EXPECT_TRUE(same(products(*fs), passes, 1e-7));
      ++solved;
    }
  EXPECT_EQ(solved, 6);
}

// The region around the dry gas's loop: gases from dry to past their dew point (water 0 to
// 1 %, at 293.15 to 323.15 K, so that some are all vapour within the tolerance of their
// bound and some hold a condensate), 0.3 to 0.7 of the solvent returned and two gas flows.
// Each loop is solved by its passes and then by Newton from there, and again by Newton after
// its lean solvent is cooled to 303.15 K; each Newton solve ends on the products of the
// passes (a fresh loop's after the edit), none with an error.
TEST_F(AbsorberSheet, DISABLED_GasesFromDryToWetSolveByNewton) {
  int solves = 0, passesFailed = 0, asSolvedFailed = 0, cooledFailed = 0, apart = 0,
      maxSteps = 0;
  for (double water : {0.0, 1e-3, 0.004, 0.005, 0.01})
    for (double T : {293.15, 303.15, 323.15})
      for (double r : {0.3, 0.5, 0.7})
        for (double gas : {0.005, 0.02}) {
          SCOPED_TRACE(testing::Message() << "water " << water << ", " << T << " K, returned " << r
                                          << ", gas " << gas << " kmol/s");
          auto loop = [&](bool cooled) {
            auto fs = solventLoop(r, water);
            rating(column(*fs));
            testrouting::setState(s(*fs, "GAS"), 10e5, T, gas, {0.85 - water, water, 0.15});
            if (cooled) fs->at("COOL").Q("T") = Value(303.15, "K");
            fs->go(Calculatable::sequential, 0);
            return fs;
          };
          auto fs = loop(false);
          auto fresh = loop(true);
          if (!usersheets::recorded(*fs).empty() || !usersheets::recorded(*fresh).empty()) {
            ++passesFailed;
            ADD_FAILURE() << "passes: " << usersheets::recorded(*fs) << " / "
                          << usersheets::recorded(*fresh);
            continue;
          }
          const std::vector<double> passes = products(*fs);
          for (bool cooled : {false, true}) {
            ++solves;
            if (cooled) fs->at("COOL").Q("T") = Value(303.15, "K");
            fs->go(Calculatable::simultaneous, 0);
            const std::string errors = usersheets::recorded(*fs);
            if (!errors.empty()) {
              ++(cooled ? cooledFailed : asSolvedFailed);
              std::cout << "SWEEP " << (cooled ? "cooled" : "as solved") << ", water " << water
                        << ", " << T << " K, returned " << r << ", gas " << gas << ": " << errors
                        << "\n";
              continue;
            }
            maxSteps = std::max(maxSteps, fs->NITER.value);
            if (!same(products(*fs), cooled ? products(*fresh) : passes, 1e-7)) {
              ++apart;
              ADD_FAILURE() << (cooled ? "cooled" : "as solved") << ": off the passes";
            }
          }
        }
  std::cout << "SWEEP Newton solves " << solves << ", passes failed " << passesFailed
            << ", failed as solved " << asSolvedFailed << ", failed cooled " << cooledFailed
            << ", apart " << apart << ", most Newton steps " << maxSteps << "\n";
  EXPECT_EQ(solves, 180);
  EXPECT_EQ(passesFailed, 0);
  EXPECT_EQ(asSolvedFailed, 0);
  EXPECT_EQ(cooledFailed, 0);
  EXPECT_EQ(apart, 0);
  EXPECT_LE(maxSteps, 6);
}

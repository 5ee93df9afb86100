// Water and steam of the IAPWS-95 water-steam stream in sheets: a drum or pump alone in
// every mode, an 800 K steam cycle in every mode (counted), and the cycle's Jacobian
// against central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/testing/CentralDifferences.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"
#include "orvan/utility/Error.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

const char* const waterSteam = "StreamIapwsLiquidVapor";

class IapwsSheet : public WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
};

double vapourFraction(const Stream& stream) {
  return dynamic_cast<const StreamIapwsLiquidVapor&>(stream).Vphase->fraction.toDouble();
}

// FEED (water at P and Tin, 0.01 kmol/s) -> unit -> OUT.
std::unique_ptr<TestSheet> lone(const std::string& type, const std::string& option, double P,
                                double Tin, double Tout, double Pout) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit(type, unit("U"));
  FlashDrumBase& d = drum(*fs, "U");
  d.option = option;
  d.T = Value(Tout, "K");
  d.P = Value(Pout, "Pa");
  d.duty = Value(0.0, "W");
  fs->addStream(waterSteam, stream("FEED"), "source", "out", "U", "in");
  fs->addStream(waterSteam, stream("OUT"), "U", "out", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), P, Tin, 0.01, {1.0});
  return fs;
}

// MAKEUP -> MIX -> PUMP (to the boiler pressure) -> W -> BOIL (PT 800 K) -> S -> expansion
// to 1 bar (a valve: PH without duty; a turbine: isentropic yield 0.8) -> X -> COND (PT 330 K)
// -> C -> DIV: the fraction r back to MIX (RECY, torn), the rest BLOW.
std::unique_ptr<TestSheet> cycle(double Pboiler, bool turbine, double r, double Tboil = 800.0) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("MIX"));
  fs->addUnit("Pump", unit("PUMP"));
  addDrum(*fs, "BOIL", "PT", Tboil, 0.0, Pboiler);
  if (turbine) {
    fs->addUnit("Compressor", unit("TURB"));
    auto& t = dynamic_cast<Object&>(fs->at("TURB"));
    t.Q("P") = Value(1e5, "Pa");
    t.Q("theta") = Value(0.8);
  } else {
    addDrum(*fs, "TURB", "PH", 300.0, 0.0, 1e5);
  }
  addDrum(*fs, "COND", "PT", 330.0, 0.0, 1e5);
  fs->addUnit("Divider", separator("DIV"));
  FlashDrumBase& pump = drum(*fs, "PUMP");
  pump.option = std::string("PH");
  pump.P = Value(Pboiler, "Pa");
  pump.duty = Value(0.0, "W");
  fs->addStream(waterSteam, stream("MAKEUP"), "source", "out", "MIX", "in");
  fs->addStream(waterSteam, stream("M"), "MIX", "out", "PUMP", "in");
  fs->addStream(waterSteam, stream("W"), "PUMP", "out", "BOIL", "in");
  fs->addStream(waterSteam, stream("S"), "BOIL", "out", "TURB", "in");
  fs->addStream(waterSteam, stream("X"), "TURB", turbine ? "out1" : "out", "COND", "in");
  fs->addStream(waterSteam, stream("C"), "COND", "out", "DIV", "in");
  fs->addStream(waterSteam, stream("RECY"), "DIV", "out1", "MIX", "in");
  fs->addStream(waterSteam, stream("BLOW"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "MAKEUP"), 1e5, 300.0, 0.001, {1.0});
  divide(*fs, "DIV", r);
  fs->addCut("RECY");
  return fs;
}

}  // namespace

// A drum or pump alone in a sheet, in every mode: no error, and the outlet equals the lone
// flash of the water-steam stream at the outlet's specification (T for PT; for PH the
// feed's enthalpy less the duty, Hin - Hout, over the flow). The faults it catches: a drum
// recording "singular matrix, type 1" (the feed's vapour fraction without a column in the
// sheet's Jacobian) and, at 650 K and above, no convergence (a liquid's density range on the
// liquid's side of the critical density, where the one fluid has no root).
TEST_F(IapwsSheet, ADrumOrPumpAloneMeetsTheLoneFlashInEveryMode) {
  struct Case {
    const char* name;
    const char* type;
    const char* option;
    double P, Tin, Tout, Pout, duty;
  } cases[] = {{"drum PT 500 K, 10 bar", "FlashDrum", "PT", 1e6, 400.0, 500.0, 1e6, 0.0},
               {"drum PT 800 K, 10 bar", "FlashDrum", "PT", 1e6, 400.0, 800.0, 1e6, 0.0},
               {"drum PT 650 K, 100 bar", "FlashDrum", "PT", 1e7, 400.0, 650.0, 1e7, 0.0},
               {"drum PT 700 K, 250 bar", "FlashDrum", "PT", 2.5e7, 400.0, 700.0, 2.5e7, 0.0},
               {"drum PH boiling, 10 bar", "FlashDrum", "PH", 1e6, 400.0, 0.0, 1e6, -2e5},
               {"drum PH to steam, 10 bar", "FlashDrum", "PH", 1e6, 400.0, 0.0, 1e6, -6e5},
               {"pump to 100 bar", "Pump", "PH", 1e5, 320.0, 0.0, 1e7, 0.0}};
  const char* modes[] = {"calculate", "sequential", "simultaneous"};
  int wrong = 0, failed = 0, runs = 0;
  for (const Case& c : cases)
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::string(c.name) + ", " + modes[m]);
      auto fs = lone(c.type, c.option, c.P, c.Tin, c.Tout, c.Pout);
      drum(*fs, "U").duty = Value(c.duty, "W");
      ++runs;
      if (m == 0) fs->calculate(0);
      if (m == 1) fs->go(Calculatable::sequential, 0);
      if (m == 2) fs->go(Calculatable::simultaneous, 0);
      const std::string errors = recorded(*fs);
      EXPECT_EQ(errors, "");
      if (!errors.empty()) {
        ++failed;
        continue;
      }
      // The lone flash of the outlet's specification.
      const double Hin = total(*fs, "FEED").H.toDouble();
      auto lone = testflowsheet::newSheet("REF");
      lone->addStream(waterSteam, stream("L"), "source", "out", "sink", "in");
      Stream& l = s(*lone, "L");
      if (std::string(c.option) == "PT") {
        testrouting::setState(l, c.Pout, c.Tout, 0.01, {1.0});
      } else {
        testrouting::setState(l, c.Pout, c.Tin, 0.01, {1.0});
        total(*lone, "L").H = Value(Hin - c.duty / 0.01, "J/kmol");
        l.setFlash(Orvan::Utility::FlashMode::PH);
        l.go(Calculatable::sequential, 0);
      }
      ASSERT_TRUE(l.errors.value.empty()) << l.errors.value.front();
      const Stream& out = s(*fs, "OUT");
      const double aOut = vapourFraction(out), aLone = vapourFraction(l);
      const bool same =
          std::fabs(out.T.toDouble() - l.T.toDouble()) <= 1e-7 * l.T.toDouble() &&
          std::fabs(total(*fs, "OUT").H.toDouble() - total(*lone, "L").H.toDouble()) <=
              1e-7 * std::fabs(total(*lone, "L").H.toDouble()) + 1.0 &&
          std::fabs(aOut - aLone) <= 1e-7;
      EXPECT_TRUE(same) << "T " << out.T.toDouble() << " against " << l.T.toDouble()
                        << ", vapour fraction " << aOut << " against " << aLone;
      if (!same) ++wrong;
    }
  EXPECT_EQ(runs, 21);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

namespace {

struct CycleRun {
  double Pboiler;
  bool turbine;
  double r;
  int mode;  // 0 calculate, 1 go(sequential), 2 go(simultaneous)
};

std::string cycleName(const CycleRun& c) {
  static const char* const modes[] = {"calculate", "sequential", "simultaneous"};
  return std::to_string(static_cast<int>(c.Pboiler / 1e5)) + " bar, " +
         (c.turbine ? "turbine" : "valve") + ", r " + std::to_string(c.r).substr(0, 4) + ", " +
         modes[c.mode];
}

// Runs the cycles: the names of those that end with an error, and the count of those that
// end without one off the sheet's balances (the blow-down carries the make-up's
// 0.001 kmol/s within 1e-7 of it, the boiler's steam is at 800 K, a valve keeps the steam's
// enthalpy). The passes run with Wegstein's method to a tolerance of 1e-12.
std::vector<std::string> runCycles(const std::vector<CycleRun>& runs, int& wrong) {
  std::vector<std::string> failures;
  wrong = 0;
  for (const CycleRun& c : runs) {
    const std::string name = cycleName(c);
    SCOPED_TRACE(name);
    auto fs = cycle(c.Pboiler, c.turbine, c.r);
    fs->useWegstein();
    fs->setMinSequential(c.r > 0.9 ? 3000 : 300);
    fs->seqTol = Value(1e-12);
    if (c.mode == 0) fs->calculate(0);
    if (c.mode == 1) fs->go(Calculatable::sequential, 0);
    if (c.mode == 2) fs->go(Calculatable::simultaneous, 0);
    if (!recorded(*fs).empty()) {
      failures.push_back(name + ": " + fs->errors.value.front());
      continue;
    }
    const double blow = total(*fs, "BLOW").ndot.toDouble();
    const double Hs = total(*fs, "S").H.toDouble(), Hx = total(*fs, "X").H.toDouble();
    bool right = std::fabs(blow - 0.001) <= 1e-7 * 0.001 &&
                 std::fabs(s(*fs, "S").T.toDouble() - 800.0) <= 1e-6;
    if (!c.turbine) right = right && std::fabs(Hx - Hs) <= 1e-7 * std::fabs(Hs);
    EXPECT_TRUE(right) << "blow-down " << blow << " kmol/s, steam " << s(*fs, "S").T.toDouble()
                       << " K, after the expansion " << Hx << " against " << Hs << " J/kmol";
    if (!right) ++wrong;
  }
  return failures;
}

std::vector<CycleRun> allModes(double Pboiler, bool turbine, double r) {
  return {{Pboiler, turbine, r, 0}, {Pboiler, turbine, r, 1}, {Pboiler, turbine, r, 2}};
}

}  // namespace

// An 800 K steam cycle with make-up and blow-down: boiler at 10 bar, valve or turbine, half
// the condensate back, in every mode. Every mode converges and no answer is off the
// balances. The absent vapour of each liquid stream is held at its branch's end: a spinodal
// that jumps by 1e-11 of itself between temperatures 1e-13 apart (bisected on the sign of a
// difference quotient of P) leaves those held densities' residuals at 1e-11 ... 2e-10,
// thousands of times the rounding floor their Jacobian gives, and the Newton solve would
// stop there "dubious convergence".
TEST_F(IapwsSheet, SteamCycleInEveryMode) {
  std::vector<CycleRun> runs = allModes(1e6, false, 0.5);
  for (const CycleRun& c : allModes(1e6, true, 0.5)) runs.push_back(c);
  int wrong = 0;
  const std::vector<std::string> failures = runCycles(runs, wrong);
  EXPECT_EQ(runs.size(), 6u);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// The whole family: boiler at 10 and 100 bar, valve or turbine, half or 99 % of the
// condensate back, in every mode (some 5 minutes: the passes at 99 % run up to 3000). Every
// run converges, the Newton solves at half included.
TEST_F(IapwsSheet, DISABLED_SteamCyclesInEveryMode) {
  std::vector<CycleRun> runs;
  for (double Pb : {1e6, 1e7})
    for (bool turbine : {false, true})
      for (double r : {0.5, 0.99})
        for (const CycleRun& c : allModes(Pb, turbine, r)) runs.push_back(c);
  int wrong = 0;
  const std::vector<std::string> failures = runCycles(runs, wrong);
  EXPECT_EQ(runs.size(), 24u);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// The Jacobian of the cycle's sheet (10 bar, valve, half back) where its passes end, in the
// scaled unknowns, against central differences: every element agrees to 1e-3 of its size,
// but the columns of a split held at its bound (the water is one phase: the split's value
// is the bound whatever the unknown, its derivative the solver's) and the torn pressure,
// which meets the make-up's at the mixer, whose outlet takes the lower (a kink). The faults
// it catches: an enthalpy a unit reads from an upstream water-steam stream with the
// derivatives of the last evaluation (phases evaluated at the unknowns of the one before),
// and an absent vapour held at its branch's end without a slope in T.
TEST_F(IapwsSheet, TheCyclesJacobianFollowsCentralDifferences) {
  auto fs = cycle(1e6, false, 0.5);
  fs->setMinSequential(60);
  fs->go(Calculatable::sequential, 0);
  ASSERT_EQ(recorded(*fs), "");
  fs->go(Calculatable::onePass, 0);
  ObjectiveNleAd& o = *fs->objectiveFunction();
  const unsigned n = o.size();
  // The scalers of the streams' flashes as the sheet's solve takes them.
  for (Node& child : fs->children())
    if (auto* stream = dynamic_cast<Stream*>(&child))
      if (const ObjectiveNleAd* flash = stream->objectiveFunction())
        for (unsigned k = 0; k < flash->size(); ++k)
          for (unsigned i = 0; i < n; ++i)
            if (o.unknown(i) == flash->unknown(k)) o.scaler(i) = flash->scaler(k);
  std::vector<double> x(n), y(n), up(n), down(n);
  o.init(x.data());
  std::vector<double> X = x;
  o.scalex(X.data());
  Jacobian J;
  J.resize(n);
  o(X.data(), y.data(), &J);
  std::vector<std::string> mismatches;
  for (unsigned k = 0; k < n; ++k) {
    const std::string& column = o.unknownTag(k);
    if (column.ends_with("/alfa") || column.starts_with("Pressure for stream")) continue;
    const double h = 1e-6 * (std::fabs(X[k]) + 1e-3);
    coretesting::residualsBeside(o, X, k, h, up, down);
    for (unsigned r = 0; r < n; ++r) {
      const double ad = J.elem(static_cast<int>(r), static_cast<int>(k));
      const double central = (up[r] - down[r]) / (2.0 * h);
      if (std::fabs(central - ad) > 1e-3 * (std::fabs(central) + std::fabs(ad)) + 1e-7)
        mismatches.push_back(o.unknownTag(r) + " by " + column + ": " + testing::PrintToString(ad) +
                             " against " + testing::PrintToString(central));
    }
  }
  EXPECT_GT(n, 30u);
  EXPECT_EQ(mismatches, std::vector<std::string>{});
}

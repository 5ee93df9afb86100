// An exchanger rated by its area ("UA") between Soave-Redlich-Kwong streams in a sheet: a
// natural gas at 30 bar and 220 K (0.02 kmol/s) cooled by nitrogen at 10 bar and 120 K
// (0.0358 kmol/s) through 10 m2, the hot outlet ending below the gas's dew point. Each
// rating solves fresh, and recalculated after its U changed, to the fresh sheet's answer,
// in calculate(), go(sequential) and go(simultaneous).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "RepeatModes.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/testing/RoutingStreams.h"

using testflowsheet::Mode;
using testflowsheet::modes;
using testflowsheet::stream;
using testflowsheet::unit;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

Stream& s(FlowSheet& fs, const std::string& tag) { return dynamic_cast<Stream&>(fs.at(tag)); }
Exchanger& x(FlowSheet& fs) { return dynamic_cast<Exchanger&>(fs.at("X")); }
double vapourFraction(Stream& st) {
  Phase::Mass* v = st.findPhase(Orvan::Utility::PhaseIndex::vapor);
  return v ? v->fraction.toDouble() : 0.0;
}

// HOT -> X (hot side) -> OUT; COLD -> X (cold side) -> COLDOUT; "UA" with A 10 m2.
std::unique_ptr<TestSheet> sheet(double U) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Exchanger", unit("X"));
  fs->addStream(srk, stream("HOT"), "source", "out", "X", "hotin");
  fs->addStream(srk, stream("OUT"), "X", "hotout", "sink", "in");
  fs->addStream(srk, stream("COLD"), "source", "out", "X", "coldin");
  fs->addStream(srk, stream("COLDOUT"), "X", "coldout", "sink", "in");
  testrouting::setState(s(*fs, "HOT"), 30e5, 220.0, 0.02, naturalGas);
  testrouting::setState(s(*fs, "COLD"), 10e5, 120.0, 0.0358, nitrogen);
  x(*fs).option = std::string("UA");
  x(*fs).U = Value(U, "W/(m2*K)");
  x(*fs).A = Value(10.0, "m2");
  return fs;
}

// The sheet's and the exchanger's first error, empty where there is none.
std::string firstError(FlowSheet& fs) {
  if (!fs.errors.value.empty()) return fs.errors.value.front();
  if (!x(fs).errors.value.empty()) return "X: " + x(fs).errors.value.front();
  return "";
}

// The sheet at U, solved fresh in m, or, given a first U, solved there and again at U.
std::unique_ptr<TestSheet> rated(double U, const Mode& m, double first = 0.0) {
  auto fs = sheet(first > 0.0 ? first : U);
  m.run(*fs);
  if (first > 0.0) {
    x(*fs).U = Value(U, "W/(m2*K)");
    m.run(*fs);
  }
  return fs;
}

class ExchangerRatingSheet : public testrouting::WithKernelComponents {};

}  // namespace

// Worked ratings, each fresh and recalculated from another U: the hot outlet's temperature
// (1e-6 K) and vapour fraction (1e-6). The solve started from the outlets at blends of the
// inlets' temperatures (or the last results) beside a duty of 0.9 maxduty, where neither
// side's balance holds; the first steps took the hot outlet across its dew point with its
// absent liquid's K-values and density far from any root, and the solve stalled in 8 of the
// 18: U 100 fresh in every mode ("convergence on deltax; dubious convergence", the
// exchanger's "energy flow unbalance"), U 200 fresh in go(sequential) ("plateau"), U 50
// after U 20 and U 5 after U 100 in calculate() and go(simultaneous) ("exceeded maximum
// iterations limit", the hot outlet left at 284 K, above its inlet).
TEST_F(ExchangerRatingSheet, RatingsSolveFreshAndRecalculatedToTheSameOutlet) {
  struct Case {
    double first, U;  // first 0: fresh
    double T, vapour;
  };
  const Case cases[] = {
      {0.0, 200.0, 178.5784411, 0.6027974}, {20.0, 200.0, 178.5784411, 0.6027974},
      {0.0, 100.0, 181.7246214, 0.8398085}, {20.0, 50.0, 187.2090675, 0.9782291},
      {100.0, 5.0, 214.4970719, 1.0},       {0.0, 5.0, 214.4970719, 1.0},
  };
  int clean = 0;
  for (const Mode& m : modes)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << m.name << " U " << c.U << " after " << c.first);
      auto fs = rated(c.U, m, c.first);
      EXPECT_EQ(firstError(*fs), "");
      if (firstError(*fs).empty()) ++clean;
      EXPECT_NEAR(s(*fs, "OUT").T.toDouble(), c.T, 1e-6);
      EXPECT_NEAR(vapourFraction(s(*fs, "OUT")), c.vapour, 1e-6);
    }
  EXPECT_EQ(clean, 18);
}

// U over 5 to 500 W/(m2 K): each rating fresh, and recalculated from every other U, in every
// mode (about 40 s): 8 fresh ratings and 56 repeats a mode, every one clean and at the
// fresh sheet's hot outlet (1e-6 K) and duty (1e-6 of it).
TEST_F(ExchangerRatingSheet, DISABLED_USweptWithRepeatsFromEveryOtherU) {
  const double Us[] = {5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 300.0, 500.0};
  int fresh = 0, repeats = 0, failed = 0, differing = 0;
  for (const Mode& m : modes)
    for (double U : Us) {
      SCOPED_TRACE(testing::Message() << m.name << " U " << U);
      auto f = rated(U, m);
      ++fresh;
      if (!firstError(*f).empty()) {
        ++failed;
        ADD_FAILURE() << "fresh: " << firstError(*f);
        continue;
      }
      const double T = s(*f, "OUT").T.toDouble(), duty = x(*f).dutyhot.toDouble();
      for (double first : Us) {
        if (first == U) continue;
        auto e = rated(U, m, first);
        ++repeats;
        const bool same = firstError(*e).empty() &&
                          std::fabs(s(*e, "OUT").T.toDouble() - T) <= 1e-6 &&
                          std::fabs(x(*e).dutyhot.toDouble() - duty) <= 1e-6 * duty;
        if (!same) {
          ++differing;
          ADD_FAILURE() << "after U " << first << ": " << firstError(*e) << " OUT "
                        << s(*e, "OUT").T.toDouble() << " K against " << T << " K";
        }
      }
    }
  EXPECT_EQ(fresh, 24);
  EXPECT_EQ(repeats, 168);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(differing, 0);
}

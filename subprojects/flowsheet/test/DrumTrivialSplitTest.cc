// A drum by pressure and vapour fraction ("PA") whose feed is one phase at that pressure, in
// calculate mode: the sheet's rows hold with the outlet's two phases both the feed on one
// root (every K-value 1, at any temperature), and the sheet's solve ended there with no
// error. It ends on a state (two phases apart) or with an error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/FlashDrumBase.h"

using testflowsheet::stream;
using usersheets::addDrum;
using usersheets::drum;
using usersheets::s;

namespace {

class DrumTrivialSplit : public testflowsheet::WithSheet {};

const std::vector<double> natural = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::vector<double> rich = {0.3, 0.65, 0.0, 0.05, 0.0};

// FEED (200 K, 0.02 kmol/s at the drum's pressure) -> DRUM (PA) -> OUT.
std::unique_ptr<TestSheet> paDrum(const std::vector<double>& feed, double P, double alfa) {
  const char* type = "StreamPengRobinsonLiquidVapor";
  auto fs = testflowsheet::newSheet();
  addDrum(*fs, "DRUM", "PA", 200.0, 0.0, P);
  drum(*fs, "DRUM").alfa = Value(alfa);
  fs->addStream(type, stream("FEED"), "source", "out", "DRUM", "in");
  fs->addStream(type, stream("OUT"), "DRUM", "out", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), P, 200.0, 0.02, feed);
  return fs;
}

// The sum of |x_i - y_i| of the stream's vapour and liquid.
double apart(Stream& st) {
  using Orvan::Utility::PhaseIndex;
  auto* v = dynamic_cast<Phase::MassMolarProperties*>(st.findPhase(PhaseIndex::vapor));
  auto* l = dynamic_cast<Phase::MassMolarProperties*>(st.findPhase(PhaseIndex::liquid1));
  if (v == nullptr || l == nullptr) return NAN;
  double d = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) d += std::fabs(v->x[i].toDouble() - l->x[i].toDouble());
  return d;
}

}  // namespace

// Three of the sweep's drums: two ended on the feed's one root with no error (the natural gas
// at 120 bar and vapour fraction 1, the CO2-rich gas at 100 bar and 0.5), one has a state
// (the CO2-rich gas's dew point at 60 bar, 240.109 K to 1e-3 K). The sheet's Newton solve
// judges its end once: the outlet's two phases one mixture, where its own flash finds no
// state, is the error that names the outlet.
TEST_F(DrumTrivialSplit, CalculateRefusesTheFeedOnOneRoot) {
  struct Case {
    const std::vector<double>* feed;
    double P, alfa;
    bool state;
    double T;
  };
  const Case cases[] = {
      {&natural, 120e5, 1.0, false, 0.0},
      {&rich, 100e5, 0.5, false, 0.0},
      {&rich, 60e5, 1.0, true, 240.109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "CO2 " << (*c.feed)[0] << " at " << c.P << " Pa, alfa "
                                    << c.alfa);
    auto fs = paDrum(*c.feed, c.P, c.alfa);
    fs->calculate(0);
    const std::string all = usersheets::recorded(*fs);
    if (c.state) {
      EXPECT_EQ(all, "");
      EXPECT_GT(apart(s(*fs, "OUT")), 0.1);
      EXPECT_NEAR(s(*fs, "OUT").T.toDouble(), c.T, 1e-3);
    } else {
      EXPECT_NE(all.find("stream FS:OUT ends with both phases one mixture"), std::string::npos)
          << all << "; T " << s(*fs, "OUT").T.toDouble() << ", apart " << apart(s(*fs, "OUT"));
    }
  }
}

// Both gases at 40-150 bar and vapour fractions 0, 0.5 and 1: no success on the feed's one
// root; 9 states, 27 errors.
TEST_F(DrumTrivialSplit, DISABLED_CalculateSweepCounts) {
  int right = 0, errors = 0, trivial = 0;
  for (const auto* z : {&natural, &rich})
    for (double P : {40e5, 60e5, 80e5, 100e5, 120e5, 150e5})
      for (double alfa : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "CO2 " << (*z)[0] << " at " << P << " Pa, alfa " << alfa);
        auto fs = paDrum(*z, P, alfa);
        fs->calculate(0);
        const bool ok = usersheets::recorded(*fs).empty();
        const double d = apart(s(*fs, "OUT"));
        if (ok && d <= 1e-6) {
          ++trivial;
          ADD_FAILURE() << "a success on the feed's one root at " << s(*fs, "OUT").T.toDouble();
        } else {
          ++(ok ? right : errors);
        }
      }
  EXPECT_EQ(trivial, 0);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(errors, 27);
}

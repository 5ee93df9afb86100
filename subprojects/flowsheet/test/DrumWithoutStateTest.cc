// Drums by pressure and vapour fraction ("PA") or duty ("PH") on Peng-Robinson gases: where
// the feed has a state at that pressure with that vapour fraction or enthalpy the drum ends
// on it; where it has none (the pressure above the mixture's cricondenbar: the stream's PT
// flashes are one phase at every temperature, named liquid below a temperature and vapour
// above it; an enthalpy below the coldest state's), the drum's own calculation says so by
// name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/FlashDrumBase.h"

using testflowsheet::stream;
using usersheets::addDrum;
using usersheets::drum;
using usersheets::s;

namespace {

class DrumWithoutState : public testflowsheet::WithSheet {};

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

}  // namespace

// CO2, CH4, H2O, N2, O2: the natural gas and a CO2-rich gas, solved by the drum's own
// calculation (the sheet's passes). Without a state the drum ran its Newton solve from the
// outlet's flashes to "exceeded maximum iterations limit" (the natural gas at 60 and 120
// bar, the CO2-rich gas at 80 bar), naming nothing.
TEST_F(DrumWithoutState, AVapourFractionNoStateHasIsNamed) {
  const std::vector<double> natural = {0.05, 0.9, 0.0, 0.05, 0.0};
  const std::vector<double> rich = {0.3, 0.65, 0.0, 0.05, 0.0};
  struct Case {
    const std::vector<double>* feed;
    double P, alfa;
    bool state;
    double T;  // the drum's temperature where there is a state (1e-3 K)
  };
  const Case cases[] = {
      {&natural, 20e5, 0.5, true, 166.231}, {&rich, 60e5, 1.0, true, 240.109},
      {&natural, 60e5, 0.5, false, 0.0},    {&natural, 120e5, 1.0, false, 0.0},
      {&rich, 80e5, 0.0, false, 0.0},
  };
  int met = 0, named = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "CO2 " << (*c.feed)[0] << " at " << c.P << " Pa, alfa " << c.alfa);
    auto fs = paDrum(*c.feed, c.P, c.alfa);
    fs->go(Calculatable::sequential, 0);
    const std::vector<std::string>& errors = drum(*fs, "DRUM").errors.value;
    if (c.state) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      Phase::Mass* v = s(*fs, "OUT").findPhase(Orvan::Utility::PhaseIndex::vapor);
      ASSERT_NE(v, nullptr);
      EXPECT_NEAR(v->fraction.toDouble(), c.alfa, 1e-9);
      EXPECT_NEAR(s(*fs, "OUT").T.toDouble(), c.T, 1e-3);
      met += errors.empty();
    } else {
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.front().rfind("no state of the feed at ", 0), 0u) << errors.front();
      EXPECT_NE(errors.front().find("one phase at every temperature"), std::string::npos)
          << errors.front();
      named += errors.front().rfind("no state of the feed at ", 0) == 0;
    }
  }
  EXPECT_EQ(met, 2);
  EXPECT_EQ(named, 3);
}

// The natural gas at 20 bar and 200 K through a drum by pressure and duty ("PH") that takes
// 1 MW from its 0.02 kmol/s, 5e7 J/kmol: its outlet's enthalpy lies below that of the coldest
// state the stream holds (at 80 K; below it the stream refuses the split into two liquids).
// The drum's Newton solve ended "convergence on deltax; dubious convergence" and "energy
// flow unbalance"; it names the enthalpy no state has. A duty of 0.1 MW leaves a state, which
// the drum ends on.
TEST_F(DrumWithoutState, AnEnthalpyBelowEveryStatesIsNamed) {
  const char* type = "StreamPengRobinsonLiquidVapor";
  int named = 0, met = 0;
  for (double duty : {1e6, 1e5}) {
    SCOPED_TRACE(duty);
    auto fs = testflowsheet::newSheet();
    addDrum(*fs, "DRUM", "PH", 200.0, duty, 20e5);
    fs->addStream(type, stream("FEED"), "source", "out", "DRUM", "in");
    fs->addStream(type, stream("OUT"), "DRUM", "out", "sink", "in");
    testrouting::setState(s(*fs, "FEED"), 20e5, 200.0, 0.02, {0.05, 0.9, 0.0, 0.05, 0.0});
    fs->go(Calculatable::sequential, 0);
    const std::vector<std::string>& errors = drum(*fs, "DRUM").errors.value;
    if (duty > 5e5) {
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.front().rfind("no state of the feed at 2e+06 Pa has the enthalpy ", 0), 0u)
          << errors.front();
      EXPECT_NE(errors.front().find("below that of its coldest state"), std::string::npos)
          << errors.front();
      named += !errors.empty() && errors.front().rfind("no state of the feed at", 0) == 0;
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
      met += errors.empty();
    }
  }
  EXPECT_EQ(named, 1);
  EXPECT_EQ(met, 1);
}
